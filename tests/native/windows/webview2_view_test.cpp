// The WebView2 control set up inside the real main window, against fake
// runtime objects: what it turns off, the order of script and first page,
// its size, the events reaching the host, the page's dialogs, and what a
// machine without the runtime is told. Also the window thread's task queue
// the bridge replies go through.
#include "lib/windows/main_window.hpp"
#include "lib/windows/webview2_view.hpp"
#include "lib/windows/window_thread_tasks.hpp"
#include "platform/windows/wide_text.hpp"
#include "webview2_view_fakes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace kestrova {
namespace {

using namespace testing_support;

// Serves the thread's messages until nothing is left to do.
void pump_messages() {
    // PM_REMOVE never blocks, and the loop keeps peeking until the queue is empty, so messages
    // posted while dispatching are also served before it returns.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Discards everything the host sends to the page, so these tests only observe the view and the
// fakes.
struct NoPage final : PagePort {
    void post_json(const std::string&) override {}
};

class WebView2ViewTest : public ::testing::Test {
  protected:
    // Pointing the fake environment at controller_ lets controller creation succeed; the failure
    // test clears it to make that step fail.
    void SetUp() override {
        config_.window.width = 1200;
        config_.window.height = 700;
        config_.window.background = "#101418";
        auto created = MainWindow::create(config_);
        ASSERT_TRUE(created) << created.error();
        window_ = std::move(created).value();
        auto tasks = WindowThreadTasks::create();
        ASSERT_TRUE(tasks) << tasks.error();
        tasks_ = std::move(tasks).value();
        environment_.controller = &controller_;
    }

    // The fake create_environment records the folder and calls the completion handler at once, so
    // with these options start finishes before it returns; the background matches the config's
    // colour string.
    WebView2ViewOptions options(bool developer = false) {
        WebView2ViewOptions given;
        given.data_folder = std::filesystem::temp_directory_path() / "kestrova-view-test";
        given.start_url = config_.start_url;
        given.background = RGB(0x10, 0x14, 0x18);
        given.developer_tools = developer;
        given.dialogs.alert = [this](const std::string& text) { alerts_.push_back(text); };
        given.dialogs.confirm = [this](const std::string& text) {
            confirms_.push_back(text);
            return confirm_answer_;
        };
        // Tasks only run when the window thread's messages are pumped, which is how the dialog
        // test sees work left until after the event.
        given.post_to_window = [this](std::function<void()> task) { tasks_->post(std::move(task)); };
        given.create_environment = [this](const std::wstring& folder,
                                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
            data_folder_ = folder;
            return done->Invoke(S_OK, &environment_);
        };
        return given;
    }

    // Starts a view and returns what `ready` said.
    std::optional<Result<void, std::string>> start(WebView2View& view) {
        std::optional<Result<void, std::string>> outcome;
        view.start([&outcome](Result<void, std::string> result) { outcome = std::move(result); });
        return outcome;
    }

    config::AppConfig config_ = config::build_app_config();
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<WindowThreadTasks> tasks_;
    NoPage page_;
    // Members initialise in declaration order, so config_ is built before host_ reads it; tasks_
    // is still null here but the lambda only dereferences it when called, after SetUp.
    WebView2Host host_{{config_, {}, "k3y", page_, [this](std::function<void()> task) {
                            tasks_->post(std::move(task));
                        }}};
    FakeEnvironment environment_;
    FakeController controller_;
    // A reference into controller_, so everything the view does to the web view is recorded there.
    FakeWebView& view_ = controller_.view;
    std::wstring data_folder_;
    std::vector<std::string> alerts_;
    std::vector<std::string> confirms_;
    bool confirm_answer_ = false;
};

// scripts_before being 1 proves the bridge script was added before the first navigation, not after
// it.
TEST_F(WebView2ViewTest, LoadsTheInterfaceOnceTheBridgeIsInAndTurnsTheBrowserOff) {
    WebView2View view(window_->handle(), host_, options());
    auto outcome = start(view);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(*outcome) << outcome->error();

    EXPECT_EQ(environment_.controller_parent, window_->handle());
    EXPECT_EQ(data_folder_, (std::filesystem::temp_directory_path() / "kestrova-view-test").wstring());
    ASSERT_EQ(view_.scripts.size(), 1u);
    EXPECT_EQ(view_.scripts[0], host_.bridge_script());
    ASSERT_EQ(view_.navigated.size(), 1u);
    EXPECT_EQ(view_.navigated[0].uri, windows::widen(config_.start_url));
    EXPECT_EQ(view_.navigated[0].scripts_before, 1u);
    ASSERT_EQ(view_.filters.size(), 1u);
    EXPECT_EQ(view_.filters[0].first, host_.resource_filter());
    EXPECT_EQ(view_.filters[0].second, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    // All five event handlers must be registered by the time ready reports success.
    for (const void* handler : {static_cast<const void*>(view_.navigation_starting.handler),
                                static_cast<const void*>(view_.script_dialog.handler),
                                static_cast<const void*>(view_.web_message.handler),
                                static_cast<const void*>(view_.new_window.handler),
                                static_cast<const void*>(view_.resource_requested.handler)}) {
        EXPECT_NE(handler, nullptr);
    }

    auto& flags = view_.settings.flags;
    // The count check makes each setting one the view explicitly wrote, not one left at the fake's
    // default.
    for (const char* off : {"AreDevToolsEnabled", "AreDefaultContextMenusEnabled", "AreDefaultScriptDialogsEnabled",
                            "IsStatusBarEnabled", "IsZoomControlEnabled", "AreHostObjectsAllowed",
                            "AreBrowserAcceleratorKeysEnabled"}) {
        ASSERT_TRUE(flags.count(off)) << off;
        EXPECT_EQ(flags[off], FALSE) << off;
    }
    // Web messages are the only flag checked as on.
    EXPECT_EQ(flags["IsWebMessageEnabled"], TRUE);

    // The controller's bounds must cover the whole client area of the window it was parented to.
    RECT client{};
    GetClientRect(window_->handle(), &client);
    EXPECT_EQ(controller_.bounds.right - controller_.bounds.left, client.right - client.left);
    EXPECT_EQ(controller_.bounds.bottom - controller_.bounds.top, client.bottom - client.top);
    // Alpha 255 is a fully opaque background; red and blue come from the RGB given in the options.
    EXPECT_EQ(controller_.background.A, 255);
    EXPECT_EQ(controller_.background.R, 0x10);
    EXPECT_EQ(controller_.background.B, 0x18);
}

// Developer options turn the inspector on but leave the runtime's own script dialogs off.
TEST_F(WebView2ViewTest, ATestBuildKeepsTheInspector) {
    WebView2View view(window_->handle(), host_, options(true));
    ASSERT_TRUE(*start(view));
    EXPECT_EQ(view_.settings.flags["AreDevToolsEnabled"], TRUE);
    EXPECT_EQ(view_.settings.flags["AreDefaultScriptDialogsEnabled"], FALSE);
}

// The inner scope destroys the view, so the controller being closed, and the reference counts, can
// be checked afterwards.
TEST_F(WebView2ViewTest, FollowsTheWindowAndClosesTheControllerWhenGone) {
    {
        WebView2View view(window_->handle(), host_, options());
        ASSERT_TRUE(*start(view));
        // After the window is fit into an 800 by 500 work area, fit_to_window must give the
        // controller exactly that size.
        ASSERT_TRUE(window_->fit_within(WorkArea{0, 0, 800, 500}));
        view.fit_to_window();
        EXPECT_EQ(controller_.bounds.right - controller_.bounds.left, 800);
        EXPECT_EQ(controller_.bounds.bottom - controller_.bounds.top, 500);
        view.window_moved();
        EXPECT_EQ(controller_.parent_moves, 1);
        view.set_visible(false);
        EXPECT_EQ(controller_.visible, FALSE);
        // The UTF-8 JSON reaches the web view as the same text in wide form.
        view.post_json(R"({"deliver":[]})");
        ASSERT_EQ(view_.posted.size(), 1u);
        EXPECT_EQ(view_.posted[0], LR"({"deliver":[]})");
        EXPECT_FALSE(controller_.closed);
    }
    // Closing happens in the destructor, not earlier, as the check inside the scope shows.
    EXPECT_TRUE(controller_.closed);
    // Everything the view took is given back (the fakes start at one).
    EXPECT_EQ(controller_.references, 1);
    EXPECT_EQ(view_.references, 1);
    EXPECT_EQ(environment_.references, 1);
}

TEST_F(WebView2ViewTest, TheRuntimesEventsReachTheHost) {
    WebView2View view(window_->handle(), host_, options());
    ASSERT_TRUE(*start(view));

    // A navigation to a site off the app's origin is cancelled.
    FakeNavigationStartingArgs away(L"https://example.com/", false);
    ASSERT_EQ(view_.navigation_starting.handler->Invoke(&view_, &away), S_OK);
    EXPECT_EQ(away.cancel, TRUE);

    // A popup request is marked handled, so the runtime opens no window of its own.
    FakeNewWindowRequestedArgs popup(L"https://example.com/", false);
    ASSERT_EQ(view_.new_window.handler->Invoke(&view_, &popup), S_OK);
    EXPECT_EQ(popup.handled, TRUE);

    // A file under the app origin that does not exist is answered with a 404 response built
    // through the environment.
    FakeResourceRequestedArgs missing(windows::widen(std::string(config::app_origin)) + L"/absent.js");
    ASSERT_EQ(view_.resource_requested.handler->Invoke(&view_, &missing), S_OK);
    ASSERT_NE(missing.given, nullptr);
    EXPECT_EQ(environment_.response.status, 404);
    // The fake args hold the response handed over, so the test drops that reference itself.
    missing.given->Release();
}

// Each case checks that the handler returns at once, then that pumping shows the page's text
// through the matching callback and completes the deferral exactly once.
TEST_F(WebView2ViewTest, ThePagesDialogsAreAnsweredAfterTheEventReturns) {
    WebView2View view(window_->handle(), host_, options());
    ASSERT_TRUE(*start(view));

    struct Case {
        COREWEBVIEW2_SCRIPT_DIALOG_KIND kind;
        bool user_says_ok;
        bool accepted;
    };
    for (const Case& c : {Case{COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM, true, true},
                          Case{COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM, false, false},
                          Case{COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT, false, false},
                          Case{COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT, true, false}}) {
        confirms_.clear();
        alerts_.clear();
        confirm_answer_ = c.user_says_ok;
        // Non-ASCII text checks that the message reaches the callbacks as the same UTF-8.
        FakeScriptDialogArgs args(c.kind, L"Fermer ce ticket ? Il ne pourra plus être rouvert.");
        ASSERT_EQ(view_.script_dialog.handler->Invoke(&view_, &args), S_OK);
        // Nothing is shown from inside the runtime's event.
        EXPECT_TRUE(confirms_.empty());
        EXPECT_EQ(args.deferral.completed, 0);
        pump_messages();
        EXPECT_EQ(args.accepted, c.accepted) << c.kind;
        EXPECT_EQ(args.deferral.completed, 1);
        const auto& shown = c.kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT ? alerts_ : confirms_;
        if (c.kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) {
            EXPECT_TRUE(confirms_.empty() && alerts_.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "Fermer ce ticket ? Il ne pourra plus être rouvert.");
        }
        // Back to one reference means the view released both the args and the deferral it kept.
        EXPECT_EQ(args.references, 1);
    }
}

TEST_F(WebView2ViewTest, FailuresAreToldOnceWithTheirCause) {
    auto given = options();
    // Failing without calling the completion handler is reported under the start-up prefix.
    given.create_environment = [](const std::wstring&, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*) {
        return E_ACCESSDENIED;
    };
    WebView2View refused(window_->handle(), host_, given);
    auto outcome = start(refused);
    ASSERT_TRUE(outcome && !*outcome);
    // rfind with position 0 only matches at the start, so this is a prefix check.
    EXPECT_EQ(outcome->error().rfind("the web view cannot start: ", 0), 0u) << outcome->error();

    environment_.controller = nullptr; // the controller cannot be made
    WebView2View no_controller(window_->handle(), host_, options());
    outcome = start(no_controller);
    ASSERT_TRUE(outcome && !*outcome);
    EXPECT_EQ(outcome->error().rfind("the web view cannot be created: ", 0), 0u) << outcome->error();
    // A failed controller stops before any page is loaded.
    EXPECT_TRUE(view_.navigated.empty());
}

TEST_F(WebView2ViewTest, AnAnswerAfterTheViewIsGoneIsIgnored) {
    // The handler is kept with its own reference and completed only after the view is gone.
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* late = nullptr;
    auto given = options();
    given.create_environment = [&late](const std::wstring&,
                                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
        done->AddRef();
        late = done;
        return S_OK;
    };
    bool told = false;
    {
        WebView2View view(window_->handle(), host_, given);
        view.start([&told](Result<void, std::string>) { told = true; });
    }
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->Invoke(S_OK, &environment_), S_OK);
    late->Release();
    // The late completion must neither call ready nor keep the environment it was given.
    EXPECT_FALSE(told);
    EXPECT_EQ(environment_.references, 1);
}

// Wine has no WebView2 runtime: the loader's answer is what a player without
// it gets told.
TEST_F(WebView2ViewTest, WithoutTheRuntimeThePlayerIsToldWhatToInstall) {
    auto given = options();
    // The real loader completes asynchronously through the thread's messages.
    given.create_environment = nullptr; // the real loader
    WebView2View view(window_->handle(), host_, given);
    std::optional<Result<void, std::string>> outcome;
    view.start([&outcome](Result<void, std::string> result) { outcome = std::move(result); });
    // Pumping for up to 100 turns of 20 ms gives the loader about two seconds to answer.
    for (int turn = 0; turn < 100 && !outcome; ++turn) {
        pump_messages();
        Sleep(20);
    }
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(), missing_runtime_text);
}

// Fifty tasks posted from another thread must run only when the loop serves them, in posting order
// and on the window thread.
TEST(WindowThreadTasks, TasksFromOtherThreadsRunInOrderInTheWindowLoop) {
    auto tasks = WindowThreadTasks::create();
    ASSERT_TRUE(tasks) << tasks.error();
    std::vector<int> ran;
    const DWORD window_thread = GetCurrentThreadId();
    std::vector<DWORD> threads;
    // ran and threads are written only by the tasks, which run on the window thread, so they need
    // no lock.
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i) {
            (*tasks)->post([&ran, &threads, i] {
                ran.push_back(i);
                threads.push_back(GetCurrentThreadId());
            });
        }
    });
    poster.join();
    EXPECT_TRUE(ran.empty()); // nothing runs before the loop serves it
    pump_messages();
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(threads[static_cast<std::size_t>(i)], window_thread);
    }

    // A task posting another leaves it for the next turn of the loop.
    int second = 0;
    (*tasks)->post([&] { (*tasks)->post([&second] { ++second; }); });
    // Dispatching exactly one message runs the outer task; the task it posts stays queued until
    // the next pump.
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&message);
    EXPECT_EQ(second, 0);
    pump_messages();
    EXPECT_EQ(second, 1);
}

} // namespace
} // namespace kestrova
