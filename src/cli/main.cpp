// kestrova-sync: the synchroniser from a terminal, for server admins, support
// and the benchmarks. Progress goes to stdout as JSON lines, then the result;
// a failure prints the error text on stderr.
#include "assets/commands.hpp"
#include "assets/engine.hpp"
#include "assets/manifest.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kestrova::assets;

// Exit statuses: kExitUsage comes from usage_error and from a bare invocation with no command, and
// kExitCancelled only when run_sync fails with code::cancelled.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 3;

// Printed for --help, -h and for an empty command line; in the last case main still exits with
// kExitUsage.
constexpr const char* kHelp = R"(kestrova-sync - bring a community server's asset pack into nanos world

Usage:
  kestrova-sync check  --server ID --pack NAME --manifest URL|FILE --base-url URL [--game-dir DIR]
  kestrova-sync sync   --server ID --pack NAME --manifest URL|FILE --base-url URL [--game-dir DIR]
  kestrova-sync verify --server ID --pack NAME --manifest URL|FILE --base-url URL [--game-dir DIR]
  kestrova-sync installed-version --server ID --pack NAME [--game-dir DIR]
  kestrova-sync game-dir [CUSTOM]
  kestrova-sync --help
  kestrova-sync --version

Commands:
  check              list what is missing or different (a dry run); downloads nothing
  sync               download what is missing or different, verify it and install it
  verify             like check, but re-reads every file instead of trusting the local index
  installed-version  the pack version recorded as completely installed, or null
  game-dir           the nanos world folder (CUSTOM if it is one, else found through Steam), or null

Options:
  --manifest URL|FILE      the pack manifest: an http(s) URL, or a local JSON file
  --base-url URL           the server's file service (files are under URL/PACK/...)
  --game-dir DIR           the nanos world folder; found through Steam when absent
  --api-token-file FILE    file holding the API token (sent with the manifest request)
  --download-token-file F  file holding the download token (sent with every file request)

Tokens are never taken from the command line, where other users could read them:
use the files above, or the environment variables KESTROVA_API_TOKEN and
KESTROVA_DOWNLOAD_TOKEN. Without either, an empty token is sent.

Output:
  Progress, one JSON object per line on standard output:
    {"phase":"checking","done":250,"total":2000}
    {"phase":"downloading","doneBytes":1048576,"totalBytes":8388608,"doneFiles":3,"totalFiles":9}
  then the result: {"version":"...","downloadedFiles":9,"downloadedBytes":8388608}
  On failure the error ("code: message") goes to standard error.
  Ctrl-C cancels a running check or sync cleanly (temporary files are removed).

Exit status: 0 success, 1 failure, 2 usage error, 3 cancelled.
Indexes live in the user's local data folder, under com.kestrova.launcher/assets
($XDG_DATA_HOME or ~/.local/share on Linux, %LOCALAPPDATA% on Windows).
)";

// command is the first bare word. options is keyed by the full option name, "--" included, so a
// repeated option keeps its last value. positional holds every later bare word.
struct Arguments {
    std::string command;
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
};

// Words are scanned left to right, and --version, --help or -h ends parsing at once. So "sync
// --help --bogus" shows help, while "sync --bogus --help" stops at the unknown option first. A
// value can follow '=' or come as the next word, and that next word is taken even if it starts
// with "--": "--pack --server" sets the pack to "--server".
std::optional<Arguments> parse_arguments(const std::vector<std::string>& words, std::string& problem) {
    static const std::vector<std::string> valued = {"--server",     "--pack",           "--manifest",
                                                    "--base-url",   "--game-dir",       "--api-token-file",
                                                    "--download-token-file"};
    Arguments arguments;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--version") {
            arguments.command = "version";
            return arguments;
        }
        if (word == "--help" || word == "-h") {
            arguments.command = "help";
            return arguments;
        }
        // The option name is everything before the first '=', or the whole word. Single-dash words
        // other than -h fall through and become the command or a positional word.
        if (word.starts_with("--")) {
            const auto equals = word.find('=');
            const std::string name = word.substr(0, equals);
            if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
                problem = "unknown option " + name;
                return std::nullopt;
            }
            if (equals != std::string::npos) {
                arguments.options[name] = word.substr(equals + 1);
            } else if (i + 1 < words.size()) {
                arguments.options[name] = words[++i];
            } else {
                problem = "option " + name + " needs a value";
                return std::nullopt;
            }
        } else if (arguments.command.empty()) {
            arguments.command = word;
        } else {
            arguments.positional.push_back(word);
        }
    }
    return arguments;
}

// Gives nullopt only when the file cannot be opened, and the whole content otherwise. Binary mode
// keeps "\r\n" intact so the caller decides where a line ends.
std::optional<std::string> read_text_file(const std::string& path) {
    std::ifstream in(kestrova::files::utf8_path(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// A token from its file (first line) or the environment; empty when neither is given.
std::optional<std::string> token(const Arguments& arguments, const char* fileOption, const char* variable) {
    // A token file, when given, wins over the environment variable even if that variable is set.
    // An unreadable file yields nullopt, which run_pack reports as a usage error.
    if (const auto file = arguments.options.find(fileOption); file != arguments.options.end()) {
        auto content = read_text_file(file->second);
        if (!content) {
            return std::nullopt;
        }
        // Keeps only the first line, so a trailing newline added by an editor is dropped:
        // "abc\r\n" gives "abc". An empty file gives an empty token.
        return content->substr(0, content->find_first_of("\r\n"));
    }
    const char* value = std::getenv(variable);
    // An unset variable is not an error; it gives the empty token the help text promises.
    return std::string(value != nullptr ? value : "");
}

// Absent gives nullopt, while "--x=" gives an empty string, so callers can tell the two apart.
std::optional<std::string> option(const Arguments& arguments, const std::string& name) {
    const auto found = arguments.options.find(name);
    return found == arguments.options.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// Returns kExitUsage so callers can end with `return usage_error(...)`.
int usage_error(const std::string& problem) {
    std::cerr << "kestrova-sync: " << problem << "\nTry 'kestrova-sync --help'.\n";
    return kExitUsage;
}

// Shared by check (dry run), verify (dry run that ignores the previous index) and sync (real run).
int run_pack(const Arguments& arguments, bool dryRun, bool rereadAll) {
    SyncRequest request;
    // Each pair maps an option to the request field it fills. The first of --server, --pack and
    // --manifest that is missing stops the run and names that option.
    for (const auto& [name, target] : {std::pair{"--server", &request.serverId}, std::pair{"--pack", &request.pack},
                                       std::pair{"--manifest", &request.manifestUrl}}) {
        auto value = option(arguments, name);
        if (!value) {
            return usage_error(std::string("missing ") + name);
        }
        *target = *value;
    }
    const bool remoteManifest =
        request.manifestUrl.starts_with("http://") || request.manifestUrl.starts_with("https://");
    request.baseUrl = option(arguments, "--base-url").value_or("");
    // Only a real sync needs the file service; check and verify may leave baseUrl empty.
    if (request.baseUrl.empty() && !dryRun) {
        return usage_error("missing --base-url");
    }
    request.gameDir = option(arguments, "--game-dir");
    request.dryRun = dryRun;
    const auto apiToken = token(arguments, "--api-token-file", "KESTROVA_API_TOKEN");
    const auto downloadToken = token(arguments, "--download-token-file", "KESTROVA_DOWNLOAD_TOKEN");
    // Both tokens are read before anything runs, so a bad token file fails fast with exit 2
    // instead of midway through a sync.
    if (!apiToken || !downloadToken) {
        return usage_error("cannot read a token file");
    }
    request.apiToken = *apiToken;
    request.downloadToken = *downloadToken;

    RunOptions options;
    options.ignorePreviousIndex = rereadAll;
    // For a local manifest the default source is replaced by one that ignores the HTTP client and
    // parses the file for the requested pack. An unreadable file becomes a code::io error.
    if (!remoteManifest) {
        options.manifestSource = [](HttpClient&, const SyncRequest& wanted) -> AssetResult<Manifest> {
            const auto document = read_text_file(wanted.manifestUrl);
            if (!document) {
                return kestrova::fail(make_error(code::io, "cannot read " + wanted.manifestUrl));
            }
            return parse_manifest(*document, wanted.pack);
        };
    }

    // The flag is handed to the interrupt handler, and run_sync reads it through a reference.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    kestrova::platform::cancel_on_interrupt(cancel);
    std::mutex outputMutex;
    // The mutex serialises writers so each JSON line is written whole. The flush makes each line
    // visible at once to a process reading the pipe.
    const ProgressSink emit = [&outputMutex](const AssetProgress& event) {
        const std::string line = progress_json(event).dump() + "\n";
        std::lock_guard lock(outputMutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    const auto outcome = run_sync(AssetsContext::from_environment(), request, emit, *cancel, options);
    // Held while the result or error is written, so no progress line from another writer can land
    // in the middle of it.
    std::lock_guard lock(outputMutex);
    if (!outcome) {
        std::cerr << outcome.error().text() << '\n';
        // A cancellation gives exit 3; every other failure gives 1.
        return outcome.error().code == code::cancelled ? kExitCancelled : kExitFailed;
    }
    std::cout << sync_result_json(*outcome).dump() << std::endl;
    return kExitOk;
}

// Both --server and --pack are required, while --game-dir is optional. Errors are printed as-is to
// stderr with exit 1.
int installed(const Arguments& arguments) {
    const auto server = option(arguments, "--server");
    const auto pack = option(arguments, "--pack");
    if (!server || !pack) {
        return usage_error("installed-version needs --server and --pack");
    }
    const auto version = installed_version_json(AssetsContext::from_environment(), *server, *pack,
                                                option(arguments, "--game-dir"));
    if (!version) {
        std::cerr << version.error() << '\n';
        return kExitFailed;
    }
    std::cout << version->dump() << std::endl;
    return kExitOk;
}

// Accepts zero or one folder and always exits 0 once the JSON is printed.
int game_dir(const Arguments& arguments) {
    if (arguments.positional.size() > 1) {
        return usage_error("game-dir takes at most one folder");
    }
    const std::optional<std::string> custom =
        arguments.positional.empty() ? std::nullopt : std::optional<std::string>(arguments.positional.front());
    std::cout << game_dir_json(AssetsContext::from_environment(), custom).dump() << std::endl;
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    // Called before anything is printed, so all later output uses the plain console setup.
    kestrova::platform::use_plain_output();
    std::string problem;
    const auto arguments = parse_arguments(kestrova::platform::utf8_arguments(argc, argv), problem);
    if (!arguments) {
        return usage_error(problem);
    }
    const std::string& command = arguments->command;
    // A bare invocation shows help but exits with the usage status, because nothing was asked.
    if (command == "help" || command.empty()) {
        std::cout << kHelp;
        return command.empty() ? kExitUsage : kExitOk;
    }
    if (command == "version") {
        std::cout << "kestrova-sync " << KESTROVA_VERSION << std::endl;
        return kExitOk;
    }
    if (command == "check") {
        return run_pack(*arguments, /*dryRun=*/true, /*rereadAll=*/false);
    }
    if (command == "verify") {
        return run_pack(*arguments, /*dryRun=*/true, /*rereadAll=*/true);
    }
    if (command == "sync") {
        return run_pack(*arguments, /*dryRun=*/false, /*rereadAll=*/false);
    }
    if (command == "installed-version") {
        return installed(*arguments);
    }
    if (command == "game-dir") {
        return game_dir(*arguments);
    }
    // Any other first word, including a misspelt command, lands here.
    return usage_error("unknown command " + command);
}
