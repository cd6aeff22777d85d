// Fake WebView2 objects for the host's tests: they implement the SDK's own
// interfaces (compiled against its header) and record what the host did with
// them. Reference counts are kept but never free the object, so a test can
// check that the host released what it took.
#pragma once

#include <string>
#include <windows.h>
#include <WebView2.h>

namespace kestrova::testing_support {

// Allocates with CoTaskMemAlloc because WebView2 getters hand back strings the caller frees with
// CoTaskMemFree; the terminator is copied too.
inline LPWSTR co_string(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// IUnknown part shared by each fake: QueryInterface answers only IID_IUnknown, so a request for
// any other interface gets E_NOINTERFACE. A test compares references with its starting value to
// see that each AddRef the host made was matched by a Release.
template <class Interface>
class FakeCom : public Interface {
  public:
    virtual ~FakeCom() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid != IID_IUnknown) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
    // Starts at 1 for the object itself, so a balanced host leaves it at 1.
    long references = 1;
};

// The request as a resource handler reads it: only the URI varies, the method is GET with no body,
// and setters return E_NOTIMPL.
class FakeRequest final : public FakeCom<ICoreWebView2WebResourceRequest> {
  public:
    explicit FakeRequest(std::wstring u) : uri(std::move(u)) {}
    // Each get returns a fresh CoTaskMem copy, which the caller owns and frees.
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return *out = co_string(uri), S_OK; }
    HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* out) override { return *out = co_string(L"GET"), S_OK; }
    HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Content(IStream** out) override { return *out = nullptr, S_OK; }
    HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
    std::wstring uri;
};

// What CreateWebResourceResponse was given, read out of its stream.
class FakeResponse final : public FakeCom<ICoreWebView2WebResourceResponse> {
  public:
    // Fields are filled by FakeEnvironment::CreateWebResourceResponse; only status and reason can
    // be read back through the interface, while body and headers are read directly by tests.
    HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* out) override { return *out = status, S_OK; }
    HRESULT STDMETHODCALLTYPE put_StatusCode(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* out) override { return *out = co_string(reason), S_OK; }
    HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) override { return E_NOTIMPL; }
    std::string body;
    int status = 0;
    std::wstring reason;
    std::wstring headers;
};

class FakeEnvironment final : public FakeCom<ICoreWebView2Environment> {
  public:
    // Answers with `controller` when a test gave one.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
        // Without a controller set, creation fails at once with E_NOTIMPL and the completion
        // handler is not invoked.
        if (controller == nullptr) {
            return E_NOTIMPL;
        }
        controller_parent = parent;
        // Records the parent the host passed, then runs the completion handler inside the call,
        // before CreateCoreWebView2Controller returns.
        return done->Invoke(S_OK, controller);
    }
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                        LPCWSTR headers,
                                                        ICoreWebView2WebResourceResponse** out) override {
        // Cleared first so the body holds only the latest response; the stream is read in
        // 4096-byte chunks until a read returns nothing or fails.
        response.body.clear();
        char buffer[4096];
        ULONG got = 0;
        while (SUCCEEDED(content->Read(buffer, sizeof buffer, &got)) && got > 0) {
            response.body.append(buffer, got);
        }
        response.status = status;
        response.reason = reason;
        response.headers = headers;
        // The out pointer carries a reference for the caller, so one is added before the embedded
        // response is handed out.
        response.AddRef();
        *out = &response;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                             EventRegistrationToken*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override {
        return E_NOTIMPL;
    }
    // One embedded response is reused for every call, so a test sees only the most recent one
    // created.
    FakeResponse response;
    ICoreWebView2Controller* controller = nullptr;
    HWND controller_parent = nullptr;
};

class FakeResourceRequestedArgs final : public FakeCom<ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    explicit FakeResourceRequestedArgs(std::wstring uri) : request(std::move(uri)) {}
    // Hands out the embedded request with a reference added for the caller.
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
        request.AddRef();
        return *out = &request, S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** out) override {
        // Null until put_Response has been called; a reference is added only when there is a
        // response to hand out.
        if (given != nullptr) {
            given->AddRef();
        }
        return *out = given, S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
        // The previous response loses its reference before the new one takes one, so replacing a
        // response keeps counts balanced.
        if (given != nullptr) {
            given->Release();
        }
        given = response;
        given->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* out) override {
        return *out = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, S_OK;
    }
    FakeRequest request;
    // The response the host put, if any; tests read it to see what the handler answered.
    ICoreWebView2WebResourceResponse* given = nullptr;
};

class FakeNavigationStartingArgs final : public FakeCom<ICoreWebView2NavigationStartingEventArgs> {
  public:
    FakeNavigationStartingArgs(std::wstring u, bool user) : uri(std::move(u)), by_user(user) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return *out = co_string(uri), S_OK; }
    // The bool given at construction comes back as a BOOL, TRUE for a navigation the user started.
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override { return *out = by_user, S_OK; }
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* out) override { return *out = FALSE, S_OK; }
    HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
    // The host's decision is read from cancel after its handler returns.
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* out) override { return *out = cancel, S_OK; }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override { return cancel = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* out) override { return *out = 1, S_OK; }
    std::wstring uri;
    BOOL by_user;
    BOOL cancel = FALSE;
};

class FakeNewWindowRequestedArgs final : public FakeCom<ICoreWebView2NewWindowRequestedEventArgs> {
  public:
    FakeNewWindowRequestedArgs(std::wstring u, bool user) : uri(std::move(u)), by_user(user) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return *out = co_string(uri), S_OK; }
    // Records that a new window was given, without keeping the object.
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override { return new_window_given = true, S_OK; }
    HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** out) override { return *out = nullptr, S_OK; }
    // handled lets a test see whether the host claimed the new-window request itself.
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override { return handled = value, S_OK; }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* out) override { return *out = handled, S_OK; }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override { return *out = by_user, S_OK; }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures**) override { return E_NOTIMPL; }
    std::wstring uri;
    BOOL by_user;
    BOOL handled = FALSE;
    bool new_window_given = false;
};

// A message the page posted: a string (as the relay sends), or JSON of another kind.
class FakeWebMessageArgs final : public FakeCom<ICoreWebView2WebMessageReceivedEventArgs> {
  public:
    // is_string false stands for a message that was JSON of another kind than a string.
    FakeWebMessageArgs(std::wstring s, std::wstring text, bool is_string = true)
        : source(std::move(s)), message(std::move(text)), string(is_string) {}
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override { return *out = co_string(source), S_OK; }
    // Host code asking for the JSON form gets E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR*) override { return E_NOTIMPL; }
    // Fails with E_INVALIDARG and a null string when the message is not a string, as the
    // interface's try-get does.
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* out) override {
        if (!string) {
            *out = nullptr;
            return E_INVALIDARG;
        }
        return *out = co_string(message), S_OK;
    }
    std::wstring source;
    std::wstring message;
    bool string;
};

} // namespace kestrova::testing_support
