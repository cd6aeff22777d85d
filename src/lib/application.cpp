#include "lib/application.hpp"

#include "config/app_config.hpp"
#include "config/embedded_files.hpp"
#include "lib/deep_links.hpp"
#include "lib/launcher.hpp"
#include "lib/update_helper.hpp"
#include "config/app_icon.hpp"
#include "lib/window_state.hpp"
#include "platform/autostart.hpp"
#include "platform/instance_channel.hpp"
#include "platform/linux/dpkg_installer.hpp"
#include "platform/linux/libnotify_notifier.hpp"
#include "platform/tray.hpp"
#include "platform/linux/gio_url_opener.hpp"
#include "platform/linux/secret_vault.hpp"
#include "platform/linux/web_engine_environment.hpp"
#include "platform/url_scheme_registration.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtk/gtk.h>
#include <pthread.h>
#include <string_view>
#include <unistd.h>

namespace kestrova {
namespace {

constexpr const char* start_failure = "erreur au lancement de Kestrova Launcher";

// A failed start says why and ends at once: nothing is saved.
[[noreturn]] void fail_start(const std::string& description) {
    std::fprintf(stderr, "%s: %s\n", start_failure, description.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// The configuration is built on a thread with a large stack, as the start
// sequence has always done.
Result<config::AppConfig, std::string> build_config_on_large_stack() {
    struct Job {
        config::AppConfig config;
    } job;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024);
    pthread_t thread{};
    int created = pthread_create(
        &thread, &attributes,
        [](void* data) -> void* {
            static_cast<Job*>(data)->config = config::build_app_config();
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        return fail(std::string("unable to create thread with 8MiB stack"));
    }
    pthread_join(thread, nullptr);
    return std::move(job.config);
}

// WebKit opens an inspector on a TCP port, without any authentication, when
// one of these is set as its first web context starts: anyone on the machine
// could then drive the page and its bridge. Only a test build started for
// automation keeps them, as WebDriver reaches the window through them.
void clear_remote_inspector_environment(const config::AppConfig& config, int argc, char** argv) {
    const bool automation = config.automation_allowed &&
                            std::any_of(argv + std::min(argc, 1), argv + argc,
                                        [](const char* a) { return std::string_view(a) == "--automation"; });
    if (automation) {
        return;
    }
    for (const char* name : {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"}) {
        unsetenv(name);
    }
}

std::string executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string app_folder(const char* base) { return (std::filesystem::path(base) / config::identifier).string(); }

// The application icon: the default window icon, and a file for the tray host.
Result<std::string, std::string> install_icon(const std::string& data_folder) {
    auto png = config::app_icon_png();
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader != nullptr && gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        gtk_window_set_default_icon(gdk_pixbuf_loader_get_pixbuf(loader));
    }
    if (loader != nullptr) {
        g_object_unref(loader);
    }
    const auto folder = std::filesystem::path(data_folder) / "icons";
    const auto file = folder / (std::string(config::identifier) + ".png");
    GError* error = nullptr;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !g_file_set_contents(file.c_str(), reinterpret_cast<const gchar*>(png.data()),
                                   static_cast<gssize>(png.size()), &error)) {
        std::string message = error != nullptr ? error->message : folder.string() + ": " + ec.message();
        g_clear_error(&error);
        return fail(message);
    }
    return folder.string();
}

std::vector<std::string> arguments_after_program(const std::vector<std::string>& argv) {
    return argv.empty() ? argv : std::vector<std::string>(argv.begin() + 1, argv.end());
}

class Application {
  public:
    explicit Application(config::AppConfig config) : config_(std::move(config)) {}

    int run(int argc, char** argv) {
        app_ = gtk_application_new(config::identifier, G_APPLICATION_HANDLES_COMMAND_LINE);
        g_signal_connect(app_, "command-line", G_CALLBACK(+[](GApplication*, GApplicationCommandLine* line,
                                                                   gpointer self) -> int {
                             gchar** raw = g_application_command_line_get_arguments(line, nullptr);
                             std::vector<std::string> arguments;
                             for (gchar** a = raw; a != nullptr && *a != nullptr; ++a) {
                                 arguments.emplace_back(*a);
                             }
                             g_strfreev(raw);
                             return static_cast<Application*>(self)->on_launch(arguments);
                         }),
                         this);

        GError* error = nullptr;
        if (!g_application_register(G_APPLICATION(app_), nullptr, &error)) {
            std::string message = error->message;
            g_clear_error(&error);
            fail_start(message);
        }
        if (g_application_get_dbus_connection(G_APPLICATION(app_)) == nullptr) {
            // No session bus: every process would believe it is the first.
            claim_without_bus(argc, argv);
        }
        int status = g_application_run(G_APPLICATION(app_), argc, argv);
        // The last window was closed.
        end_process(status);
    }

  private:
    void claim_without_bus(int argc, char** argv) {
        platform::ForwardedLaunch launch;
        std::error_code ec;
        launch.working_directory = std::filesystem::current_path(ec).string();
        for (int i = 0; i < argc; ++i) {
            launch.arguments.emplace_back(argv[i]);
        }
        auto claimed = platform::InstanceChannel::claim_or_forward(
            config::identifier, launch,
            [this](const platform::ForwardedLaunch& forwarded) { return on_launch(forwarded.arguments); });
        if (!claimed) {
            fail_start(claimed.error());
        }
        if (!*claimed) {
            std::exit(0); // handed over to the running instance
        }
        instance_ = std::move(claimed).value();
    }

    // Every launch, this process's own included, arrives here on the main thread.
    int on_launch(const std::vector<std::string>& argv) {
        auto args = arguments_after_program(argv);
        if (!launcher_) {
            start(args);
            return 0;
        }
        if (auto url = deep_link_from_arguments(args)) {
            launcher_->operations().deliver_deep_link(*url);
        }
        launcher_->window().show();
        return 0;
    }

    void start(const std::vector<std::string>& args) {
        const bool automation =
            config_.automation_allowed && std::find(args.begin(), args.end(), "--automation") != args.end();
        const std::string data_folder = app_folder(g_get_user_data_dir());
        LauncherParts parts{config_,
                            config::embedded_interface(),
                            opener_,
                            vault_,
                            &notifier_,
                            &autostart_,
                            data_folder + "/webview",
                            app_folder(g_get_user_cache_dir()) + "/webview",
                            app_,
                            automation,
                            ShellOperations::Hooks{[this](int code) { end_process(code); },
                                                   [this] { restart(); },
                                                   [this] { save_window_state(); }},
                            {},
                            &installer_};
        auto launcher = Launcher::create(parts);
        if (!launcher) {
            fail_start(launcher.error());
        }
        launcher_ = std::move(launcher).value();
        // The web process starts and the interface loads while the setup below
        // runs: the page's first paint does not wait for the tray or the scheme.
        launcher_->host().load_start_page();
        // A test build driven by WebDriver gets its flag besides the link the system would pass.
        auto link_args = args;
        if (automation) {
            std::erase(link_args, std::string("--automation"));
        }
        if (auto url = deep_link_from_arguments(link_args)) {
            launcher_->operations().set_current_deep_link(*url);
        }

        if (auto file = window_state_path()) {
            if (auto position = load_window_position(*file, config_.window.label)) {
                launcher_->window().move_to(*position);
            }
        }

        // Setup: scheme registration, tray, fit to the screen, hidden start.
        if (auto registered = platform::register_url_scheme(config::url_scheme, self_path_); !registered) {
            fail_start(registered.error());
        }
        auto icons = install_icon(data_folder);
        if (!icons) {
            fail_start(icons.error());
        }
        auto tray = platform::Tray::create(*icons, config::identifier,
                                           {[this] { launcher_->window().show(); }, [this] { end_process(0); }});
        if (!tray) {
            fail_start(tray.error());
        }
        tray_ = std::move(tray).value();
        if (auto fitted = launcher_->window().fit_to_work_area(); !fitted) {
            fail_start(fitted.error());
        }
        // Started at logon: straight to the tray, without flashing the window.
        if (!has_autostart_flag(args)) {
            launcher_->window().present_at_start();
        }
    }

    void save_window_state() {
        if (launcher_) {
            auto file = window_state_path();
            if (auto position = launcher_->window().last_position(); position && file) {
                (void)save_window_position(*file, config_.window.label, *position);
            }
        }
    }

    // A normal end: the window position is written, then the process ends at
    // once, also while a download runs on a worker.
    [[noreturn]] void end_process(int code) {
        save_window_state();
        std::fflush(nullptr);
        std::_Exit(code);
    }

    [[noreturn]] void restart() {
        save_window_state();
        instance_.reset(); // let the new process claim the instance
        // The path this process started from: after an update it names the
        // newly installed executable, while /proc/self/exe names the replaced one.
        execl(self_path_.c_str(), self_path_.c_str(), static_cast<char*>(nullptr));
        std::_Exit(1);
    }

    config::AppConfig config_;
    const std::string self_path_ = executable_path();
    GtkApplication* app_ = nullptr;
    platform::GioUrlOpener opener_;
    platform::SecretVault vault_;
    platform::LibnotifyNotifier notifier_;
    platform::DpkgInstaller installer_{[this](int package, const platform::VerifiedRelease& release) {
        return install_update_as_root(package, release, config_.update.public_key);
    }};
    platform::Autostart autostart_{self_path_};
    std::unique_ptr<platform::Tray> tray_;
    std::unique_ptr<platform::InstanceChannel> instance_;
    std::unique_ptr<Launcher> launcher_;
};

} // namespace

int run(int argc, char** argv) {
    // The privileged part of an update, run by pkexec: no window, no web engine.
    if (argc >= 2 && std::string_view(argv[1]) == platform::install_update_flag) {
        return run_update_helper(argc, argv, build_settings::update_public_key);
    }
    // First, while this is the only thread.
    platform::set_web_engine_environment();
    auto config = build_config_on_large_stack();
    if (!config) {
        fail_start(config.error());
    }
    // Still one thread here: changing the environment is safe.
    clear_remote_inspector_environment(*config, argc, argv);
    Application application(std::move(config).value());
    return application.run(argc, argv);
}

} // namespace kestrova
