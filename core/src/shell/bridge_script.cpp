#include <nlohmann/json.hpp>

#include "shell/bridge.hpp"

namespace razide::shell {

std::string bridge_script(const std::string& invoke_key) {
  // Captures what it needs before any page script runs, so the page cannot
  // redirect its own calls; rejects with the core's message text.
  const std::string key = nlohmann::json(invoke_key).dump();
  return R"JS((() => {
  'use strict';
  const handler = window.webkit.messageHandlers.)JS" +
         std::string(kBridgeHandlerName) + R"JS(;
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const key = )JS" +
         key + R"JS(;
  const invoke = (cmd, args) =>
    post(stringify({ key, cmd, args: args === undefined ? {} : args })).then(
      (text) => parse(text),
      (error) => {
        throw error && typeof error.message === 'string' ? error.message : String(error);
      });
  Object.defineProperty(window, '__RAZIDE__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";
}

}  // namespace razide::shell
