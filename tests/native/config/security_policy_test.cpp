#include "config/security_policy.hpp"

#include <gtest/gtest.h>

using namespace kestrova::config;

TEST(ContentSecurityPolicy, ListsTheApiImageHostAndDevelopmentSources) {
    auto policy = content_security_policy("https://api.kestrova.fr/v1", "cdn.discordapp.com");
    EXPECT_EQ(policy,
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
              "img-src 'self' data: blob: https://cdn.discordapp.com https://api.kestrova.fr http://localhost:3000 "
              "http://127.0.0.1:3000; "
              "connect-src 'self' https://api.kestrova.fr wss://api.kestrova.fr http://localhost:3000 "
              "http://127.0.0.1:3000 ws://localhost:3000 ws://127.0.0.1:3000; "
              "frame-src 'self'; form-action 'self'; base-uri 'none'; object-src 'none'");
}

TEST(ContentSecurityPolicy, LocalApiIsNotListedTwice) {
    auto policy = content_security_policy("http://localhost:3000", "cdn.discordapp.com");
    auto count = [&](const std::string& directive, const std::string& source) {
        auto start = policy.find(directive + " ");
        auto end = policy.find(';', start);
        std::string sources = policy.substr(start, end - start) + " ";
        std::size_t n = 0;
        for (auto at = sources.find(" " + source + " "); at != std::string::npos;
             at = sources.find(" " + source + " ", at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("img-src", "http://localhost:3000"), 1u);
    EXPECT_EQ(count("connect-src", "http://localhost:3000"), 1u);
    EXPECT_EQ(count("connect-src", "ws://localhost:3000"), 1u);
}

TEST(Grants, OnlyTheGrantedPlatformOperations) {
    for (const char* granted : {"window:minimize", "window:start-dragging", "window:close", "window:destroy",
                                "window:hide", "event:listen", "opener:open-url", "deep-link:get-current",
                                "process:exit", "updater:download-and-install", "notification:notify",
                                "autostart:is-enabled", "dialog:open", "app:version"}) {
        EXPECT_TRUE(is_granted(granted)) << granted;
    }
    for (const char* refused : {"window:maximize", "window:set-size", "window:set-position", "window:set-resizable",
                                "fs:read-file", "shell:execute", "tray:new", "menu:new", "webview:create",
                                "Window:minimize", "window:minimize ", "window:", ":minimize"}) {
        EXPECT_FALSE(is_granted(refused)) << refused;
    }
    EXPECT_TRUE(is_platform_operation("window:maximize"));
    EXPECT_FALSE(is_platform_operation("assets_sync"));
}

TEST(ContentSecurityPolicy, AllowsTheStartUpScriptsOfADocumentByTheirDigest) {
    const std::string policy = "default-src 'self'; script-src 'self'; object-src 'none'";
    struct Case {
        const char* document;
        const char* script_src;
    };
    for (const Case& c : {
             Case{"<html><body><div id=\"root\"></div></body></html>", "script-src 'self';"},
             // Neither a script loaded by address nor an unmarked inline script is admitted.
             Case{"<script type=\"module\" src=\"/assets/a.js\"></script><script>load();</script>", "script-src 'self';"},
             Case{"<script src=\"/a.js\"></script><script data-startup>load();</script>",
                  "script-src 'self' 'sha256-Yss5XdzNXcAa+SYtVALncgC6K5BbnjbKUls/s/vs3D0=';"},
             Case{"<script data-startup></script><p>x</p><script>evil();</script><script data-startup>load();</script>",
                  "script-src 'self' 'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=' "
                  "'sha256-Yss5XdzNXcAa+SYtVALncgC6K5BbnjbKUls/s/vs3D0=';"},
             // An unterminated script is no script.
             Case{"<script data-startup>load();", "script-src 'self';"},
         }) {
        auto result = policy_for_document(policy, c.document);
        EXPECT_NE(result.find(c.script_src), std::string::npos) << c.document << "\n" << result;
        EXPECT_EQ(result.substr(0, 21), "default-src 'self'; s") << c.document;
        EXPECT_TRUE(result.ends_with("; object-src 'none'")) << c.document;
    }
}
