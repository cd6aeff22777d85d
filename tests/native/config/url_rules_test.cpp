#include "config/url_rules.hpp"

#include <gtest/gtest.h>

using kestrova::config::has_origin;
using kestrova::config::opener_allows;
using kestrova::config::opener_form;
using kestrova::config::opener_refusal;
using kestrova::config::origin_of;

struct OpenerCase {
    const char* url;
    bool allowed;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }

class OpenerPatterns : public testing::TestWithParam<OpenerCase> {};

TEST_P(OpenerPatterns, AllowsOnlyTheConfiguredPatterns) {
    EXPECT_EQ(opener_allows(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenerPatterns,
    testing::Values(
        // any https, any steam
        OpenerCase{"https://kestrova.fr/regles", true}, OpenerCase{"https://discord.com/oauth2?x=1#y", true},
        OpenerCase{"steam://connect/203.0.113.7:7777", true}, OpenerCase{"steam://rungameid/1841660", true},
        OpenerCase{"https://[2001:db8::1]:8443/x", true},
        // the three development paths on port 3000 of this machine
        OpenerCase{"http://localhost:3000/auth/discord/login?client=app", true},
        OpenerCase{"http://127.0.0.1:3000/shop/pay/42", true}, OpenerCase{"http://localhost:3000/files/a.zip", true},
        // plain http elsewhere
        OpenerCase{"http://kestrova.fr/", false}, OpenerCase{"http://localhost:3000/admin", false},
        OpenerCase{"http://localhost:3001/auth/x", false}, OpenerCase{"http://localhost/auth/x", false},
        OpenerCase{"http://localhost:3000/authx", false}, OpenerCase{"http://localhost:3000.evil.com/auth/x", false},
        // a development path reached through dot segments
        OpenerCase{"http://localhost:3000/auth/../admin", false},
        OpenerCase{"http://localhost:3000/auth/%2e%2E/admin", false},
        OpenerCase{"http://localhost:3000/files/./x", false},
        // other schemes and malformed forms
        OpenerCase{"file:///etc/passwd", false}, OpenerCase{"javascript:alert(1)", false},
        OpenerCase{"data:text/html,<b>x</b>", false}, OpenerCase{"https:evil.com", false},
        OpenerCase{"https:/evil.com", false}, OpenerCase{"https://", false}, OpenerCase{"HTTPS://kestrova.fr/", false},
        OpenerCase{"Steam://run/1", false}, OpenerCase{"mailto:staff@kestrova.fr", false},
        OpenerCase{"kestrova://auth/callback", false}, OpenerCase{"", false},
        // credentials in the authority, spaces, control characters, backslashes
        OpenerCase{"https://kestrova.fr@evil.com/", false}, OpenerCase{"https://user:pw@kestrova.fr/", false},
        OpenerCase{"http://localhost:3000@evil.com/auth/x", false}, OpenerCase{"https://kestrova.fr/a b", false},
        OpenerCase{"https://@evil.com/", false}, OpenerCase{"https://:@evil.com/", false},
        OpenerCase{"steam://@connect/1.2.3.4", false}, OpenerCase{"https://kestrova.fr/\n", false}, OpenerCase{"https://evil.com\\@kestrova.fr/", false},
        OpenerCase{" https://kestrova.fr/", false}));

TEST(UrlRules, OriginOfComparesSchemeHostAndPort) {
    EXPECT_EQ(origin_of("app://localhost/index.html"), "app://localhost");
    EXPECT_EQ(origin_of("http://LOCALHOST:1420/#/servers"), "http://localhost:1420");
    EXPECT_EQ(origin_of("about:blank"), std::nullopt);
    EXPECT_TRUE(has_origin("app://localhost/assets/x.js", "app://localhost"));
    EXPECT_FALSE(has_origin("app://localhost.evil/x", "app://localhost"));
    EXPECT_FALSE(has_origin("app://evil@localhost/x", "app://local"));
    EXPECT_FALSE(has_origin("https://localhost/", "app://localhost"));
}

TEST(UrlRules, OpenerRefusalsEchoAtMostAShortPrefix) {
    EXPECT_EQ(opener_refusal("https://kestrova.fr/"), std::nullopt);
    EXPECT_EQ(opener_refusal("file:///etc/passwd"), "Not allowed to open URL file:///etc/passwd");

    // A long refused URL comes back cut, never split inside a character.
    const std::string refused = "file:///" + std::string(71, 'a') + "é" + std::string(500, 'b');
    EXPECT_EQ(opener_refusal(refused), "Not allowed to open URL file:///" + std::string(71, 'a') + "…");

    // Over the cap, even an allowed form is refused with its own text, and
    // nothing of the URL is echoed.
    const std::string at_cap = "https://kestrova.fr/" + std::string(4096 - 20, 'x');
    ASSERT_EQ(at_cap.size(), 4096u);
    EXPECT_EQ(opener_refusal(at_cap), std::nullopt);
    EXPECT_TRUE(opener_allows(at_cap));
    EXPECT_EQ(opener_refusal(at_cap + "x"), "Lien trop long (4096 caractères au plus)");
    EXPECT_FALSE(opener_allows(at_cap + "x"));
}

TEST(UrlRules, SteamUrlsAreHandedOverPercentEncoded) {
    struct Case {
        const char* url;
        const char* handed;
        bool allowed;
    };
    const Case cases[] = {
        // launch arguments as the service writes them
        {"steam://run/1841660//+connect 127.0.0.1:7777", "steam://run/1841660//+connect%20127.0.0.1:7777", true},
        {"steam://run/1841660//--connect \"Horizon RP\" {x|y}", "steam://run/1841660//--connect%20%22Horizon%20RP%22%20%7Bx%7Cy%7D",
         true},
        {"steam://run/1841660//--name=Éloïse", "steam://run/1841660//--name=%C3%89lo%C3%AFse", true},
        // already encoded: never encoded twice
        {"steam://run/1841660//--connect%20203.0.113.10%3A7777/", "steam://run/1841660//--connect%20203.0.113.10%3A7777/",
         true},
        // still refused: control characters, backslashes, credentials
        {"steam://run/1\n//x", "steam://run/1\n//x", false},
        {"steam://run/1\\x y", "steam://run/1\\x%20y", false},
        {"steam://a b@connect/1.2.3.4", "steam://a%20b@connect/1.2.3.4", false},
        // other schemes are handed over as written
        {"https://kestrova.fr/a b", "https://kestrova.fr/a b", false},
        {"Steam://run/1 2", "Steam://run/1 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(opener_form(c.url), c.handed);
        EXPECT_EQ(opener_allows(opener_form(c.url)), c.allowed);
    }
}
