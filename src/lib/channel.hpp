// Native → page messaging: callbacks registered by the page, per-call channels
// numbered from 0 and closed by an end marker, and named shell events.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::bridge {

// Hands a payload to the page callback with this id. Implementations must be
// safe to call from any thread and keep the order of calls.
class DeliverySink {
  public:
    virtual ~DeliverySink() = default;
    virtual void deliver(std::uint64_t callback_id, nlohmann::ordered_json payload) = 0;
};

// One per call that carries a channel. Sending after the page went away is
// silently dropped by the sink, never an error for the command.
class Channel {
  public:
    Channel(std::shared_ptr<DeliverySink> sink, std::uint64_t callback_id);
    ~Channel(); // ends the channel if nobody did

    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    void send(const nlohmann::ordered_json& message);
    void end();
    std::uint64_t callback_id() const { return callback_id_; }

  private:
    std::shared_ptr<DeliverySink> sink_;
    std::uint64_t callback_id_;
    std::mutex mutex_;
    std::uint64_t next_index_ = 0;
    bool ended_ = false;
};

inline constexpr std::string_view channel_prefix = "__CHANNEL__:";

// "__CHANNEL__:<id>" → the callback id.
std::optional<std::uint64_t> parse_channel_reference(const nlohmann::json& value);

// Shell events the page listens to (deep links, close requests…). Main thread only.
class EventRegistry {
  public:
    explicit EventRegistry(std::shared_ptr<DeliverySink> sink) : sink_(std::move(sink)) {}

    std::uint64_t listen(const std::string& event, std::uint64_t callback_id);
    void unlisten(const std::string& event, std::uint64_t event_id);
    // Returns how many listeners received it.
    std::size_t emit(const std::string& event, const nlohmann::ordered_json& payload);
    bool has_listeners(const std::string& event) const;

  private:
    struct Listener {
        std::uint64_t event_id;
        std::uint64_t callback_id;
    };
    std::shared_ptr<DeliverySink> sink_;
    std::map<std::string, std::vector<Listener>, std::less<>> listeners_;
    std::uint64_t next_event_id_ = 1;
};

} // namespace kestrova::bridge
