// Typed decoding of JSON arguments. Failure reasons use the wording players'
// bug reports and the interface already know: "invalid type: integer `5`,
// expected a string", "missing field `serverId`".
#pragma once

#include "common/result.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrova::json_decode {

using nlohmann::json;

// "integer `5`", "string \"x\"", "null", "map"... describing what was received.
std::string describe(const json& value);

std::string invalid_type(const json& value, const char* expected);

Result<std::string, std::string> as_string(const json& value);
Result<std::optional<std::string>, std::string> as_optional_string(const json& value);
Result<bool, std::string> as_bool(const json& value);
Result<std::optional<bool>, std::string> as_optional_bool(const json& value);

// Field access inside an object being decoded into a record.
std::string missing_field(const char* key);

} // namespace kestrova::json_decode
