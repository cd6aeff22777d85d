// The WebView2 control inside the main window: creates the environment (its
// data under the launcher's local folder) and the controller, sets the view up
// for the interface (the host's handlers, the bridge script, no browser
// features in release builds), loads the start page and keeps the view sized
// to the window. Window thread only.
#pragma once

#include "common/result.hpp"
#include "lib/windows/main_window.hpp"
#include "lib/windows/webview2_host.hpp"

#include <windows.h>
#include <WebView2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrova {

// The page's own alert and confirm boxes, shown by the shell.
struct ScriptDialogs {
    std::function<void(const std::string& message)> alert;
    std::function<bool(const std::string& message)> confirm;
};

// Creates the environment; the default is the SDK's loader. A test gives
// its own.
using EnvironmentFactory = std::function<HRESULT(const std::wstring& data_folder,
                                                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*)>;

struct WebView2ViewOptions {
    std::filesystem::path data_folder;
    std::string start_url;
    std::optional<COLORREF> background; // shown until the page paints
    bool developer_tools = false;       // test builds only
    ScriptDialogs dialogs;
    WindowThreadPost post_to_window;    // where the page's dialogs are shown
    EnvironmentFactory create_environment; // empty: the installed runtime's
};

// What a start that could not show the interface tells the player.
inline constexpr const char* missing_runtime_text =
    "Kestrova Launcher a besoin de Microsoft Edge WebView2 Runtime, qui n’est pas installé sur cet ordinateur.\n\n"
    "Installez-le depuis le site de Microsoft, puis relancez Kestrova Launcher.";

class WebView2View final : public PagePort, public WindowContent {
  public:
    // `ready` is called once on the window thread: nothing when the start page
    // is loading, else why the view could not be made (`missing_runtime_text`
    // when the runtime is not installed).
    using Ready = std::function<void(Result<void, std::string>)>;

    WebView2View(HWND window, WebView2Host& host, WebView2ViewOptions options);
    ~WebView2View() override;
    WebView2View(const WebView2View&) = delete;
    WebView2View& operator=(const WebView2View&) = delete;

    void start(Ready ready);

    // The parent window's client area changed, or the window moved.
    void fit_to_window() override;
    void window_moved() override;
    void set_visible(bool visible) override;
    void take_focus() override;

    // The page's end of the bridge; dropped until the view exists.
    void post_json(const std::string& json) override;

  private:
    HRESULT on_environment(HRESULT status, ICoreWebView2Environment* environment);
    HRESULT on_controller(HRESULT status, ICoreWebView2Controller* controller);
    HRESULT configure();
    HRESULT add_handlers();
    template <class Handler, class Args>
    HRESULT subscribe(const IID& iid,
                      HRESULT (STDMETHODCALLTYPE ICoreWebView2::*add)(Handler*, EventRegistrationToken*),
                      HRESULT (WebView2View::*handle)(Args*), HRESULT (*when_gone)(Args*));
    HRESULT on_resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args);
    HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
    HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);
    HRESULT on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args);
    HRESULT on_script_dialog(ICoreWebView2ScriptDialogOpeningEventArgs* args);
    void finish(Result<void, std::string> outcome);

    HWND window_;
    WebView2Host& host_;
    WebView2ViewOptions options_;
    Ready ready_;
    ICoreWebView2Environment* environment_ = nullptr;
    ICoreWebView2Controller* controller_ = nullptr;
    ICoreWebView2* view_ = nullptr;
    // The runtime may answer after this object is gone.
    std::shared_ptr<WebView2View*> self_;
};

} // namespace kestrova
