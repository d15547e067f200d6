#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/command_context.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/responder.hpp"

namespace razide::shell {

// The name of the script message handler the page posts its calls to.
inline constexpr const char* kBridgeHandlerName = "razide";

inline constexpr const char* kRefusedKey = "invalid invoke key";
inline constexpr const char* kRefusedOrigin = "command calls are not allowed from this page";
inline constexpr const char* kMalformedCall = "malformed command call";

// One accepted page call: its command name and argument object.
using CallHandler = std::function<void(const std::string& command, commands::json args, Responder responder)>;

struct BridgeOptions {
  std::string invoke_key;
  std::vector<std::string> trusted_origins;  // e.g. "app://localhost"
  CallHandler on_call;
};

// The page's way into the core: a script injected at document start into the
// trusted pages only defines `window.__RAZIDE__.invoke(cmd, args)`, which
// posts to a message handler with reply. A call is delivered only when it
// carries this run's key and the view shows a trusted origin.
class Bridge {
 public:
  Bridge(WebKitUserContentManager* manager, BridgeOptions options);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // The view whose page is checked against the trusted origins.
  void attach(WebKitWebView* view) { view_ = view; }

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);
  bool page_is_trusted() const;

  GObjectPtr<WebKitUserContentManager> manager_;
  WebKitWebView* view_ = nullptr;
  BridgeOptions options_;
  gulong handler_id_ = 0;
};

// The bridge script for a key and the pages it is injected into.
std::string bridge_script(const std::string& invoke_key);

// "scheme://host[:port]" of a URI, or empty when it has none.
std::string origin_of(const char* uri);

}  // namespace razide::shell
