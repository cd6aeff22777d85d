/*
 * Builds the content security policy string for the interface and decides which platform
 * operations the interface may call. content_security_policy collects image and connect sources in
 * insertion order, with add_unique dropping duplicates. The sources come from the chat image host,
 * the API origin and its ws/wss twin, and the fixed local development origins. policy_for_document
 * takes such a policy and the served document, hashes each start-up script body, and inserts the
 * digests right after "script-src 'self'". The operation checks stand apart: is_platform_operation
 * only looks for a colon, and is_granted is an exact match against a fixed list.
 */
#include "config/security_policy.hpp"

#include "common/sha256.hpp"
#include "config/url_rules.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace kestrova::config {
namespace {

// Local development API origins, added to the sources whatever API is configured; the ws entries
// go only to connect-src.
constexpr std::string_view dev_api_http[] = {"http://localhost:3000", "http://127.0.0.1:3000"};
constexpr std::string_view dev_api_ws[] = {"ws://localhost:3000", "ws://127.0.0.1:3000"};

// Standard base64 with padding, as a policy's hash source is written.
std::string base64(const Sha256::Digest& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Packs up to three bytes into 24 bits, counting missing bytes as zero. A SHA-256 digest
        // has 32 bytes, so 10 full groups are followed by one group of two bytes, giving 44
        // characters that end in a single '='.
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0U) |
                                    (left > 2 ? std::uint32_t{bytes[i + 2]} : 0U);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

// A linear search keeps the order of first insertion, so an API origin equal to a development
// origin appears only once.
void add_unique(std::vector<std::string>& sources, std::string source) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) {
        sources.push_back(std::move(source));
    }
}

std::string join(const std::vector<std::string>& sources) {
    std::string out;
    for (const auto& s : sources) {
        if (!out.empty()) {
            out += ' ';
        }
        out += s;
    }
    return out;
}

// The same host for the realtime channel: https → wss, http → ws.
std::string websocket_origin(const std::string& origin) {
    // Any other scheme is returned unchanged, and add_unique then finds it already present in
    // connect-src.
    if (origin.starts_with("https://")) {
        return "wss://" + origin.substr(8);
    }
    if (origin.starts_with("http://")) {
        return "ws://" + origin.substr(7);
    }
    return origin;
}

// Names the interface may call, matched as whole strings and case-sensitively, with no prefix or
// facility wildcard.
constexpr std::array granted_operations = {
    "app:bundle-type", "app:identifier", "app:name", "app:register-listener", "app:remove-listener",
    "app:supports-multiple-windows", "app:platform-version", "app:version",
    "autostart:disable", "autostart:enable", "autostart:is-enabled",
    "deep-link:get-current",
    "dialog:open", "dialog:confirm",
    "event:emit", "event:emit-to", "event:listen", "event:unlisten",
    "notification:batch", "notification:cancel", "notification:check-permissions",
    "notification:create-channel", "notification:delete-channel", "notification:get-active",
    "notification:get-pending", "notification:is-permission-granted", "notification:list-channels",
    "notification:notify", "notification:permission-state", "notification:register-action-types",
    "notification:register-listener", "notification:remove-active", "notification:request-permission",
    "notification:show",
    "opener:open-url",
    "process:exit", "process:restart",
    "updater:cancel", "updater:check", "updater:download", "updater:download-and-install", "updater:install",
    "window-state:filename", "window-state:restore-state", "window-state:save-window-state",
    "window:close", "window:destroy", "window:hide", "window:minimize", "window:request-user-attention",
    "window:set-focus", "window:show", "window:start-dragging", "window:unminimize",
};

} // namespace

std::string content_security_policy(std::string_view api_base_url, std::string_view chat_image_host) {
    // 'self', data: and blob: always lead the image sources; the origins added below follow in the
    // order of the calls.
    std::vector<std::string> img{"'self'", "data:", "blob:"};
    std::vector<std::string> connect{"'self'"};
    if (!chat_image_host.empty()) {
        add_unique(img, "https://" + std::string(chat_image_host));
    }
    if (auto api = origin_of(api_base_url)) {
        add_unique(img, *api);
        add_unique(connect, *api);
        add_unique(connect, websocket_origin(*api));
    }
    for (auto origin : dev_api_http) {
        add_unique(img, std::string(origin));
        add_unique(connect, std::string(origin));
    }
    for (auto origin : dev_api_ws) {
        add_unique(connect, std::string(origin));
    }
    // The text "script-src 'self'" must stay exactly as written, because policy_for_document finds
    // it by this string to insert the digests.
    return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
           "img-src " + join(img) + "; connect-src " + join(connect) +
           "; frame-src 'self'; form-action 'self'; base-uri 'none'; object-src 'none'";
}

std::string policy_for_document(std::string_view policy, std::string_view document) {
    constexpr std::string_view open = "<script data-startup>";
    constexpr std::string_view close = "</script>";
    std::string digests;
    // Each opening tag starts a script body, and the search resumes after its closing tag, so each
    // body is hashed once.
    for (auto start = document.find(open); start != std::string_view::npos; start = document.find(open, start)) {
        start += open.size();
        auto end = document.find(close, start);
        // An unterminated last script is ignored, while digests already found are still used.
        if (end == std::string_view::npos) {
            break;
        }
        Sha256 hash;
        // The digest covers exactly the bytes between the tags, whitespace included.
        hash.update(document.data() + start, end - start);
        digests += " 'sha256-" + base64(hash.digest()) + "'";
        start = end + close.size();
    }
    std::string result(policy);
    constexpr std::string_view directive = "script-src 'self'";
    // With no start-up script, or with a policy lacking the directive, the policy comes back
    // unchanged; otherwise it reads "script-src 'self' 'sha256-…'".
    if (auto at = result.find(directive); at != std::string::npos && !digests.empty()) {
        result.insert(at + directive.size(), digests);
    }
    return result;
}

// Only the presence of a colon counts: "window:show" is a platform operation even when it is not
// granted, and "greet" is a shell command.
bool is_platform_operation(std::string_view name) { return name.find(':') != std::string_view::npos; }

bool is_granted(std::string_view operation) {
    return std::find(granted_operations.begin(), granted_operations.end(), operation) != granted_operations.end();
}

} // namespace kestrova::config
