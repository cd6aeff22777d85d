/*
 * Turns one command's JSON arguments into typed values, and reports each failure through
 * invalid_args with the command and key named. The accessors share get and present. get yields a
 * static null when the arguments are not an object or the key is absent. present tells absence
 * apart from an explicit null, so required accessors report a missing key first and a wrong type
 * second.
 */
#include "lib/arguments.hpp"

#include "common/json_decode.hpp"

namespace kestrova::bridge {

std::string invalid_args(std::string_view name, std::string_view key, std::string_view reason) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(name) + "`: " + std::string(reason);
}

const nlohmann::json& Arguments::get(const char* key) const {
    // A function-local static, so the returned reference stays valid after the call.
    static const nlohmann::json null;
    if (!args_.is_object()) {
        return null;
    }
    auto it = args_.find(key);
    return it == args_.end() ? null : *it;
}

std::string Arguments::missing(const char* key) const {
    return invalid_args(command_, key, "command " + command_ + " missing required key " + key);
}

Result<std::string, std::string> Arguments::required_string(const char* key) const {
    if (!present(key)) {
        return fail(missing(key));
    }
    auto value = json_decode::as_string(get(key));
    if (!value) {
        return fail(invalid_args(command_, key, value.error()));
    }
    return std::move(value).value();
}

Result<std::optional<std::string>, std::string> Arguments::optional_string(const char* key) const {
    auto value = json_decode::as_optional_string(get(key));
    if (!value) {
        return fail(invalid_args(command_, key, value.error()));
    }
    return std::move(value).value();
}

Result<std::uint64_t, std::string> Arguments::required_id(const char* key) const {
    if (!present(key)) {
        return fail(missing(key));
    }
    // Only unsigned JSON numbers pass: -1 or 1.5 are reported as not "u64" rather than converted.
    if (!get(key).is_number_unsigned()) {
        return fail(invalid_args(command_, key, json_decode::invalid_type(get(key), "u64")));
    }
    return get(key).get<std::uint64_t>();
}

} // namespace kestrova::bridge
