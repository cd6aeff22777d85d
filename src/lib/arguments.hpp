// Decoding of one call's arguments. An absent key counts as JSON null; a
// required key that is absent is reported as missing.
#pragma once

#include "common/result.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::bridge {

// "invalid args `key` for command `name`: reason"
std::string invalid_args(std::string_view name, std::string_view key, std::string_view reason);

class Arguments {
  public:
    Arguments(const std::string& command, const nlohmann::json& args) : command_(command), args_(args) {}

    const nlohmann::json& get(const char* key) const;
    bool present(const char* key) const { return args_.is_object() && args_.contains(key); }
    std::string missing(const char* key) const;

    Result<std::string, std::string> required_string(const char* key) const;
    Result<std::optional<std::string>, std::string> optional_string(const char* key) const;
    Result<std::uint64_t, std::string> required_id(const char* key) const;

  private:
    const std::string& command_;
    const nlohmann::json& args_;
};

} // namespace kestrova::bridge
