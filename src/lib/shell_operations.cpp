#include "lib/shell_operations.hpp"

#include "common/json_decode.hpp"
#include "config/app_config.hpp"
#include "config/url_rules.hpp"
#include "platform/url_opener.hpp"

namespace kestrova {
namespace {

using nlohmann::json;
using Ordered = nlohmann::ordered_json;

const json& arg(const json& args, const char* key) {
    static const json null;
    if (!args.is_object()) {
        return null;
    }
    auto it = args.find(key);
    return it == args.end() ? null : *it;
}

Result<std::string, std::string> string_arg(const std::string& operation, const json& args, const char* key) {
    if (!args.is_object() || !args.contains(key)) {
        return fail(bridge::invalid_args(operation, key, "command " + operation + " missing required key " + key));
    }
    auto value = json_decode::as_string(arg(args, key));
    if (!value) {
        return fail(bridge::invalid_args(operation, key, value.error()));
    }
    return std::move(value).value();
}

Result<std::uint64_t, std::string> id_arg(const std::string& operation, const json& args, const char* key) {
    const json& value = arg(args, key);
    if (!value.is_number_unsigned()) {
        return fail(bridge::invalid_args(operation, key,
                                         args.is_object() && args.contains(key)
                                             ? json_decode::invalid_type(value, "u64")
                                             : "command " + operation + " missing required key " + key));
    }
    return value.get<std::uint64_t>();
}

} // namespace

std::string url_refused(const std::string& url) { return "Not allowed to open URL " + url; }

ShellOperations::ShellOperations(MainWindow& window, bridge::EventRegistry& events, platform::UrlOpener& opener,
                                 Hooks hooks)
    : window_(window), events_(events), opener_(opener), hooks_(std::move(hooks)) {
    auto done = [](const bridge::Responder& respond) { respond(Ordered(nullptr)); };
    auto window_op = [this, done](void (MainWindow::*method)()) {
        return [this, done, method](const json&, const bridge::Responder& respond) {
            (window_.*method)();
            done(respond);
        };
    };

    handlers_["app:version"] = [](const json&, const bridge::Responder& r) { r(Ordered(config::version)); };
    handlers_["app:name"] = [](const json&, const bridge::Responder& r) { r(Ordered(config::product_name)); };
    handlers_["app:identifier"] = [](const json&, const bridge::Responder& r) { r(Ordered(config::identifier)); };

    handlers_["window:minimize"] = window_op(&MainWindow::minimize);
    handlers_["window:hide"] = window_op(&MainWindow::hide);
    handlers_["window:show"] = window_op(&MainWindow::show);
    handlers_["window:unminimize"] = window_op(&MainWindow::show);
    handlers_["window:set-focus"] = window_op(&MainWindow::show);
    handlers_["window:close"] = window_op(&MainWindow::request_close);
    handlers_["window:destroy"] = window_op(&MainWindow::destroy);
    handlers_["window:start-dragging"] = window_op(&MainWindow::start_dragging);
    handlers_["window:request-user-attention"] = window_op(&MainWindow::request_attention);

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
        auto id = id_arg("event:unlisten", args, "eventId");
        if (!id) {
            return respond(fail(id.error()));
        }
        events_.unlisten(*event, *id);
        respond(Ordered(nullptr));
    };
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
        auto opened = open_url(*url);
        respond(opened ? bridge::CommandResult(Ordered(nullptr)) : bridge::CommandResult(fail(opened.error())));
    };

    handlers_["process:exit"] = [this](const json& args, const bridge::Responder& respond) {
        const json& code = arg(args, "code");
        int value = code.is_number_integer() ? code.get<int>() : 0;
        respond(Ordered(nullptr));
        hooks_.exit(value);
    };
    handlers_["process:restart"] = [this](const json&, const bridge::Responder& respond) {
        respond(Ordered(nullptr));
        hooks_.restart();
    };
}

void ShellOperations::call(const std::string& operation, const json& args, bridge::Responder respond) {
    auto handler = handlers_.find(operation);
    if (handler == handlers_.end()) {
        return respond(fail(operation + " is not available in this version"));
    }
    handler->second(args, respond);
}

Result<void, std::string> ShellOperations::open_url(const std::string& url) {
    if (!config::opener_allows(url)) {
        return fail(url_refused(url));
    }
    return opener_.open(url);
}

void ShellOperations::deliver_deep_link(std::string url) {
    current_deep_links_ = std::vector<std::string>{url};
    events_.emit(new_deep_link_event, Ordered::array({url}));
}

} // namespace kestrova
