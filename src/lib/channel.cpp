/*
 * Carries native messages to page callbacks through a shared DeliverySink. A Channel numbers its
 * messages from 0 and closes with one end marker holding the next index: after three sends the end
 * is {index: 3, end: true}. The destructor sends that marker when end was never called.
 * parse_channel_reference reads a callback id from "__CHANNEL__:<id>", and EventRegistry fans a
 * named event out to each listener's callback.
 */
#include "lib/channel.hpp"

#include <algorithm>
#include <charconv>

namespace kestrova::bridge {

Channel::Channel(std::shared_ptr<DeliverySink> sink, std::uint64_t callback_id)
    : sink_(std::move(sink)), callback_id_(callback_id) {}

Channel::~Channel() { end(); }

void Channel::send(const nlohmann::ordered_json& message) {
    // Index assignment and hand-over happen under one lock so the sink sees
    // messages in index order even when several threads send.
    std::lock_guard lock(mutex_);
    // Once ended, sends are dropped, so no message ever follows the end marker.
    if (ended_) {
        return;
    }
    sink_->deliver(callback_id_, {{"index", next_index_++}, {"message", message}});
}

void Channel::end() {
    std::lock_guard lock(mutex_);
    if (ended_) {
        return;
    }
    ended_ = true;
    sink_->deliver(callback_id_, {{"index", next_index_}, {"end", true}});
}

std::optional<std::uint64_t> parse_channel_reference(const nlohmann::json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const auto& text = value.get_ref<const std::string&>();
    if (!text.starts_with(channel_prefix)) {
        return std::nullopt;
    }
    std::string_view digits = std::string_view(text).substr(channel_prefix.size());
    std::uint64_t id = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Rejects an empty suffix, trailing characters, a sign, or a value beyond 64 bits:
    // "__CHANNEL__:7x" and "__CHANNEL__:" both give nullopt.
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return id;
}

std::uint64_t EventRegistry::listen(const std::string& event, std::uint64_t callback_id) {
    std::uint64_t id = next_event_id_++;
    listeners_[event].push_back({id, callback_id});
    return id;
}

void EventRegistry::unlisten(const std::string& event, std::uint64_t event_id) {
    auto it = listeners_.find(event);
    if (it == listeners_.end()) {
        return;
    }
    // Event ids are unique, so at most one entry goes. An emptied list is erased so has_listeners
    // turns false once the last listener leaves.
    std::erase_if(it->second, [&](const Listener& l) { return l.event_id == event_id; });
    if (it->second.empty()) {
        listeners_.erase(it);
    }
}

std::size_t EventRegistry::emit(const std::string& event, const nlohmann::ordered_json& payload) {
    auto it = listeners_.find(event);
    if (it == listeners_.end()) {
        return 0;
    }
    for (const auto& listener : it->second) {
        sink_->deliver(listener.callback_id, {{"event", event}, {"id", listener.event_id}, {"payload", payload}});
    }
    return it->second.size();
}

bool EventRegistry::has_listeners(const std::string& event) const { return listeners_.contains(event); }

} // namespace kestrova::bridge
