/*
 * Hosts the WebKitGTK view that shows the interface. The constructor wires the whole path: the app
 * scheme is served from embedded files, two user scripts and a reply-capable message handler are
 * installed, and policy, dialog, permission and notification signals are connected. Page calls
 * arrive in relay_call, and each gets a one-shot responder that may be called from any thread but
 * always answers on the main loop. Native-to-page messages go through DeliveryQueue, which batches
 * them into one script per idle run. The destructor detaches that queue and disconnects handlers
 * before dropping the view.
 */
#include "lib/web_host.hpp"

#include "config/url_rules.hpp"
#include "lib/bridge.hpp"
#include "lib/bridge_script.hpp"
#include "lib/web_content.hpp"
#include "platform/notifier.hpp"

#include <atomic>
#include <mutex>
#include <vector>

namespace kestrova {

// Messages for the page, batched: one script per main-loop iteration instead of
// one per message (a script per message caps at a few thousand a second).
class DeliveryQueue final : public bridge::DeliverySink, public std::enable_shared_from_this<DeliveryQueue> {
  public:
    explicit DeliveryQueue(WebKitWebView* view) : view_(view) {}

    // May be called from any thread. While a flush is already scheduled, messages only append. The
    // idle source holds a heap-allocated shared_ptr, so the queue outlives its WebHost until the
    // flush has run, and the destroy notify frees that pointer.
    void deliver(std::uint64_t callback_id, nlohmann::ordered_json payload) override {
        std::lock_guard lock(mutex_);
        pending_.emplace_back(callback_id, std::move(payload));
        if (!scheduled_) {
            scheduled_ = true;
            auto* self = new std::shared_ptr<DeliveryQueue>(shared_from_this());
            // Always queued, also from the main thread: flushing here would
            // re-enter this lock.
            g_idle_add_full(G_PRIORITY_DEFAULT, &DeliveryQueue::flush, self, [](gpointer p) {
                delete static_cast<std::shared_ptr<DeliveryQueue>*>(p);
            });
        }
    }

    // Main thread: the view is going away; later deliveries are dropped.
    void detach() { view_.store(nullptr); }

  private:
    // Takes the whole batch and clears scheduled_ under the lock before running any script. A
    // delivery that arrives during evaluation therefore schedules a fresh flush instead of joining
    // a batch already taken. After detach, the batch is dropped unsent.
    static gboolean flush(gpointer data) {
        auto& self = *static_cast<std::shared_ptr<DeliveryQueue>*>(data);
        std::vector<std::pair<std::uint64_t, nlohmann::ordered_json>> batch;
        {
            std::lock_guard lock(self->mutex_);
            batch.swap(self->pending_);
            self->scheduled_ = false;
        }
        if (WebKitWebView* view = self->view_.load(); view != nullptr && !batch.empty()) {
            auto script = bridge::delivery_script(batch);
            webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
        }
        return G_SOURCE_REMOVE;
    }

    // Written by detach and read by flush; null means deliveries are discarded.
    std::atomic<WebKitWebView*> view_;
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, nlohmann::ordered_json>> pending_;
    // Guarded by mutex_. It is true from scheduling an idle flush until that flush takes the
    // batch, so there is at most one pending flush.
    bool scheduled_ = false;
};

namespace {

// One reply per call, built in the calling page's script context on the main
// thread, whichever thread answers.
struct PendingReply {
    // Holds its own references to the reply and the script context for its whole life, so a worker
    // thread may answer after WebKit's handler has returned.
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::atomic<bool> answered{false};

    PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
    ~PendingReply() {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
};

void send_reply(const std::shared_ptr<PendingReply>& pending, bridge::CommandResult result) {
    // The page receives the JSON text {"ok":true,"value":…} or {"ok":false,"error":…} as a string.
    // Dumping with the replace handler turns invalid UTF-8 into replacement characters instead of
    // throwing.
    nlohmann::ordered_json envelope = result ? nlohmann::ordered_json{{"ok", true}, {"value", std::move(result).value()}}
                                             : nlohmann::ordered_json{{"ok", false}, {"error", result.error()}};
    auto text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_string(pending->context, text.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
}

bridge::Responder make_responder(WebKitScriptMessageReply* reply, JSCContext* context) {
    auto pending = std::make_shared<PendingReply>(reply, context);
    return [pending](bridge::CommandResult result) {
        // The first answer wins; any later call on the same responder is ignored.
        if (pending->answered.exchange(true)) {
            return;
        }
        struct Job {
            std::shared_ptr<PendingReply> pending;
            bridge::CommandResult result;
        };
        // The job is handed to the default main context and run there. It runs at once if the
        // caller already owns that context, and is queued otherwise. The destroy notify deletes
        // the job after it runs.
        auto* job = new Job{pending, std::move(result)};
        g_main_context_invoke_full(
            nullptr, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* j = static_cast<Job*>(data);
                send_reply(j->pending, std::move(j->result));
                return G_SOURCE_REMOVE;
            },
            job, [](gpointer data) { delete static_cast<Job*>(data); });
    };
}

// The page's confirm() as a native modal question; the page's script waits for
// the answer. Other dialogs keep WebKit's own handling.
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
    // Returning FALSE leaves alert, prompt and other dialog types to WebKit.
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_CONFIRM) {
        return FALSE;
    }
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // Parented and modal only when the view's toplevel really is a window; otherwise the dialog
    // has no parent.
    GtkWidget* question = gtk_message_dialog_new(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                                                 static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL |
                                                                             GTK_DIALOG_DESTROY_WITH_PARENT),
                                                 GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, "%s",
                                                 webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(question), config::product_name);
    // The extra reference keeps the script dialog alive until the response arrives. Only OK
    // confirms; Cancel, closing the window or any other response counts as not confirmed. The
    // handler then closes the dialog, drops the reference and destroys the box.
    webkit_script_dialog_ref(dialog);
    g_signal_connect(question, "response", G_CALLBACK(+[](GtkDialog* box, gint response, gpointer d) {
                         auto* pending = static_cast<WebKitScriptDialog*>(d);
                         webkit_script_dialog_confirm_set_confirmed(pending, response == GTK_RESPONSE_OK);
                         webkit_script_dialog_close(pending);
                         webkit_script_dialog_unref(pending);
                         gtk_widget_destroy(GTK_WIDGET(box));
                     }),
                     dialog);
    gtk_widget_show(question);
    // TRUE tells WebKit the dialog is handled here, and the page's script stays blocked until
    // webkit_script_dialog_close runs.
    return TRUE;
}

} // namespace

WebHost::WebHost(const WebHostOptions& options)
    : config_(options.config), files_(options.files), notifier_(options.notifier) {
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", options.data_dir.c_str(), "base-cache-directory", options.cache_dir.c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // One local document whose files come from memory: no page cache and no
    // large memory cache of resources are worth their memory here.
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    // The app scheme is secure and CORS-enabled, and its requests are served by this WebHost,
    // passed as user data with no destroy notify.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, config::app_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config::app_scheme);
    webkit_web_context_register_uri_scheme(
        context_, config::app_scheme,
        [](WebKitURISchemeRequest* request, gpointer self) { static_cast<WebHost*>(self)->serve_app_file(request); },
        this, nullptr);

    // The interface may show system notifications without asking the user.
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(config_.start_url.c_str());
    // Notification permission is granted up front only to the start URL's origin.
    GList* allowed = g_list_append(nullptr, origin);
    webkit_web_context_initialize_notification_permissions(context_, allowed, nullptr);
    g_list_free(allowed);
    webkit_security_origin_unref(origin);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The key and the message handler live in the relay's own world, in the
    // top frame only: page scripts cannot hook them, and other frames have no
    // way to post at all.
    auto page = bridge::page_script(config_.window.label);
    // The relay gets the bridge key plus the lines that post text to the named message handler.
    auto relay = bridge::relay_script(options.bridge_key,
                                      std::string("  const handler = window.webkit.messageHandlers.") +
                                          bridge::message_handler_name +
                                          ";\n  const send = (text) => handler.postMessage(text);");
    // Both scripts run in the top frame only, at document start: the page script in the page's
    // world, the relay in its own world. The local references are dropped once each script has
    // been added.
    for (WebKitUserScript* user_script :
         {webkit_user_script_new(page.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
          webkit_user_script_new_for_world(relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge::relay_world_name,
                                           nullptr, nullptr)}) {
        webkit_user_content_manager_add_script(content, user_script);
        webkit_user_script_unref(user_script);
    }
    // The handler exists only in the relay world. The signal detail carries the same name, and
    // returning TRUE means the reply comes later from the responder.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, bridge::message_handler_name,
                                                                          bridge::relay_world_name);
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + bridge::message_handler_name).c_str(),
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self) -> gboolean {
                         static_cast<WebHost*>(self)->relay_call(value, reply);
                         return TRUE;
                     }),
                     this);

    // Automation sessions get the product name and a fixed version, and any view they ask for is
    // this one view.
    if (options.automation) {
        webkit_web_context_set_automation_allowed(context_, TRUE);
        g_signal_connect(context_, "automation-started",
                         G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                             WebKitApplicationInfo* info = webkit_application_info_new();
                             webkit_application_info_set_name(info, config::product_name);
                             webkit_application_info_set_version(info, 0, 6, 2);
                             webkit_automation_session_set_application_info(session, info);
                             webkit_application_info_unref(info);
                             g_signal_connect(session, "create-web-view",
                                              G_CALLBACK(+[](WebKitAutomationSession*, gpointer host) {
                                                  return static_cast<WebHost*>(host)->view();
                                              }),
                                              self);
                         }),
                         this);
    }

    // The view keeps the content manager, so the local reference is dropped. ref_sink gives the
    // WebHost one strong reference to the view, which the destructor releases.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                         content, "is-controlled-by-automation", options.automation, nullptr));
    g_object_unref(content);
    g_object_ref_sink(view_);

    // Until the page paints, the view shows this colour instead of white.
    if (GdkRGBA background{}; gdk_rgba_parse(&background, config_.window.background.c_str())) {
        webkit_web_view_set_background_color(view_, &background);
    }

    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    // Developer tools are enabled only when automation is on.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, options.automation);

    g_signal_connect(view_, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) -> gboolean {
                         return static_cast<WebHost*>(self)->decide_policy(decision, type) ? TRUE : FALSE;
                     }),
                     this);
    // window.open and friends never get a window.
    g_signal_connect(view_, "create",
                     G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                         return nullptr;
                     }),
                     nullptr);

    g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
    // Notification requests are allowed only while the view is on the interface's origin; every
    // other permission request is denied, and TRUE marks it decided.
    g_signal_connect(view_, "permission-request",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer self) -> gboolean {
                         if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) &&
                             static_cast<WebHost*>(self)->shows_interface()) {
                             webkit_permission_request_allow(request);
                         } else {
                             webkit_permission_request_deny(request);
                         }
                         return TRUE;
                     }),
                     this);
    // If show_notification returns false (no notifier), WebKit handles the notification itself.
    g_signal_connect(view_, "show-notification",
                     G_CALLBACK(+[](WebKitWebView*, WebKitNotification* notification, gpointer self) -> gboolean {
                         return static_cast<WebHost*>(self)->show_notification(notification) ? TRUE : FALSE;
                     }),
                     this);

    // Created last and given the raw view pointer; the destructor detaches it before releasing the
    // view.
    deliveries_ = std::make_shared<DeliveryQueue>(view_);
}

WebHost::~WebHost() {
    // Detaching first turns any idle flush still queued into a no-op on a view that is about to
    // go.
    deliveries_->detach();
    // Disconnects the view's handlers that were connected with this as their data before the view
    // reference is dropped.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
    g_object_unref(context_);
}

GtkWidget* WebHost::widget() const { return GTK_WIDGET(view_); }

std::shared_ptr<bridge::DeliverySink> WebHost::sink() const { return deliveries_; }

void WebHost::load_start_page() { webkit_web_view_load_uri(view_, config_.start_url.c_str()); }

bool WebHost::shows_interface() const {
    const char* uri = webkit_web_view_get_uri(view_);
    // A view with no URI yet does not count as showing the interface.
    return uri != nullptr && config::has_origin(uri, config_.content_origin);
}

void WebHost::serve_app_file(WebKitURISchemeRequest* request) const {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    auto answer = answer_app_request(config_.content_security_policy, files_, uri != nullptr ? uri : "");
    // The body moves to a heap string owned by the GBytes and deleted by its free function. The
    // stream and the response keep their own references, so the local unrefs are fine.
    auto* body = new std::string(std::move(answer.body));
    GBytes* data = g_bytes_new_with_free_func(body->data(), body->size(),
                                              [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
    g_bytes_unref(data);
    g_object_unref(stream);

    // content_type() reads the first header, and both the 200 and the 404 answers put Content-Type
    // there.
    webkit_uri_scheme_response_set_content_type(response, std::string(answer.content_type()).c_str());
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), answer.reason.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

// Response decisions return false and get WebKit's default handling. Every navigation or
// new-window action is decided here and returns true. For example, a clicked link to another site
// is ignored and offered to open_link_, while a same-origin in-view load is used.
bool WebHost::decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return false; // responses: default handling
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string target = uri != nullptr ? uri : "";
    // A real click on target=_blank arrives as a new-window action of a clicked link.
    bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    auto decided = decide_navigation(config_.content_origin, target,
                                     type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? NavigationKind::new_window
                                                                                           : NavigationKind::in_view,
                                     clicked);
    if (decided.allow) {
        webkit_policy_decision_use(decision);
        return true;
    }
    webkit_policy_decision_ignore(decision);
    if (decided.hand_to_opener && open_link_) {
        open_link_(target);
    }
    return true;
}

// With no notifier, false hands the notification back to WebKit. The result of the notifier's show
// is discarded, so true is returned once a notifier exists.
bool WebHost::show_notification(WebKitNotification* notification) {
    if (notifier_ == nullptr) {
        return false;
    }
    // The page's notification stays alive as long as the system one can be clicked.
    std::shared_ptr<WebKitNotification> kept(WEBKIT_NOTIFICATION(g_object_ref(notification)),
                                             [](WebKitNotification* n) { g_object_unref(n); });
    // The callback holds a reference to the page's notification, so a click on the system
    // notification can still report webkit_notification_clicked.
    auto clicked = [this, kept] {
        if (notification_clicked_) {
            notification_clicked_();
        }
        webkit_notification_clicked(kept.get());
    };
    const char* title = webkit_notification_get_title(notification);
    const char* body = webkit_notification_get_body(notification);
    (void)notifier_->show(title != nullptr ? title : "", body != nullptr ? body : "", clicked);
    return true;
}

void WebHost::relay_call(JSCValue* message, WebKitScriptMessageReply* reply) {
    // The responder is made first, so even a rejected message gets exactly one reply.
    auto respond = make_responder(reply, jsc_value_get_context(message));
    // A non-string message, or no call handler set, is answered with the invalid-key error.
    if (!jsc_value_is_string(message) || !on_call_) {
        return respond(fail(std::string(bridge::invalid_key_text)));
    }
    // jsc_value_to_string returns a newly allocated string, which is copied and then freed with
    // g_free.
    char* text = jsc_value_to_string(message);
    std::string call(text);
    g_free(text);
    // Whether the view is on the interface's origin is passed along as it stands at the moment of
    // the call.
    on_call_(call, shows_interface(), std::move(respond));
}

} // namespace kestrova
