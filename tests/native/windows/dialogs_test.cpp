// The system dialogs the window owns (file picker, confirm), shown for real and
// answered by a second thread the way a player would: the dialog is found as a
// visible window with a known title, then answered with WM_COMMAND.
#include "lib/shell_operations.hpp"
#include "lib/windows/confirm_dialog.hpp"
#include "lib/windows/main_window.hpp"
#include "lib/windows/path_dialog.hpp"
#include "platform/url_opener.hpp"
#include "platform/windows/wide_text.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;

// Holds what the driver saw of the dialog, read on its own thread before it acts. The test reads
// it only after seen() joins that thread.
struct Seen {
    HWND dialog = nullptr;
    HWND owner = nullptr;
    bool owner_enabled = true;
    std::wstring text; // a message box's message
    // Set when the action did not close the dialog within ten seconds and the driver cancelled it.
    bool left_open = false;
};

// As a click on the dialog's button would.
void press(HWND dialog, int button) {
    // The message is posted rather than sent so the driver thread does not block on the dialog's
    // thread. lParam carries the button's own window, as a real click's notification does.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// Watches for the dialog titled `title` and acts on it from its own thread
// while the test's thread sits in the dialog's modal loop.
class DialogDriver {
  public:
    // The thread starts in the initializer list, so title_, act_ and seen_ must be declared before
    // thread_, as they are, or run() would read members not yet constructed.
    DialogDriver(std::wstring title, std::function<void(HWND)> act)
        : title_(std::move(title)), act_(std::move(act)), thread_([this] { run(); }) {}
    // Joining in the destructor keeps run() from outliving the members it uses.
    ~DialogDriver() { finish(); }

    // Joining first ensures that every field run() writes is final and visible to the caller.
    const Seen& seen() {
        finish();
        return seen_;
    }

  private:
    void finish() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void run() {
        // Polls every 20 ms until the dialog shows or 20 s pass, because the dialog appears only
        // after the test's thread, having built the driver, calls into the code that opens it.
        for (auto waited = 0ms; waited < 20s && seen_.dialog == nullptr; waited += 20ms) {
            std::this_thread::sleep_for(20ms);
            EnumWindows(
                [](HWND window, LPARAM self) -> BOOL {
                    auto* driver = reinterpret_cast<DialogDriver*>(self);
                    // Titles longer than 255 characters are cut short and would never match.
                    wchar_t title[256] = {};
                    GetWindowTextW(window, title, 256);
                    if (IsWindowVisible(window) && driver->title_ == title) {
                        driver->seen_.dialog = window;
                        // Returning FALSE stops the enumeration at the first visible match.
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
        }
        if (seen_.dialog == nullptr) {
            return; // the test fails on the answer it did not get
        }
        seen_.owner = GetWindow(seen_.dialog, GW_OWNER);
        // Read before acting, while the dialog is still open over its owner.
        seen_.owner_enabled = seen_.owner != nullptr && IsWindowEnabled(seen_.owner);
        // If the dialog has no such item, text stays empty because the buffer starts zeroed.
        wchar_t text[512] = {};
        GetDlgItemTextW(seen_.dialog, 0xFFFF, text, 512); // a message box's message
        seen_.text = text;
        act_(seen_.dialog);
        // A dialog the action did not close is cancelled, so the test fails on
        // its answer instead of waiting for ever.
        if (!closed_within(10s)) {
            seen_.left_open = true;
            press(seen_.dialog, IDCANCEL);
        }
    }

    // Treats a destroyed or hidden dialog as closed, checking every 20 ms up to the limit.
    bool closed_within(std::chrono::milliseconds limit) const {
        for (auto waited = 0ms; waited < limit; waited += 20ms) {
            if (!IsWindow(seen_.dialog) || !IsWindowVisible(seen_.dialog)) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::wstring title_;
    std::function<void(HWND)> act_;
    Seen seen_;
    std::thread thread_;
};

// The file-name field of the item dialog: its only visible edit box.
HWND file_name_field(HWND dialog) {
    // Stays null when no visible edit box exists yet, and the caller retries.
    HWND found = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) -> BOOL {
            wchar_t kind[32] = {};
            GetClassNameW(child, kind, 32);
            // Class names are compared without regard to case, and the first visible Edit child
            // found is used.
            if (_wcsicmp(kind, L"Edit") == 0 && IsWindowVisible(child)) {
                *reinterpret_cast<HWND*>(out) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::function<void(HWND)> cancel() {
    return [](HWND dialog) { press(dialog, IDCANCEL); };
}

// The path is captured by value because the action runs later, on the driver's thread.
std::function<void(HWND)> type_and_accept(std::filesystem::path path) {
    return [path = std::move(path)](HWND dialog) {
        HWND field = nullptr;
        // Retries up to 100 times, 20 ms apart, because the field may not exist yet when the
        // dialog first shows.
        for (int tries = 0; tries < 100 && field == nullptr; ++tries) {
            field = file_name_field(dialog);
            if (field == nullptr) {
                std::this_thread::sleep_for(20ms);
            }
        }
        if (field == nullptr) {
            return press(dialog, IDCANCEL); // answered as a cancel: the test then fails on it
        }
        // The temporary wstring lives until the end of this full expression, which outlasts the
        // synchronous SendMessageW, so the pointer stays valid.
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.wstring().c_str()));
        press(dialog, IDOK);
    };
}

// Read before and after a pick to show that the picker leaves the working directory as it was.
std::wstring current_directory() {
    wchar_t buffer[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

class DialogsTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite. The folder holds a subfolder and a file with non-ASCII names,
    // so paths must survive the trip from UTF-16 to UTF-8.
    static void SetUpTestSuite() {
        // As the application does at start.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        folder_ = std::filesystem::temp_directory_path() / L"kestrova-dialogs";
        // Clearing first removes anything left by an earlier run that stopped before teardown.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / L"Jeux \u00e9");
        std::ofstream(folder_ / L"notes \u00e9.txt") << "x";
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(folder_);
        CoUninitialize();
    }

    void SetUp() override {
        config::AppConfig config;
        config.window.width = 800;
        config.window.height = 600;
        auto created = MainWindow::create(config);
        ASSERT_TRUE(created) << created.error();
        window = std::move(created).value();
        window->present_at_start();
    }

    // The picker over the main window, through the window seam.
    PathChoice choose(const PathRequest& request) {
        // choose_path must call back before it returns, that is, once its modal loop has ended, or
        // the check below fails.
        std::optional<PathChoice> answer;
        window->choose_path(request, [&](PathChoice choice) { answer = std::move(choice); });
        EXPECT_TRUE(answer.has_value()) << "the picker answers once it is closed";
        return answer ? std::move(*answer) : PathChoice(fail(std::string("no answer")));
    }

    static inline std::filesystem::path folder_;
    std::unique_ptr<MainWindow> window;
};

TEST_F(DialogsTest, ACancelledPickerAnswersNothingAndWasModalOnTheWindowWithTheAskedTitle) {
    // The driver must start before choose, because choose blocks this thread until the dialog is
    // closed.
    DialogDriver driver(L"Dossier du jeu", cancel());
    PathChoice choice = choose({true, "Dossier du jeu"});
    ASSERT_TRUE(choice) << choice.error();
    EXPECT_EQ(*choice, std::nullopt);
    EXPECT_EQ(driver.seen().owner, window->handle());
    EXPECT_FALSE(driver.seen().owner_enabled) << "the window takes no input while the picker is open";
    // Once the picker has closed, the window accepts input again.
    EXPECT_TRUE(IsWindowEnabled(window->handle()));
}

TEST_F(DialogsTest, AnAcceptedFolderOrFileIsAnsweredAsItsUtf8PathWithoutMovingTheWorkingDirectory) {
    struct Case {
        bool folder;
        std::filesystem::path path;
        std::string expected;
    };
    const std::string root = windows::narrow(folder_.wstring());
    // The expected strings spell é as its UTF-8 bytes, joined to the narrowed temp folder with a
    // backslash.
    for (const Case& c : {Case{true, folder_ / L"Jeux \u00e9", root + "\\Jeux \xc3\xa9"},
                          Case{false, folder_ / L"notes \u00e9.txt", root + "\\notes \xc3\xa9.txt"}}) {
        SCOPED_TRACE(c.expected);
        const std::wstring directory = current_directory();
        // Each case needs a new driver, because a driver handles one dialog and then joins.
        DialogDriver driver(L"Choisir", type_and_accept(c.path));
        PathChoice choice = choose({c.folder, "Choisir"});
        ASSERT_TRUE(choice) << choice.error();
        EXPECT_EQ(*choice, std::optional<std::string>(c.expected));
        EXPECT_FALSE(driver.seen().left_open) << "the typed path must be accepted as it is";
        EXPECT_EQ(current_directory(), directory);
    }
}

TEST_F(DialogsTest, ASecondRequestWhileThePickerIsOpenIsRefusedAtOnce) {
    // A thread timer fires inside the picker's modal loop, on this thread.
    static MainWindow* target = nullptr;
    static std::optional<PathChoice> second;
    static std::atomic<bool> asked{false};
    target = window.get();
    second.reset();
    asked = false;
    // A timer without a window delivers WM_TIMER to this thread, where the first picker's modal
    // loop dispatches it, so the second request arrives while that picker is open.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        // Killed on its first firing so it fires only once.
        KillTimer(nullptr, id);
        target->choose_path({true, "Encore"}, [](PathChoice choice) { second = std::move(choice); });
        asked = true;
    });
    ASSERT_NE(timer, 0u);
    DialogDriver driver(L"Premier", [](HWND dialog) {
        // Waits up to 500 × 20 ms = 10 s for the timer's request before cancelling, so the first
        // picker stays open until the second request has been made.
        for (int tries = 0; tries < 500 && !asked; ++tries) {
            std::this_thread::sleep_for(20ms);
        }
        press(dialog, IDCANCEL);
    });
    PathChoice first = choose({true, "Premier"});
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, std::nullopt);
    ASSERT_TRUE(second.has_value());
    // second already holds a refusal when the first picker returns, so the refusal did not wait
    // for its own dialog.
    ASSERT_FALSE(*second);
    EXPECT_EQ(second->error(), "a file dialog is already open");
}

// Runs `work` on a thread of its own while this one keeps answering its
// window's messages (a dialog elsewhere may send some to it).
template <typename Work> void on_other_thread(Work work) {
    // Atomic because the worker writes it while this thread polls it.
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done = true;
    });
    // This thread keeps dispatching its own messages while it waits, so a dialog on the worker
    // that sends messages to windows owned here is not blocked. Each wait lasts up to 20 ms or
    // until input arrives.
    while (!done) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    thread.join();
}

TEST_F(DialogsTest, ThePickerWorksFromAThreadWithoutCOMAndRefusesAMultithreadedApartment) {
    PathChoice unowned = fail(std::string("not run"));
    on_other_thread([&] {
        DialogDriver driver(L"Sans COM", cancel());
        // The worker never initialised COM, and with a null owner the picker must still open and
        // answer.
        unowned = windows::pick_path(nullptr, {true, "Sans COM"});
    });
    ASSERT_TRUE(unowned) << unowned.error();
    EXPECT_EQ(*unowned, std::nullopt);

    // Starts as a success, so the ASSERT_FALSE below fails if CoInitializeEx did not succeed and
    // pick_path never ran.
    PathChoice refused = std::optional<std::string>();
    on_other_thread([&] {
        if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
            refused = windows::pick_path(nullptr, {true, "Multithread"});
            CoUninitialize();
        }
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the file dialog cannot be shown from a multithreaded COM apartment");
}

TEST_F(DialogsTest, ConfirmIsAQuestionModalOnTheWindowAnsweredOkOrCancel) {
    // Each button gets its own pass with its own driver.
    for (auto [button, expected] : {std::pair{IDOK, true}, std::pair{IDCANCEL, false}}) {
        // The title is passed in UTF-8 below and matched by the driver as UTF-16.
        DialogDriver driver(L"Kestrova \u00e9", [button](HWND dialog) { press(dialog, button); });
        EXPECT_EQ(windows::ask_to_confirm(window->handle(), "Kestrova \xc3\xa9", "Supprimer ce brouillon ?"),
                  expected);
        EXPECT_EQ(driver.seen().text, L"Supprimer ce brouillon ?");
        EXPECT_EQ(driver.seen().owner, window->handle());
        EXPECT_FALSE(driver.seen().owner_enabled);
    }
}

// These do nothing and refuse URLs, because this test drives only the dialog command.
struct NoDelivery : bridge::DeliverySink {
    void deliver(std::uint64_t, nlohmann::ordered_json) override {}
};
struct NoOpener : platform::UrlOpener {
    Result<void, std::string> open(const std::string&) override { return fail(std::string("not here")); }
};

TEST_F(DialogsTest, TheDialogOpenOperationAnswersThePathOrNullAsTheInterfaceAsksIt) {
    NoOpener opener;
    bridge::EventRegistry events(std::make_shared<NoDelivery>());
    ShellOperations operations(*window, events,
                               ShellOperations::Services{opener, nullptr, nullptr, nullptr, nullptr, nullptr},
                               ShellOperations::Hooks{});
    // The title set here is the window title the driver looks for.
    const nlohmann::json args = {
        {"options", {{"directory", true}, {"multiple", false}, {"title", "Dossier de nanos world"}}}};
    const std::string expected = windows::narrow(folder_.wstring()) + "\\Jeux \xc3\xa9";
    for (bool accept : {true, false}) {
        DialogDriver driver(L"Dossier de nanos world",
                            accept ? type_and_accept(folder_ / L"Jeux \u00e9") : cancel());
        std::optional<bridge::CommandResult> answer;
        operations.call("dialog:open", args, [&](bridge::CommandResult result) { answer = std::move(result); });
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE(*answer) << answer->error();
        // An accepted folder is answered with its UTF-8 path as a JSON string and a cancel with
        // JSON null, and both count as successes.
        EXPECT_EQ(**answer, accept ? ordered_json(expected) : ordered_json(nullptr));
    }
}

} // namespace
} // namespace kestrova
