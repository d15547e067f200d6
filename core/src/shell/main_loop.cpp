/*
 * Moves a job onto the default main context's thread: the job is boxed on the heap, run once by
 * run_job and freed by delete_job once the source is done, whether it ran at once or later from
 * the loop.
 */
#include "shell/main_loop.hpp"

#include <glib.h>

namespace razide::shell {
namespace {

gboolean run_job(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_job(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void run_on_main(std::function<void()> job) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_job, new std::function<void()>(std::move(job)),
                             delete_job);
}

}  // namespace razide::shell
