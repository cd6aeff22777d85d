// What a command-line program needs from the system: its arguments as UTF-8,
// standard output that carries JSON lines unchanged, and Ctrl-C as a flag.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kestrova::platform {

// The program's arguments (after its own path), as UTF-8.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Standard output and error write exactly the bytes given ("\n" stays "\n").
void use_plain_output();

// Ctrl-C (and the system's end request) sets `cancel`, from a thread of its
// own: nothing else runs in the interrupt's context.
void cancel_on_interrupt(std::shared_ptr<std::atomic<bool>> cancel);

} // namespace kestrova::platform
