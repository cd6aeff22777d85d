// Test doubles shared by the bridge suites.
#pragma once

#include "lib/channel.hpp"
#include "platform/notifier.hpp"
#include "platform/refresh_token_vault.hpp"
#include "platform/url_opener.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::testing_support {

struct RecordingSink final : bridge::DeliverySink {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, nlohmann::ordered_json>> deliveries;
    void deliver(std::uint64_t id, nlohmann::ordered_json payload) override {
        std::lock_guard lock(mutex);
        deliveries.emplace_back(id, std::move(payload));
    }
};

// Answers at once from memory and counts what it was asked.
struct MemoryVault final : platform::RefreshTokenVault {
    std::optional<std::string> token;
    int calls = 0;
    void get(TokenReply reply) override {
        ++calls;
        reply(token);
    }
    void set(std::string value, DoneReply reply) override {
        ++calls;
        token = std::move(value);
        reply({});
    }
    void clear(DoneReply reply) override {
        ++calls;
        token.reset();
        reply({});
    }
};

struct RecordingOpener final : platform::UrlOpener {
    std::vector<std::string> opened;
    Result<void, std::string> open(const std::string& url) override {
        opened.push_back(url);
        return {};
    }
};

// Keeps what it was asked to show, with the click action, for the test to fire.
struct RecordingNotifier final : platform::Notifier {
    struct Shown {
        std::string title;
        std::string body;
        std::function<void()> clicked;
    };
    std::vector<Shown> shown;
    Result<void, std::string> show(const std::string& title, const std::string& body,
                                   std::function<void()> clicked) override {
        shown.push_back({title, body, std::move(clicked)});
        return {};
    }
};

} // namespace kestrova::testing_support
