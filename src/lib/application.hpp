// The process entry of the launcher.
#pragma once

namespace kestrova {

// Runs the launcher until it ends; returns the process exit status.
int run(int argc, char** argv);

} // namespace kestrova
