/*
 * Exercises MainWindow against real Win32 windows on the test thread. Each test gets a fresh
 * window from the fixture, built from a fixed 1500 by 900 configuration, and reads its state back
 * through the system (GetWindowRect, window styles, IsIconic) rather than through the class. The
 * helpers compute the primary monitor's work area and the outer rectangle, so expected placements
 * are derived with the same centred_in rule the window is checked against. The later tests attach
 * observers, a recording WindowContent and a close interceptor tied to an EventRegistry, to check
 * what the window tells them and when.
 */
#include "lib/close_request.hpp"
#include "lib/windows/main_window.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace kestrova {
namespace {

// Discards every delivered event, so the registry in the close test can be built without a page to
// deliver to.
struct NoDelivery : bridge::DeliverySink {
    void deliver(std::uint64_t, nlohmann::ordered_json) override {}
};

// Width and height are the values the size and fit tests check against; 1500 by 900 is larger than
// the 1366 by 728 area used below, so the fit there must shrink.
config::AppConfig test_config() {
    config::AppConfig config;
    config.window.width = 1500;
    config.window.height = 900;
    config.window.background = "#101418";
    return config;
}

// Work area of the monitor holding the origin point, falling back to the primary, converted from
// the RECT's edges to origin plus size; a failed lookup records a test failure but still returns
// the zeroed rectangle's values.
WorkArea primary_work_area() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    const RECT& r = info.rcWork;
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Outer rectangle in screen coordinates; the size checks compare it directly with the configured
// width and height.
RECT outer_rect(const MainWindow& window) {
    RECT rect{};
    EXPECT_TRUE(GetWindowRect(window.handle(), &rect));
    return rect;
}

class MainWindowTest : public ::testing::Test {
  protected:
    // An ASSERT inside SetUp stops the test before its body runs, so every test body can
    // dereference window; the error text is streamed so the failure says why creation failed.
    void SetUp() override {
        auto created = MainWindow::create(test_config());
        ASSERT_TRUE(created) << created.error();
        window = std::move(created).value();
    }
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, CreatedHiddenUndecoratedAtTheConfiguredSizeCentredOnTheWorkArea) {
    EXPECT_FALSE(IsWindowVisible(window->handle()));
    // WS_POPUP without WS_CAPTION or WS_THICKFRAME gives no system border, and WS_MINIMIZEBOX kept
    // while WS_MAXIMIZEBOX is absent allows minimising but not maximising.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window->handle(), GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX));

    RECT rect = outer_rect(*window);
    EXPECT_EQ(rect.right - rect.left, 1500);
    EXPECT_EQ(rect.bottom - rect.top, 900);
    // Derived from the live work area, so the check holds whatever the test machine's monitor size
    // is.
    Position expected = centred_in({1500, 900}, primary_work_area());
    EXPECT_EQ((Position{rect.left, rect.top}), expected);
}

TEST_F(MainWindowTest, FitShrinksAndRecentresOnlyWhenTheWorkAreaIsSmaller) {
    // Both sides of 1500 by 900 exceed the 1366 by 728 area, so the window shrinks to exactly the
    // area and, being as large as it, is centred onto the area's origin (100, 40).
    ASSERT_TRUE(window->fit_within({100, 40, 1366, 728}));
    RECT rect = outer_rect(*window);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right - rect.left, 1366);
    EXPECT_EQ(rect.bottom - rect.top, 728);

    // A window that fits is left where it is.
    window->move_to({5, 7});
    // 1366 by 728 fits inside 2560 by 1400, so neither size nor position changes, even though (5,
    // 7) is not the centred place.
    ASSERT_TRUE(window->fit_within({0, 0, 2560, 1400}));
    rect = outer_rect(*window);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 7);
    EXPECT_EQ(rect.right - rect.left, 1366);
}

TEST_F(MainWindowTest, FitToTheRealMonitorEndsWithinItsWorkArea) {
    // Checks containment rather than exact numbers, since the real work area may be larger or
    // smaller than 1500 by 900.
    ASSERT_TRUE(window->fit_to_work_area());
    WorkArea area = primary_work_area();
    RECT rect = outer_rect(*window);
    EXPECT_LE(rect.right - rect.left, area.width);
    EXPECT_LE(rect.bottom - rect.top, area.height);
    EXPECT_GE(rect.left, area.x);
    EXPECT_GE(rect.top, area.y);
    EXPECT_LE(rect.right, area.x + area.width);
    EXPECT_LE(rect.bottom, area.y + area.height);
}

TEST_F(MainWindowTest, StoredPositionIsAppliedAndMovesAreRememberedOnlyWhileShown) {
    window->move_to({-30, 25}); // a monitor left of the primary
    RECT rect = outer_rect(*window);
    EXPECT_EQ((Position{rect.left, rect.top}), (Position{-30, 25}));
    // last_position follows move_to even before the window has been shown.
    EXPECT_EQ(window->last_position(), (Position{-30, 25}));

    window->present_at_start();
    // Moved through the system rather than through the class, as a user drag would be, so
    // last_position can only match if the window records moves the system reports.
    SetWindowPos(window->handle(), nullptr, 60, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(window->last_position(), (Position{60, 80})); // the user moved it

    // The check after minimize is why moves are remembered only while the window is shown.
    window->minimize();
    EXPECT_EQ(window->last_position(), (Position{60, 80})); // not the off-screen icon place
}

TEST_F(MainWindowTest, HideShowMinimiseAndNeverMaximise) {
    HWND handle = window->handle();
    window->present_at_start();
    EXPECT_TRUE(IsWindowVisible(handle));

    window->minimize();
    EXPECT_TRUE(IsIconic(handle));
    window->show();
    EXPECT_FALSE(IsIconic(handle));
    EXPECT_TRUE(IsWindowVisible(handle));

    window->hide();
    EXPECT_FALSE(IsWindowVisible(handle));
    window->show();
    EXPECT_TRUE(IsWindowVisible(handle));

    // A double click on a drag region asks the system to maximise.
    SendMessageW(handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // The maximise request arrives through the system command path; the window must stay unzoomed,
    // keeping its fixed size.
    EXPECT_FALSE(IsZoomed(handle));
}

// The web view follows the window: its size, its place, and hidden while the
// window is hidden or minimised (a hidden view stops painting).
TEST_F(MainWindowTest, TheContentFollowsTheWindow) {
    // Keeps the last visibility it was told rather than counting calls, so an empty optional means
    // set_visible was never called.
    struct Recorder final : WindowContent {
        int fits = 0;
        int moves = 0;
        std::optional<bool> visible;
        void fit_to_window() override { ++fits; }
        void window_moved() override { ++moves; }
        void set_visible(bool shown) override { visible = shown; }
        void take_focus() override {}
    } content;
    window->set_content(&content);
    // Attaching content to a still hidden window at once tells it that it is hidden and fits it at
    // least once.
    EXPECT_EQ(content.visible, false);
    const int fits_at_start = content.fits;
    EXPECT_GE(fits_at_start, 1);

    window->present_at_start();
    EXPECT_EQ(content.visible, true);
    // 800 by 500 is smaller than 1500 by 900, so fitting both resizes and moves the window, and
    // each change must reach the content.
    ASSERT_TRUE(window->fit_within(WorkArea{0, 0, 800, 500}));
    EXPECT_GT(content.fits, fits_at_start);
    EXPECT_GE(content.moves, 1);

    window->minimize();
    EXPECT_EQ(content.visible, false);
    window->show();
    EXPECT_EQ(content.visible, true);
    window->hide();
    EXPECT_EQ(content.visible, false);

    // Detaching stops further calls, so the show below must leave the recorded value at false.
    window->set_content(nullptr);
    window->show();
    EXPECT_EQ(content.visible, false); // no longer told
}

// The close goes through the same rule on every system: the interface decides
// when it listens for close requests, otherwise the window goes.
TEST_F(MainWindowTest, CloseWaitsForTheInterfaceOnlyWhileItListens) {
    bridge::EventRegistry events(std::make_shared<NoDelivery>());
    int destroyed = 0;
    // Each close request goes through offer_close_to_interface on this registry, so the outcome
    // depends only on whether a close_requested listener is registered.
    window->set_close_interceptor([&] { return offer_close_to_interface(events); });
    window->set_destroyed_handler([&] { ++destroyed; });
    window->present_at_start();

    // The returned id is kept because unlisten needs it to remove this listener.
    const std::uint64_t listener = events.listen(close_requested_event, 7);
    window->request_close();
    EXPECT_FALSE(window->destroyed());
    EXPECT_TRUE(IsWindow(window->handle()));

    // The interface chose the tray: the window hides and stays.
    window->hide();
    EXPECT_FALSE(IsWindowVisible(window->handle()));
    window->show();

    events.unlisten(close_requested_event, listener);
    HWND handle = window->handle();
    window->request_close();
    // With no listener left the same request destroys the window; the handle was saved first
    // because window->handle() cannot be checked against IsWindow afterwards otherwise.
    EXPECT_TRUE(window->destroyed());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(destroyed, 1);

    // Later requests on a gone window do nothing.
    window->show();
    window->request_close();
    // The destroyed handler still ran once: show and request_close after destruction do not reach
    // it again.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MainWindowTest, DestroyEndsACloseThatTheInterfaceLetThrough) {
    int destroyed = 0;
    // This interceptor takes every close, so request_close alone does not destroy; destroy() is
    // the path that ends the window and fires the handler exactly once.
    window->set_close_interceptor([] { return true; });
    window->set_destroyed_handler([&] { ++destroyed; });
    window->request_close();
    EXPECT_FALSE(window->destroyed());
    window->destroy();
    EXPECT_TRUE(window->destroyed());
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace kestrova
