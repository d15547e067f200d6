/*
 * Checks page calls and forwards the accepted ones. The constructor injects the bridge script into
 * the top frame of trusted origins only, registers the message handler with reply and connects
 * on_message, which passes each message to handle. A call reaches on_call only when the attached
 * view shows a trusted origin and the message is a JSON object string carrying this run's key, a
 * string "cmd" and an "args" field; every refusal still answers through the responder. The
 * destructor disconnects and unregisters so the manager, which the bridge references, stops
 * calling into it.
 */
#include "shell/bridge.hpp"

#include <algorithm>

#include "text/json_reader.hpp"

namespace razide::shell {
namespace {

// Lengths are compared first, so only the length can differ in timing. XOR of equal bytes is zero,
// and OR keeps any nonzero result: 'a' ^ 'b' is 3, so difference stays nonzero.
bool same_key(const std::string& given, const std::string& expected) {
  // Compares every byte whatever the first difference, so timing reveals nothing.
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) difference |= given[i] ^ expected[i];
  return difference == 0;
}

}  // namespace

std::string origin_of(const char* uri) {
  if (!uri) return {};
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed || !g_uri_get_host(parsed) || !*g_uri_get_host(parsed)) return {};
  std::string origin = std::string(g_uri_get_scheme(parsed)) + "://" + g_uri_get_host(parsed);
  if (g_uri_get_port(parsed) > 0) origin += ":" + std::to_string(g_uri_get_port(parsed));
  return origin;
}

Bridge::Bridge(WebKitUserContentManager* manager, BridgeOptions options)
    : manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))), options_(std::move(options)) {
  std::vector<std::string> patterns;
  for (const auto& origin : options_.trusted_origins) patterns.push_back(origin + "/*");
  std::vector<const char*> allow;
  for (const auto& pattern : patterns) allow.push_back(pattern.c_str());
  allow.push_back(nullptr);

  const std::string source = bridge_script(options_.invoke_key);
  // Injected at document start so invoke exists before any page script runs, and only into the top
  // frame.
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
  webkit_user_content_manager_add_script(manager_.get(), script);

  // A null world name registers the handler in the default script world. The signal detail below
  // must match kBridgeHandlerName.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(), kBridgeHandlerName,
                                                                         nullptr);
  handler_id_ =
      g_signal_connect(manager_.get(), "script-message-with-reply-received::razide", G_CALLBACK(on_message), this);
}

Bridge::~Bridge() {
  g_signal_handler_disconnect(manager_.get(), handler_id_);
  webkit_user_content_manager_unregister_script_message_handler(manager_.get(), kBridgeHandlerName);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self) {
  static_cast<Bridge*>(self)->handle(value, reply);
  // TRUE tells WebKit the reply will be sent, which the responder does.
  return TRUE;
}

bool Bridge::page_is_trusted() const {
  if (!view_) return false;
  const std::string origin = origin_of(webkit_web_view_get_uri(view_));
  return std::ranges::find(options_.trusted_origins, origin) != options_.trusted_origins.end();
}

void Bridge::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  // Made first so each refusal below still settles the page's promise.
  Responder responder(reply, jsc_value_get_context(value));
  if (!page_is_trusted()) return responder.send(std::unexpected(std::string(kRefusedOrigin)));

  commands::json message;
  if (jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    // Text that is not a string or does not parse leaves `message` null, which fails the object
    // check and is refused as a bad key.
    if (auto parsed = text::read_json(text)) message = std::move(*parsed);
  }
  if (!message.is_object()) return responder.send(std::unexpected(std::string(kRefusedKey)));
  const auto key = message.find("key");
  if (key == message.end() || !key->is_string() || !same_key(key->get<std::string>(), options_.invoke_key)) {
    return responder.send(std::unexpected(std::string(kRefusedKey)));
  }
  const auto command = message.find("cmd");
  const auto args = message.find("args");
  // "args" may hold any JSON value, null included; it only has to be present, and the bridge
  // script sends {} when none is given.
  if (command == message.end() || !command->is_string() || args == message.end()) {
    return responder.send(std::unexpected(std::string(kMalformedCall)));
  }
  options_.on_call(command->get<std::string>(), std::move(*args), std::move(responder));
}

}  // namespace razide::shell
