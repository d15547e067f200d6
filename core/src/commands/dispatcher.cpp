/*
 * Routes a page call to its command body, running it inline or on the worker pool. A closed store
 * or a thrown exception becomes an error reply instead of escaping.
 */
#include "commands/dispatcher.hpp"

#include <exception>

#include "commands/command_table.hpp"

namespace razide::commands {
namespace {

CommandResult run_body(const CommandSpec& spec, const CommandContext& context, const json& args) {
  // Checked before the body runs, so a body marked as needing the store may use context.db without
  // testing it.
  if (spec.needs_store && !context.db) {
    return std::unexpected("state not managed for command `" + std::string(spec.name) +
                           "`: the store is not open");
  }
  const Call call{spec.name, args};
  try {
    return spec.handler(context, call);
  } catch (const std::exception& error) {
    return std::unexpected("command " + std::string(spec.name) + " failed unexpectedly: " + error.what());
  } catch (...) {
    return std::unexpected("command " + std::string(spec.name) + " failed unexpectedly");
  }
}

}  // namespace

std::string command_not_found(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

bool invoke_handler(const CommandContext& context, WorkerPool& pool, const std::string& name, json args,
                    Reply reply) {
  const CommandSpec* spec = find_command(name);
  if (!spec) return false;
  if (spec->runs == RunsOn::Main) {
    reply(run_body(*spec, context, args));
    return true;
  }
  // The spec points into the static table and the context holds only shared pointers, so the
  // copied task stays valid after this call returns.
  pool.post([spec, context, args = std::move(args), reply = std::move(reply)] {
    reply(run_body(*spec, context, args));
  });
  return true;
}

}  // namespace razide::commands
