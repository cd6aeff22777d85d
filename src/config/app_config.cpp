/*
 * Fills the launcher's configuration from compile-time build settings. It chooses either the
 * development server or the embedded files as the page source and origin.
 */
#include "config/app_config.hpp"

#include "config/build_settings.hpp"
#include "config/security_policy.hpp"
#include "config/url_rules.hpp"

namespace kestrova::config {

AppConfig build_app_config() {
    AppConfig config;
    config.window.background = build_settings::interface_background;
    config.update.endpoint = build_settings::update_feed_url;
    config.update.public_key = build_settings::update_public_key;
    // Plain HTTP for updates is allowed only in development builds.
    config.update.allow_plain_http = build_settings::development_build;
    config.api_base_url = build_settings::api_base_url;
    config.chat_image_host = build_settings::chat_image_host;
    config.content_security_policy = content_security_policy(config.api_base_url, config.chat_image_host);
    if (build_settings::load_dev_ui) {
        config.start_url = build_settings::dev_ui_url;
        // When origin_of cannot parse the development URL, the whole URL is used as the origin.
        config.content_origin = origin_of(build_settings::dev_ui_url).value_or(build_settings::dev_ui_url);
    } else {
        // For example, the app origin followed by "/index.html".
        config.start_url = std::string(app_origin) + "/" + config.window.content;
        config.content_origin = app_origin;
    }
    config.automation_allowed = build_settings::test_hooks;
    return config;
}

} // namespace kestrova::config
