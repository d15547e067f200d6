/*
 * Tests drive a separate devbridge process over loopback HTTP. Each test gets a fresh temporary
 * directory and starts the process on a data folder inside it. Commands are posted through an
 * httplib client to /invoke/<name> on the port the process reports, carrying the process's key in
 * the X-Invoke-Key header. Answers are JSON whose top level holds either ok or error. The cases
 * cover sign-up and sign-in, owner-only file modes, key checks, unknown commands and argument
 * names, deeply nested bodies, and the exact reply text of saved job lists.
 */
#include <gtest/gtest.h>

#include "devbridge/devbridge_process.hpp"
#include "support/file_modes.hpp"
#include "support/temp_dir.hpp"

namespace razide::testing {
namespace {

using nlohmann::json;

// The members are built in declaration order, and that order matters: the directory comes first,
// then the process on a path inside it, then the client aimed at the port the process chose. They
// are destroyed in reverse, so the process ends before its directory goes.
class DevbridgeTest : public ::testing::Test {
 protected:
  TempDir dir;
  DevbridgeProcess bridge{dir.path() / "data"};
  httplib::Client client{"127.0.0.1", bridge.port()};
};

TEST_F(DevbridgeTest, RegistersAndSignsInOverLoopbackHttp) {
  // The key the process hands out is exactly 32 characters long.
  EXPECT_EQ(bridge.key().size(), 32u);
  // The name has a leading space and a trailing no-break space (U+00A0), and the reply shows plain
  // "ann". So registration trims both kinds of space.
  const json credentials = {{"username", " ann\u00a0"}, {"password", "correct horse"}};
  auto registered = bridge.invoke(client, "register_user", credentials);
  EXPECT_EQ(registered.status, 200);
  // The first account in an empty database gets id 1.
  EXPECT_EQ(registered.body, json::parse(R"({"ok": {"id": 1, "username": "ann"}})"));

  // Signing in with the trimmed name answers the same record that registration did.
  auto signed_in = bridge.invoke(client, "login_user", {{"username", "ann"}, {"password", "correct horse"}});
  EXPECT_EQ(signed_in.body, registered.body);
  // A wrong password is still HTTP 200: a refusal travels in the error member, not in the status
  // code.
  auto refused = bridge.invoke(client, "login_user", {{"username", "ann"}, {"password", "wrong horse"}});
  EXPECT_EQ(refused.status, 200);
  EXPECT_EQ(refused.body, json::parse(R"({"error": "Incorrect password."})"));

  EXPECT_EQ(bridge.invoke(client, "list_users", json::object()).body, json::parse(R"({"ok": ["ann"]})"));
  // The database file is created inside the data folder the process was given.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "razide_dudador.db"));
}

// A mask of 022 on its own would leave group and others able to read. The checks expect 0700 on
// the folder and 0600 on the database and its -wal and -shm files. A registration runs first so
// the database has been written.
TEST(DevbridgeDataDirTest, TheDataFolderAndTheDatabaseFilesAreOwnerOnlyWhateverTheMask) {
  TempDir dir;
  const ScopedUmask permissive(022);
  DevbridgeProcess bridge(dir.path() / "data");
  httplib::Client client("127.0.0.1", bridge.port());
  ASSERT_EQ(bridge.invoke(client, "register_user", {{"username", "ann"}, {"password", "correct horse"}}).status, 200);
  EXPECT_EQ(mode_of(dir.path() / "data"), 0700);
  for (const char* name : {"razide_dudador.db", "razide_dudador.db-wal", "razide_dudador.db-shm"}) {
    EXPECT_EQ(mode_of(dir.path() / "data" / name), 0600) << name;
  }
}

// Three refusals are checked: a wrong key, an empty key and no header at all each get 403. The
// empty user list afterwards shows that none of the three registrations ran.
TEST_F(DevbridgeTest, AWrongOrMissingKeyIsRefusedAndNothingRuns) {
  const json credentials = {{"username", "ann"}, {"password", "correct horse"}};
  EXPECT_EQ(bridge.invoke(client, "register_user", credentials, "not-the-key").status, 403);
  EXPECT_EQ(bridge.invoke(client, "register_user", credentials, "").status, 403);
  auto no_header = client.Post("/invoke/register_user", credentials.dump(), "application/json");
  ASSERT_TRUE(no_header);
  EXPECT_EQ(no_header->status, 403);
  EXPECT_EQ(bridge.invoke(client, "list_users", json::object()).body, json::parse(R"({"ok": []})"));
}

// Command names match exactly and by case: "login_use" and "List_users" are both unknown. They are
// answered with status 200 and an error naming the command.
TEST_F(DevbridgeTest, UnknownCommandsAndBadArgumentsAnswerWithAnError) {
  auto unknown = bridge.invoke(client, "login_use", json::object());
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(unknown.body, json::parse(R"({"error": "command login_use not found"})"));
  auto wrong_case = bridge.invoke(client, "List_users", json::object());
  EXPECT_EQ(wrong_case.body, json::parse(R"({"error": "command List_users not found"})"));

  // Argument keys are camelCase. A snake_case "user_id" is reported as the missing key userId.
  auto snake = bridge.invoke(client, "get_profile", {{"user_id", 1}});
  ASSERT_TRUE(snake.body.contains("error")) << snake.body;
  EXPECT_EQ(snake.body["error"],
            "invalid args `userId` for command `get_profile`: command get_profile missing required key userId");
  // No account exists in this fixture, yet get_profile for id 1 answers ok null rather than an
  // error.
  EXPECT_EQ(bridge.invoke(client, "get_profile", {{"userId", 1}}).body, json::parse(R"({"ok": null})"));
}

// The body is built as raw text and posted directly, because it holds 87,000 nested arrays. Each
// of the three commands must answer 400 with "body is not JSON", which shows the nesting is
// refused while the body is parsed.
TEST_F(DevbridgeTest, ArgumentsNestedTooDeepAreRefusedAndTheBridgeLivesOn) {
  // As deep as the argument that once crashed the process while it was copied and destroyed.
  const std::string deep = std::string(87'000, '[') + std::string(87'000, ']');
  // This is the same deep value sent under a settings member to three commands.
  for (const char* command : {"set_ai_settings", "verify_provider", "career_chat"}) {
    const std::string body = std::string(R"({"settings":)") + deep + "}";
    auto answer = client.Post(std::string("/invoke/") + command, {{"X-Invoke-Key", bridge.key()}}, body,
                              "application/json");
    ASSERT_TRUE(answer) << "the bridge did not answer " << command;
    EXPECT_EQ(answer->status, 400);
    EXPECT_EQ(answer->body, R"({"error":"body is not JSON"})");
  }
  // Nesting within the bound is an ordinary argument.
  auto nested = bridge.invoke(client, "set_ai_settings", {{"settings", json::parse(std::string(500, '[') + std::string(500, ']'))}});
  EXPECT_EQ(nested.status, 200);
  // A plain command still answers afterwards, so the bridge is still serving after the refused
  // bodies.
  EXPECT_EQ(bridge.invoke(client, "list_users", json::object()).body, json::parse(R"({"ok": []})"));
}

// list_saved_jobs is posted raw so the reply can be compared as exact text, not as parsed JSON.
TEST_F(DevbridgeTest, ASavedJobListIsAnsweredAsTextInFieldOrderWhateverItsSize) {
  const json credentials = {{"username", "ann"}, {"password", "correct horse"}};
  ASSERT_EQ(bridge.invoke(client, "register_user", credentials).status, 200);
  const auto list = [&] {
    auto response = client.Post("/invoke/list_saved_jobs", {{"X-Invoke-Key", bridge.key()}},
                                R"({"userId": 1})", "application/json");
    EXPECT_TRUE(response);
    return response ? response->body : std::string();
  };
  // An empty list is written with no spaces: {"ok":[]}.
  EXPECT_EQ(list(), R"({"ok":[]})");

  // The saved text holds quotes, a tab, U+2028, an emoji and the control byte 0x01.
  const std::string awkward = "{\"note\":\"tab\there \u2028 \U0001F600\"} \x01";
  ASSERT_EQ(bridge.invoke(client, "save_job", {{"userId", 1}, {"jobHash", "00aa"}, {"jobJson", awkward}}).status, 200);
  const std::string body = list();
  // Quotes, backslashes and control characters escaped; U+2028 and emoji as UTF-8.
  const std::string prefix = R"({"ok":[{"id":1,"job_hash":"00aa","job_json":"{\"note\":\"tab\there )"
                             "\u2028 \U0001F600" R"(\"} \u0001","status":"saved","saved_at":")";
  // saved_at changes from run to run, so only the text before it and the closing characters are
  // compared.
  EXPECT_TRUE(body.starts_with(prefix)) << body;
  EXPECT_TRUE(body.ends_with(R"("}]})")) << body;

  // A list of several megabytes arrives whole.
  const std::string large(300000, 'x');
  // Twenty jobs of 300,000 bytes each make a reply of about 6 MB. Together with "00aa" the list
  // must hold 21 entries, every large one intact.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(bridge.invoke(client, "save_job", {{"userId", 1}, {"jobHash", std::to_string(i)}, {"jobJson", large}})
                  .status,
              200);
  }
  const json parsed = json::parse(list());
  ASSERT_EQ(parsed["ok"].size(), 21u);
  for (const auto& job : parsed["ok"]) {
    if (job["job_hash"] != "00aa") EXPECT_EQ(job["job_json"], large);
  }
}

}  // namespace
}  // namespace razide::testing
