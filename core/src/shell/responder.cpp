#include "shell/responder.hpp"

#include <atomic>

#include "commands/reply_writer.hpp"
#include "shell/main_loop.hpp"

namespace razide::shell {
namespace {

constexpr const char* kNoAnswer = "the call ended without an answer";

void answer(WebKitScriptMessageReply* reply, JSCContext* context, const commands::CommandResult& result) {
  if (result) {
    // The page parses the text, so any JSON value crosses as-is. A text the
    // command wrote itself crosses without another copy.
    std::string text;
    const auto written = commands::written_text(*result);
    if (!written) text = commands::write_reply(*result);
    const std::string_view json = written ? *written : text;
    g_autoptr(GBytes) bytes = g_bytes_new_static(json.data(), json.size());
    g_autoptr(JSCValue) value = jsc_value_new_string_from_bytes(context, bytes);
    webkit_script_message_reply_return_value(reply, value);
  } else {
    webkit_script_message_reply_return_error_message(reply, result.error().c_str());
  }
}

}  // namespace

struct Responder::Pending {
  std::atomic<WebKitScriptMessageReply*> reply;
  JSCContext* context;

  Pending(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}

  // The last copy may go away on a worker thread: release on the main loop,
  // answering a call that was never answered so the page does not wait for ever.
  ~Pending() {
    WebKitScriptMessageReply* unanswered = reply.exchange(nullptr);
    JSCContext* owned = context;
    run_on_main([unanswered, owned] {
      if (unanswered) {
        answer(unanswered, owned, std::unexpected(std::string(kNoAnswer)));
        webkit_script_message_reply_unref(unanswered);
      }
      g_object_unref(owned);
    });
  }
};

Responder::Responder(WebKitScriptMessageReply* reply, JSCContext* context)
    : pending_(std::make_shared<Pending>(reply, context)) {}

void Responder::send(commands::CommandResult result) const {
  WebKitScriptMessageReply* reply = pending_->reply.exchange(nullptr);
  if (!reply) return;
  run_on_main([reply, pending = pending_, result = std::move(result)] {
    answer(reply, pending->context, result);
    webkit_script_message_reply_unref(reply);
  });
}

}  // namespace razide::shell
