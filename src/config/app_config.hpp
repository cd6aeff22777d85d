// The launcher's read-only configuration: built once at start, then only read.
#pragma once

#include "config/build_settings.hpp"

#include <string>

namespace kestrova::config {

inline constexpr const char* product_name = "Kestrova Launcher";
inline constexpr const char* version = build_settings::project_version;
inline constexpr const char* identifier = "com.kestrova.launcher";
inline constexpr const char* url_scheme = "kestrova";

// The origin the embedded interface is served from (each system's web view
// has its own form). Local storage is keyed by it: changing it would lose
// every player's stored preferences.
inline constexpr const char* app_scheme = build_settings::app_scheme;
inline constexpr const char* app_origin = build_settings::app_origin;

struct WindowConfig {
    std::string label = "main";
    std::string title = product_name;
    std::string content = "index.html";
    int width = 1500;
    int height = 900;
    int min_width = 1100;
    int min_height = 700;
    // Painted by the window and the web view until the interface draws, so
    // that no frame is lighter than the interface (#rrggbb).
    std::string background;
};

struct UpdateConfig {
    std::string endpoint;   // release feed URL
    std::string public_key; // minisign public key (base64 of the key file)
    bool allow_plain_http = false; // development builds only: the local stand-in feed
};

struct AppConfig {
    WindowConfig window;
    UpdateConfig update;
    std::string api_base_url;
    std::string chat_image_host;
    std::string content_security_policy;
    // Where the window's pages come from: the embedded files, or the
    // development server when the build says so.
    std::string start_url;
    std::string content_origin;
    bool automation_allowed = false;
};

// Builds the configuration from the build settings.
AppConfig build_app_config();

} // namespace kestrova::config
