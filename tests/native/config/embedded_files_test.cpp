#include "config/embedded_files.hpp"

#include "support/brotli.hpp"
#include <gtest/gtest.h>
#include <vector>

using namespace kestrova::config;
using kestrova::testing_support::brotli_compress;

TEST(EmbeddedFiles, FindsByAbsolutePathAndDecompresses) {
    std::string page = "<!doctype html><title>Kestrova Launcher</title>" + std::string(10000, 'x');
    auto index = brotli_compress(page);
    auto script = brotli_compress("console.log(1)");
    const EmbeddedFile files[] = {{"/index.html", index.data(), index.size()},
                                  {"/assets/index-abc.js", script.data(), script.size()}};

    ASSERT_NE(find_embedded(files, "/"), nullptr);
    EXPECT_EQ(find_embedded(files, "/")->path, "/index.html");
    ASSERT_NE(find_embedded(files, "/assets/index-abc.js"), nullptr);
    EXPECT_EQ(find_embedded(files, "/assets/missing.js"), nullptr);
    EXPECT_EQ(find_embedded(files, "assets/index-abc.js"), nullptr);

    auto body = decompress(*find_embedded(files, "/index.html"));
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, page);
}

TEST(EmbeddedFiles, CorruptDataIsAnError) {
    std::vector<std::uint8_t> garbage{1, 2, 3, 4, 5, 6};
    EmbeddedFile file{"/index.html", garbage.data(), garbage.size()};
    EXPECT_FALSE(decompress(file));
}

TEST(EmbeddedFiles, ContentTypesByExtension) {
    EXPECT_EQ(content_type_for("/index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(content_type_for("/assets/index-x.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(content_type_for("/assets/index-x.css"), "text/css; charset=utf-8");
    EXPECT_EQ(content_type_for("/assets/inter-latin.woff2"), "font/woff2");
    EXPECT_EQ(content_type_for("/assets/art.svg"), "image/svg+xml");
    EXPECT_EQ(content_type_for("/assets/hero.webp"), "image/webp");
    EXPECT_EQ(content_type_for("/assets/chime-x.wav"), "audio/wav");
    EXPECT_EQ(content_type_for("/assets/blob"), "application/octet-stream");
}
