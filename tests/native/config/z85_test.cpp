#include "config/z85.hpp"

#include <gtest/gtest.h>

using namespace kestrova::config;

TEST(Z85, MatchesTheReferenceVector) {
    const std::vector<std::uint8_t> bytes{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    EXPECT_EQ(z85_encode(bytes), "HelloWorld");
    EXPECT_EQ(z85_decode("HelloWorld"), bytes);
}

TEST(Z85, SixteenBytesGiveTwentyCharactersAndRoundTrip) {
    std::vector<std::uint8_t> bytes(16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 255);
    }
    auto text = z85_encode(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 20u);
    EXPECT_EQ(z85_decode(*text), bytes);
    EXPECT_EQ(z85_encode(std::vector<std::uint8_t>(16, 0xff)), "%nSc0%nSc0%nSc0%nSc0");
}

TEST(Z85, RefusesBadLengthsAndCharacters) {
    EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>(3)));
    EXPECT_FALSE(z85_decode("Hell"));
    EXPECT_FALSE(z85_decode("Hello\"orld"));
    EXPECT_FALSE(z85_decode("#####")); // above 2^32 - 1
}
