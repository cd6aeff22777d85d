/*
 * Builds the web view's answers for the app scheme and decides where navigations may go. A request
 * gets a 200 with the decompressed embedded file only when the URL parses, is on the app origin,
 * and names an embedded file that decompresses; every other case gets the plain-text 404.
 */
#include "lib/web_content.hpp"

#include "config/security_policy.hpp"
#include "config/url_rules.hpp"

namespace kestrova {

namespace {

WebAnswer not_found() {
    WebAnswer answer;
    answer.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    answer.body = "Not found";
    return answer;
}

} // namespace

WebAnswer answer_app_request(std::string_view policy, std::span<const config::EmbeddedFile> files,
                             std::string_view url) {
    auto parts = config::parse_url(url);
    if (!parts || !config::has_origin(url, config::app_origin)) {
        return not_found();
    }
    // An empty path is looked up as "/", so a request for the bare origin finds the file
    // registered at "/".
    const config::EmbeddedFile* file = config::find_embedded(files, parts->path.empty() ? "/" : parts->path);
    if (file == nullptr) {
        return not_found();
    }
    auto body = config::decompress(*file);
    if (!body) {
        return not_found();
    }
    WebAnswer answer;
    answer.status = 200;
    answer.reason = "OK";
    answer.body = std::move(body).value();
    answer.headers = {{"Content-Type", std::string(config::content_type_for(file->path))},
                      {"X-Content-Type-Options", "nosniff"}};
    // Only paths ending in .html get a Content-Security-Policy, built from the policy and the
    // document body.
    if (file->path.ends_with(".html")) {
        answer.headers.emplace_back("Content-Security-Policy", config::policy_for_document(policy, answer.body));
    }
    return answer;
}

NavigationDecision decide_navigation(std::string_view content_origin, std::string_view url, NavigationKind kind,
                                     bool by_user) {
    // An in-view navigation is allowed only to the content origin; a new-window action is never
    // allowed, even to that origin.
    if (kind == NavigationKind::in_view && config::has_origin(url, content_origin)) {
        return {.allow = true, .hand_to_opener = false};
    }
    // Blocked URLs go to the opener only on a user action: a clicked link to another site gives
    // {false, true}, and a script redirect gives {false, false}.
    return {.allow = false, .hand_to_opener = by_user};
}

} // namespace kestrova
