/*
 * Implements the secret store over libsecret's asynchronous password calls, running each one on a
 * private main context so that a call can be bounded in time. write, read and remove each build a
 * BoundedCall, start their libsecret call inside run, then finish it on the returned result and
 * map any GError through error_text. run cancels the call when the bound passes and stops waiting
 * one grace second later. A completion that arrives after that lands in a Pending kept alive by
 * the callback's own shared pointer. Items are matched on two string attributes: the application
 * identifier as service and the key name as account.
 */
#include "secrets/system_secret_store.hpp"

#include <libsecret/secret.h>

#include <functional>
#include <string>

#include "app/identity.hpp"

namespace razide::secrets {
namespace {

const SecretSchema* schema() {
  // Items match on service and account only; the entry with a null name ends the attribute list.
  static const SecretSchema kSchema = {
      "com.razide.dudador.ApiKey",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &kSchema;
}

const std::string& service() {
  // Built once, so the c_str passed to each call stays valid for the whole life of the process.
  static const std::string kService(kAppIdentifier);
  return kService;
}

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using ResultPtr = std::unique_ptr<GAsyncResult, ObjectUnref>;
using CancellablePtr = std::unique_ptr<GCancellable, ObjectUnref>;

struct ContextUnref {
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};
using ContextPtr = std::unique_ptr<GMainContext, ContextUnref>;

struct SourceDestroy {
  void operator()(GSource* source) const {
    // Destroying the source detaches it from its context so it can never fire later; the unref
    // then drops the reference that g_timeout_source_new returned.
    g_source_destroy(source);
    g_source_unref(source);
  }
};
using SourcePtr = std::unique_ptr<GSource, SourceDestroy>;

// Shared with the completion callback, which may outlive an abandoned call.
struct Pending {
  // Null until on_ready stores a result it has referenced; whichever holder keeps it at the end
  // releases it in the destructor.
  GAsyncResult* result = nullptr;
  ~Pending() {
    if (result) g_object_unref(result);
  }
};

void on_ready(GObject*, GAsyncResult* result, gpointer data) {
  // Takes ownership of the heap shared_ptr that run allocated and frees it on return. Pending then
  // dies with whichever owner lets go last, run or this callback.
  std::unique_ptr<std::shared_ptr<Pending>> pending(static_cast<std::shared_ptr<Pending>*>(data));
  (*pending)->result = G_ASYNC_RESULT(g_object_ref(result));
}

SourcePtr attach_timeout(GMainContext* context, std::chrono::milliseconds after, GSourceFunc callback,
                         gpointer data) {
  SourcePtr source(g_timeout_source_new(static_cast<guint>(after.count())));
  // No destroy notify is given: data points at run's locals, and SourcePtr destroys the source
  // before those locals go out of scope.
  g_source_set_callback(source.get(), callback, data, nullptr);
  g_source_attach(source.get(), context);
  return source;
}

// Cancelled operations finish quickly; this covers one that does not.
constexpr std::chrono::milliseconds kCancelGrace{1000};

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Runs one asynchronous libsecret call on a private main context until it
// finishes, cancelling it when the bound passes. The caller owns the result.
class BoundedCall {
 public:
  explicit BoundedCall(std::chrono::milliseconds bound) : bound_(bound) {}

  std::expected<ResultPtr, std::string> run(const Start& start) {
    ContextPtr context(g_main_context_new());
    // Pushed before the call starts, so libsecret delivers its completion on this context and only
    // the loop below dispatches it.
    g_main_context_push_thread_default(context.get());
    CancellablePtr cancellable(g_cancellable_new());
    auto pending = std::make_shared<Pending>();
    // The callback receives its own heap copy of the shared pointer, so a result that arrives
    // after run has given up still has a live Pending to land in.
    start(cancellable.get(), on_ready, new std::shared_ptr<Pending>(pending));

    bool gave_up = false;
    auto cancel = attach_timeout(context.get(), bound_, cancel_now, cancellable.get());
    // With the default bound of 15000 ms, the cancel fires at 15 s and waiting stops at 16 s.
    auto give_up = attach_timeout(context.get(), bound_ + kCancelGrace, stop_waiting, &gave_up);
    while (!pending->result && !gave_up) g_main_context_iteration(context.get(), TRUE);
    // Both timers are destroyed before the context is popped, while gave_up and the cancellable
    // they point at still exist.
    cancel.reset();
    give_up.reset();
    g_main_context_pop_thread_default(context.get());

    // Only cancel_now cancels this cancellable, so this records whether the bound fired, which
    // error_text later needs.
    timed_out_ = g_cancellable_is_cancelled(cancellable.get());
    // No result even after the grace period means the call ignored cancellation; that is reported
    // as a timeout.
    if (!pending->result) return std::unexpected(timeout_message());
    // Ownership moves to the caller; clearing the field stops Pending's destructor from releasing
    // the result a second time.
    ResultPtr result(pending->result);
    pending->result = nullptr;
    return result;
  }

  // libsecret's own text, except for the cancellation that the bound caused.
  std::string error_text(const GError* error) const {
    // A cancellation caused by the bound reads as the timeout message; any other cancellation
    // keeps libsecret's own text.
    if (timed_out_ && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return timeout_message();
    return error->message;
  }

 private:
  static gboolean cancel_now(gpointer cancellable) {
    g_cancellable_cancel(G_CANCELLABLE(cancellable));
    return G_SOURCE_REMOVE;
  }
  static gboolean stop_waiting(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }
  std::string timeout_message() const {
    const auto count = bound_.count();
    // A bound of 15000 ms gives "15 seconds"; 1500 ms gives "1500 ms".
    const std::string span =
        count % 1000 == 0 ? std::to_string(count / 1000) + " seconds" : std::to_string(count) + " ms";
    return "The Secret Service did not answer within " + span + " (is the keyring locked?)";
  }

  std::chrono::milliseconds bound_;
  bool timed_out_ = false;
};

class SystemSecretStore final : public SecretStore {
 public:
  explicit SystemSecretStore(std::chrono::milliseconds bound) : bound_(bound) {}

  std::expected<void, std::string> write(std::string_view account, std::string_view password) override {
    const std::string name(account);
    const std::string text(password);
    // The label is the product name, a space, then the key name; items are found by their
    // attributes, not their label.
    const std::string label = std::string(kProductName) + " " + name;
    // Storing with the same attributes replaces the existing item.
    BoundedCall call(bound_);
    auto done = call.run([&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
      secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), cancellable, callback,
                            data, "service", service().c_str(), "account", name.c_str(), nullptr);
    });
    if (!done) return std::unexpected(done.error());
    GError* raw = nullptr;
    secret_password_store_finish(done->get(), &raw);
    ErrorPtr error(raw);
    if (error) return std::unexpected(call.error_text(error.get()));
    return {};
  }

  std::expected<std::string, std::string> read(std::string_view account) override {
    const std::string name(account);
    BoundedCall call(bound_);
    auto done = call.run([&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
      secret_password_lookup(schema(), cancellable, callback, data, "service", service().c_str(), "account",
                             name.c_str(), nullptr);
    });
    if (!done) return std::unexpected(done.error());
    GError* raw = nullptr;
    // lookup_finish returns null with no error when no item matches; that case gets the shared
    // missing-item text below.
    gchar* password = secret_password_lookup_finish(done->get(), &raw);
    ErrorPtr error(raw);
    if (error) return std::unexpected(call.error_text(error.get()));
    if (!password) return std::unexpected(std::string("No matching entry found in secure storage"));
    std::string text(password);
    secret_password_free(password);  // wipes the copy libsecret made
    return text;
  }

  std::expected<void, std::string> remove(std::string_view account) override {
    const std::string name(account);
    BoundedCall call(bound_);
    auto done = call.run([&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
      secret_password_clear(schema(), cancellable, callback, data, "service", service().c_str(), "account",
                            name.c_str(), nullptr);
    });
    if (!done) return std::unexpected(done.error());
    GError* raw = nullptr;
    // clear_finish returns false with no error when nothing matched, which becomes the same
    // missing-item text read uses.
    const gboolean removed = secret_password_clear_finish(done->get(), &raw);
    ErrorPtr error(raw);
    if (error) return std::unexpected(call.error_text(error.get()));
    if (!removed) return std::unexpected(std::string("No matching entry found in secure storage"));
    return {};
  }

 private:
  std::chrono::milliseconds bound_;
};

}  // namespace

std::shared_ptr<SecretStore> make_system_secret_store(std::chrono::milliseconds bound) {
  // The store keeps only the bound. Every call builds its own context and cancellable, so no
  // libsecret state lasts between calls.
  return std::make_shared<SystemSecretStore>(bound);
}

}  // namespace razide::secrets
