#include "lib/application.hpp"

#include "config/app_config.hpp"
#include "config/app_icon.hpp"
#include "config/embedded_files.hpp"
#include "common/atomic_file.hpp"
#include "lib/deep_links.hpp"
#include "lib/launcher_core.hpp"
#include "lib/window_state.hpp"
#include "lib/windows/confirm_dialog.hpp"
#include "lib/windows/main_window.hpp"
#include "lib/windows/webview2_host.hpp"
#include "lib/windows/webview2_view.hpp"
#include "lib/windows/window_thread_tasks.hpp"
#include "platform/autostart.hpp"
#include "platform/console.hpp"
#include "platform/instance_channel.hpp"
#include "platform/known_folders.hpp"
#include "platform/url_scheme_registration.hpp"
#include "platform/windows/balloon_notifier.hpp"
#include "platform/windows/credential_vault.hpp"
#include "platform/windows/notify_icon_tray.hpp"
#include "platform/windows/nsis_installer.hpp"
#include "platform/windows/shell_url_opener.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace kestrova {
namespace {

constexpr const char* start_failure = "erreur au lancement de Kestrova Launcher";

void tell(const std::string& text, UINT icon) {
    MessageBoxW(nullptr, windows::widen(text).c_str(), windows::widen(config::product_name).c_str(),
                MB_OK | icon | MB_SETFOREGROUND);
}

// A failed start says why and ends at once: nothing is saved. A windowed
// program has no console: the player gets a message box.
[[noreturn]] void fail_start(const std::string& description) {
    std::fprintf(stderr, "%s: %s\n", start_failure, description.c_str());
    std::fflush(stderr);
    tell(std::string(start_failure) + " : " + description, MB_ICONERROR);
    std::_Exit(1);
}

std::string executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return windows::narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

// The tray reads the icon from a file, as on every system.
Result<std::string, std::string> install_icon(const std::filesystem::path& data_folder) {
    const auto folder = data_folder / "icons";
    const auto png = config::app_icon_png();
    auto written = write_file_atomically(folder / (std::string(config::identifier) + ".png"),
                                         std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (!written) {
        return fail(written.error());
    }
    return folder.string();
}

class Application {
  public:
    explicit Application(config::AppConfig config) : config_(std::move(config)) {}

    int run(std::vector<std::string> args) {
        auto tasks = WindowThreadTasks::create();
        if (!tasks) {
            fail_start(tasks.error());
        }
        tasks_ = std::move(tasks).value();

        platform::ForwardedLaunch launch;
        std::error_code ec;
        launch.working_directory = std::filesystem::current_path(ec).string();
        launch.arguments.push_back(self_path_);
        launch.arguments.insert(launch.arguments.end(), args.begin(), args.end());
        // Later launches arrive on the channel's thread: the window thread takes them.
        auto claimed = platform::InstanceChannel::claim_or_forward(
            config::identifier, launch, [this](const platform::ForwardedLaunch& forwarded) {
                tasks_->post([this, arguments = forwarded.arguments] { on_launch(arguments); });
                return 0;
            });
        if (!claimed) {
            fail_start(claimed.error());
        }
        if (!*claimed) {
            return 0; // handed over to the running instance
        }
        instance_ = std::move(claimed).value();

        start(args);
        MSG message;
        BOOL got;
        while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The window was closed for good.
        end_process(got == -1 ? 1 : static_cast<int>(message.wParam));
    }

  private:
    // A launch handed over by a later process, on the window thread.
    void on_launch(const std::vector<std::string>& argv) {
        if (!window_) {
            return;
        }
        std::vector<std::string> args(argv.begin() + std::min<std::size_t>(argv.size(), 1), argv.end());
        if (auto url = deep_link_from_arguments(args)) {
            core_->operations().deliver_deep_link(*url);
        }
        window_->show();
    }

    void start(const std::vector<std::string>& args) {
        const bool automation =
            config_.automation_allowed && std::find(args.begin(), args.end(), "--automation") != args.end();
        auto data_folder = platform::app_folder(platform::KnownFolder::LocalData);
        if (!data_folder) {
            fail_start("the local application data folder is unknown");
        }
        auto window = MainWindow::create(config_);
        if (!window) {
            fail_start(window.error());
        }
        window_ = std::move(window).value();
        auto key = bridge::draw_bridge_key();
        if (!key) {
            fail_start(key.error());
        }
        host_ = std::make_unique<WebView2Host>(WebView2HostOptions{
            config_, config::embedded_interface(), *key, page_,
            [this](std::function<void()> task) { tasks_->post(std::move(task)); }});
        core_ = std::make_unique<LauncherCore>(
            LauncherServices{config_, opener_, vault_, &notifier_, &autostart_, &installer_,
                             ShellOperations::Hooks{
                                 // Also called by the update worker once the installer runs.
                                 [this](int code) { tasks_->post([this, code] { end_process(code); }); },
                                 [this] { restart(); }, [this] { save_window_state(); }}},
            std::move(key).value(), host_->sink(), *window_);
        host_->set_call_handler([this](std::string_view message, bool from_interface, bridge::Responder respond) {
            core_->handle_call(message, from_interface, std::move(respond));
        });
        host_->set_link_opener([this](const std::string& url) { core_->open_link(url); });
        // While the interface listens for close requests, it decides what closing means.
        window_->set_close_interceptor([this] { return core_->offer_close(); });
        window_->set_destroyed_handler([] { PostQuitMessage(0); });

        WebView2ViewOptions view_options;
        view_options.data_folder = *data_folder / "WebView2";
        view_options.start_url = config_.start_url;
        view_options.background = window_->background_colour();
        view_options.developer_tools = automation;
        view_options.dialogs.alert = [this](const std::string& text) { tell_in_window(text); };
        view_options.dialogs.confirm = [this](const std::string& text) {
            return windows::ask_to_confirm(window_->handle(), config::product_name, text);
        };
        view_options.post_to_window = [this](std::function<void()> task) { tasks_->post(std::move(task)); };
        view_ = std::make_unique<WebView2View>(window_->handle(), *host_, std::move(view_options));
        page_.view = view_.get();
        window_->set_content(view_.get());
        // The runtime starts and the interface loads while the setup below runs.
        view_->start([this](Result<void, std::string> ready) {
            if (!ready) {
                abandon_start(ready.error());
            }
        });

        if (auto url = deep_link_from_arguments(args)) {
            core_->operations().set_current_deep_link(*url);
        }
        // Where the player left the window, then the fit to this screen.
        if (auto file = window_state_path()) {
            if (auto position = load_window_position(*file, config_.window.label)) {
                window_->move_to(*position);
            }
        }
        if (auto registered = platform::register_url_scheme(config::url_scheme, self_path_); !registered) {
            fail_start(registered.error());
        }
        auto icons = install_icon(*data_folder);
        if (!icons) {
            fail_start(icons.error());
        }
        auto tray = platform::NotifyIconTray::create(
            *icons, config::identifier, {[this] { window_->show(); }, [this] { end_process(0); }});
        if (!tray) {
            fail_start(tray.error());
        }
        tray_ = std::move(tray).value();
        notifier_.use(tray_.get());
        if (auto fitted = window_->fit_to_work_area(); !fitted) {
            fail_start(fitted.error());
        }
        // Started at logon: straight to the tray, without flashing the window.
        if (!has_autostart_flag(args)) {
            window_->present_at_start();
        }
    }

    // No interface to show: the window goes (a launch handed over meanwhile
    // must not bring an empty one up), the player is told why, the process ends.
    [[noreturn]] void abandon_start(const std::string& why) {
        window_->set_destroyed_handler(nullptr);
        window_->destroy();
        if (why == missing_runtime_text) {
            tell(missing_runtime_text, MB_ICONWARNING);
            std::_Exit(1);
        }
        fail_start(why);
    }

    void tell_in_window(const std::string& text) {
        MessageBoxW(window_->handle(), windows::widen(text).c_str(), windows::widen(config::product_name).c_str(),
                    MB_OK | MB_ICONINFORMATION);
    }

    void save_window_state() {
        if (window_) {
            auto file = window_state_path();
            if (auto position = window_->last_position(); position && file) {
                (void)save_window_position(*file, config_.window.label, *position);
            }
        }
    }

    // A normal end: the window position is written, then the process ends at
    // once, also while a download runs on a worker.
    [[noreturn]] void end_process(int code) {
        save_window_state();
        tray_.reset(); // its icon would stay in the notification area until hovered
        std::fflush(nullptr);
        std::_Exit(code);
    }

    // The same program again, once this one no longer holds the instance.
    [[noreturn]] void restart() {
        save_window_state();
        instance_.reset();
        std::wstring program = windows::widen(self_path_);
        std::wstring command_line = L"\"" + program + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            std::_Exit(0);
        }
        std::_Exit(1);
    }

    // The page's end of the bridge, once the view exists.
    struct PageRelay final : PagePort {
        WebView2View* view = nullptr;
        void post_json(const std::string& json) override {
            if (view != nullptr) {
                view->post_json(json);
            }
        }
    };

    config::AppConfig config_;
    const std::string self_path_ = executable_path();
    platform::ShellUrlOpener opener_;
    platform::CredentialVault vault_;
    platform::NsisInstaller installer_;
    platform::Autostart autostart_{self_path_};
    // Declared before the tray: it shows its balloons from the tray's icon.
    platform::BalloonNotifier notifier_;
    std::unique_ptr<WindowThreadTasks> tasks_;
    std::unique_ptr<platform::InstanceChannel> instance_;
    PageRelay page_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<WebView2Host> host_;
    std::unique_ptr<LauncherCore> core_;
    std::unique_ptr<WebView2View> view_;
    std::unique_ptr<platform::NotifyIconTray> tray_;
};

} // namespace

int run(int argc, char** argv) {
    // Before any window: the taskbar groups the window, the tray's balloons and
    // the Start-menu shortcut under this identity.
    SetCurrentProcessExplicitAppUserModelID(windows::widen(config::identifier).c_str());
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        fail_start("COM cannot be started");
    }
    auto args = platform::utf8_arguments(argc, argv);
    Application application(config::build_app_config());
    return application.run(std::move(args));
}

} // namespace kestrova
