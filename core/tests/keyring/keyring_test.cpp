// Runs only through run_in_private_session.sh, which gives each test program a
// throw-away D-Bus session (or none), home folder and keyring.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "commands/command_table.hpp"
#include "secrets/get_secret.hpp"
#include "secrets/system_secret_store.hpp"

namespace razide::testing {
namespace {

using commands::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kAllFalse =
    R"({"anthropic_api_key":false,"google_api_key":false,"openai_api_key":false,)"
    R"("serpapi_api_key":false,"xai_api_key":false})";

void require_session(const char* mode) {
  const char* actual = std::getenv("RAZIDE_PRIVATE_SESSION");
  ASSERT_TRUE(actual && std::string(actual) == mode)
      << "run through core/tests/keyring/run_in_private_session.sh " << mode << ", never on the real keyring";
}

struct Shell {
  int status;
  std::string output;
};

// Runs a command of the private session (secret-tool, gdbus) and takes its standard output.
Shell shell(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
  const int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

Shell lookup_with_secret_tool(const std::string& account) {
  return shell("secret-tool lookup service com.razide.dudador account " + account + " 2>/dev/null");
}

int stored_item_count(const std::string& account) {
  const auto found = shell("secret-tool search --all service com.razide.dudador account " + account + " 2>&1");
  int items = 0;
  for (std::size_t at = found.output.find("\n["); at != std::string::npos; at = found.output.find("\n[", at + 1)) {
    ++items;
  }
  return items + (found.output.starts_with("[") ? 1 : 0);
}

struct KeyringCommands {
  std::shared_ptr<secrets::SecretStore> store;
  commands::CommandContext context;

  explicit KeyringCommands(std::chrono::milliseconds bound = secrets::kSecretServiceBound)
      : store(secrets::make_system_secret_store(bound)), context{nullptr, store, nullptr} {}

  commands::CommandResult call(std::string_view name, const json& args = json::object()) const {
    const auto* spec = commands::find_command(name);
    return spec->handler(context, commands::Call{spec->name, args});
  }
};

TEST(GnomeKeyringTest, SetSecretStoresTheTrimmedKeyReplacesItAndABlankDeletesIt) {
  require_session("keyring");
  KeyringCommands keyring;
  ASSERT_EQ(keyring.call("secret_status")->dump(), kAllFalse);

  auto set = keyring.call("set_secret", {{"name", "anthropic_api_key"}, {"value", " \u00a0sk-ant-first\n"}});
  ASSERT_TRUE(set.has_value()) << set.error();
  EXPECT_EQ(lookup_with_secret_tool("anthropic_api_key").output, "sk-ant-first");
  EXPECT_EQ(*secrets::get_secret(*keyring.store, "anthropic_api_key"), "sk-ant-first");

  ASSERT_TRUE(keyring.call("set_secret", {{"name", "anthropic_api_key"}, {"value", "sk-ant-second"}}));
  EXPECT_EQ(lookup_with_secret_tool("anthropic_api_key").output, "sk-ant-second");
  EXPECT_EQ(stored_item_count("anthropic_api_key"), 1) << "storing again replaces the item";

  const auto status = keyring.call("secret_status")->dump();
  EXPECT_EQ(status, R"({"anthropic_api_key":true,"google_api_key":false,"openai_api_key":false,)"
                    R"("serpapi_api_key":false,"xai_api_key":false})");
  EXPECT_EQ(status.find("sk-ant"), std::string::npos);

  ASSERT_EQ(*keyring.call("set_secret", {{"name", "anthropic_api_key"}, {"value", "\t \u3000"}}), nullptr);
  EXPECT_NE(lookup_with_secret_tool("anthropic_api_key").status, 0) << "a blank value deletes the item";
  EXPECT_EQ(stored_item_count("anthropic_api_key"), 0);
  EXPECT_EQ(keyring.call("secret_status")->dump(), kAllFalse);
  EXPECT_EQ(secrets::get_secret(*keyring.store, "anthropic_api_key").error(),
            "Missing key 'anthropic_api_key'. Add it in Settings.");
  EXPECT_EQ(*keyring.call("set_secret", {{"name", "anthropic_api_key"}, {"value", ""}}), nullptr)
      << "deleting a missing item still succeeds";
}

TEST(GnomeKeyringTest, KeysRoundTripExactlyAndEachNameIsItsOwnItem) {
  require_session("keyring");
  KeyringCommands keyring;
  const std::string unusual = "\u043a\u043b\u044e\u0447 with inner  blanks \xf0\x9f\x94\x91 " + std::string(300, 'k');
  ASSERT_TRUE(keyring.call("set_secret", {{"name", "openai_api_key"}, {"value", unusual}}));
  ASSERT_TRUE(keyring.call("set_secret", {{"name", "xai_api_key"}, {"value", "xai-1"}}));
  EXPECT_EQ(*secrets::get_secret(*keyring.store, "openai_api_key"), unusual);
  EXPECT_EQ(*secrets::get_secret(*keyring.store, "xai_api_key"), "xai-1");
  EXPECT_EQ(keyring.call("secret_status")->at("serpapi_api_key"), false);
}

TEST(LockedKeyringTest, ALockedCollectionReadsAsAbsentAndRefusesWritesPromptly) {
  require_session("keyring");
  KeyringCommands keyring;
  ASSERT_TRUE(keyring.call("set_secret", {{"name", "serpapi_api_key"}, {"value", "serp-1"}}));
  const auto alias = shell(
      "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
      "--method org.freedesktop.Secret.Service.ReadAlias default");
  const auto begin = alias.output.find('\'');
  const auto end = alias.output.find('\'', begin + 1);
  ASSERT_NE(end, std::string::npos) << alias.output;
  const std::string collection = alias.output.substr(begin + 1, end - begin - 1);
  ASSERT_EQ(shell("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                  "--method org.freedesktop.Secret.Service.Lock \"['" + collection + "']\" >/dev/null")
                .status,
            0);

  // The unlock prompt cannot be shown here; the commands still answer.
  const auto started = Clock::now();
  EXPECT_EQ(keyring.call("secret_status")->dump(), kAllFalse);
  EXPECT_EQ(secrets::get_secret(*keyring.store, "serpapi_api_key").error(),
            "Missing key 'serpapi_api_key'. Add it in Settings.");
  auto set = keyring.call("set_secret", {{"name", "xai_api_key"}, {"value", "xai-1"}});
  ASSERT_FALSE(set.has_value());
  EXPECT_FALSE(set.error().empty());
  EXPECT_EQ(set.error().find("did not answer"), std::string::npos) << "libsecret's own text: " << set.error();
  std::cout << "locked collection: " << set.error() << "\n";
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
}

TEST(NoSecretServiceTest, KeysReadAsAbsentAndWritesFailWithLibsecretsText) {
  const char* mode = std::getenv("RAZIDE_PRIVATE_SESSION");
  ASSERT_TRUE(mode && (std::string(mode) == "bus-only" || std::string(mode) == "no-bus"))
      << "run through run_in_private_session.sh bus-only or no-bus";
  KeyringCommands keyring;
  const auto started = Clock::now();
  EXPECT_EQ(keyring.call("secret_status")->dump(), kAllFalse);
  auto set = keyring.call("set_secret", {{"name", "anthropic_api_key"}, {"value", "sk-ant-1"}});
  ASSERT_FALSE(set.has_value());
  EXPECT_FALSE(set.error().empty());
  EXPECT_EQ(set.error().find("sk-ant-1"), std::string::npos);
  EXPECT_EQ(set.error().find("did not answer"), std::string::npos) << "failed at once, not by the bound";
  std::cout << mode << ": " << set.error() << "\n";
  EXPECT_EQ(secrets::get_secret(*keyring.store, "anthropic_api_key").error(),
            "Missing key 'anthropic_api_key'. Add it in Settings.");
  // Blank values delete, and a failed deletion is not reported.
  EXPECT_EQ(*keyring.call("set_secret", {{"name", "anthropic_api_key"}, {"value", " "}}), nullptr);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
}

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Claims the Secret Service's bus name and never answers a call: a provider
// stuck behind a prompt that nobody can see.
class SilentProvider {
 public:
  SilentProvider() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    EXPECT_TRUE(address) << (error ? error->message : "");
    connection_.reset(g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    g_free(address);
    EXPECT_TRUE(connection_) << (error ? error->message : "");
    g_dbus_connection_add_filter(connection_.get(), drop_calls, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.secrets", 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, &error);
    EXPECT_TRUE(reply) << (error ? error->message : "");
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
  }

 private:
  static GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);
      return nullptr;
    }
    return message;
  }
  std::unique_ptr<GDBusConnection, ObjectUnref> connection_;
};

TEST(SilentSecretServiceTest, AProviderThatNeverAnswersIsGivenUpAfterTheBound) {
  require_session("bus-only");
  SilentProvider provider;
  KeyringCommands keyring(std::chrono::milliseconds(1500));

  auto started = Clock::now();
  auto set = keyring.call("set_secret", {{"name", "anthropic_api_key"}, {"value", "sk-ant-1"}});
  auto waited = Clock::now() - started;
  ASSERT_FALSE(set.has_value());
  EXPECT_EQ(set.error(), "The Secret Service did not answer within 1500 ms (is the keyring locked?)");
  EXPECT_GE(waited, std::chrono::milliseconds(1400));
  EXPECT_LT(waited, std::chrono::seconds(4));

  started = Clock::now();
  EXPECT_EQ(keyring.call("secret_status")->dump(), kAllFalse);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5 * 4));
}

}  // namespace
}  // namespace razide::testing
