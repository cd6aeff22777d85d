// The WebView2 host against fake SDK objects: what it answers for the embedded
// files, where it lets the view go, and the bridge over web messages (key,
// grant, replies and channel messages on the window thread).
#include "lib/windows/webview2_host.hpp"

#include "assets/commands.hpp"
#include "lib/bridge.hpp"
#include "lib/worker_pool.hpp"
#include "lib/fakes.hpp"
#include "support/brotli.hpp"
#include "webview2_fakes.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace kestrova {
namespace {

using namespace testing_support;
using nlohmann::json;

// Stands in for the page. Each text the host posts is parsed back into JSON so tests can index
// replies ("reply") and event batches ("deliver"). A post that is not JSON makes parse throw and
// fails the test.
struct RecordingPage final : PagePort {
    std::vector<json> posted;
    void post_json(const std::string& text) override { posted.push_back(json::parse(text)); }
};

// Records each operation name in call order and answers every call at once with the string "done",
// ignoring its arguments. That string is the value the success test expects in the reply.
struct FakePlatform final : bridge::PlatformOperations {
    std::vector<std::string> calls;
    void call(const std::string& operation, const json&, bridge::Responder respond) override {
        calls.push_back(operation);
        respond(nlohmann::ordered_json("done"));
    }
};

// Widens each char to one wchar_t with no decoding, so only ASCII text keeps its meaning. The
// URLs, JSON and origins used here are ASCII.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class WebView2HostTest : public ::testing::Test {
  protected:
    // The policy set here is what the entry-document test looks for in the headers. The call
    // handler passes every relayed call straight to the bridge. The link opener only records the
    // URLs it is given, so a test can count what left for the browser.
    WebView2HostTest() {
        config_.content_security_policy = "default-src 'self'; script-src 'self'";
        // The host supplies from_interface. A call from a foreign source with a valid key comes
        // back refused by the ACL, which is how the refusal test tells the two apart.
        host_.set_call_handler([this](std::string_view text, bool from_interface, bridge::Responder respond) {
            bridge_.handle(text, from_interface, std::move(respond));
        });
        host_.set_link_opener([this](const std::string& url) { opened_.push_back(url); });
    }

    // The window thread's turn: runs what was posted to it.
    void run_window_thread() {
        // Tasks are swapped out under the lock and run after it is released. The poster given to
        // the host takes the same std::mutex, so a task that posts again would otherwise lock it
        // twice. Anything posted during this turn waits for the next one.
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(window_tasks_);
        }
        for (auto& task : tasks) {
            task();
        }
    }

    // Builds the relay envelope: a two-element array of the id and the call dumped to a string,
    // then the whole array dumped again and widened. For id 7 the page text looks like
    // [7,"{\"args\":{},\"cmd\":...}"]. ASSERT_EQ here returns only from this helper, not from the
    // test.
    void post_call(const std::wstring& source, std::uint64_t id, const json& call) {
        FakeWebMessageArgs args(source, wide(json::array({id, call.dump()}).dump()));
        ASSERT_EQ(host_.on_web_message(&args), S_OK);
    }

    // A reply is [id, text] where text is itself JSON, so its second element is parsed a second
    // time.
    json reply_text(const json& posted) { return json::parse(posted.at("reply").at(1).get<std::string>()); }

    // Members are built in declaration order. config_, files_, key_, page_, mutex_ and
    // window_tasks_ must all come before host_, which takes them, and host_ must come before
    // bridge_, which takes its sink.
    config::AppConfig config_ = config::build_app_config();
    // Stored compressed. The entry test finds the plain markup in the body, so the host must hand
    // out decompressed text.
    std::vector<std::uint8_t> index_ = brotli_compress("<!doctype html><html lang=\"fr\"><div id=\"root\"></div>");
    // Points into index_'s buffer, so index_ must stay declared first and must never be resized.
    const config::EmbeddedFile files_[1] = {{"/index.html", index_.data(), index_.size()}};
    // Dereferenced without a check: the fixture assumes that drawing a key succeeds.
    std::string key_ = *bridge::draw_bridge_key();
    std::wstring origin_ = wide(config::app_origin);
    RecordingPage page_;
    std::mutex mutex_;
    std::vector<std::function<void()>> window_tasks_;
    std::vector<std::string> opened_;
    // The window poster only queues tasks under mutex_. Nothing runs until run_window_thread,
    // which is what lets tests see replies and events held back.
    WebView2Host host_{{config_, files_, key_, page_, [this](std::function<void()> task) {
                            std::lock_guard lock(mutex_);
                            window_tasks_.push_back(std::move(task));
                        }}};
    assets::AssetsState state_;
    MemoryVault vault_;
    WorkerPool workers_{1};
    FakePlatform platform_;
    // Built last because it needs host_.sink(). The call handler set in the constructor body
    // reaches bridge_ only after every member exists.
    bridge::Bridge bridge_{key_, bridge::OwnCommandContext{state_, vault_, workers_, host_.sink()}, platform_};
};

TEST_F(WebView2HostTest, ServesTheEntryDocumentWithThePolicyHeader) {
    FakeEnvironment environment;
    FakeResourceRequestedArgs args(origin_ + L"/index.html");
    ASSERT_EQ(host_.on_resource_requested(&environment, &args), S_OK);
    // The host must give the environment's own response object to the event.
    ASSERT_EQ(args.given, &environment.response);
    EXPECT_EQ(environment.response.status, 200);
    EXPECT_EQ(environment.response.reason, L"OK");
    EXPECT_NE(environment.response.body.find("id=\"root\""), std::string::npos);
    const std::wstring& headers = environment.response.headers;
    // rfind at position 0 matches only at the start, so Content-Type has to be the first header.
    EXPECT_EQ(headers.rfind(L"Content-Type: text/html; charset=utf-8\r\n", 0), 0u);
    // The leading \r\n requires the policy not to be the first header and to carry the configured
    // value whole.
    EXPECT_NE(headers.find(L"\r\nContent-Security-Policy: default-src 'self'; script-src 'self'"), std::wstring::npos);
    EXPECT_NE(headers.find(L"X-Content-Type-Options: nosniff\r\n"), std::wstring::npos);
    // What the host took it gave back.
    EXPECT_EQ(args.request.references, 1);
    EXPECT_EQ(environment.response.references, 2); // the environment's and the event's
}

// The URIs are a path with no embedded file, the right path on another host, and the origin as the
// prefix of a longer host name. The last one is refused only if the whole origin is compared
// rather than a prefix.
TEST_F(WebView2HostTest, AnswersNotFoundOutsideTheEmbeddedFiles) {
    for (const std::wstring& uri : {origin_ + L"/assets/missing.js", std::wstring(L"https://kestrova.fr/index.html"),
                                    origin_ + L".evil.example/index.html"}) {
        FakeEnvironment environment;
        FakeResourceRequestedArgs args(uri);
        ASSERT_EQ(host_.on_resource_requested(&environment, &args), S_OK);
        EXPECT_EQ(environment.response.status, 404);
        EXPECT_EQ(environment.response.reason, L"Not Found");
        EXPECT_EQ(environment.response.headers.find(L"Content-Security-Policy"), std::wstring::npos);
    }
}

TEST_F(WebView2HostTest, NavigationStaysOnTheInterfaceAndClickedLinksGoToTheOpener) {
    struct Case {
        std::wstring uri;
        bool by_user;
        BOOL cancelled;
        bool opened;
    };
    // Same-origin navigation, even with a fragment, goes ahead. Any other target is cancelled, and
    // it reaches the opener only when the user started it.
    const Case cases[] = {
        {origin_ + L"/index.html#/servers", false, FALSE, false},
        {L"https://kestrova.fr/rules", true, TRUE, true},
        {L"https://kestrova.fr/rules", false, TRUE, false}, // a script or a frame: never the browser
        {L"file:///C:/Windows/win.ini", false, TRUE, false},
    };
    for (const auto& c : cases) {
        opened_.clear();
        FakeNavigationStartingArgs args(c.uri, c.by_user);
        ASSERT_EQ(host_.on_navigation_starting(&args), S_OK);
        EXPECT_EQ(args.cancel, c.cancelled);
        EXPECT_EQ(opened_.size(), c.opened ? 1u : 0u);
    }
}

// Every new-window request is marked handled and given no window, so the view never opens one
// itself. Only a user-started request is passed to the opener.
TEST_F(WebView2HostTest, NewWindowsAreRefusedAndOnlyUserOnesReachTheOpener) {
    for (bool by_user : {true, false}) {
        opened_.clear();
        FakeNewWindowRequestedArgs args(L"https://kestrova.fr/shop", by_user);
        ASSERT_EQ(host_.on_new_window(&args), S_OK);
        EXPECT_TRUE(args.handled);
        EXPECT_FALSE(args.new_window_given);
        EXPECT_EQ(opened_, by_user ? std::vector<std::string>{"https://kestrova.fr/shop"} : std::vector<std::string>{});
    }
    // A same-origin target is refused too; what the opener receives in that case is not checked.
    FakeNewWindowRequestedArgs same_origin(origin_ + L"/index.html", true);
    ASSERT_EQ(host_.on_new_window(&same_origin), S_OK);
    EXPECT_TRUE(same_origin.handled);
}

TEST_F(WebView2HostTest, CallsGoThroughTheBridgeAndRepliesWaitForTheWindowThread) {
    post_call(origin_, 7, {{"key", key_}, {"cmd", "window:minimize"}, {"args", json::object()}});
    // The platform is called during on_web_message itself, before the window thread runs.
    EXPECT_EQ(platform_.calls, std::vector<std::string>{"window:minimize"});
    EXPECT_TRUE(page_.posted.empty());
    run_window_thread();
    ASSERT_EQ(page_.posted.size(), 1u);
    // The first element echoes the envelope id, so the page can match replies to calls.
    EXPECT_EQ(page_.posted[0]["reply"][0], 7);
    EXPECT_EQ(reply_text(page_.posted[0]), (json{{"ok", true}, {"value", "done"}}));
}

TEST_F(WebView2HostTest, RefusalsAreTheBridgesOwn) {
    struct Case {
        std::wstring source;
        json call;
        std::string error;
    };
    // A wrong key and a missing key fail the same way. A valid key from a foreign source, and
    // window:maximize from the interface, are refused by the ACL. An unknown command is reported
    // as not found.
    const Case cases[] = {
        {origin_, {{"key", "0000000000000000000A"}, {"cmd", "window:minimize"}}, "Invalid bridge key"},
        {origin_, {{"cmd", "window:minimize"}}, "Invalid bridge key"},
        {L"https://evil.example", {{"key", key_}, {"cmd", "window:minimize"}}, "Command window:minimize not allowed by ACL"},
        {origin_, {{"key", key_}, {"cmd", "window:maximize"}}, "Command window:maximize not allowed by ACL"},
        {origin_, {{"key", key_}, {"cmd", "Assets_cancel"}}, "Command Assets_cancel not found"},
    };
    // Each case gets a new id so a reply left over from an earlier case would not match.
    std::uint64_t id = 1;
    for (const auto& c : cases) {
        page_.posted.clear();
        post_call(c.source, id, c.call);
        run_window_thread();
        ASSERT_EQ(page_.posted.size(), 1u) << c.call.dump();
        EXPECT_EQ(page_.posted[0]["reply"][0], id);
        EXPECT_EQ(reply_text(page_.posted[0]), (json{{"ok", false}, {"error", c.error}}));
        ++id;
    }
    EXPECT_TRUE(platform_.calls.empty());
}

TEST_F(WebView2HostTest, MessagesThatAreNotTheRelaysAreIgnored) {
    // The texts are not JSON, an object instead of an array, a negative id, a second element that
    // is an object rather than a string, and an array that is too short.
    const std::wstring texts[] = {L"not json", L"{\"key\":\"x\"}", L"[-1, \"{}\"]", L"[1, {}]", L"[1]"};
    for (const auto& text : texts) {
        FakeWebMessageArgs args(origin_, text);
        EXPECT_EQ(host_.on_web_message(&args), S_OK);
    }
    FakeWebMessageArgs not_a_string(origin_, L"{}", false);
    EXPECT_EQ(host_.on_web_message(&not_a_string), S_OK);
    run_window_thread();
    // Malformed envelopes get no reply at all, not even an error, while the view is still answered
    // S_OK.
    EXPECT_TRUE(page_.posted.empty());
    EXPECT_TRUE(platform_.calls.empty());
}

// A deep link handed over by a second process arrives on the pipe's thread:
// the event reaches the page once the window thread runs, in order, batched.
TEST_F(WebView2HostTest, EventsFromAnotherThreadReachThePageInOrder) {
    // Listener 9 is registered on a registry that sends through the host's sink, the same sink the
    // bridge uses.
    bridge::EventRegistry events(host_.sink());
    events.listen("deep-link://new-url", 9);
    std::thread pipe([&] {
        // Emitted from another thread. The space in the URL must reach the page unchanged.
        events.emit("deep-link://new-url", nlohmann::ordered_json::array({"kestrova://auth/callback?code=a b"}));
        events.emit("deep-link://new-url", nlohmann::ordered_json::array({"kestrova://shop/orders/12"}));
    });
    pipe.join();
    EXPECT_TRUE(page_.posted.empty());
    run_window_thread();
    // Both events go out in one post, as a "deliver" array of [listener, event] pairs in emit
    // order.
    ASSERT_EQ(page_.posted.size(), 1u);
    const json& batch = page_.posted[0].at("deliver");
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0][0], 9);
    EXPECT_EQ(batch[0][1]["payload"], json::array({"kestrova://auth/callback?code=a b"}));
    EXPECT_EQ(batch[1][1]["payload"], json::array({"kestrova://shop/orders/12"}));
}

TEST_F(WebView2HostTest, TheInjectedScriptHoldsTheKeyAndSpeaksWebMessages) {
    std::wstring script = host_.bridge_script();
    // The key is written into the script as a quoted string literal.
    EXPECT_NE(script.find(L"const key = \"" + wide(key_) + L"\";"), std::wstring::npos);
    EXPECT_NE(script.find(L"window.chrome.webview"), std::wstring::npos);
    EXPECT_NE(script.find(L"__KESTROVA_BRIDGE__"), std::wstring::npos);
    // The resource filter covers every path under the app origin.
    EXPECT_EQ(host_.resource_filter(), origin_ + L"/*");
    EXPECT_EQ(origin_.rfind(L"https://", 0), 0u); // WebView2 answers only http(s) requests
}

} // namespace
} // namespace kestrova
