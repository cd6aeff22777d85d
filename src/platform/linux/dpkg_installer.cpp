/*
 * Updates the launcher's Debian package through dpkg. DpkgInstaller reads the installed version
 * with dpkg-query, compares versions with dpkg --compare-versions, and installs a verified release
 * either by handing an open package descriptor to a root callback or, without root, by running the
 * installed launcher's helper mode through pkexec with the package on its standard input.
 * install_package_as_root is that root side: it checks the package's control fields, refuses
 * anything not strictly newer than what is installed, runs dpkg, then reads the installed version
 * again to confirm it changed. Every child gets a fixed PATH and little else of the environment.
 */
#include "platform/linux/dpkg_installer.hpp"

#include <gio/gio.h>
#include <glib.h>
#include <map>
#include <sstream>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kestrova::platform {
namespace {

constexpr const char* package_name = "kestrova-launcher";
constexpr const char* architecture = "amd64";

struct Run {
    // Set to 0 on success and 1 on any other wait status, not the child's real exit code.
    int status = -1;
    std::string output;
    std::string errors;
};

// A fixed PATH: dpkg's maintainer tools live in the sbin folders.
Result<Run, std::string> run(const std::vector<std::string>& argv) {
    // g_spawn_sync takes mutable char* arguments; the strings stay owned by `argv` for the whole
    // call.
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    char path[] = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    char frontend[] = "DEBIAN_FRONTEND=noninteractive";
    // The child gets only these two variables; G_SPAWN_SEARCH_PATH_FROM_ENVP looks the program up
    // in this PATH, not the caller's.
    char* env[] = {path, frontend, nullptr};
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint wait_status = 0;
    GError* error = nullptr;
    // Failing here means the program could not be started at all; one that runs and fails comes
    // back as a Run with status 1.
    if (!g_spawn_sync(nullptr, args.data(), env, G_SPAWN_SEARCH_PATH_FROM_ENVP, nullptr, nullptr, &out, &err,
                      &wait_status, &error)) {
        std::string message = error->message;
        g_clear_error(&error);
        return fail(argv.front() + " : " + message);
    }
    Run result;
    result.output = out != nullptr ? out : "";
    result.errors = err != nullptr ? err : "";
    g_free(out);
    g_free(err);
    result.status = g_spawn_check_wait_status(wait_status, nullptr) ? 0 : 1;
    return result;
}

// Keeps the last 600 characters of a tool's messages after trailing newlines and spaces are cut,
// so a 1000-character log yields its characters 400 to 999.
std::string last_lines(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' ')) {
        trimmed.pop_back();
    }
    auto start = trimmed.size() > 600 ? trimmed.size() - 600 : 0;
    return trimmed.substr(start);
}

// A semantic version as Debian orders it: a pre-release sorts before its release with "~".
std::string debian_version(const std::string& version) {
    // Build metadata after '+' is dropped and only the first '-' becomes '~': "1.4.0-beta.2+abc"
    // gives "1.4.0~beta.2", which dpkg sorts before "1.4.0".
    std::string out = version.substr(0, version.find('+'));
    if (auto dash = out.find('-'); dash != std::string::npos) {
        out[dash] = '~';
    }
    return out;
}

Result<std::optional<std::string>, std::string> query_installed_version() {
    // The format prints the status word then the version, as "installed 1.3.0", from which the
    // version after the prefix is returned; a package left with only its configuration files
    // prints another status word.
    auto query = run({"dpkg-query", "--show", "--showformat=${db:Status-Status} ${Version}", package_name});
    if (!query) {
        return fail("version installée illisible : " + query.error());
    }
    // Unknown to dpkg, or removed with only its configuration left: not installed.
    constexpr std::string_view installed = "installed ";
    if (query->status != 0 || !query->output.starts_with(installed)) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(query->output.substr(installed.size()));
}

Result<bool, std::string> dpkg_newer(const std::string& version, const std::string& installed) {
    // Only `version` is put in Debian form; `installed` comes from dpkg already. Exit status 0
    // means strictly greater, so an equal version is not newer.
    auto compared = run({"dpkg", "--compare-versions", debian_version(version), "gt", installed});
    if (!compared) {
        return fail("comparaison de versions impossible : " + compared.error());
    }
    return compared->status == 0;
}

// Runs the installed launcher's helper mode as root through pkexec, the package on its standard input.
Result<void, std::string> run_helper(const DpkgInstaller::Privileges& privileges, const VerifiedRelease& release) {
    // The launcher below takes ownership of this descriptor as the child's standard input, so it
    // is not closed here.
    const int package = ::open(release.artefact.c_str(), O_RDONLY | O_CLOEXEC);
    if (package < 0) {
        return fail(std::string("installation impossible : paquet vérifié illisible"));
    }
    gchar* signature = g_base64_encode(reinterpret_cast<const guchar*>(release.signature.data()),
                                       release.signature.size());
    const std::vector<std::string> argv{privileges.pkexec, privileges.helper, install_update_flag, release.version,
                                        release.file_name, signature};
    g_free(signature);
    std::vector<const char*> args;
    for (const auto& a : argv) {
        args.push_back(a.c_str());
    }
    args.push_back(nullptr);
    GSubprocessLauncher* launcher =
        g_subprocess_launcher_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                                G_SUBPROCESS_FLAGS_STDERR_PIPE));
    // Same fixed PATH as the other children, and nothing else of the caller's environment.
    const char* environment[] = {"PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", nullptr};
    g_subprocess_launcher_set_environ(launcher, const_cast<gchar**>(environment));
    g_subprocess_launcher_take_stdin_fd(launcher, package);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
    g_object_unref(launcher);
    if (process == nullptr) {
        std::string message = error->message;
        g_clear_error(&error);
        return fail("installation impossible : les droits d'administration sont nécessaires (" + message + ")");
    }
    gchar* out = nullptr;
    gchar* err = nullptr;
    // Waits for the helper to end while draining both pipes, so a helper writing a lot cannot
    // stall on a full pipe.
    const bool communicated = g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, &err, &error);
    std::string errors = err != nullptr ? err : "";
    std::string output = out != nullptr ? out : "";
    g_free(out);
    g_free(err);
    if (!communicated) {
        std::string message = error->message;
        g_clear_error(&error);
        g_object_unref(process);
        return fail("installation impossible : " + message);
    }
    const bool succeeded = g_subprocess_get_successful(process);
    g_object_unref(process);
    if (!succeeded) {
        return fail("l'installation a échoué : " + last_lines(errors + output));
    }
    return {};
}

} // namespace

DpkgInstaller::DpkgInstaller(RootInstall as_root, Privileges privileges)
    : as_root_(std::move(as_root)), privileges_(std::move(privileges)) {}

Result<std::optional<std::string>, std::string> DpkgInstaller::installed_version() {
    return query_installed_version();
}

Result<bool, std::string> DpkgInstaller::is_newer(const std::string& version, const std::string& installed) {
    return dpkg_newer(version, installed);
}

Result<AfterInstall, std::string> DpkgInstaller::install(const VerifiedRelease& release) {
    Result<void, std::string> installed;
    // Without root, elevation goes through pkexec; a process that already is root hands an open
    // descriptor to `as_root_`, and that descriptor is closed as soon as the callback returns.
    if (!privileges_.root) {
        installed = run_helper(privileges_, release);
    } else {
        const int package = ::open(release.artefact.c_str(), O_RDONLY | O_CLOEXEC);
        if (package < 0) {
            return fail(std::string("installation impossible : paquet vérifié illisible"));
        }
        installed = as_root_(package, release);
        ::close(package);
    }
    if (!installed) {
        return fail(installed.error());
    }
    // Every successful install, by either path, asks for a restart.
    return AfterInstall::Restart;
}

Result<void, std::string> install_package_as_root(const std::filesystem::path& package, const std::string& version) {
    // The package must be the launcher's, for this machine, in the version the signature names.
    auto fields = run({"dpkg-deb", "--field", package.string(), "Package", "Version", "Architecture"});
    // `dpkg-deb --field` prints one "Name: value" line per requested field.
    if (!fields) {
        return fail("installation impossible : " + fields.error());
    }
    if (fields->status != 0) {
        return fail("paquet de mise à jour illisible : " + last_lines(fields->errors));
    }
    // Lines without ": " are skipped; a missing field reads as an empty string through operator[],
    // which then fails the comparison below.
    std::map<std::string, std::string> control;
    std::istringstream lines(fields->output);
    for (std::string line; std::getline(lines, line);) {
        if (auto colon = line.find(": "); colon != std::string::npos) {
            control[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    // The signed version in Debian form, so a signature for "2.0.0-rc.1" needs a package Version
    // of "2.0.0~rc.1".
    const std::string expected = debian_version(version);
    if (control["Package"] != package_name || control["Architecture"] != architecture ||
        control["Version"] != expected) {
        return fail("paquet de mise à jour refusé : " + control["Package"] + " " + control["Version"] + " " +
                    control["Architecture"] + " au lieu de " + package_name + " " + expected + " " + architecture);
    }

    // Never over a newer installed version (a launcher left running at an old
    // version must not take the system back): checked here, and dpkg is told too.
    auto before = query_installed_version();
    if (!before) {
        return fail(before.error());
    }
    // Only a strictly newer version passes, so reinstalling the installed version is refused too;
    // with nothing installed the check is skipped.
    if (*before) {
        auto newer = dpkg_newer(version, **before);
        if (!newer) {
            return fail(newer.error());
        }
        if (!*newer) {
            return fail("version " + version + " refusée : la version installée " + **before +
                        " n'est pas plus ancienne");
        }
    }
    auto installed = run({"dpkg", "--refuse-downgrade", "--install", package.string()});
    if (!installed) {
        return fail("installation impossible : " + installed.error());
    }
    // A nonzero status reports dpkg's errors followed by its output, trimmed to the last 600
    // characters.
    if (installed->status != 0) {
        return fail("l'installation a échoué : " + last_lines(installed->errors + installed->output));
    }
    // dpkg skips a refused downgrade and still answers success.
    auto after = query_installed_version();
    if (!after) {
        return fail(after.error());
    }
    // An empty optional also differs from `expected`, and is then reported as "aucune".
    if (*after != expected) {
        return fail("l'installation a échoué : version installée " + after->value_or("aucune") + " au lieu de " +
                    expected + " " + last_lines(installed->errors));
    }
    return {};
}

} // namespace kestrova::platform
