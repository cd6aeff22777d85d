#include "platform/linux/curl_library.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrova::curl {
namespace {

TEST(CurlLibrary, AFileThatCannotBeLoadedIsAnErrorNamingIt) {
    auto opened = open_library("libkestrova-no-such-library.so.4");
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("cannot load libkestrova-no-such-library.so.4"), std::string::npos) << opened.error();
}

TEST(CurlLibrary, ALibraryWithoutTheFunctionsIsAnErrorNamingTheFirstMissing) {
    auto opened = open_library("libc.so.6");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "libc.so.6 has no curl_global_init (libcurl 7.85 or later is needed)");
}

TEST(CurlLibrary, TheSystemLibraryOpensOnceAndWorks) {
    const auto& first = library();
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(&first, &library());
    EXPECT_EQ(&loaded(), &*first);
    EXPECT_STREQ(loaded().easy_strerror(CURLE_OK), "No error");

    // A handle from the table takes a variadic option and reports it back.
    CURL* easy = loaded().easy_init();
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(loaded().easy_setopt(easy, CURLOPT_URL, "http://127.0.0.1:9/nothing"), CURLE_OK);
    char* url = nullptr;
    EXPECT_EQ(loaded().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
    EXPECT_STREQ(url, "http://127.0.0.1:9/nothing");
    loaded().easy_cleanup(easy);
}

} // namespace
} // namespace kestrova::curl
