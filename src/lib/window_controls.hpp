// What the interface may do with the launcher's window, whichever system
// draws it: the granted operations reach the window only through this.
#pragma once

#include "common/result.hpp"
#include "lib/window_state.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrova {

// A modal picker for one existing file or folder.
struct PathRequest {
    bool folder = false;
    std::string title;
};

// The chosen path (UTF-8), nothing when the player cancelled, or why no picker
// could be shown.
using PathChoice = Result<std::optional<std::string>, std::string>;

class WindowControls {
  public:
    virtual void show() = 0;              // unminimise, show, focus
    virtual void hide() = 0;
    virtual void minimize() = 0;
    virtual void request_close() = 0;     // like the close button
    virtual void destroy() = 0;           // ends a close that was not cancelled
    virtual void start_dragging() = 0;
    virtual void request_attention() = 0;

    // Where the window last was while shown (for the position memory).
    virtual std::optional<Position> last_position() const = 0;
    virtual void move_to(Position position) = 0;

    // Modal on the window; `chosen` is called once, on the window's thread.
    virtual void choose_path(const PathRequest& request, std::function<void(PathChoice)> chosen) = 0;

  protected:
    ~WindowControls() = default;
};

} // namespace kestrova
