#pragma once
#include <webkit2/webkit2.h>

#include <memory>

#include "commands/command_context.hpp"

namespace razide::shell {

// Answers one pending page call exactly once. Copies share the call; `send`
// may be called from any thread, and the answer always leaves from the main
// loop, since WebKit objects belong to it.
class Responder {
 public:
  // Takes references to `reply` and `context` (on the main thread).
  Responder(WebKitScriptMessageReply* reply, JSCContext* context);

  // Resolves the page's promise with the result, or rejects it with the message.
  void send(commands::CommandResult result) const;

 private:
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

}  // namespace razide::shell
