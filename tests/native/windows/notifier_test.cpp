/*
 * Checks BalloonNotifier on top of a real NotifyIconTray. The notifier borrows the tray given to
 * use() and shows its balloon there, and the tray routes a balloon click back to the action passed
 * to show rather than to its own open action. The helpers post the shell's click message
 * themselves and pump this thread's queue, since no real click happens in a test.
 */
#include "platform/windows/balloon_notifier.hpp"
#include "platform/windows/notify_icon_tray.hpp"

#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

// Five rounds with short sleeps give posted messages time to be dispatched; nothing is translated
// because only posted callback messages matter here.
void pump() {
    for (int round = 0; round < 5; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

void balloon_clicked(HWND window) {
    PostMessageW(window, NotifyIconTray::callback_message, 0,
                 MAKELPARAM(NIN_BALLOONUSERCLICK, NotifyIconTray::icon_id));
    pump();
}

TEST(BalloonNotifier, ShowsFromTheTrayIconAndAClickRunsItsAction) {
    int opened = 0;
    // The icon name points at no file, which the tray accepts; the open action counts so the test
    // can tell a tray click from a notification click.
    auto tray = NotifyIconTray::create("C:\\", "no-icon-here", {[&] { ++opened; }, [] {}});
    ASSERT_TRUE(tray) << tray.error();
    BalloonNotifier notifier;
    notifier.use(tray->get());

    int clicked = 0;
    auto shown = notifier.show("Notification de test", "Les notifications Kestrova fonctionnent !",
                               [&] { ++clicked; });
    ASSERT_TRUE(shown) << shown.error();
    balloon_clicked((*tray)->window());
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(opened, 0) << "the notification's action, not the tray's";
}

TEST(BalloonNotifier, WithoutATrayIconNothingIsShown) {
    BalloonNotifier notifier;
    bool clicked = false;
    auto shown = notifier.show("Ticket", "Le staff t'a répondu", [&] { clicked = true; });
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error(), "no tray icon to show the notification from");

    auto tray = NotifyIconTray::create("C:\\", "no-icon-here", {});
    ASSERT_TRUE(tray) << tray.error();
    notifier.use(tray->get());
    // use(nullptr) detaches the tray, so show fails and the later click finds no stored action to
    // run.
    notifier.use(nullptr); // the tray ends before the notifier
    EXPECT_FALSE(notifier.show("Ticket", "Le staff t'a répondu", [&] { clicked = true; }));
    balloon_clicked((*tray)->window());
    EXPECT_FALSE(clicked);
}

} // namespace
} // namespace kestrova::platform
