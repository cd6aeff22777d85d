// The JavaScript engine's setting for the launcher's own web processes. WebKit's
// processes take it from the environment they inherit from the launcher; the
// programs the launcher opens (the game, the player's browser) must not.
#pragma once

namespace kestrova::platform {

struct EnvironmentVariable {
    const char* name;
    const char* value;
};

// The interface's script reacts to events and redraws what changed; it runs no
// long computations, so the engine's compilers buy it nothing a player notices
// (start and the heaviest screens measured the same with the interpreter alone)
// while their code, profiles and compiled code keep megabytes in the web process.
inline constexpr EnvironmentVariable web_engine_setting{"JSC_useJIT", "false"};

// Sets the variable for the web processes to come, unless whoever started the
// launcher set it. Call while the process has one thread: setenv is not
// thread-safe.
void set_web_engine_environment();

} // namespace kestrova::platform
