// What the web view is answered, the same on both systems: the embedded files
// under the app origin with their headers, and where the view may go.
#include "lib/web_content.hpp"

#include "support/brotli.hpp"
#include <gtest/gtest.h>
#include <string>

using namespace kestrova;
using kestrova::testing_support::brotli_compress;

namespace {

// The policy handed to answer_app_request; the entry document's Content-Security-Policy header
// only has to begin with this text, so the answer may append further directives after it.
const std::string policy = "default-src 'self'; script-src 'self'";

std::string header(const WebAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) {
            return value;
        }
    }
    return "<none>";
}

// Two brotli-compressed texts, which the answers must serve decompressed, and three raw bytes that
// the tests expect to be answered as not found. The vectors are declared before `files`, so their
// data pointers exist when the array is built from them.
class WebContent : public ::testing::Test {
  protected:
    std::vector<std::uint8_t> index = brotli_compress("<!doctype html><html lang=\"fr\"><div id=\"root\"></div>");
    std::vector<std::uint8_t> script = brotli_compress("console.log(1)");
    std::vector<std::uint8_t> broken{1, 2, 3};
    const config::EmbeddedFile files[3] = {{"/index.html", index.data(), index.size()},
                                           {"/assets/index-abc.js", script.data(), script.size()},
                                           {"/assets/broken.css", broken.data(), broken.size()}};
    std::string origin = config::app_origin;
};

TEST_F(WebContent, EntryDocumentCarriesThePolicy) {
    // The empty path, and a path with a query and a fragment, must still reach the entry document,
    // not only "/" and "/index.html".
    for (const char* path : {"/", "/index.html", "/index.html?x=1#/settings", ""}) {
        SCOPED_TRACE(path);
        auto answer = answer_app_request(policy, files, origin + path);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.content_type(), "text/html; charset=utf-8");
        EXPECT_NE(answer.body.find("id=\"root\""), std::string::npos);
        // rfind(policy, 0) == 0 checks that the header starts with the policy rather than equals
        // it.
        EXPECT_EQ(header(answer, "Content-Security-Policy").rfind(policy, 0), 0u);
        EXPECT_EQ(header(answer, "X-Content-Type-Options"), "nosniff");
    }
}

TEST_F(WebContent, AssetsHaveTheirTypeAndNoPolicy) {
    auto answer = answer_app_request(policy, files, origin + "/assets/index-abc.js");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.content_type(), "text/javascript; charset=utf-8");
    EXPECT_EQ(answer.body, "console.log(1)");
    EXPECT_EQ(header(answer, "Content-Security-Policy"), "<none>");
}

TEST_F(WebContent, EverythingElseIsNotFound) {
    // Besides a missing asset and one whose bytes cannot be served, this covers a foreign origin,
    // a host that only begins with the app origin's text, another scheme, and text that is not a
    // URL.
    for (const std::string& url : {origin + "/assets/missing.js", origin + "/assets/broken.css",
                                  std::string("https://evil.example/index.html"), origin + ".evil.example/index.html",
                                  std::string("kestrova://auth/callback"), std::string("not a url")}) {
        SCOPED_TRACE(url);
        auto answer = answer_app_request(policy, files, url);
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.body, "Not found");
        EXPECT_EQ(answer.content_type(), "text/plain; charset=utf-8");
    }
}

TEST_F(WebContent, NavigationStaysOnTheInterface) {
    struct Case {
        std::string url;
        NavigationKind kind;
        bool by_user;
        bool allow;
        bool opener;
    };
    // Fields are url, kind, whether the user started it, whether the view may go there, and
    // whether the URL is handed to the opener. Only user-started navigations away from the view
    // are handed over, and a new window is never allowed, even for the app origin.
    const Case cases[] = {
        {origin + "/index.html#/servers", NavigationKind::in_view, false, true, false},
        {origin + "/index.html", NavigationKind::in_view, true, true, false},
        {"https://kestrova.fr/rules", NavigationKind::in_view, true, false, true},  // clicked link
        {"https://kestrova.fr/rules", NavigationKind::in_view, false, false, false}, // script, frame, redirect
        {"https://kestrova.fr/shop", NavigationKind::new_window, true, false, true},
        {"https://kestrova.fr/shop", NavigationKind::new_window, false, false, false},
        {origin + "/index.html", NavigationKind::new_window, true, false, true}, // never a second window
        {origin + ".evil.example/", NavigationKind::in_view, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto decided = decide_navigation(origin, c.url, c.kind, c.by_user);
        EXPECT_EQ(decided.allow, c.allow);
        EXPECT_EQ(decided.hand_to_opener, c.opener);
    }
}

} // namespace
