/*
 * Tests Channel numbering and ending, the channel-reference parser and EventRegistry fan-out, all
 * against a RecordingSink that keeps each delivery's id and payload. A Channel wraps each sent
 * value as index plus message, with the index counting from zero. It writes a single end marker
 * carrying the next index when ended or destroyed, and drops anything sent after that.
 */
#include "lib/channel.hpp"
#include "fakes.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace kestrova::bridge {
namespace {

using testing_support::RecordingSink;

TEST(Channel, NumbersMessagesFromZeroAndEndsWithTheNextIndex) {
    auto sink = std::make_shared<RecordingSink>();
    {
        // end() is called explicitly here, so the destructor at the closing brace must not add a
        // second end marker; the count of three checks that.
        Channel channel(sink, 42);
        channel.send({{"phase", "checking"}});
        channel.send(3);
        channel.end();
        // Had it been sent it would take index 3, so a total of three deliveries shows it was
        // dropped.
        channel.send("after the end is dropped");
    }
    ASSERT_EQ(sink->deliveries.size(), 3u);
    EXPECT_EQ(sink->deliveries[0].second.dump(), R"({"index":0,"message":{"phase":"checking"}})");
    EXPECT_EQ(sink->deliveries[1].second.dump(), R"({"index":1,"message":3})");
    EXPECT_EQ(sink->deliveries[2].second.dump(), R"({"index":2,"end":true})");
    for (const auto& [id, payload] : sink->deliveries) {
        EXPECT_EQ(id, 42u);
    }
}

TEST(Channel, EndsOnDestructionWhenNobodyEndedIt) {
    auto sink = std::make_shared<RecordingSink>();
    { Channel channel(sink, 1); }
    ASSERT_EQ(sink->deliveries.size(), 1u);
    EXPECT_EQ(sink->deliveries[0].second.dump(), R"({"index":0,"end":true})");
}

// Four threads sending 500 values each make 2000 messages, and the end marker brings the total to
// 2001. Requiring each index to equal its position shows the sink receives messages in index order
// despite the concurrent senders.
TEST(Channel, SendersOnSeveralThreadsKeepIndexOrderAtTheSink) {
    auto sink = std::make_shared<RecordingSink>();
    Channel channel(sink, 9);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                channel.send(i);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    channel.end();
    ASSERT_EQ(sink->deliveries.size(), 2001u);
    for (std::size_t i = 0; i < sink->deliveries.size(); ++i) {
        EXPECT_EQ(sink->deliveries[i].second["index"], i);
    }
}

TEST(Channel, ParsesOnlyWellFormedReferences) {
    EXPECT_EQ(parse_channel_reference("__CHANNEL__:12"), 12u);
    // Refused inputs: an empty number, trailing characters, a lowercase prefix, a minus sign, a
    // bare JSON number and null. Only the exact prefix followed by digits yields a value.
    for (const auto& bad : {nlohmann::json("__CHANNEL__:"), nlohmann::json("__CHANNEL__:1x"),
                            nlohmann::json("__channel__:1"), nlohmann::json("__CHANNEL__:-1"), nlohmann::json(12),
                            nlohmann::json(nullptr)}) {
        EXPECT_EQ(parse_channel_reference(bad), std::nullopt) << bad;
    }
}

TEST(EventRegistry, DeliversToEachListenerUntilItUnlistens) {
    auto sink = std::make_shared<RecordingSink>();
    EventRegistry events(sink);
    auto first = events.listen("deep-link://new-url", 5);
    events.listen("deep-link://new-url", 6);
    events.listen("other", 7);
    // Two listeners share this event, so emit reports 2, while the listener on "other" receives
    // nothing.
    EXPECT_EQ(events.emit("deep-link://new-url", nlohmann::ordered_json::array({"kestrova://auth/callback?code=1"})), 2u);
    ASSERT_EQ(sink->deliveries.size(), 2u);
    EXPECT_EQ(sink->deliveries[0].first, 5u);
    EXPECT_EQ(sink->deliveries[0].second.dump(),
              R"({"event":"deep-link://new-url","id":1,"payload":["kestrova://auth/callback?code=1"]})");

    // listen returns a handle, and unlisten takes the event name with that handle. Listener 6 is
    // then the only one left, and the count drops to 1.
    events.unlisten("deep-link://new-url", first);
    EXPECT_EQ(events.emit("deep-link://new-url", nullptr), 1u);
    EXPECT_EQ(sink->deliveries.back().first, 6u);
    EXPECT_FALSE(events.has_listeners("nobody"));
}

} // namespace
} // namespace kestrova::bridge
