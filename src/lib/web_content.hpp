// What the window's web view is answered, whichever engine asks: the embedded
// interface files with their headers (the security policy on documents), and
// whether a navigation may go ahead or goes to the system's handler.
#pragma once

#include "config/app_config.hpp"
#include "config/embedded_files.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

struct WebAnswer {
    int status = 404;
    std::string reason = "Not Found";
    std::vector<std::pair<std::string, std::string>> headers; // Content-Type first
    std::string body;

    std::string_view content_type() const { return headers.front().second; }
};

// The answer to a request for `url` under the app origin: the embedded file
// with its content type (and, for documents, the content security policy), or
// a 404 for anything else, including other origins.
WebAnswer answer_app_request(std::string_view policy, std::span<const config::EmbeddedFile> files,
                             std::string_view url);

enum class NavigationKind {
    in_view,    // the view itself would go there
    new_window, // target=_blank, window.open: never gets a window
};

struct NavigationDecision {
    bool allow = false;          // the view may go there
    bool hand_to_opener = false; // offer the URL to the system URL opener
};

// The view stays on the interface's origin. Only what the user asked for (a
// link clicked, in the view or for a new window) may reach the system's
// handler; an iframe or a script redirect never does.
NavigationDecision decide_navigation(std::string_view content_origin, std::string_view url, NavigationKind kind,
                                     bool by_user);

} // namespace kestrova
