/*
 * Runs build_app_context on a pthread with a set stack size and joins it. The result or the
 * exception text comes back through a Job that lives on the caller's stack.
 */
#include "app/context_thread.hpp"

#include <pthread.h>

#include <exception>
#include <optional>

#include "text/os_error.hpp"

namespace razide::app {
namespace {

struct Job {
  std::optional<AppContext> context;
  std::string failure;
};

void* build(void* data) {
  auto* job = static_cast<Job*>(data);
  // No exception may leave the thread function, so each one is caught and kept as text.
  try {
    job->context.emplace(build_app_context());
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown error";
  }
  return nullptr;
}

}  // namespace

std::expected<AppContext, ContextError> build_app_context_on_thread() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int rc = pthread_attr_setstacksize(&attributes, kContextThreadStack);
  Job job;
  pthread_t thread{};
  // If setting the stack size fails, the thread is not created and that error code is reported as
  // ThreadNotStarted, the same as a failed create.
  if (rc == 0) rc = pthread_create(&thread, &attributes, build, &job);
  pthread_attr_destroy(&attributes);
  if (rc != 0) return std::unexpected(ContextError{ContextFailure::ThreadNotStarted, text::os_error(rc)});
  pthread_join(thread, nullptr);
  if (!job.context) return std::unexpected(ContextError{ContextFailure::BuildFailed, job.failure});
  return std::move(*job.context);
}

}  // namespace razide::app
