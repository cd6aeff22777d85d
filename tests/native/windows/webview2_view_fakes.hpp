// Fake WebView2 control objects for the view's tests: the web view, its
// settings and its controller as the runtime would hand them out, recording
// what the launcher set, registered and posted. The handlers it registers are
// kept so a test can raise the events. Every other method answers E_NOTIMPL.
#pragma once

#include "webview2_fakes.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::testing_support {

// Owns one COM reference to a registered handler, taken by hold and given up by reset or the
// destructor. Copying is deleted so that reference is released exactly once. Because reset leaves
// the slot null, a second call does nothing. A test raises an event by calling Invoke on handler,
// which stays null until something registers.
template <class Interface>
class HeldHandler {
  public:
    HeldHandler() = default;
    HeldHandler(const HeldHandler&) = delete;
    HeldHandler& operator=(const HeldHandler&) = delete;
    ~HeldHandler() { reset(); }
    // Releases before nulling, so a slot reused by hold drops the old handler's reference first.
    void reset() {
        if (handler != nullptr) {
            handler->Release();
            handler = nullptr;
        }
    }
    Interface* handler = nullptr;
};

// Holds the settings the launcher writes and a test reads back. Every implemented put_ stores its
// value under the property's name in flags, while every get_ answers E_NOTIMPL, so the code under
// test cannot read a setting and must set what it needs. The user agent is neither read nor
// recorded.
class FakeSettings final : public FakeCom<ICoreWebView2Settings3> {
  public:
    // Answers with this object for the third, second and first settings interfaces and for
    // IUnknown. This works because each later settings interface extends the one before it. Each
    // success adds a reference for the caller.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_ICoreWebView2Settings3 || riid == IID_ICoreWebView2Settings2 ||
            riid == IID_ICoreWebView2Settings || riid == IID_IUnknown) {
            AddRef();
            // The comma expression stores the pointer before S_OK is returned.
            return *out = this, S_OK;
        }
        // On failure the out pointer is nulled, as COM requires.
        return *out = nullptr, E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL *) override { return E_NOTIMPL; }
    // Records the last value written; a second write overwrites the first.
    HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) override { return flags["IsScriptEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override { return flags["IsWebMessageEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override { return flags["AreDefaultScriptDialogsEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override { return flags["IsStatusBarEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override { return flags["AreDevToolsEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override { return flags["AreDefaultContextMenusEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override { return flags["AreHostObjectsAllowed"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override { return flags["IsZoomControlEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) override { return flags["IsBuiltInErrorPageEnabled"] = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR *) override { return E_NOTIMPL; }
    // Left unrecorded, so a launcher that sets a user agent gets E_NOTIMPL back.
    HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) override { return flags["AreBrowserAcceleratorKeysEnabled"] = value, S_OK; }
    // Maps each property name to the last value written. Use find or count to tell an unset
    // property from one set to FALSE, because operator[] would insert FALSE for a missing name.
    std::map<std::string, BOOL> flags;
};

// Stands in for the web view as the runtime would hand it out. Navigate calls, document-created
// scripts, posted JSON messages and resource filters are recorded in call order, and the five
// supported event registrations are held in their own slots. Every remove_ answers E_NOTIMPL, so
// handlers stay registered until replaced or until the view is destroyed.
class FakeWebView final : public FakeCom<ICoreWebView2> {
  public:
    // Always returns the same embedded settings object, with a reference added for the caller.
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override {
        settings.AddRef();
        return *out = &settings, S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR *) override { return E_NOTIMPL; }
    // Each navigation records how many scripts had been added when it was asked for. A launcher
    // that adds one script before navigating yields scripts_before of 1 for the first navigation.
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
        navigated.push_back({uri, scripts.size()});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return E_NOTIMPL; }
    // A handler registered here, as for the other held events, replaces any handler registered
    // before for the same event.
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) override {
        return hold(navigation_starting, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler, EventRegistrationToken* token) override {
        return hold(script_dialog, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken) override { return E_NOTIMPL; }
    // Records the script, then calls the completion handler before returning, with S_OK and the
    // fixed id "script-1" for every script. Code that waits for the completion therefore goes on
    // within the same call. The handler must not be null, and its result is returned as this
    // call's result.
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) override {
        scripts.emplace_back(script);
        return done->Invoke(S_OK, L"script-1");
    }
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream *, ICoreWebView2CapturePreviewCompletedHandler *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reload() override { return E_NOTIMPL; }
    // Only the JSON form is recorded. PostWebMessageAsString answers E_NOTIMPL, so the code under
    // test must post JSON.
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
        posted.emplace_back(json);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) override {
        return hold(web_message, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR, ICoreWebView2DevToolsProtocolEventReceiver **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler, EventRegistrationToken* token) override {
        return hold(new_window, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(ICoreWebView2ContainsFullScreenElementChangedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL *) override { return E_NOTIMPL; }
    // Holds the handler a test calls to raise a resource request.
    HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler, EventRegistrationToken* token) override {
        return hold(resource_requested, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken) override { return E_NOTIMPL; }
    // Filters are kept in the order added, each with its context, so a test can check both the URI
    // pattern and the kind of resource it covers.
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
        filters.push_back({uri, context});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(const LPCWSTR, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken) override { return E_NOTIMPL; }

    // One recorded Navigate call.
    struct Navigation {
        std::wstring uri;
        std::size_t scripts_before; // scripts added when it was asked for
    };
    // The object handed out by get_Settings.
    FakeSettings settings;
    std::vector<std::wstring> scripts;
    std::vector<Navigation> navigated;
    // The texts given to PostWebMessageAsJson, kept unparsed.
    std::vector<std::wstring> posted;
    std::vector<std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters;
    HeldHandler<ICoreWebView2NavigationStartingEventHandler> navigation_starting;
    HeldHandler<ICoreWebView2ScriptDialogOpeningEventHandler> script_dialog;
    HeldHandler<ICoreWebView2WebMessageReceivedEventHandler> web_message;
    HeldHandler<ICoreWebView2NewWindowRequestedEventHandler> new_window;
    HeldHandler<ICoreWebView2WebResourceRequestedEventHandler> resource_requested;

  private:
    // Releases any handler already in the slot, adds a reference for the new one and gives it the
    // next token. Tokens are counted across all events starting at 1, so the first registration of
    // any kind gets 1 and the next gets 2. Neither handler nor token may be null.
    template <class Interface>
    HRESULT hold(HeldHandler<Interface>& slot, Interface* handler, EventRegistrationToken* token) {
        slot.reset();
        handler->AddRef();
        slot.handler = handler;
        token->value = ++last_token_;
        return S_OK;
    }
    // The last token handed out; 0 means none has been handed out yet.
    std::int64_t last_token_ = 0;
};

// Stands in for the controller as the runtime would hand it out. It answers for the second and
// first controller interfaces and for IUnknown, records visibility, bounds and background, counts
// focus moves and parent-position notices, marks itself closed, and hands out its embedded view.
class FakeController final : public FakeCom<ICoreWebView2Controller2> {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_ICoreWebView2Controller2 || riid == IID_ICoreWebView2Controller || riid == IID_IUnknown) {
            AddRef();
            return *out = this, S_OK;
        }
        return *out = nullptr, E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL *) override { return E_NOTIMPL; }
    // Stores the value given, while get_IsVisible answers E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override { return visible = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override { return bounds = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_ZoomFactor(double *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT, double) override { return E_NOTIMPL; }
    // Counts calls and ignores the reason.
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return ++focus_moves, S_OK; }
    HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler *, EventRegistrationToken *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND) override { return E_NOTIMPL; }
    // Counts notices so a test can check that a window move reached the view.
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return ++parent_moves, S_OK; }
    // Only sets a flag; the view and its held handlers stay as they were.
    HRESULT STDMETHODCALLTYPE Close() override { return closed = true, S_OK; }
    // Always returns the same embedded view, with a reference added for the caller.
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override {
        view.AddRef();
        return *out = &view, S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override {
        return background = value, S_OK;
    }
    FakeWebView view;
    // All zero until put_Bounds is called.
    RECT bounds{};
    // Starts TRUE, so a test can see a change only when the launcher hides the view.
    BOOL visible = TRUE;
    // Zeroed until put_DefaultBackgroundColor is called.
    COREWEBVIEW2_COLOR background{};
    int focus_moves = 0;
    int parent_moves = 0;
    bool closed = false;
};

// Counts Complete calls, so a test can check that a deferred dialog was completed exactly once, or
// not at all.
class FakeDeferral final : public FakeCom<ICoreWebView2Deferral> {
  public:
    HRESULT STDMETHODCALLTYPE Complete() override { return ++completed, S_OK; }
    int completed = 0;
};

// Arguments for one script dialog, with its kind and message fixed at construction. The URI,
// default text and result text come back empty, and put_ResultText answers E_NOTIMPL, so a
// prompt's answer cannot be set. Accept only records that it was called, and each string is handed
// out through co_string.
class FakeScriptDialogArgs final : public FakeCom<ICoreWebView2ScriptDialogOpeningEventArgs> {
  public:
    FakeScriptDialogArgs(COREWEBVIEW2_SCRIPT_DIALOG_KIND k, std::wstring text) : kind(k), message(std::move(text)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return *out = co_string(L""), S_OK; }
    HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* out) override { return *out = kind, S_OK; }
    HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* out) override { return *out = co_string(message), S_OK; }
    HRESULT STDMETHODCALLTYPE Accept() override { return accepted = true, S_OK; }
    HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* out) override { return *out = co_string(L""), S_OK; }
    HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* out) override { return *out = co_string(L""), S_OK; }
    HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR) override { return E_NOTIMPL; }
    // Always returns the embedded deferral, with a reference added for the caller.
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
        deferral.AddRef();
        return *out = &deferral, S_OK;
    }
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind;
    std::wstring message;
    bool accepted = false;
    FakeDeferral deferral;
};

} // namespace kestrova::testing_support
