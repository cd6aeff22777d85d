/*
 * Builds a table from bridge operation names to handlers and answers each interface request by
 * looking its name up there. The constructor fills the table once. Window operations call straight
 * into WindowControls, event operations go to the EventRegistry, and the autostart, notification
 * and dialog entries use the optional services and hooks given at construction. Each handler
 * answers through the Responder, most of them before returning; dialog:open answers later, from
 * the chooser's callback. The latest deep link is kept in current_deep_links_ so the interface can
 * ask for it once it has started.
 */
#include "lib/shell_operations.hpp"

#include "lib/arguments.hpp"
#include "config/app_config.hpp"
#include "config/url_rules.hpp"
#include "lib/window_state.hpp"
#include "platform/autostart.hpp"
#include "platform/notifier.hpp"
#include "platform/url_opener.hpp"

namespace kestrova {
namespace {

using nlohmann::json;
using Ordered = nlohmann::ordered_json;

// Reads a key without an operation name for error text. The callers here only test the value's
// type, so no message is needed.
const json& arg(const json& args, const char* key) {
    static const std::string any;
    return bridge::Arguments(any, args).get(key);
}

// Errors name `operation`, so each handler reports its own operation name when a key is missing or
// has the wrong type.
Result<std::string, std::string> string_arg(const std::string& operation, const json& args, const char* key) {
    return bridge::Arguments(operation, args).required_string(key);
}

Result<std::uint64_t, std::string> id_arg(const std::string& operation, const json& args, const char* key) {
    return bridge::Arguments(operation, args).required_id(key);
}

} // namespace

ShellOperations::ShellOperations(WindowControls& window, bridge::EventRegistry& events, Services services, Hooks hooks)
    : window_(window), events_(events), services_(services), hooks_(std::move(hooks)) {
    // Every operation with no value to return answers null on success.
    auto done = [](const bridge::Responder& respond) { respond(Ordered(nullptr)); };
    // Turns a WindowControls member function pointer into a handler that calls it on the window
    // and then answers null.
    auto window_op = [this, done](void (WindowControls::*method)()) {
        return [this, done, method](const json&, const bridge::Responder& respond) {
            (window_.*method)();
            done(respond);
        };
    };

    handlers_["app:version"] = [](const json&, const bridge::Responder& r) { r(Ordered(config::version)); };
    handlers_["app:name"] = [](const json&, const bridge::Responder& r) { r(Ordered(config::product_name)); };
    handlers_["app:identifier"] = [](const json&, const bridge::Responder& r) { r(Ordered(config::identifier)); };

    handlers_["window:minimize"] = window_op(&WindowControls::minimize);
    handlers_["window:hide"] = window_op(&WindowControls::hide);
    handlers_["window:show"] = window_op(&WindowControls::show);
    // Unminimise and set-focus reuse show rather than having window operations of their own.
    handlers_["window:unminimize"] = window_op(&WindowControls::show);
    handlers_["window:set-focus"] = window_op(&WindowControls::show);
    handlers_["window:close"] = window_op(&WindowControls::request_close);
    handlers_["window:destroy"] = window_op(&WindowControls::destroy);
    handlers_["window:start-dragging"] = window_op(&WindowControls::start_dragging);
    handlers_["window:request-user-attention"] = window_op(&WindowControls::request_attention);

    // Checks event before handler, then answers with whatever id the registry returns for this
    // registration.
    handlers_["event:listen"] = [this](const json& args, const bridge::Responder& respond) {
        auto event = string_arg("event:listen", args, "event");
        if (!event) {
            return respond(fail(event.error()));
        }
        auto handler = id_arg("event:listen", args, "handler");
        if (!handler) {
            return respond(fail(handler.error()));
        }
        respond(Ordered(events_.listen(*event, *handler)));
    };
    handlers_["event:unlisten"] = [this](const json& args, const bridge::Responder& respond) {
        auto event = string_arg("event:unlisten", args, "event");
        if (!event) {
            return respond(fail(event.error()));
        }
        // Unlisten takes the id that listen answered, under the key eventId.
        auto id = id_arg("event:unlisten", args, "eventId");
        if (!id) {
            return respond(fail(id.error()));
        }
        events_.unlisten(*event, *id);
        respond(Ordered(nullptr));
    };
    // event:emit and event:emit-to share this handler and behave the same; only the operation name
    // in error messages differs. The payload is re-parsed from its text form to turn it into the
    // ordered JSON type that emit takes.
    auto emit = [this](const std::string& operation) {
        return [this, operation](const json& args, const bridge::Responder& respond) {
            auto event = string_arg(operation, args, "event");
            if (!event) {
                return respond(fail(event.error()));
            }
            events_.emit(*event, Ordered::parse(arg(args, "payload").dump()));
            respond(Ordered(nullptr));
        };
    };
    handlers_["event:emit"] = emit("event:emit");
    handlers_["event:emit-to"] = emit("event:emit-to");

    handlers_["deep-link:get-current"] = [this](const json&, const bridge::Responder& respond) {
        // Null until a deep link has been set or delivered, and a one-element list after that.
        respond(current_deep_links_ ? Ordered(*current_deep_links_) : Ordered(nullptr));
    };

    handlers_["opener:open-url"] = [this](const json& args, const bridge::Responder& respond) {
        auto url = string_arg("opener:open-url", args, "url");
        if (!url) {
            return respond(fail(url.error()));
        }
        // Naming the program to open with would let the page run any program.
        if (!arg(args, "with").is_null()) {
            return respond(fail(std::string("Opening with a chosen program is not supported")));
        }
        // Reached only when "with" is absent or null. open_url then applies the opener's rules
        // before anything is launched.
        auto opened = open_url(*url);
        respond(opened ? bridge::CommandResult(Ordered(nullptr)) : bridge::CommandResult(fail(opened.error())));
    };

    handlers_["process:exit"] = [this](const json& args, const bridge::Responder& respond) {
        const json& code = arg(args, "code");
        // A missing or non-integer code, such as the string "3", exits with 0.
        int value = code.is_number_integer() ? code.get<int>() : 0;
        // Answers before calling the hook, so the reply is given even if the hook does not return.
        respond(Ordered(nullptr));
        hooks_.exit(value);
    };
    handlers_["process:restart"] = [this](const json&, const bridge::Responder& respond) {
        respond(Ordered(nullptr));
        hooks_.restart();
    };

    handlers_["dialog:open"] = [this](const json& args, const bridge::Responder& respond) {
        open_path_dialog(args, respond);
    };

    handlers_["window-state:filename"] = [](const json&, const bridge::Responder& r) {
        r(Ordered(window_state_file_name));
    };
    handlers_["window-state:save-window-state"] = [this](const json&, const bridge::Responder& respond) {
        // The hook is optional. Without it the call still succeeds and nothing is saved.
        if (hooks_.save_window_state) {
            hooks_.save_window_state();
        }
        respond(Ordered(nullptr));
    };
    handlers_["window-state:restore-state"] = [this](const json&, const bridge::Responder& respond) {
        // Moves the window only when both the state file path and a saved "main" position exist.
        // If either is missing, the window stays where it is and the call still answers null.
        if (auto file = window_state_path()) {
            if (auto position = load_window_position(*file, "main")) {
                window_.move_to(*position);
            }
        }
        respond(Ordered(nullptr));
    };

    add_autostart_operations();
    add_notification_operations();
    add_update_operations();
}

void ShellOperations::add_autostart_operations() {
    auto done = [](const Result<void, std::string>& result, const bridge::Responder& respond) {
        respond(result ? bridge::CommandResult(Ordered(nullptr)) : bridge::CommandResult(fail(result.error())));
    };
    handlers_["autostart:enable"] = [this, done](const json&, const bridge::Responder& respond) {
        // Each of the three autostart operations answers this error when no autostart service was
        // given, instead of dereferencing null.
        if (services_.autostart == nullptr) {
            return respond(fail(std::string("start at logon is unavailable")));
        }
        done(services_.autostart->enable(), respond);
    };
    handlers_["autostart:disable"] = [this, done](const json&, const bridge::Responder& respond) {
        if (services_.autostart == nullptr) {
            return respond(fail(std::string("start at logon is unavailable")));
        }
        done(services_.autostart->disable(), respond);
    };
    handlers_["autostart:is-enabled"] = [this](const json&, const bridge::Responder& respond) {
        if (services_.autostart == nullptr) {
            return respond(fail(std::string("start at logon is unavailable")));
        }
        // Answers the service's boolean, or its error text.
        auto enabled = services_.autostart->is_enabled();
        respond(enabled ? bridge::CommandResult(Ordered(*enabled)) : bridge::CommandResult(fail(enabled.error())));
    };
}

void ShellOperations::add_notification_operations() {
    // The interface is always allowed to notify: the shell shows nothing the
    // player did not sign up for in the interface's own preferences.
    auto granted = [this](const json&, const bridge::Responder& r) { r(Ordered(services_.notifier != nullptr)); };
    handlers_["notification:is-permission-granted"] = granted;
    // Request, state and check all answer "granted" when a notifier exists and "denied" when none
    // does; requesting never prompts anyone.
    auto state = [this](const json&, const bridge::Responder& r) {
        r(Ordered(services_.notifier != nullptr ? "granted" : "denied"));
    };
    handlers_["notification:request-permission"] = state;
    handlers_["notification:permission-state"] = state;
    handlers_["notification:check-permissions"] = state;
    auto notify = [this](const json& args, const bridge::Responder& respond) {
        if (services_.notifier == nullptr) {
            return respond(fail(std::string("notifications are unavailable")));
        }
        // Options may come nested under "options" or as the arguments themselves. A non-object
        // "options" falls back to the top level.
        const json& options = arg(args, "options").is_object() ? arg(args, "options") : args;
        auto text = [&](const char* key) {
            const json& value = arg(options, key);
            // A missing or non-string title or body becomes an empty string rather than an error.
            return value.is_string() ? value.get<std::string>() : std::string();
        };
        // A click brings the window back and hands the page what it attached, so
        // it can open what the notification was about.
        auto extra = Ordered::parse(arg(options, "extra").dump());
        // The click callback captures this, so the ShellOperations must outlive any notification
        // that is still shown.
        auto shown = services_.notifier->show(text("title"), text("body"), [this, extra = std::move(extra)] {
            window_.show();
            events_.emit(notification_clicked_event, extra);
        });
        respond(shown ? bridge::CommandResult(Ordered(nullptr)) : bridge::CommandResult(fail(shown.error())));
    };
    handlers_["notification:notify"] = notify;
    handlers_["notification:show"] = notify;
}

void ShellOperations::open_path_dialog(const json& args, const bridge::Responder& respond) {
    const json& options = arg(args, "options");
    PathRequest request;
    // Only a boolean true asks for a folder. A missing or non-boolean "directory" chooses a file.
    request.folder = arg(options, "directory").is_boolean() && arg(options, "directory").get<bool>();
    request.title = arg(options, "title").is_string() ? arg(options, "title").get<std::string>() : "";
    window_.choose_path(request, [respond](PathChoice choice) {
        if (!choice) {
            return respond(fail(std::move(choice).error()));
        }
        // A chosen path answers as a string, no path answers as null, and a chooser failure
        // answers as an error.
        respond(*choice ? Ordered(**choice) : Ordered(nullptr));
    });
}

void ShellOperations::call(const std::string& operation, const json& args, bridge::Responder respond) {
    // Lookup is by exact name: "window:maximize", for instance, answers "window:maximize is not
    // available in this version".
    auto handler = handlers_.find(operation);
    if (handler == handlers_.end()) {
        return respond(fail(operation + " is not available in this version"));
    }
    handler->second(args, respond);
}

Result<void, std::string> ShellOperations::open_url(const std::string& url) {
    // The refusal check and the opener both get the converted form, so the string that is checked
    // is the string that is opened.
    const std::string handed = config::opener_form(url);
    if (auto refusal = config::opener_refusal(handed)) {
        return fail(std::move(*refusal));
    }
    return services_.opener.open(handed);
}

void ShellOperations::deliver_deep_link(std::string url) {
    // Replaces the list rather than appending to it, so it holds only the newest link. Listeners
    // get that link as a one-element array.
    current_deep_links_ = std::vector<std::string>{url};
    events_.emit(new_deep_link_event, Ordered::array({url}));
}

} // namespace kestrova
