// The bridge in a real web view: which pages get the invoke function, and
// which calls reach the core.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "shell/bridge.hpp"
#include "shell/gobject_ptr.hpp"

namespace razide::shell {
namespace {

using commands::json;

// The bridge is built with kKey. The refusal cases differ from it in the last character or stop
// after its first ten.
constexpr const char* kKey = "0123456789abcdefghij";

// Holds what evaluate got back. resolved is false when the JavaScript call itself failed.
struct Outcome {
  bool resolved = false;
  std::string text;  // the resolved value as JSON, or the rejection message
};

// One view with the bridge installed; every accepted call is answered with
// the command name and arguments it carried; the command "fail" fails.
class BridgeView {
 public:
  // The content manager goes to the Bridge first and then to the view built on it. The handler
  // counts each delivery, fails "fail", and echoes every other command with its arguments.
  BridgeView() {
    GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    bridge_ = std::make_unique<Bridge>(
        manager.get(), BridgeOptions{kKey, {"app://localhost"}, [this](const std::string& command, json args,
                                                                        Responder responder) {
                                       // Counts only calls that reached the handler, so the
                                       // refusal tests can show that nothing got through.
                                       ++delivered_;
                                       if (command == "fail") {
                                         // The quotes in the message let the failure test check
                                         // that the page gets this exact text as a plain string.
                                         return responder.send(std::unexpected(std::string("it failed: \"why\"")));
                                       }
                                       const json echo = {{"command", command}, {"args", std::move(args)}};
                                       responder.send(commands::sorted_reply(echo));
                                     }});
    // The view is created floating. g_object_ref_sink makes this object its owner, and the
    // destructor drops that reference.
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_user_content_manager(manager.get())));
    bridge_->attach(view_);
  }
  ~BridgeView() {
    // The bridge is destroyed while the view it was attached to still exists.
    bridge_.reset();
    g_object_unref(view_);
  }

  // Blocks until WEBKIT_LOAD_FINISHED. base_uri becomes the page's origin, which decides whether
  // the bridge treats the page as trusted.
  void load(const char* base_uri) {
    bool finished = false;
    const gulong id = g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event,
                                                                               gpointer done) {
                                         // The leading + turns the captureless lambda into a plain
                                         // function pointer for G_CALLBACK. done points at the
                                         // local finished.
                                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                                       }),
                                       &finished);
    webkit_web_view_load_html(view_, "<!doctype html><title>probe</title><body></body>", base_uri);
    spin([&] { return finished; });
    // Disconnected here because finished goes out of scope when load returns.
    g_signal_handler_disconnect(view_, id);
  }

  // Runs an async function body in the page; its resolved value comes back as JSON text.
  Outcome evaluate(const std::string& body) {
    std::optional<Outcome> outcome;
    // The body runs inside an async arrow function, and its awaited result is passed through
    // JSON.stringify. A thrown error or rejection ends up as the GError message with resolved
    // false.
    webkit_web_view_call_async_javascript_function(
        view_, ("return JSON.stringify(await (async () => {" + body + "})());").c_str(), -1, nullptr, nullptr,
        nullptr, nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
          auto& out = *static_cast<std::optional<Outcome>*>(data);
          g_autoptr(GError) error = nullptr;
          g_autoptr(JSCValue) value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (!value) {
            out = Outcome{false, error->message};
          } else {
            g_autofree char* text = jsc_value_to_string(value);
            out = Outcome{true, text};
          }
        },
        &outcome);
    // The callback only runs from the main loop, so spin keeps iterating it until the outcome is
    // stored.
    spin([&] { return outcome.has_value(); });
    return *outcome;
  }

  int delivered() const { return delivered_; }

 private:
  template <typename Done>
  static void spin(Done done) {
    // Runs blocking iterations of the default main context until done() holds, for at most 20
    // seconds, then fails the test with "timed out".
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    ASSERT_TRUE(done()) << "timed out";
  }

  std::unique_ptr<Bridge> bridge_;
  WebKitWebView* view_ = nullptr;
  int delivered_ = 0;
};

// Posts straight to the message handler, as a page without the bridge script could.
std::string raw_post(const std::string& message_json) {
  // message_json is encoded as a JavaScript string literal, so the page posts the raw text itself.
  // A rejection is caught and returned as 'rejected: ' plus its message.
  return "try { return await window.webkit.messageHandlers.razide.postMessage(" + json(message_json).dump() +
         "); } catch (e) { return 'rejected: ' + e.message; }";
}

// The echo comes back parsed, with the arguments intact, after exactly one delivery.
TEST(Bridge, TrustedPageInvokesAndGetsTheResultAsJson) {
  BridgeView view;
  view.load("app://localhost/index.html");
  const auto outcome = view.evaluate("return await window.__RAZIDE__.invoke('list_users', {a: [1, 'x']});");
  ASSERT_TRUE(outcome.resolved) << outcome.text;
  EXPECT_EQ(json::parse(outcome.text), (json{{"command", "list_users"}, {"args", {{"a", {1, "x"}}}}}));
  EXPECT_EQ(view.delivered(), 1);
}

TEST(Bridge, InvokeCannotBeReplacedByThePage) {
  BridgeView view;
  view.load("app://localhost/index.html");
  // Both overwrite attempts are wrapped in try, so the page keeps running whether they throw or
  // fail silently.
  const auto outcome = view.evaluate(
      "try { window.__RAZIDE__ = null; } catch (e) {}"
      "try { window.__RAZIDE__.invoke = null; } catch (e) {}"
      "return typeof window.__RAZIDE__.invoke;");
  ASSERT_TRUE(outcome.resolved) << outcome.text;
  EXPECT_EQ(outcome.text, "\"function\"");
}

TEST(Bridge, RefusesCallsWithoutTheRightKey) {
  struct Case {
    const char* name;
    std::string message;
  };
  // Each case is refused with kRefusedKey, including text that is not JSON at all. The "key
  // prefix" case shows that matching the first ten characters is not enough.
  const Case cases[] = {
      {"no key", R"({"cmd":"list_users","args":{}})"},
      {"wrong key", R"({"key":"0123456789abcdefghiX","cmd":"list_users","args":{}})"},
      {"key prefix", R"({"key":"0123456789","cmd":"list_users","args":{}})"},
      {"not JSON", "list_users"},
  };
  BridgeView view;
  view.load("app://localhost/index.html");
  for (const auto& c : cases) {
    const auto outcome = view.evaluate(raw_post(c.message));
    ASSERT_TRUE(outcome.resolved) << c.name << ": " << outcome.text;
    EXPECT_EQ(outcome.text, json(std::string("rejected: ") + kRefusedKey).dump()) << c.name;
  }
  EXPECT_EQ(view.delivered(), 0);
}

TEST(Bridge, PageOfAnotherOriginHasNoInvokeAndIsRefusedEvenWithTheKey) {
  BridgeView view;
  view.load("http://127.0.0.1:9/index.html");
  const auto present = view.evaluate("return typeof window.__RAZIDE__;");
  ASSERT_TRUE(present.resolved) << present.text;
  EXPECT_EQ(present.text, "\"undefined\"");

  // Even carrying the right key, a post from this origin is refused with kRefusedOrigin rather
  // than kRefusedKey.
  const auto outcome = view.evaluate(raw_post(std::string(R"({"key":")") + kKey + R"(","cmd":"list_users","args":{}})"));
  ASSERT_TRUE(outcome.resolved) << outcome.text;
  EXPECT_EQ(outcome.text, json(std::string("rejected: ") + kRefusedOrigin).dump());
  EXPECT_EQ(view.delivered(), 0);
}

TEST(Bridge, FailureRejectsWithThePlainMessageText) {
  BridgeView view;
  view.load("app://localhost/index.html");
  const auto outcome = view.evaluate(
      "try { await window.__RAZIDE__.invoke('fail', {}); return 'resolved'; } catch (e) { return [typeof e, e]; }");
  ASSERT_TRUE(outcome.resolved) << outcome.text;
  EXPECT_EQ(json::parse(outcome.text), (json{"string", "it failed: \"why\""}));
}

TEST(Bridge, CallWithTheKeyButNoArgumentsIsMalformed) {
  BridgeView view;
  view.load("app://localhost/index.html");
  // A call with the right key but no "args" field is answered with kMalformedCall and is never
  // delivered.
  const auto outcome = view.evaluate(raw_post(std::string(R"({"key":")") + kKey + R"(","cmd":"list_users"})"));
  ASSERT_TRUE(outcome.resolved) << outcome.text;
  EXPECT_EQ(outcome.text, json(std::string("rejected: ") + kMalformedCall).dump());
  EXPECT_EQ(view.delivered(), 0);
}

TEST(Bridge, ArgumentsNestedTooDeepAreRefusedAndTheWindowLivesOn) {
  BridgeView view;
  view.load("app://localhost/index.html");
  // As deep as the argument that once exhausted the stack while the value was copied and destroyed.
  const std::string deep = std::string(87'000, '[') + std::string(87'000, ']');
  // The 87,000-deep argument gets the same kRefusedKey answer as a bad key. The later invoke shows
  // the view and bridge still serve calls.
  const auto refused = view.evaluate(
      raw_post(std::string(R"({"key":")") + kKey + R"(","cmd":"set_ai_settings","args":{"settings":)" + deep + "}}"));
  ASSERT_TRUE(refused.resolved) << refused.text;
  EXPECT_EQ(refused.text, json(std::string("rejected: ") + kRefusedKey).dump());
  EXPECT_EQ(view.delivered(), 0);

  const auto later = view.evaluate("return await window.__RAZIDE__.invoke('list_users', {});");
  ASSERT_TRUE(later.resolved) << later.text;
  EXPECT_EQ(view.delivered(), 1);
}

}  // namespace
}  // namespace razide::shell

int main(int argc, char** argv) {
  // GTK must be initialised before any web view is made in the tests.
  gtk_init(&argc, &argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
