/*
 * Checks the single-instance channel on Windows. A launch is encoded to one byte message and
 * decoded back exactly, and any malformed, cut, padded or oversized message is refused. The mutex
 * and pipe names come from an identifier and the user's SID. claim_or_forward makes the first
 * caller the running instance, while each later caller sends its launch through the pipe to the
 * first caller's receiver; Inbox collects what that receiver is handed, under a mutex. The last
 * test repeats this across real processes with instance_probe.exe, whose hex-encoded output lines
 * unhex turns back into bytes.
 */
#include "platform/instance_channel.hpp"
#include "platform/windows/instance_pipe.hpp"
#include "platform/windows/wide_text.hpp"
#include "process_support.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

namespace kestrova::platform {
namespace {

// A link as a browser hands it over: spaces, quotes, backslashes, accents.
const std::string link =
    "kestrova://auth/callback?code=a b c&state=\"x y\"&path=C:\\Jeux\\ \"z\\\"&nom=Léa\\";

TEST(LaunchMessage, CarriesEveryStringExactly) {
    // The empty argument checks that an empty string is carried rather than dropped.
    const ForwardedLaunch launch{"C:\\Users\\Léa\\Mes jeux", {"C:\\kestrova.exe", link, "", "--autostart"}};
    auto decoded = decode_launch(encode_launch(launch));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->working_directory, launch.working_directory);
    EXPECT_EQ(decoded->arguments, launch.arguments);
}

TEST(LaunchMessage, AnythingButOneWellFormedLaunchIsRefused) {
    const std::string good = encode_launch({"C:\\", {"a.exe", "b"}});
    std::string wrong_count = good;
    wrong_count[0] = 4;
    // "\xC3" must be followed by a continuation byte and "(" is not one, so the argument is not
    // valid UTF-8.
    std::string not_utf8 = encode_launch({"C:\\", {"a.exe", "b\xC3("}});
    // A single argument of max_launch_message bytes makes the whole message, with its other
    // strings and lengths, longer than the limit.
    std::string oversized = encode_launch({"C:\\", {"a.exe", std::string(max_launch_message, 'x')}});
    const std::string cases[] = {
        "",
        std::string("\0\0\0\0", 4),                 // no working directory
        good.substr(0, good.size() - 1),            // cut short
        good + "x",                                 // trailing bytes
        wrong_count,                                // more strings announced than sent
        std::string("\1\0\0\0\xff\xff\xff\x7f", 8), // a length past the end
        not_utf8,
        oversized,
    };
    for (const auto& message : cases) {
        // The message size is printed to tell which case was accepted.
        EXPECT_FALSE(decode_launch(message)) << message.size();
    }
}

TEST(InstanceNames, ArePerUserAndPerIdentifier) {
    auto a = instance_names("com.kestrova.launcher");
    auto b = instance_names("com.kestrova.launcher.other");
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    // Both names embed the user's SID after the identifier, so two users never share an instance;
    // the mutex lives in the session-local namespace.
    EXPECT_EQ(a->mutex.rfind(L"Local\\com.kestrova.launcher-S-1-", 0), 0u);
    EXPECT_EQ(a->pipe.rfind(L"\\\\.\\pipe\\com.kestrova.launcher-S-1-", 0), 0u);
    // An identifier that merely extends another still gets different names.
    EXPECT_NE(a->mutex, b->mutex);
    EXPECT_NE(a->pipe, b->pipe);
}

// Launches the receiver was given, in order.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ForwardedLaunch> launches;

    InstanceChannel::Receiver receiver() {
        return [this](const ForwardedLaunch& launch) {
            std::lock_guard lock(mutex);
            launches.push_back(launch);
            arrived.notify_all();
            return 0;
        };
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return launches.size();
    }
};

// The process id keeps concurrent test runs from reaching each other's running instance.
std::string test_identifier(const char* name) {
    return "com.kestrova.launcher.test-" + std::string(name) + "-" + std::to_string(GetCurrentProcessId());
}

TEST(InstanceChannel, TheFirstClaimServesAndALaterOneHandsItsLaunchOver) {
    const auto identifier = test_identifier("same-process");
    Inbox inbox;
    auto first = InstanceChannel::claim_or_forward(identifier, {"C:\\", {"first.exe"}}, inbox.receiver());
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(*first) << "the first claim is the running instance";

    const ForwardedLaunch later{"C:\\Users\\Léa", {"C:\\kestrova.exe", link}};
    // Two hand-overs in a row show the running instance keeps serving after its first client.
    for (int i = 0; i < 2; ++i) {
        auto second = InstanceChannel::claim_or_forward(identifier, later, inbox.receiver());
        ASSERT_TRUE(second) << second.error();
        EXPECT_FALSE(*second) << "handed over";
    }
    // The hand-over answers once the receiver has run.
    ASSERT_EQ(inbox.count(), 2u);
    EXPECT_EQ(inbox.launches[1].working_directory, later.working_directory);
    EXPECT_EQ(inbox.launches[1].arguments, later.arguments);

    // Once the running instance ends, the next claim is the running instance.
    first->reset();
    auto next = InstanceChannel::claim_or_forward(identifier, later, inbox.receiver());
    ASSERT_TRUE(next) << next.error();
    EXPECT_TRUE(*next);
    EXPECT_EQ(inbox.count(), 2u);
}

// Writes raw bytes to the running instance's pipe as a client would.
void send_raw(const std::wstring& pipe_name, const std::string& bytes) {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    // ERROR_PIPE_BUSY means no pipe instance is free yet, so it waits up to 100 ms and retries, 50
    // times at most.
    for (int attempt = 0; attempt < 50 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
        if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY) {
            WaitNamedPipeW(pipe_name.c_str(), 100); // still hanging up on the previous client
        }
    }
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
    // Message read mode makes the ReadFile below take one whole reply.
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    char reply[4];
    DWORD read = 0;
    // Refused: the running instance hangs up without an answer.
    EXPECT_FALSE(ReadFile(pipe, reply, sizeof(reply), &read, nullptr) && read == sizeof(reply));
    CloseHandle(pipe);
}

TEST(InstanceChannel, MalformedAndOversizedMessagesAreDroppedAndServingGoesOn) {
    const auto identifier = test_identifier("malformed");
    Inbox inbox;
    auto first = InstanceChannel::claim_or_forward(identifier, {"C:\\", {"first.exe"}}, inbox.receiver());
    ASSERT_TRUE(first && *first);
    auto names = instance_names(identifier);
    ASSERT_TRUE(names);

    send_raw(names->pipe, "not a launch");
    // A well-formed encoding over max_launch_message is dropped like garbage and never reaches the
    // receiver.
    send_raw(names->pipe, encode_launch({"C:\\", {"a.exe", std::string(max_launch_message, 'x')}}));
    EXPECT_EQ(inbox.count(), 0u);

    // A valid hand-over after both refusals proves serving went on.
    auto later = InstanceChannel::claim_or_forward(
        identifier, {"C:\\", {"a.exe", "kestrova://shop/orders/7"}}, inbox.receiver());
    ASSERT_TRUE(later) << later.error();
    EXPECT_FALSE(*later);
    ASSERT_EQ(inbox.count(), 1u);
    EXPECT_EQ(inbox.launches[0].arguments.back(), "kestrova://shop/orders/7");
}

std::string unhex(const std::string& line) {
    std::string bytes;
    // Turns each pair of hex digits into a byte, e.g. "4c" into 'L'; an odd trailing digit is
    // dropped, and a non-hex pair makes stoi throw.
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

TEST(InstanceChannel, ASecondProcessHandsItsLinkToTheFirstAndEndsWithZero) {
    const std::wstring identifier = windows::widen(test_identifier("processes"));
    test::Child first;
    ASSERT_TRUE(test::start(first, L"instance_probe.exe", {identifier, L"serve"}));
    // Waiting for "ready" ensures the first process holds the instance before the second starts.
    ASSERT_EQ(first.read_line(), "ready");

    // An accented working directory with a space checks that it arrives unchanged.
    const auto folder = std::filesystem::temp_directory_path() / L"kestrova dossier Léa";
    std::filesystem::create_directories(folder);
    test::Child second;
    const std::wstring wide_link = windows::widen(link);
    ASSERT_TRUE(test::start(second, L"instance_probe.exe", {identifier, wide_link}, folder.wstring()));
    EXPECT_EQ(second.wait(20000), 0u);
    EXPECT_EQ(first.wait(20000), 0u);

    std::vector<std::string> lines;
    const std::string output = first.read_all();
    std::size_t start = 0;
    // Splits the output at each newline; text after the last newline is ignored.
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(unhex(output.substr(start, end - start)));
    }
    // The folder is removed before the asserts, so a failing assert does not leave it behind.
    std::filesystem::remove_all(folder);
    // Four lines: the second's working directory, then its three arguments: program path,
    // identifier and link.
    ASSERT_EQ(lines.size(), 4u) << output;
    EXPECT_EQ(std::filesystem::path(windows::widen(lines[0])), folder);
    EXPECT_NE(lines[1].find("instance_probe.exe"), std::string::npos);
    EXPECT_EQ(lines[2], windows::narrow(identifier));
    EXPECT_EQ(lines[3], link);
}

} // namespace
} // namespace kestrova::platform
