/*
 * Tests NotifyIconTray against the real shell notification area. The fixture writes the
 * application's PNG into a per-process temporary folder, creates trays whose open and quit actions
 * bump counters, and removes the folder afterwards. Shell events are simulated by posting the tray
 * window's callback message with the shell's own packing, then pumping messages as the launcher
 * loop would. Whether the icon is registered is probed by asking the shell to modify it, which
 * succeeds only for an icon it holds. The last test checks fit_to_buffer, the cutting applied to
 * balloon text.
 */
#include "config/app_icon.hpp"
#include "platform/files.hpp"
#include "platform/windows/notify_icon_tray.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <shellapi.h>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

// Base file name the fixture writes as name.png; passing any other name to create finds no file.
constexpr const char* icon_name = "com.kestrova.launcher";

// Handles what is queued for this thread's windows, as the launcher's loop would.
void pump() {
    for (int round = 0; round < 5; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

// Whether the shell knows an icon of this window (a change is accepted only for one it holds).
bool in_notification_area(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = NotifyIconTray::icon_id;
    // Only the tip is changed, so the probe leaves the rest of the icon as it was.
    data.uFlags = NIF_TIP;
    wcscpy(data.szTip, L"Kestrova Launcher");
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The icon's event as the shell posts it (version 4: event and icon id in lParam, point in wParam).
void icon_event(HWND window, UINT event) {
    // The point (200, 300) travels in wParam as x and y; the event sits in the low word of lParam
    // and the icon id in the high word.
    PostMessageW(window, NotifyIconTray::callback_message, MAKEWPARAM(200, 300),
                 MAKELPARAM(event, NotifyIconTray::icon_id));
    pump();
}

class TrayTest : public testing::Test {
  protected:
    void SetUp() override {
        // The PNG bytes come from the embedded application icon, so the tray loads a real image
        // from disk.
        fs::create_directories(folder_);
        const auto png = config::app_icon_png();
        std::ofstream(folder_ / (std::string(icon_name) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    void TearDown() override { fs::remove_all(folder_); }

    std::unique_ptr<NotifyIconTray> create(const char* name = icon_name) {
        auto tray = NotifyIconTray::create(files::utf8_text(folder_), name,
                                           {[this] { ++opened_; }, [this] { ++quit_; }});
        // On failure the error is reported and nullptr returned, so each test follows with
        // ASSERT_TRUE on the result.
        EXPECT_TRUE(tray) << (tray ? "" : tray.error());
        return tray ? std::move(tray).value() : nullptr;
    }

    // One folder per process id, so test processes running side by side do not remove each other's
    // icon.
    fs::path folder_ = fs::temp_directory_path() / ("kestrova-tray-" + std::to_string(GetCurrentProcessId()));
    int opened_ = 0;
    int quit_ = 0;
};

TEST_F(TrayTest, ShowsTheLauncherIconUntilItEnds) {
    auto tray = create();
    ASSERT_TRUE(tray);
    ASSERT_NE(tray->icon(), nullptr) << "the PNG loads as an icon";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(tray->icon(), &info));
    BITMAP colour{};
    // The icon must come out at 32 by 32; GetIconInfo hands back copies of both bitmaps, which the
    // test deletes itself.
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    const HWND window = tray->window();
    EXPECT_TRUE(in_notification_area(window));
    EXPECT_FALSE(IsWindowVisible(window));

    // Destroying the tray must remove its icon; the saved HWND is then only the identity the shell
    // knew the icon by.
    tray.reset();
    EXPECT_FALSE(in_notification_area(window)) << "the icon leaves with the process's tray";
}

TEST_F(TrayTest, WithoutAnIconFileTheIconHasNoImage) {
    auto tray = create("missing");
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->icon(), nullptr);
    EXPECT_TRUE(in_notification_area(tray->window()));
}

TEST_F(TrayTest, MenuHoldsOpenAboveQuit) {
    auto tray = create();
    ASSERT_TRUE(tray);
    ASSERT_EQ(GetMenuItemCount(tray->menu()), 2);
    const struct {
        int position;
        UINT command;
        const wchar_t* text;
    } items[] = {{0, NotifyIconTray::open_command, L"Ouvrir Kestrova"},
                 {1, NotifyIconTray::quit_command, L"Quitter"}};
    for (const auto& item : items) {
        wchar_t text[64] = {};
        GetMenuStringW(tray->menu(), static_cast<UINT>(item.position), text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, item.text);
        EXPECT_EQ(GetMenuItemID(tray->menu(), item.position), item.command);
    }
}

TEST_F(TrayTest, MenuCommandsRunTheirActionAndOthersNothing) {
    const struct {
        UINT command;
        int opened;
        int quit;
    } cases[] = {{NotifyIconTray::open_command, 1, 0}, {NotifyIconTray::quit_command, 0, 1}, {99, 0, 0}};
    for (const auto& c : cases) {
        // A fresh tray per case keeps counts from earlier posts apart; 99 is a command id the menu
        // lacks and must run nothing.
        opened_ = quit_ = 0;
        auto tray = create();
        ASSERT_TRUE(tray);
        PostMessageW(tray->window(), WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        pump();
        EXPECT_EQ(opened_, c.opened) << c.command;
        EXPECT_EQ(quit_, c.quit) << c.command;
    }
}

TEST_F(TrayTest, ALeftClickOpensAndOtherMouseEventsDoNothing) {
    auto tray = create();
    ASSERT_TRUE(tray);
    // Every other mouse and popup event, including a balloon click with no balloon shown, leaves
    // the open count at zero; only NIN_SELECT opens.
    for (UINT event : std::initializer_list<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                  WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                                  NIN_POPUPOPEN, NIN_POPUPCLOSE, NIN_BALLOONUSERCLICK}) {
        icon_event(tray->window(), event);
    }
    EXPECT_EQ(opened_, 0);
    icon_event(tray->window(), NIN_SELECT);
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(quit_, 0);
}

// Drives the menu while it is open: notes that it is shown, then chooses its
// second item with the keyboard.
struct MenuDriver {
    // Static because a TIMERPROC gets no user pointer to reach an object through.
    static inline bool seen = false;
    static inline int ticks = 0;
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        ++ticks;
        // The menu runs its own modal loop inside the right-click handling, so only a thread timer
        // can act while it is open.
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (menu != nullptr && IsWindowVisible(menu) && !seen) {
            seen = true;
            // From no selection, the first down selects the first item and the second selects
            // Quitter, which Return then chooses.
            for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
                PostMessageW(menu, WM_KEYDOWN, key, 0);
            }
        } else if (ticks > 100) {
            // After more than 100 ticks of 50 ms, about five seconds, the menu is closed so a menu
            // that never gets the keys cannot hang the test.
            EndMenu();
        }
    }
};

TEST_F(TrayTest, ARightClickOpensTheMenuAndItsChoiceRuns) {
    auto tray = create();
    ASSERT_TRUE(tray);
    // A thread timer with no window, whose ticks are dispatched inside the menu's modal loop that
    // icon_event enters.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &MenuDriver::tick);
    icon_event(tray->window(), WM_CONTEXTMENU);
    // Killed once the menu has returned, then the queue is pumped so the chosen command is
    // dispatched.
    KillTimer(nullptr, timer);
    pump();
    EXPECT_TRUE(MenuDriver::seen) << "no menu shown";
    EXPECT_EQ(quit_, 1) << "\"Quitter\" chosen";
    EXPECT_EQ(opened_, 0);
}

// Explorer announces a new taskbar to every top-level window after a restart;
// the icons of the old one are gone.
TEST_F(TrayTest, ComesBackWhenExplorerRestarts) {
    auto tray = create();
    ASSERT_TRUE(tray);
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = tray->window();
    data.uID = NotifyIconTray::icon_id;
    // Removing the icon by hand stands for what an Explorer restart does to it.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(in_notification_area(tray->window()));

    // The broadcast reaches the tray's hidden window too, which must add its icon again.
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    pump();
    EXPECT_TRUE(in_notification_area(tray->window()));
}

TEST_F(TrayTest, ABalloonClickRunsTheActionOfTheLatestBalloonOnce) {
    auto tray = create();
    ASSERT_TRUE(tray);
    int first = 0;
    int second = 0;
    ASSERT_TRUE(tray->show_balloon("Ticket", "Le staff t'a répondu", [&] { ++first; }));
    ASSERT_TRUE(tray->show_balloon("Whitelist", "", [&] { ++second; }));
    // A hide event must not drop the latest balloon's action, and NIN_SELECT is a click on the
    // icon, so it opens instead of running the balloon's action.
    icon_event(tray->window(), NIN_BALLOONHIDE);
    icon_event(tray->window(), NIN_SELECT); // the icon itself, not the balloon
    EXPECT_EQ(second, 0);
    icon_event(tray->window(), NIN_BALLOONUSERCLICK);
    // Two clicks run the action once, and it is the second balloon's, since showing it replaced
    // the first one's action.
    icon_event(tray->window(), NIN_BALLOONUSERCLICK);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(opened_, 1);
}

TEST_F(TrayTest, ABalloonNeedsSomeText) {
    auto tray = create();
    ASSERT_TRUE(tray);
    // Both empty is refused; one empty side alone is accepted, as the Whitelist balloon above
    // shows.
    auto shown = tray->show_balloon("", "", [] {});
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error(), "a notification needs a title or a text");
}

TEST(BalloonText, IsCutToItsBufferWithAnEllipsisAndWholeCharacters) {
    // A buffer of 64 holds 63 units plus the terminator: 63 'a' fit whole, and 70 become 62 plus
    // the ellipsis. The four-byte UTF-8 character takes two UTF-16 units, so 61 'a' + 2 + 'b' is
    // 64; keeping 62 units would split the pair, so only 61 'a' stay. With 60 'a' the pair ends at
    // unit 62 and is kept.
    const std::string a61(61, 'a');
    const struct {
        std::string text;
        std::wstring expected;
    } cases[] = {
        {"Nouvelle réponse", L"Nouvelle réponse"},
        {std::string(63, 'a'), std::wstring(63, L'a')},                       // fills it exactly
        {std::string(70, 'a'), std::wstring(62, L'a') + L"\u2026"},           // cut
        {a61 + "\xF0\x9F\x98\x80" + "b", std::wstring(61, L'a') + L"\u2026"}, // never half a pair
        {std::string(60, 'a') + "\xF0\x9F\x98\x80" + "bc", std::wstring(60, L'a') + L"\U0001F600\u2026"},
    };
    for (const auto& c : cases) {
        const std::wstring fitted = fit_to_buffer(c.text, 64);
        EXPECT_EQ(fitted, c.expected) << c.text;
        // Each result stays below the buffer size, leaving room for the terminator.
        EXPECT_LT(fitted.size(), 64u);
    }
}

} // namespace
} // namespace kestrova::platform
