#include "platform/linux/dpkg_installer.hpp"

#include <glib.h>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace kestrova::platform {
namespace {

constexpr const char* package_name = "kestrova-launcher";
constexpr const char* architecture = "amd64";

struct Run {
    int status = -1;
    std::string output;
    std::string errors;
};

// A fixed PATH: dpkg's maintainer tools live in the sbin folders.
Result<Run, std::string> run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    char path[] = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    char frontend[] = "DEBIAN_FRONTEND=noninteractive";
    char* env[] = {path, frontend, nullptr};
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint wait_status = 0;
    GError* error = nullptr;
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
    std::string out = version.substr(0, version.find('+'));
    if (auto dash = out.find('-'); dash != std::string::npos) {
        out[dash] = '~';
    }
    return out;
}

} // namespace

Result<void, std::string> DpkgInstaller::install(const std::filesystem::path& artefact, const std::string& version) {
    // The package must be the launcher's, for this machine, in the version the signature names.
    auto fields = run({"dpkg-deb", "--field", artefact.string(), "Package", "Version", "Architecture"});
    if (!fields) {
        return fail("installation impossible : " + fields.error());
    }
    if (fields->status != 0) {
        return fail("paquet de mise à jour illisible : " + last_lines(fields->errors));
    }
    std::map<std::string, std::string> control;
    std::istringstream lines(fields->output);
    for (std::string line; std::getline(lines, line);) {
        if (auto colon = line.find(": "); colon != std::string::npos) {
            control[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    const std::string expected = debian_version(version);
    if (control["Package"] != package_name || control["Architecture"] != architecture ||
        control["Version"] != expected) {
        return fail("paquet de mise à jour refusé : " + control["Package"] + " " + control["Version"] + " " +
                    control["Architecture"] + " au lieu de " + package_name + " " + expected + " " + architecture);
    }

    std::vector<std::string> command{"dpkg", "--install", artefact.string()};
    if (geteuid() != 0) {
        gchar* pkexec = g_find_program_in_path("pkexec");
        if (pkexec == nullptr) {
            return fail(std::string("installation impossible : les droits d'administration sont nécessaires et "
                                    "pkexec (polkit) est absent"));
        }
        command.insert(command.begin(), pkexec);
        g_free(pkexec);
    }
    auto installed = run(command);
    if (!installed) {
        return fail("installation impossible : " + installed.error());
    }
    if (installed->status != 0) {
        return fail("l'installation a échoué : " + last_lines(installed->errors + installed->output));
    }
    return {};
}

} // namespace kestrova::platform
