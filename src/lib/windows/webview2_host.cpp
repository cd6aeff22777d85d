/*
 * Translates the WebView2 SDK's event objects into calls to the shared code and carries the bridge
 * over web messages. Requests under the app origin are answered by answer_app_request from the
 * embedded files. Navigations and new-window requests are decided by decide_navigation, then
 * allowed, cancelled or passed to the link opener. A page call arrives as the JSON array [id,
 * text] and goes to the call handler with a one-shot responder. That responder posts its result to
 * the window thread, where Deliveries sends it as {reply: [id, json]}; Deliveries also batches
 * channel and event messages into {deliver: batch}.
 */
#include "lib/windows/webview2_host.hpp"

#include "config/url_rules.hpp"
#include "lib/bridge_script.hpp"
#include "lib/web_content.hpp"
#include "lib/windows/com_support.hpp"
#include "platform/windows/wide_text.hpp"

#include <atomic>
#include <mutex>
#include <shlwapi.h>
#include <vector>

namespace kestrova {

namespace {

// Compact output (indent -1), non-ASCII written as is, and any invalid UTF-8 byte replaced by
// U+FFFD instead of raising a type_error.
std::string dump(const nlohmann::ordered_json& value) {
    // A stray invalid UTF-8 byte must not throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The relay's half of the web messages: a call goes out as [id, text]; its
// reply comes back as {reply: [id, text]}, channel and event messages as
// {deliver: batch}. Built-ins are captured before any page script runs.
constexpr const char* web_message_transport = R"JS(  const webview = window.chrome.webview;
  const post = webview.postMessage.bind(webview);
  const stringify = JSON.stringify;
  const waiting = new Map();
  let nextCall = 1;
  webview.addEventListener('message', (event) => {
    const data = event.data;
    if (data === null || typeof data !== 'object') return;
    if (Array.isArray(data.reply)) {
      const [id, text] = data.reply;
      const resolve = waiting.get(id);
      if (resolve) { waiting.delete(id); resolve(text); }
    } else if (Array.isArray(data.deliver) && window.__KESTROVA_DELIVER__) {
      window.__KESTROVA_DELIVER__(data.deliver);
    }
  });
  const send = (text) => new Promise((resolve) => {
    const id = nextCall++;
    waiting.set(id, resolve);
    post(stringify([id, text]));
  });)JS";

} // namespace

// Messages for the page, batched: one web message per turn of the window's
// message loop, in the order they were given.
class WebView2Host::Deliveries final : public bridge::DeliverySink,
                                       public std::enable_shared_from_this<WebView2Host::Deliveries> {
  public:
    // page_ is a raw pointer; the host's destructor calls detach, so posted flushes and replies
    // that outlive the host never reach the port.
    Deliveries(PagePort& page, WindowThreadPost post) : page_(&page), post_(std::move(post)) {}

    // Any thread. Only the first message after a flush posts a task; later ones just append under
    // the lock. Three deliver calls before the window thread turns give one flush that sends
    // [[id1,p1],[id2,p2],[id3,p3]]. shared_from_this keeps this object alive until the flush runs,
    // which needs it to be owned by a shared_ptr.
    void deliver(std::uint64_t callback_id, nlohmann::ordered_json payload) override {
        std::lock_guard lock(mutex_);
        pending_.push_back(nlohmann::ordered_json::array({callback_id, std::move(payload)}));
        if (!scheduled_) {
            scheduled_ = true;
            post_([self = shared_from_this()] { self->flush(); });
        }
    }

    // Window thread: answers a call.
    void reply(std::uint64_t call_id, const bridge::CommandResult& result) {
        // The envelope is dumped to text and nested as a string, so the relay's promise resolves
        // with the JSON text itself: call 7 answered with 42 is sent as
        // {"reply":[7,"{\"ok\":true,\"value\":42}"]}.
        nlohmann::ordered_json envelope = result ? nlohmann::ordered_json{{"ok", true}, {"value", result.value()}}
                                                 : nlohmann::ordered_json{{"ok", false}, {"error", result.error()}};
        if (page_ != nullptr) {
            page_->post_json(dump({{"reply", nlohmann::ordered_json::array({call_id, dump(envelope)})}}));
        }
    }

    // Handed out so that on_web_message's responder can reach the window thread without holding
    // the host.
    const WindowThreadPost& post() const { return post_; }

    // Window thread: the view is going away; later messages are dropped.
    void detach() { page_ = nullptr; }

  private:
    // Window thread. pending_ is emptied and scheduled_ cleared under the same lock, so a deliver
    // racing with this flush either joins this batch or posts a new flush. No message is left
    // pending without a task. post_json runs after the lock is released.
    void flush() {
        nlohmann::ordered_json batch = nlohmann::ordered_json::array();
        {
            std::lock_guard lock(mutex_);
            for (auto& item : pending_) {
                batch.push_back(std::move(item));
            }
            pending_.clear();
            scheduled_ = false;
        }
        if (page_ != nullptr && !batch.empty()) {
            page_->post_json(dump({{"deliver", std::move(batch)}}));
        }
    }

    // Null after detach; read and written only on the window thread.
    PagePort* page_;
    WindowThreadPost post_;
    std::mutex mutex_;
    std::vector<nlohmann::ordered_json> pending_;
    // True from the post in deliver until flush takes the batch; guarded by mutex_, like pending_.
    bool scheduled_ = false;
};

// make_shared is required because deliver calls shared_from_this.
WebView2Host::WebView2Host(const WebView2HostOptions& options)
    : config_(options.config), files_(options.files), bridge_key_(options.bridge_key),
      deliveries_(std::make_shared<Deliveries>(options.page, options.post_to_window)) {}

// Detached rather than destroyed: queued flushes and replies may still hold the Deliveries, and
// they must drop their messages instead of using the page port.
WebView2Host::~WebView2Host() { deliveries_->detach(); }

std::wstring WebView2Host::bridge_script() const {
    // WebView2 has no script world of the relay's own: both parts run in the
    // page's, the key kept inside the relay's closure.
    return windows::widen(bridge::page_script(config_.window.label) + "\n" +
                          bridge::relay_script(bridge_key_, web_message_transport));
}

// The trailing wildcard matches every path under the app origin, so only those requests reach
// on_resource_requested.
std::wstring WebView2Host::resource_filter() const { return windows::widen(std::string(config::app_origin) + "/*"); }

std::shared_ptr<bridge::DeliverySink> WebView2Host::sink() const { return deliveries_; }

// Returns the SDK's failing HRESULT if the request or its URI cannot be read. Otherwise the
// answer's headers are joined as "name: value" lines ended by CRLF, and its body becomes a stream.
// Local references to the request, stream and response are released once they have been handed on.
HRESULT WebView2Host::on_resource_requested(ICoreWebView2Environment* environment,
                                            ICoreWebView2WebResourceRequestedEventArgs* args) const {
    ICoreWebView2WebResourceRequest* request = nullptr;
    HRESULT status = args->get_Request(&request);
    if (FAILED(status)) {
        return status;
    }
    LPWSTR uri = nullptr;
    status = request->get_Uri(&uri);
    request->Release();
    if (FAILED(status)) {
        return status;
    }
    auto answer = answer_app_request(config_.content_security_policy, files_, windows::take_co_string(uri));

    std::string headers;
    for (const auto& [name, value] : answer.headers) {
        headers += name + ": " + value + "\r\n";
    }
    // SHCreateMemStream copies the bytes, so the stream does not depend on answer.body staying
    // alive; the size is narrowed to UINT.
    IStream* body = SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                      static_cast<UINT>(answer.body.size()));
    if (body == nullptr) {
        return E_OUTOFMEMORY;
    }
    ICoreWebView2WebResourceResponse* response = nullptr;
    status = environment->CreateWebResourceResponse(body, answer.status, windows::widen(answer.reason).c_str(),
                                                    windows::widen(headers).c_str(), &response);
    body->Release();
    if (FAILED(status)) {
        return status;
    }
    status = args->put_Response(response);
    response->Release();
    return status;
}

HRESULT WebView2Host::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) const {
    LPWSTR uri = nullptr;
    BOOL by_user = FALSE;
    // An unreadable target is cancelled, so nothing loads that was not decided on.
    if (HRESULT status = args->get_Uri(&uri); FAILED(status)) {
        args->put_Cancel(TRUE);
        return status;
    }
    std::string target = windows::take_co_string(uri);
    // The result is not checked; on failure by_user stays FALSE and the navigation counts as not
    // user-initiated.
    args->get_IsUserInitiated(&by_user);
    auto decided = decide_navigation(config_.content_origin, target, NavigationKind::in_view, by_user != FALSE);
    if (decided.allow) {
        return S_OK;
    }
    // Cancelled before the opener runs, so the view itself never leaves the decided origin.
    HRESULT status = args->put_Cancel(TRUE);
    if (decided.hand_to_opener && open_link_) {
        open_link_(target);
    }
    return status;
}

HRESULT WebView2Host::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) const {
    // Handled without a new web view: no window opens.
    HRESULT status = args->put_Handled(TRUE);
    LPWSTR uri = nullptr;
    BOOL by_user = FALSE;
    if (FAILED(args->get_Uri(&uri))) {
        return status;
    }
    std::string target = windows::take_co_string(uri);
    args->get_IsUserInitiated(&by_user);
    auto decided = decide_navigation(config_.content_origin, target, NavigationKind::new_window, by_user != FALSE);
    if (decided.hand_to_opener && open_link_) {
        open_link_(target);
    }
    return status;
}

HRESULT WebView2Host::on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
    LPWSTR source = nullptr;
    LPWSTR text = nullptr;
    if (FAILED(args->get_Source(&source))) {
        return S_OK;
    }
    // from_interface tells the handler whether the sender's origin is the content origin; the
    // message is still passed on either way.
    bool from_interface = config::has_origin(windows::take_co_string(source), config_.content_origin);
    // Anything but a string message is not the relay's.
    if (FAILED(args->TryGetWebMessageAsString(&text))) {
        return S_OK;
    }
    // Parsing without exceptions yields a discarded value on bad JSON, which fails the check
    // below. [3,"ping"] is accepted; [-1,"x"], ["3","x"] and [3] are ignored.
    auto envelope = nlohmann::json::parse(windows::take_co_string(text), nullptr, false);
    if (!envelope.is_array() || envelope.size() != 2 || !envelope[0].is_number_unsigned() ||
        !envelope[1].is_string()) {
        return S_OK;
    }
    auto call_id = envelope[0].get<std::uint64_t>();
    // Weak, so a responder answered after the host and its Deliveries are gone does nothing; post
    // is copied out for the same reason.
    std::weak_ptr<Deliveries> deliveries = deliveries_;
    WindowThreadPost post = deliveries_->post();
    // One reply per call, sent from the window thread whichever thread answers.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    bridge::Responder respond = [deliveries, post, call_id, answered](bridge::CommandResult result) {
        // exchange returns the old value: the first call sees false and goes on, and every later
        // call returns at once.
        if (answered->exchange(true)) {
            return;
        }
        post([deliveries, call_id, result = std::move(result)] {
            if (auto alive = deliveries.lock()) {
                alive->reply(call_id, result);
            }
        });
    };
    // With no call handler, each call still gets one reply, the invalid-key error, so the page's
    // promise settles.
    if (!on_call_) {
        respond(fail(std::string(bridge::invalid_key_text)));
        return S_OK;
    }
    on_call_(envelope[1].get_ref<const std::string&>(), from_interface, std::move(respond));
    return S_OK;
}

} // namespace kestrova
