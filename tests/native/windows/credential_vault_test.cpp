/*
 * Checks CredentialVault against the Windows Credential Manager, using a target name unique to the
 * test process that TearDown deletes. The get, set and clear wrappers capture each callback's
 * result into an optional, and they fail the test if the vault has not answered by the time the
 * call returns. plant writes a raw blob straight through CredWriteW, so the tests can check how
 * malformed stored data is decoded. The tests cover the stored entry's exact shape, the size limit
 * on UTF-16 tokens, undecodable blobs, and the text given for each Windows error code.
 */
#include "platform/windows/credential_vault.hpp"

#include <gtest/gtest.h>
#include <windows.h>
// Needs the types of windows.h.
#include <wincred.h>

namespace kestrova::platform {
namespace {

// Each test process has its own entry, removed at the end.
class CredentialVaultTest : public ::testing::Test {
  protected:
    // The result is ignored because a test may already have cleared the entry or never written
    // one.
    void TearDown() override { CredDeleteW(target_.c_str(), CRED_TYPE_GENERIC, 0); }

    // The vault answers before the call returns: these helpers check it.
    Result<std::optional<std::string>, std::string> get() {
        std::optional<Result<std::optional<std::string>, std::string>> answer;
        vault_.get([&](auto result) { answer.emplace(std::move(result)); });
        EXPECT_TRUE(answer.has_value()) << "get did not answer";
        // Returning a failure here keeps the caller from reading a value that was never produced,
        // since the test has already been marked failed.
        return answer ? std::move(*answer) : fail(std::string("no answer"));
    }
    Result<void, std::string> set(const std::string& token) {
        std::optional<Result<void, std::string>> answer;
        vault_.set(token, [&](auto result) { answer.emplace(std::move(result)); });
        EXPECT_TRUE(answer.has_value()) << "set did not answer";
        return answer ? *answer : fail(std::string("no answer"));
    }
    Result<void, std::string> clear() {
        std::optional<Result<void, std::string>> answer;
        vault_.clear([&](auto result) { answer.emplace(std::move(result)); });
        EXPECT_TRUE(answer.has_value()) << "clear did not answer";
        return answer ? *answer : fail(std::string("no answer"));
    }

    // Writes a secret behind the vault's back.
    void plant(const std::string& bytes) {
        // The target and user name match the entry the vault reads, so the vault finds the planted
        // blob as if it had written it.
        std::wstring user = L"refresh-token";
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target_.data();
        credential.UserName = user.data();
        credential.CredentialBlobSize = static_cast<DWORD>(bytes.size());
        credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        ASSERT_TRUE(CredWriteW(&credential, 0)) << GetLastError();
    }

    std::string service_ = "com.kestrova.launcher.tests-" + std::to_string(GetCurrentProcessId());
    // target_ must name the same entry the vault uses for service_: the same service string behind
    // a fixed prefix. TearDown and plant reach the vault's entry only through it.
    std::wstring target_ =
        L"refresh-token.com.kestrova.launcher.tests-" + std::to_wstring(GetCurrentProcessId());
    CredentialVault vault_{service_};
};

TEST_F(CredentialVaultTest, StoresOneGenericCredentialAndReturnsTheTokenUnchanged) {
    auto before = get();
    ASSERT_TRUE(before) << before.error();
    EXPECT_EQ(*before, std::nullopt);

    // A first token followed by a second shows that set replaces the entry instead of adding one,
    // which the count below confirms.
    ASSERT_TRUE(set("premier-jeton"));
    const std::string token = "jeton é€ \xF0\x9F\x98\x80 \"x\" \\ fin"; // with a character outside the BMP
    ASSERT_TRUE(set(token));
    auto after = get();
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(*after, token);

    // The entry as the Credential Manager holds it.
    DWORD count = 0;
    CREDENTIALW** found = nullptr;
    // The filter is the full target name, so count covers this process's entry.
    ASSERT_TRUE(CredEnumerateW(target_.c_str(), 0, &count, &found)) << GetLastError();
    ASSERT_EQ(count, 1u) << "overwritten, never added";
    const CREDENTIALW& entry = *found[0];
    EXPECT_EQ(entry.Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
    EXPECT_EQ(std::wstring(entry.TargetName), target_);
    EXPECT_EQ(std::wstring(entry.UserName), L"refresh-token");
    // The vault writes with enterprise persistence, unlike the local-machine setting that plant
    // uses.
    EXPECT_EQ(entry.Persist, static_cast<DWORD>(CRED_PERSIST_ENTERPRISE));
    EXPECT_EQ(entry.AttributeCount, 0u);
    // The entry must have a non-empty comment, but its text is not fixed.
    EXPECT_TRUE(entry.Comment != nullptr && *entry.Comment != L'\0');
    const std::wstring expected = L"jeton é€ \U0001F600 \"x\" \\ fin";
    // The emoji becomes a surrogate pair, so expected.size() counts it as two wchar_t units. At
    // two bytes per unit the blob is exactly twice that, with no trailing zero.
    ASSERT_EQ(entry.CredentialBlobSize, expected.size() * 2) << "UTF-16 without a terminator";
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(entry.CredentialBlob), expected.size()),
              expected);
    CredFree(found);

    ASSERT_TRUE(clear());
    EXPECT_EQ(*get(), std::nullopt);
    EXPECT_TRUE(clear()) << "clearing when nothing is stored succeeds";
    EXPECT_EQ(*get(), std::nullopt);
}

TEST_F(CredentialVaultTest, TokensAreLimitedTo2560BytesOfUtf16AndARefusedOneKeepsTheOld) {
    const std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    std::string emojis_1278;
    for (int i = 0; i < 639; ++i) {
        emojis_1278 += emoji;
    }
    struct Case {
        std::string token;
        bool stored;
    };
    // 1280 UTF-16 units make 2560 bytes. For example, 639 emojis give 1278 units, and adding "ab"
    // reaches 1280, which fits. Adding one more emoji and "a" instead gives 1278 + 2 + 1 = 1281
    // units, which is refused. Input that is not valid UTF-8 is refused as well.
    const Case cases[] = {
        {std::string(1280, 'a'), true},
        {std::string(1281, 'a'), false},
        {emojis_1278 + "ab", true},
        {emojis_1278 + emoji + "a", false},
        {"b\xC3(", false}, // not UTF-8: nothing to encode
    };
    for (const auto& c : cases) {
        // Setting a known old token before each case shows that a refused set leaves that token in
        // place.
        ASSERT_TRUE(set("ancien"));
        auto result = set(c.token);
        EXPECT_EQ(result.ok(), c.stored) << c.token.size();
        auto now = get();
        ASSERT_TRUE(now) << now.error();
        EXPECT_EQ(**now, c.stored ? c.token : "ancien") << c.token.size();
    }
    auto refused = set(std::string(1281, 'a'));
    ASSERT_FALSE(refused);
    // The refusal text is checked word for word.
    EXPECT_EQ(refused.error(),
              "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
}

TEST_F(CredentialVaultTest, ASecretThatIsNotUtf16IsADecodingFailure) {
    // Each string is built with an explicit length because it contains zero bytes, where a plain
    // literal would stop.
    const std::string secrets[] = {
        std::string("a\0\x00\xD8", 4), // a lone high surrogate
        std::string("\x00\xDC"
                    "a\0",
                    4),         // a lone low surrogate
        std::string("a\0b", 3), // half a code unit
    };
    for (const auto& secret : secrets) {
        plant(secret);
        auto result = get();
        ASSERT_FALSE(result) << secret.size();
        EXPECT_EQ(result.error(), "Data is not UTF-8 encoded");
    }
    // The planted secret can still be replaced and cleared.
    EXPECT_TRUE(set("neuf"));
    EXPECT_EQ(**get(), "neuf");
    EXPECT_TRUE(clear());
}

// vault_error_text is a free function, so this test needs neither a vault nor a stored credential.
TEST(CredentialVaultErrors, EachWindowsErrorHasItsText) {
    // In this table, 1312 gets its own lead-in, three codes are named, and the others fall back to
    // their number.
    const std::pair<unsigned long, const char*> cases[] = {
        {1312, "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION"},
        {87, "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER"},
        {1004, "Platform secure storage failure: Windows ERROR_INVALID_FLAGS"},
        {2202, "Platform secure storage failure: Windows ERROR_BAD_USERNAME"},
        {5, "Platform secure storage failure: Windows error code 5"},
        {1783, "Platform secure storage failure: Windows error code 1783"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(vault_error_text(code), text) << code;
    }
}

} // namespace
} // namespace kestrova::platform
