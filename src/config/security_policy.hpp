// Content security policy of the interface and the platform operations the
// interface is granted.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::config {

// The policy sent with the interface's entry document.
std::string content_security_policy(std::string_view api_base_url, std::string_view chat_image_host);

// The policy sent with a document: its start-up scripts, the inline scripts the
// build marks `<script data-startup>`, are allowed by their SHA-256 digest; every
// other inline script stays blocked.
std::string policy_for_document(std::string_view policy, std::string_view document);

// Platform operations are addressed as "facility:operation"; anything else is
// one of the shell's own commands.
bool is_platform_operation(std::string_view name);

// True when the interface may call this platform operation.
bool is_granted(std::string_view operation);

} // namespace kestrova::config
