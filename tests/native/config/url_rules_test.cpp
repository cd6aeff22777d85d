#include "config/url_rules.hpp"

#include <gtest/gtest.h>

using kestrova::config::has_origin;
using kestrova::config::opener_allows;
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
        OpenerCase{"https://kestrova.fr/\n", false}, OpenerCase{"https://evil.com\\@kestrova.fr/", false},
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
