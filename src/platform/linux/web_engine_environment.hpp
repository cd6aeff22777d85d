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
// long computations, so the engine's optimising compilers buy it nothing while
// their code and profiles keep megabytes in the web process. The baseline
// compiler stays: with the interpreter alone, the shop and the home took about
// a quarter longer to draw, where without the optimising compilers they draw as
// fast as with them.
inline constexpr EnvironmentVariable web_engine_setting{"JSC_useDFGJIT", "false"};

// Sets the variable for the web processes to come, unless whoever started the
// launcher set it. Call while the process has one thread: setenv is not
// thread-safe.
void set_web_engine_environment();

} // namespace kestrova::platform
