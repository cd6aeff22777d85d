/*
 * Emits the close event with a null payload; true if any listener got it.
 */
#include "lib/close_request.hpp"

namespace kestrova {

bool offer_close_to_interface(bridge::EventRegistry& events) {
    return events.emit(close_requested_event, nullptr) > 0;
}

} // namespace kestrova
