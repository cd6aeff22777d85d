// A real web view calling through the real bridge, under Xvfb.
#include "lib/bridge_script.hpp"
#include "lib/fakes.hpp"
#include "lib/launcher.hpp"

#include "support/brotli.hpp"
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace kestrova {
namespace {

using testing_support::MemoryVault;
using testing_support::RecordingNotifier;
using testing_support::RecordingOpener;


// The inline script sets inlineRan and the external /app.js sets externalRan, which the
// content-security test compares. The three links feed the link-click test: a same-window https
// link, a new-tab https link and a new-tab file: URL. The iframe is same-origin for the frame
// test.
const std::string page = R"(<!doctype html><html><head>
<script src="/app.js"></script>
<script>window.inlineRan = true;</script>
</head><body>
<a id="external" href="https://example.org/clicked">out</a>
<a id="new-tab" target="_blank" href="https://example.org/new-tab">tab</a>
<a id="file" target="_blank" href="file:///etc/passwd">file</a>
<iframe id="frame" src="/frame.html"></iframe>
</body></html>)";

const std::string frame_page = "<!doctype html><html><body>frame</body></html>";

// Fixed for the suite, so that tests can look for it where it must not be.
const std::string bridge_key = "Kq7#x!Zr2.Lm9&Wv4$Tn";

// Runs the main context for at least the given time by arming a one-shot timeout that sets a flag
// on the stack. The flag outlives the source because the loop only exits after the timeout has
// fired and removed itself. Other sources, such as web view callbacks, keep being dispatched
// meanwhile.
void pump(int milliseconds) {
    bool done = false;
    guint id = g_timeout_add(static_cast<guint>(milliseconds), [](gpointer d) -> gboolean {
        *static_cast<bool*>(d) = true;
        return G_SOURCE_REMOVE;
    }, &done);
    while (!done) {
        g_main_context_iteration(nullptr, TRUE);
    }
    (void)id;
}

// Checks the predicate, then pumps in 20 ms steps, so the default 10000 ms allows up to 500 steps.
// The predicate is checked once more after the loop, so the result reflects the final state.
// Predicates may call js(), which pumps the loop again inside this one.
template <typename Predicate> bool pump_until(Predicate predicate, int timeout_ms = 10000) {
    for (int waited = 0; waited < timeout_ms && !predicate(); waited += 20) {
        pump(20);
    }
    return predicate();
}

class WebViewBridge : public ::testing::Test {
  protected:
    // One launcher serves the whole suite. HOME and XDG_DATA_HOME are redirected before it is
    // created, so its data lands in the temporary folder.
    static void SetUpTestSuite() {
        folder_ = std::filesystem::temp_directory_path() / ("kestrova-desktop-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("HOME", folder_.c_str(), 1);
        config_ = new config::AppConfig(config::build_app_config());
        config_->start_url = "app://localhost/index.html";
        config_->content_origin = config::app_origin;
        index_ = testing_support::brotli_compress(page);
        script_ = testing_support::brotli_compress("window.externalRan = true;");
        frame_ = testing_support::brotli_compress(frame_page);
        // Each EmbeddedFile holds a pointer and size into index_, script_ and frame_, so those
        // static vectors must not change or be freed while the launcher is alive.
        files_ = {config::EmbeddedFile{"/index.html", index_.data(), index_.size()},
                  config::EmbeddedFile{"/app.js", script_.data(), script_.size()},
                  config::EmbeddedFile{"/frame.html", frame_.data(), frame_.size()}};
        auto launcher = Launcher::create(LauncherParts{*config_, files_, opener_, vault_, &notifier_, nullptr,
                                                       (folder_ / "web").string(), (folder_ / "cache").string(),
                                                       nullptr, false, ShellOperations::Hooks{}, bridge_key, nullptr});
        ASSERT_TRUE(launcher) << launcher.error();
        // Released into a raw static pointer. TearDownTestSuite deletes the launcher before
        // config_ and before the folder is removed.
        launcher_ = std::move(launcher).value().release();
        launcher_->window().present_at_start();
        launcher_->host().load_start_page();
        // Tests start only after the start page has finished loading, or the assertion fails after
        // 10 s.
        ASSERT_TRUE(pump_until([] { return !webkit_web_view_is_loading(launcher_->host().view()); }));
    }

    static void TearDownTestSuite() {
        // The launcher goes first because it was created with *config_ and the files.
        delete launcher_;
        delete config_;
        std::filesystem::remove_all(folder_);
    }

    // Only the opener's record and the vault's call count are reset. The vault token, page globals
    // and event listeners carry over between tests, so tests that depend on the token set it
    // first, and tests that register a close listener remove it again.
    void SetUp() override {
        opener_.opened.clear();
        vault_.calls = 0;
    }

    // Filled by the JavaScript completion callback. done marks arrival, and exactly one of json or
    // error is set.
    struct Pending {
        bool done = false;
        std::string json;
        std::string error;
    };

    // Starts an async function body in the page (or in another script world of
    // the top frame); its result arrives in the Pending.
    static std::unique_ptr<Pending> start_js(const std::string& body, const char* world = nullptr) {
        // Heap-allocated because the callback writes through a raw pointer after start_js returns.
        // The caller must keep the unique_ptr alive until done is set, which finish_js ensures by
        // pumping.
        auto pending = std::make_unique<Pending>();
        webkit_web_view_call_async_javascript_function(
            launcher_->host().view(), body.c_str(), -1, nullptr, world, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<Pending*>(data);
                GError* error = nullptr;
                JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
                if (value == nullptr) {
                    p->error = error->message;
                    g_error_free(error);
                } else {
                    char* text = jsc_value_to_json(value, 0);
                    // When jsc_value_to_json yields no text, the string "null" is stored, so
                    // finish_js parses a JSON null.
                    p->json = text != nullptr ? text : "null";
                    g_free(text);
                    g_object_unref(value);
                }
                p->done = true;
            },
            pending.get());
        return pending;
    }

    // A timeout or a script error is recorded by the EXPECTs, not thrown. An empty json string
    // then gives a null JSON value instead of a parse exception.
    static nlohmann::json finish_js(const std::unique_ptr<Pending>& pending) {
        EXPECT_TRUE(pump_until([&] { return pending->done; }));
        EXPECT_EQ(pending->error, "");
        return pending->json.empty() ? nlohmann::json() : nlohmann::json::parse(pending->json);
    }

    // Runs an async function body in the page; returns its result as JSON.
    static nlohmann::json js(const std::string& body, const char* world = nullptr) {
        return finish_js(start_js(body, world));
    }

    // The first toplevel window of this type other than the main window.
    template <typename Check> static GtkWindow* find_dialog(Check is_kind) {
        GtkWindow* found = nullptr;
        pump_until([&] {
            GList* toplevels = gtk_window_list_toplevels();
            for (GList* l = toplevels; l != nullptr && found == nullptr; l = l->next) {
                if (is_kind(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
                    found = GTK_WINDOW(l->data);
                }
            }
            g_list_free(toplevels);
            return found != nullptr;
        });
        return found;
    }

    // The rejection text of a call, or "resolved".
    static nlohmann::json rejection(const std::string& command, const std::string& args) {
        // The command is passed through a JSON dump so it becomes a quoted JavaScript string. args
        // is spliced in raw as a JavaScript expression, such as "{path: 5}". A non-string
        // rejection gets the "not a string: " prefix, so it can never equal the expected text.
        return js("try { await window.__KESTROVA_BRIDGE__.invoke(" + nlohmann::json(command).dump() + ", " + args +
                  "); return 'resolved'; } catch (e) { return typeof e === 'string' ? e : 'not a string: ' + e; }");
    }

    static std::string current_uri() { return webkit_web_view_get_uri(launcher_->host().view()); }

    static inline std::filesystem::path folder_;
    static inline config::AppConfig* config_ = nullptr;
    static inline std::vector<std::uint8_t> index_, script_, frame_;
    static inline std::vector<config::EmbeddedFile> files_;
    static inline RecordingOpener opener_;
    static inline MemoryVault vault_;
    static inline RecordingNotifier notifier_;
    static inline Launcher* launcher_ = nullptr;
};

TEST_F(WebViewBridge, RoundTripThroughTheInjectedBridge) {
    EXPECT_EQ(js("return await window.__KESTROVA_BRIDGE__.invoke('app:version');"), "0.6.2");
    EXPECT_EQ(js("return window.__KESTROVA_BRIDGE__.windowLabel;"), "main");
    // The token resolves to null when the MemoryVault holds none.
    EXPECT_EQ(js("return await window.__KESTROVA_BRIDGE__.invoke('auth_get_refresh_token');"), nullptr);
    // The bridge object cannot be replaced by page scripts.
    EXPECT_EQ(js("try { window.__KESTROVA_BRIDGE__ = null; } catch (e) {} "
                 "return typeof window.__KESTROVA_BRIDGE__.invoke;"),
              "function");
}

TEST_F(WebViewBridge, RequestsWithoutTheKeyAreRefusedBeforeAnyCommandRuns) {
    // The message handler is called directly, bypassing invoke, once with no key and once with a
    // wrong one. Both must get the same refusal. The untouched token and a vault call count of 0
    // show the command never reached the vault.
    vault_.token = "kept";
    // Posted from the relay's own world, the only place the handler exists.
    auto post = [](const std::string& message) {
        return js("return JSON.parse(await window.webkit.messageHandlers.kestrova.postMessage(" +
                      nlohmann::json(message).dump() + "));",
                  bridge::relay_world_name);
    };
    auto missing = post(R"({"cmd":"auth_clear_refresh_token","args":{}})");
    auto wrong = post(R"({"key":"00000000000000000000","cmd":"auth_clear_refresh_token","args":{}})");
    for (const auto& reply : {missing, wrong}) {
        EXPECT_EQ(reply, (nlohmann::json{{"ok", false}, {"error", "Invalid bridge key"}}));
    }
    EXPECT_EQ(vault_.calls, 0);
    EXPECT_EQ(vault_.token, "kept");
}

TEST_F(WebViewBridge, PageHooksNeverSeeTheKey) {
    vault_.token = "stored";
    // Every built-in a page could hook while a call runs records what it sees.
    auto seen = js(R"(
      const log = [];
      const restore = [];
      const stringify = JSON.stringify;
      const apply = Reflect.apply;
      let recording = false; // the recorder itself uses hooked built-ins
      const record = (...values) => {
        if (recording) return;
        recording = true;
        for (const v of values) { try { log.push(typeof v === 'string' ? v : stringify(v) ?? String(v)); } catch (e) {} }
        recording = false;
      };
      const wrap = (owner, name) => {
        const original = owner[name];
        owner[name] = function (...args) { record(this, ...args); return apply(original, this, args); };
        restore.push(() => { owner[name] = original; });
      };
      Object.defineProperty(Object.prototype, 'toJSON', {
        configurable: true, get() { record(Object.assign({}, this)); return undefined; } });
      for (const name of ['key', 'cmd', 'args']) {
        Object.defineProperty(Object.prototype, name, {
          configurable: true, get() { record(name, this); return undefined; }, set(v) { record(name, v); } });
      }
      wrap(JSON, 'stringify'); wrap(JSON, 'parse');
      wrap(Object, 'defineProperty'); wrap(Object, 'freeze'); wrap(Object, 'assign');
      for (const name of ['push', 'map', 'join', 'concat', 'includes', 'indexOf']) wrap(Array.prototype, name);
      for (const name of ['concat', 'slice', 'startsWith', 'toString']) wrap(String.prototype, name);
      for (const name of ['then', 'catch']) wrap(Promise.prototype, name);
      for (const name of ['set', 'get', 'delete']) wrap(Map.prototype, name);
      wrap(Function.prototype, 'call'); wrap(Function.prototype, 'apply'); wrap(Function.prototype, 'bind');
      wrap(EventTarget.prototype, 'dispatchEvent');
      for (const type of ['kestrova-call', 'kestrova-reply']) {
        window.addEventListener(type, (e) => record(e.detail), true);
      }
      const calls = [
        window.__KESTROVA_BRIDGE__.invoke('app:version'),
        window.__KESTROVA_BRIDGE__.invoke('auth_get_refresh_token', { extra: { nested: [1, 2] } }),
        window.__KESTROVA_BRIDGE__.invoke('Nope'),
      ];
      const results = [];
      for (const call of calls) { try { results.push(await call); } catch (e) { results.push(e); } }
      for (const name of ['toJSON', 'key', 'cmd', 'args']) delete Object.prototype[name];
      for (const undo of restore.reverse()) undo();
      return { results, log: log.join(' | ') };)");
    // The JavaScript wraps the built-ins a page could hook and adds getters and setters for key,
    // cmd, args and toJSON on Object.prototype. It records all they see during three calls, then
    // removes every hook, because the page state persists for later tests. Each rejection is
    // pushed as a result, which is why the third entry is the error text.
    EXPECT_EQ(seen["results"], nlohmann::json::array({"0.6.2", "stored", "Command Nope not found"}));
    const auto log = seen["log"].get<std::string>();
    // The command name must show up in the log, or the hooks were never triggered and the absence
    // checks below would prove nothing.
    EXPECT_NE(log.find("auth_get_refresh_token"), std::string::npos) << "the hooks saw nothing of the calls";
    // Neither the key's value nor a quoted "key" property may appear anywhere the hooks looked.
    EXPECT_EQ(log.find(bridge_key), std::string::npos) << log;
    EXPECT_EQ(log.find("\"key\""), std::string::npos) << log;
}

TEST_F(WebViewBridge, OnlyTheRelayInTheTopFrameCanPost) {
    // Waits for the frame's document to finish loading, so the check runs against the loaded frame
    // and not an earlier document.
    ASSERT_TRUE(pump_until([] {
        return js("return document.getElementById('frame').contentDocument?.readyState === 'complete';") == true;
    }));
    // Neither the page's own world nor a same-origin frame has the handler, so
    // even a frame that knew the key could not post.
    EXPECT_EQ(js(R"(
      const frame = document.getElementById('frame').contentWindow;
      return [typeof window.webkit?.messageHandlers?.kestrova, typeof frame.webkit?.messageHandlers?.kestrova,
              typeof frame.__KESTROVA_BRIDGE__];)"),
              nlohmann::json::array({"undefined", "undefined", "undefined"}));
}

TEST_F(WebViewBridge, RejectionsAreSingleStrings) {
    // Each refusal type must reach the page as one plain string: an unknown command, an argument
    // of the wrong type, a command denied by the ACL and a disallowed URL. The empty opener record
    // shows the refused open-url went nowhere.
    EXPECT_EQ(rejection("Assets_cancel", "{}"), "Command Assets_cancel not found");
    EXPECT_EQ(rejection("assets_check_game_dir", "{path: 5}"),
              "invalid args `path` for command `assets_check_game_dir`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(rejection("window:maximize", "{}"), "Command window:maximize not allowed by ACL");
    EXPECT_EQ(rejection("window:set-size", "{width: 10, height: 10}"), "Command window:set-size not allowed by ACL");
    EXPECT_EQ(rejection("opener:open-url", "{url: 'file:///etc/passwd'}"), "Not allowed to open URL file:///etc/passwd");
    EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(WebViewBridge, SteamLaunchUrlsReachTheOpenerPercentEncoded) {
    // The launch instruction's arguments as the service may write them.
    EXPECT_EQ(rejection("opener:open-url", "{url: 'steam://run/1841660//+connect 127.0.0.1:7777'}"), "resolved");
    // The space in the launch arguments reaches the opener as %20. The https URL with a space is
    // refused outright instead, so the record stays at one entry.
    EXPECT_EQ(opener_.opened, std::vector<std::string>{"steam://run/1841660//+connect%20127.0.0.1:7777"});
    EXPECT_EQ(rejection("opener:open-url", "{url: 'https://kestrova.fr/a b'}"),
              "Not allowed to open URL https://kestrova.fr/a b");
    EXPECT_EQ(opener_.opened.size(), 1U);
}

TEST_F(WebViewBridge, ContentSecurityPolicyBlocksInlineScripts) {
    EXPECT_EQ(js("return [window.inlineRan === undefined, window.externalRan === true];"),
              nlohmann::json::array({true, true}));
    // base-uri 'none': a base element cannot move where relative URLs point.
    EXPECT_EQ(js("const base = document.createElement('base'); base.href = 'https://example.org/'; "
                 "document.head.append(base); return new URL('x', document.baseURI).origin;"),
              "app://localhost");
    // connect-src: a fetch to an unlisted origin is refused by the policy.
    EXPECT_EQ(js("try { await fetch('https://example.org/'); return 'fetched'; } catch (e) { return 'blocked'; }"),
              "blocked");
}

TEST_F(WebViewBridge, NavigationStaysOnTheInterface) {
    const auto start = current_uri();
    js("window.location.href = 'https://example.org/away'; return null;");
    // The pause gives a navigation time to start. The URI must stay the start page, and nothing
    // may reach the opener.
    pump(500);
    EXPECT_EQ(current_uri(), start);
    EXPECT_TRUE(opener_.opened.empty()) << "a script redirect must not reach the system's handler";

    // window.open must return null and hand nothing to the opener either.
    EXPECT_EQ(js("return window.open('https://example.org/popup') === null;"), true);
    pump(300);
    EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(WebViewBridge, LinkClicksGoToTheOpenerUnderItsPatterns) {
    const auto start = current_uri();
    js("document.getElementById('new-tab').click(); return null;");
    js("document.getElementById('file').click(); return null;");
    js("document.getElementById('external').click(); return null;");
    // Waits for the two https URLs to arrive, then pumps another 300 ms so a late file: URL would
    // still show up. The expected order follows the clicks. The same-window link also goes to the
    // opener instead of navigating.
    ASSERT_TRUE(pump_until([] { return opener_.opened.size() >= 2; }));
    pump(300);
    EXPECT_EQ(opener_.opened, (std::vector<std::string>{"https://example.org/new-tab", "https://example.org/clicked"}));
    EXPECT_EQ(current_uri(), start);
}

TEST_F(WebViewBridge, DeepLinksReachListenersAndTheCurrentQuery) {
    js(R"(
      window.deepLinks = [];
      const b = window.__KESTROVA_BRIDGE__;
      const handler = b.transformCallback((e) => window.deepLinks.push(e.payload));
      await b.invoke('event:listen', { event: 'deep-link://new-url', handler });
      return null;)");
    const std::string url = "kestrova://auth/callback?code=abc&state=xyz";
    // Delivered from the native side. The listener's payload and deep-link:get-current must both
    // be an array holding the URL.
    launcher_->operations().deliver_deep_link(url);
    ASSERT_TRUE(pump_until([] { return js("return window.deepLinks.length;") == 1; }));
    EXPECT_EQ(js("return window.deepLinks;"), nlohmann::json::array({nlohmann::json::array({url})}));
    EXPECT_EQ(js("return await window.__KESTROVA_BRIDGE__.invoke('deep-link:get-current');"),
              nlohmann::json::array({url}));
}

TEST_F(WebViewBridge, ChannelMessagesArriveInOrderAndEndOnce) {
    auto id = js(R"(
      window.received = [];
      return window.__KESTROVA_BRIDGE__.transformCallback((d) => window.received.push(d));)");
    ASSERT_TRUE(id.is_number_unsigned());
    {
        // transformCallback returned a numeric id, which the Channel uses as its target through
        // the host's sink. Two threads each send 2500 messages, for 5000 in total. Destroying the
        // channel at the end of the block adds one end message, giving 5001.
        bridge::Channel channel(launcher_->host().sink(), id.get<std::uint64_t>());
        std::vector<std::thread> senders;
        for (int t = 0; t < 2; ++t) {
            senders.emplace_back([&] {
                for (int i = 0; i < 2500; ++i) {
                    channel.send(nlohmann::ordered_json{{"phase", "checking"}, {"done", i}});
                }
            });
        }
        for (auto& s : senders) {
            s.join();
        }
    } // ends the channel
    ASSERT_TRUE(pump_until([] { return js("return window.received.length;") == 5001; }));
    // Every item carries its index in arrival order, so the messages from both threads were
    // delivered as one sequence. Index 5000 is the end marker.
    EXPECT_EQ(js("return window.received.every((d, i) => d.index === i);"), true);
    EXPECT_EQ(js("return window.received[5000];"), (nlohmann::json{{"index", 5000}, {"end", true}}));
    // ordered_json keeps "phase" before "done", and that key order must survive into the page.
    EXPECT_EQ(js("return Object.keys(window.received[0].message);"), nlohmann::json::array({"phase", "done"}));
}

TEST_F(WebViewBridge, CloseGoesThroughTheInterfaceWhileItListens) {
    GtkWidget* window = GTK_WIDGET(launcher_->window().window());
    // The close-requested listener answers with window:hide. window:close must then hide the
    // window instead of destroying it. The listener is removed at the end so later tests can close
    // normally.
    js(R"(
      const b = window.__KESTROVA_BRIDGE__;
      const handler = b.transformCallback(() => b.invoke('window:hide'));
      window.__closeListener = await b.invoke('event:listen', { event: 'window://close-requested', handler });
      return null;)");
    js("window.__KESTROVA_BRIDGE__.invoke('window:close'); return null;");
    ASSERT_TRUE(pump_until([&] { return !gtk_widget_get_visible(window); }));
    EXPECT_TRUE(GTK_IS_WINDOW(window)) << "the window must survive a cancelled close";
    launcher_->window().show();
    EXPECT_TRUE(gtk_widget_get_visible(window));
    js(R"(await window.__KESTROVA_BRIDGE__.invoke('event:unlisten',
            { event: 'window://close-requested', eventId: window.__closeListener }); return null;)");
}

TEST_F(WebViewBridge, ConfirmIsANativeQuestionAnsweredBeforeTheScriptGoesOn) {
    // The script is started but not awaited, because confirm blocks it until the modal dialog is
    // answered. The trailing 'after' shows the script resumed only after the answer: OK gives true
    // and CANCEL gives false.
    for (auto [response, expected] : {std::pair{GTK_RESPONSE_OK, true}, std::pair{GTK_RESPONSE_CANCEL, false}}) {
        auto answer = start_js("const r = window.confirm('Supprimer ce brouillon ?'); return [r, 'after'];");
        GtkWindow* dialog = find_dialog([](gpointer w) { return GTK_IS_MESSAGE_DIALOG(w); });
        ASSERT_NE(dialog, nullptr);
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        EXPECT_STREQ(text, "Supprimer ce brouillon ?");
        g_free(text);
        EXPECT_TRUE(gtk_window_get_modal(dialog));
        gtk_dialog_response(GTK_DIALOG(dialog), response);
        EXPECT_EQ(finish_js(answer), nlohmann::json::array({expected, "after"}));
    }
}

TEST_F(WebViewBridge, FolderPickerAnswersThePathOrNull) {
    const auto chosen = folder_ / "Mes jeux";
    std::filesystem::create_directories(chosen);
    for (bool accept : {true, false}) {
        auto answer = start_js(
            "return await window.__KESTROVA_BRIDGE__.invoke('dialog:open', "
            "{ options: { directory: true, title: 'Dossier de nanos world' } });");
        // The folder dialog's title must be the one given in the options.
        GtkWindow* dialog = find_dialog([](gpointer w) { return GTK_IS_FILE_CHOOSER_DIALOG(w); });
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(gtk_window_get_title(dialog), "Dossier de nanos world");
        if (accept) {
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), chosen.c_str());
            // Gives the file chooser time to take the selection before it is accepted.
            pump(200);
        }
        gtk_dialog_response(GTK_DIALOG(dialog), accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        // Accept returns the chosen path as a string; cancel returns null.
        EXPECT_EQ(finish_js(answer), accept ? nlohmann::json(chosen.string()) : nlohmann::json(nullptr));
    }
}

// RecordingNotifier keeps each shown notification with its click callback.
TEST_F(WebViewBridge, AClickedNotificationShowsTheWindowAndHandsBackWhatThePageAttached) {
    GtkWidget* window = GTK_WIDGET(launcher_->window().window());
    notifier_.shown.clear();
    js(R"(
      window.clicked = [];
      const b = window.__KESTROVA_BRIDGE__;
      const handler = b.transformCallback((e) => window.clicked.push(e.payload));
      await b.invoke('event:listen', { event: 'notification://clicked', handler });
      await b.invoke('notification:notify',
        { options: { title: 'Nouvelle réponse', body: 'Le staff a répondu.', extra: { link: '/tickets/t1' } } });
      await b.invoke('notification:notify', { options: { title: 'Sans lien' } });
      return null;)");
    ASSERT_EQ(notifier_.shown.size(), 2u);
    EXPECT_EQ(notifier_.shown[0].title, "Nouvelle réponse");
    EXPECT_EQ(notifier_.shown[0].body, "Le staff a répondu.");
    launcher_->window().hide();
    ASSERT_FALSE(gtk_widget_get_visible(window));

    // Clicking the first notification must show the hidden window again. Its extra object, and
    // null for the second, which had no extra, arrive at the page's listener in click order.
    notifier_.shown[0].clicked();
    EXPECT_TRUE(gtk_widget_get_visible(window));
    notifier_.shown[1].clicked();
    ASSERT_TRUE(pump_until([] { return js("return window.clicked.length;") == 2; }));
    EXPECT_EQ(js("return window.clicked;"), nlohmann::json::array({{{"link", "/tickets/t1"}}, nullptr}));
}

} // namespace
} // namespace kestrova

int main(int argc, char** argv) {
    // GTK is initialised before any test creates widgets, and it removes its own options from argv
    // before GoogleTest parses the rest.
    gtk_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
