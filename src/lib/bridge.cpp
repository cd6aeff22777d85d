#include "lib/bridge.hpp"

#include "config/security_policy.hpp"
#include "config/z85.hpp"

#include <array>
#include <cstdint>
#include <sodium.h>

namespace kestrova::bridge {

std::string not_allowed(std::string_view name) { return "Command " + std::string(name) + " not allowed by ACL"; }

namespace {

// Constant time over the key's length: the time of a refusal tells nothing
// about how much of a guess was right.
bool same_key(const std::string& given, const std::string& key) {
    return given.size() == key.size() && sodium_memcmp(given.data(), key.data(), key.size()) == 0;
}

} // namespace

void Bridge::handle(std::string_view message, bool from_content_origin, Responder respond) {
    auto parsed = nlohmann::json::parse(message, nullptr, false);
    if (!parsed.is_object()) {
        return respond(fail(std::string(invalid_key_text)));
    }
    auto key = parsed.find("key");
    if (key == parsed.end() || !key->is_string() || !same_key(key->get_ref<const std::string&>(), key_)) {
        return respond(fail(std::string(invalid_key_text)));
    }
    auto cmd = parsed.find("cmd");
    if (cmd == parsed.end() || !cmd->is_string()) {
        return respond(fail(not_found("")));
    }
    const std::string& name = cmd->get_ref<const std::string&>();
    static const nlohmann::json no_args = nlohmann::json::object();
    auto args_it = parsed.find("args");
    const nlohmann::json& args = args_it == parsed.end() ? no_args : *args_it;

    if (config::is_platform_operation(name)) {
        // Granted to the embedded interface in the main window only.
        if (!from_content_origin || !config::is_granted(name)) {
            return respond(fail(not_allowed(name)));
        }
        return platform_.call(name, args, std::move(respond));
    }
    if (!from_content_origin) {
        return respond(fail(not_allowed(name)));
    }
    dispatch_own_command(name, args, own_, std::move(respond));
}

Result<std::string, std::string> draw_bridge_key() {
    // libsodium draws from the system's generator (getrandom, or the Windows
    // one); initialising it is what can fail.
    if (sodium_init() < 0) {
        return fail(std::string("system random source unavailable"));
    }
    std::array<std::uint8_t, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return *config::z85_encode(bytes);
}

} // namespace kestrova::bridge
