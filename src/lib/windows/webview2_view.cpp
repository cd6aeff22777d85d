/*
 * Builds the WebView2 control step by step through the SDK's asynchronous callbacks. start creates
 * the environment; on_environment creates the controller; on_controller configures settings,
 * subscribes the events, sizes the view and registers the bridge script; that registration's
 * completion navigates to start_url. Each failure, and the final success, ends in finish, which
 * calls ready at most once. Every callback captures a weak_ptr to self_, a shared box holding
 * this. The destructor nulls the box, so callbacks arriving later do nothing or run a fallback.
 * Events are forwarded to the WebView2Host, and script dialogs are answered later on the window
 * thread under a deferral.
 */
#include "lib/windows/webview2_view.hpp"

#include "lib/windows/com_support.hpp"
#include "platform/windows/wide_text.hpp"

#include <utility>

namespace kestrova {
namespace {

template <class Interface>
void release(Interface*& object) {
    // Nulls the pointer too, so a second call does nothing.
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

std::string describe(const char* what, HRESULT status) {
    // Gives "what: <system text for the HRESULT>", the form ready receives.
    return std::string(what) + ": " + windows::error_message(static_cast<unsigned long>(status));
}

} // namespace

WebView2View::WebView2View(HWND window, WebView2Host& host, WebView2ViewOptions options)
    : window_(window), host_(host), options_(std::move(options)), self_(std::make_shared<WebView2View*>(this)) {}

WebView2View::~WebView2View() {
    *self_ = nullptr;
    if (controller_ != nullptr) {
        controller_->Close();
    }
    release(view_);
    release(controller_);
    release(environment_);
}

void WebView2View::start(Ready ready) {
    // Stored first: every later path, even a synchronous failure, ends in finish.
    ready_ = std::move(ready);
    std::weak_ptr<WebView2View*> alive = self_;
    auto* handler = windows::com_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [alive](HRESULT status, ICoreWebView2Environment* environment) -> HRESULT {
            auto self = alive.lock();
            return self && *self ? (*self)->on_environment(status, environment) : S_OK;
        });
    const std::wstring folder = options_.data_folder.wstring();
    HRESULT status = options_.create_environment
                         ? options_.create_environment(folder, handler)
                         : CreateCoreWebView2EnvironmentWithOptions(nullptr, folder.c_str(), nullptr, handler);
    // Only this function's reference is dropped here.
    handler->Release();
    if (FAILED(status)) {
        // A create call that fails at once is reported through the same path as a failed
        // completion, with no environment.
        on_environment(status, nullptr);
    }
}

HRESULT WebView2View::on_environment(HRESULT status, ICoreWebView2Environment* environment) {
    // A missing file from the loader is taken to mean the runtime is not installed, and the player
    // gets missing_runtime_text.
    if (status == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
        finish(fail(std::string(missing_runtime_text)));
        return S_OK;
    }
    if (FAILED(status) || environment == nullptr) {
        // A success with no environment is reported as E_POINTER.
        finish(fail(describe("the web view cannot start", FAILED(status) ? status : E_POINTER)));
        return S_OK;
    }
    environment_ = environment;
    // The callback's argument is only borrowed; this reference is released in the destructor.
    environment_->AddRef();
    std::weak_ptr<WebView2View*> alive = self_;
    auto* handler = windows::com_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [alive](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
            auto self = alive.lock();
            return self && *self ? (*self)->on_controller(result, controller) : S_OK;
        });
    status = environment_->CreateCoreWebView2Controller(window_, handler);
    handler->Release();
    if (FAILED(status)) {
        finish(fail(describe("the web view cannot be created", status)));
    }
    return S_OK;
}

HRESULT WebView2View::on_controller(HRESULT status, ICoreWebView2Controller* controller) {
    if (FAILED(status) || controller == nullptr) {
        finish(fail(describe("the web view cannot be created", FAILED(status) ? status : E_POINTER)));
        return S_OK;
    }
    controller_ = controller;
    // Same as the environment. view_ below is an out parameter and already owned; the destructor
    // releases it too.
    controller_->AddRef();
    if (status = controller_->get_CoreWebView2(&view_); FAILED(status)) {
        finish(fail(describe("the web view cannot be created", status)));
        return S_OK;
    }
    // Order matters: the resource filter and the handlers are in place before anything is
    // navigated, so the first request is answered and the first navigation is checked.
    if (status = configure(); FAILED(status)) {
        finish(fail(describe("the web view cannot be set up", status)));
        return S_OK;
    }
    if (status = add_handlers(); FAILED(status)) {
        finish(fail(describe("the web view cannot be set up", status)));
        return S_OK;
    }
    // Sized before the start page loads, from the window's client area.
    fit_to_window();
    // The bridge must be in place before the first document's scripts run:
    // the start page loads once the script is registered.
    std::weak_ptr<WebView2View*> alive = self_;
    auto* added = windows::com_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
        [alive](HRESULT result, LPCWSTR) -> HRESULT {
            auto self = alive.lock();
            if (!self || !*self) {
                return S_OK;
            }
            WebView2View& view = **self;
            if (FAILED(result)) {
                view.finish(fail(describe("the web view cannot be set up", result)));
                return S_OK;
            }
            if (HRESULT navigated = view.view_->Navigate(windows::widen(view.options_.start_url).c_str());
                FAILED(navigated)) {
                view.finish(fail(describe("the interface cannot be loaded", navigated)));
                return S_OK;
            }
            // Success means the navigation has started, not that the page has loaded.
            view.finish({});
            return S_OK;
        });
    status = view_->AddScriptToExecuteOnDocumentCreated(host_.bridge_script().c_str(), added);
    added->Release();
    if (FAILED(status)) {
        finish(fail(describe("the web view cannot be set up", status)));
    }
    return S_OK;
}

// The settings object is released on every path. Because the braced list is evaluated in full
// first, all seven puts run before any result is checked, and the first failure in list order is
// returned.
HRESULT WebView2View::configure() {
    ICoreWebView2Settings* settings = nullptr;
    HRESULT status = view_->get_Settings(&settings);
    if (FAILED(status)) {
        return status;
    }
    const BOOL developer = options_.developer_tools ? TRUE : FALSE;
    // A launcher, not a browser: no inspector, menus, zoom or status bubble;
    // the page's own dialogs are the shell's (ScriptDialogOpening).
    for (HRESULT step : {settings->put_AreDevToolsEnabled(developer),
                         settings->put_AreDefaultContextMenusEnabled(developer),
                         settings->put_AreDefaultScriptDialogsEnabled(FALSE),
                         settings->put_IsStatusBarEnabled(FALSE),
                         settings->put_IsZoomControlEnabled(FALSE),
                         settings->put_AreHostObjectsAllowed(FALSE),
                         settings->put_IsWebMessageEnabled(TRUE)}) {
        if (FAILED(step)) {
            settings->Release();
            return step;
        }
    }
    // Reload, find, print and the like are a browser's keys.
    ICoreWebView2Settings3* keys = nullptr;
    // ICoreWebView2Settings3 may be unavailable; then accelerator keys keep their default, and the
    // put's result is ignored either way.
    if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings3, reinterpret_cast<void**>(&keys)))) {
        keys->put_AreBrowserAcceleratorKeysEnabled(developer);
        keys->Release();
    }
    settings->Release();

    if (options_.background) {
        ICoreWebView2Controller2* coloured = nullptr;
        if (SUCCEEDED(controller_->QueryInterface(IID_ICoreWebView2Controller2,
                                                  reinterpret_cast<void**>(&coloured)))) {
            // COREWEBVIEW2_COLOR is {A, R, G, B} and alpha 255 is opaque; COLORREF RGB(32, 32, 40)
            // becomes {255, 32, 32, 40}. The colour is skipped when ICoreWebView2Controller2 is
            // missing.
            const COLORREF colour = *options_.background;
            coloured->put_DefaultBackgroundColor(
                COREWEBVIEW2_COLOR{255, GetRValue(colour), GetGValue(colour), GetBValue(colour)});
            coloured->Release();
        }
    }
    // Its result is configure's result, so a failed filter fails setup.
    return view_->AddWebResourceRequestedFilter(host_.resource_filter().c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
}

// One of the view's events, handled by `handle` for as long as the view lives.
template <class Handler, class Args>
HRESULT WebView2View::subscribe(const IID& iid, HRESULT (STDMETHODCALLTYPE ICoreWebView2::*add)(Handler*,
                                                                                       EventRegistrationToken*),
                                HRESULT (WebView2View::*handle)(Args*), HRESULT (*when_gone)(Args*)) {
    // The token is dropped: handlers are never removed. After the view is gone they stop acting
    // through the null box, and when_gone gives the answer, for example cancelling a navigation.
    auto* handler = windows::com_callback<Handler>(
        iid, [alive = std::weak_ptr<WebView2View*>(self_), handle, when_gone](ICoreWebView2*, Args* args) {
            auto self = alive.lock();
            return self && *self ? ((*self)->*handle)(args) : when_gone(args);
        });
    EventRegistrationToken token{};
    HRESULT status = (view_->*add)(handler, &token);
    // The view keeps its own reference if the add succeeded; this releases only the local one.
    handler->Release();
    return status;
}

HRESULT WebView2View::add_handlers() {
    // As in configure, all five subscriptions are attempted before the first failure, in list
    // order, is returned.
    for (HRESULT step :
         {subscribe(IID_ICoreWebView2WebResourceRequestedEventHandler, &ICoreWebView2::add_WebResourceRequested,
                    &WebView2View::on_resource_requested,
                    +[](ICoreWebView2WebResourceRequestedEventArgs*) { return S_OK; }),
          // A view going away lets nothing through.
          subscribe(IID_ICoreWebView2NavigationStartingEventHandler, &ICoreWebView2::add_NavigationStarting,
                    &WebView2View::on_navigation_starting,
                    +[](ICoreWebView2NavigationStartingEventArgs* args) { return args->put_Cancel(TRUE); }),
          subscribe(IID_ICoreWebView2NewWindowRequestedEventHandler, &ICoreWebView2::add_NewWindowRequested,
                    &WebView2View::on_new_window,
                    +[](ICoreWebView2NewWindowRequestedEventArgs* args) { return args->put_Handled(TRUE); }),
          subscribe(IID_ICoreWebView2WebMessageReceivedEventHandler, &ICoreWebView2::add_WebMessageReceived,
                    &WebView2View::on_web_message,
                    +[](ICoreWebView2WebMessageReceivedEventArgs*) { return S_OK; }),
          subscribe(IID_ICoreWebView2ScriptDialogOpeningEventHandler, &ICoreWebView2::add_ScriptDialogOpening,
                    &WebView2View::on_script_dialog,
                    +[](ICoreWebView2ScriptDialogOpeningEventArgs*) { return S_OK; })}) {
        if (FAILED(step)) {
            return step;
        }
    }
    return S_OK;
}

HRESULT WebView2View::on_resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args) {
    // The host needs the environment to build responses.
    return host_.on_resource_requested(environment_, args);
}
HRESULT WebView2View::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
    return host_.on_navigation_starting(args);
}
HRESULT WebView2View::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
    return host_.on_new_window(args);
}
HRESULT WebView2View::on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
    return host_.on_web_message(args);
}

// The box is shown after the event returns (a deferral holds the page's
// script), so no modal loop runs inside the runtime's callback.
HRESULT WebView2View::on_script_dialog(ICoreWebView2ScriptDialogOpeningEventArgs* args) {
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
    LPWSTR message = nullptr;
    ICoreWebView2Deferral* deferral = nullptr;
    if (FAILED(args->get_Kind(&kind)) || FAILED(args->get_Message(&message)) ||
        FAILED(args->GetDeferral(&deferral))) {
        return S_OK; // undecided: the page's dialog answers "cancel"
    }
    std::string text = windows::take_co_string(message);
    // Kept alive past the event's return; the answer releases it after completing the deferral.
    args->AddRef();
    // this is used only after the lock confirms the view still exists. A confirm with no handler,
    // or one that returns false, is not accepted, so the page sees false. An alert with no handler
    // just completes.
    auto answer = [this, alive = std::weak_ptr<WebView2View*>(self_), kind, text = std::move(text), args,
                   deferral] {
        auto self = alive.lock();
        if (self && *self) {
            switch (kind) {
            case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
                if (options_.dialogs.alert) {
                    options_.dialogs.alert(text);
                }
                break;
            case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
                if (options_.dialogs.confirm && options_.dialogs.confirm(text)) {
                    args->Accept();
                }
                break;
            case COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
                args->Accept(); // the interface never holds a page back
                break;
            default:
                break; // prompt: the interface asks nothing this way
            }
        }
        // Runs whether or not the view survives, so the page's script is always resumed.
        deferral->Complete();
        deferral->Release();
        args->Release();
    };
    // Without post_to_window, the dialog runs inside the event, within the runtime's callback.
    if (options_.post_to_window) {
        options_.post_to_window(std::move(answer));
    } else {
        answer();
    }
    return S_OK;
}

void WebView2View::finish(Result<void, std::string> outcome) {
    // exchange leaves ready_ empty, so any later finish, such as a failure after success, is
    // ignored.
    if (auto ready = std::exchange(ready_, nullptr)) {
        ready(std::move(outcome));
    }
}

void WebView2View::fit_to_window() {
    RECT client{};
    // Does nothing before the controller exists or if the client area cannot be read.
    if (controller_ != nullptr && GetClientRect(window_, &client)) {
        controller_->put_Bounds(client);
    }
}

void WebView2View::window_moved() {
    if (controller_ != nullptr) {
        // The runtime is told of window moves, for example so it can place its popups.
        controller_->NotifyParentWindowPositionChanged();
    }
}

void WebView2View::set_visible(bool visible) {
    if (controller_ != nullptr) {
        controller_->put_IsVisible(visible ? TRUE : FALSE);
    }
}

void WebView2View::take_focus() {
    if (controller_ != nullptr) {
        controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    }
}

void WebView2View::post_json(const std::string& json) {
    // Messages are dropped until get_CoreWebView2 has given view_; the SDK call's result is
    // ignored.
    if (view_ != nullptr) {
        view_->PostWebMessageAsJson(windows::widen(json).c_str());
    }
}

} // namespace kestrova
