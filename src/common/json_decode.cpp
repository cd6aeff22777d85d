/*
 * Turns JSON values into typed results with readable failure text. Each as_* helper checks the
 * JSON type first and, on a mismatch, returns invalid_type's message built from describe(). The
 * optional variants accept null as an empty value but reject any other wrong type.
 */
#include "common/json_decode.hpp"

namespace kestrova::json_decode {

std::string describe(const json& value) {
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
        // Signed and unsigned integers are read separately so that large unsigned values print
        // exactly instead of wrapping.
        return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned:
        return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case json::value_t::string:
        // dump() quotes and escapes the text, so the string x reads as string "x".
        return "string " + value.dump();
    case json::value_t::array:
        return "sequence";
    case json::value_t::object:
        return "map";
    // Covers the remaining JSON value kinds, such as binary and discarded values.
    default:
        return "value";
    }
}

std::string invalid_type(const json& value, const char* expected) {
    return "invalid type: " + describe(value) + ", expected " + expected;
}

std::string missing_field(const char* key) { return std::string("missing field `") + key + "`"; }

Result<std::string, std::string> as_string(const json& value) {
    if (!value.is_string()) {
        return fail(invalid_type(value, "a string"));
    }
    return value.get<std::string>();
}

Result<std::optional<std::string>, std::string> as_optional_string(const json& value) {
    if (value.is_null()) {
        // Only an explicit null counts as absent; a missing key has to be handled by the caller
        // before this is reached.
        return std::optional<std::string>{};
    }
    if (!value.is_string()) {
        return fail(invalid_type(value, "a string"));
    }
    return std::optional<std::string>{value.get<std::string>()};
}

Result<bool, std::string> as_bool(const json& value) {
    if (!value.is_boolean()) {
        return fail(invalid_type(value, "a boolean"));
    }
    return value.get<bool>();
}

Result<std::optional<bool>, std::string> as_optional_bool(const json& value) {
    if (value.is_null()) {
        return std::optional<bool>{};
    }
    if (!value.is_boolean()) {
        return fail(invalid_type(value, "a boolean"));
    }
    return std::optional<bool>{value.get<bool>()};
}

} // namespace kestrova::json_decode
