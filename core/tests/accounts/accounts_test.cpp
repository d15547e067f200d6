#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "store/sqlite.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

using commands::json;

json credentials(const std::string& username, const std::string& password) {
  return {{"username", username}, {"password", password}};
}

std::string stored_hash(const TestContext& ctx, const std::string& username) {
  auto guard = ctx.context.db->lock();
  auto statement = store::Statement::prepare(guard->connection(), "SELECT password_hash FROM users WHERE username = ?1");
  (void)statement->bind_text(1, username);
  EXPECT_TRUE(*statement->step());
  return statement->column_text(0);
}

void set_stored_hash(const TestContext& ctx, const std::string& username, const std::string& hash) {
  auto guard = ctx.context.db->lock();
  auto statement =
      store::Statement::prepare(guard->connection(), "UPDATE users SET password_hash = ?2 WHERE username = ?1");
  (void)statement->bind_text(1, username);
  (void)statement->bind_text(2, hash);
  ASSERT_TRUE(statement->run().has_value());
}

struct RegisterCase {
  const char* label;
  std::string username;
  std::string password;
  std::string expected_username;  // empty when the registration is refused
  std::string message;
};

void PrintTo(const RegisterCase& c, std::ostream* out) { *out << c.label; }

class RegisterUserTest : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterUserTest, TrimsTheNameAndChecksLengthsInCodePoints) {
  const auto& c = GetParam();
  TestContext ctx;
  auto session = ctx.call("register_user", credentials(c.username, c.password));
  if (c.expected_username.empty()) {
    ASSERT_FALSE(session.has_value()) << c.label;
    EXPECT_EQ(session.error(), c.message) << c.label;
    EXPECT_EQ(*ctx.call("list_users"), json::array()) << "a refused registration stores nothing";
    return;
  }
  ASSERT_TRUE(session.has_value()) << c.label << ": " << session.error();
  EXPECT_EQ(session->dump(), json({{"id", 1}, {"username", c.expected_username}}).dump()) << c.label;
  EXPECT_EQ(*ctx.call("list_users"), json::array({c.expected_username})) << c.label;
}

const std::string kPassword = "correct horse";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterUserTest,
    ::testing::Values(
        RegisterCase{"ascii blanks", "  alice \t", kPassword, "alice", ""},
        RegisterCase{"no-break space and ideographic space", "\u00a0bob\u3000", kPassword, "bob", ""},
        RegisterCase{"line separator and next line", "\u2028carol\u0085", kPassword, "carol", ""},
        RegisterCase{"inner blanks stay", " ann marie ", kPassword, "ann marie", ""},
        RegisterCase{"two accented letters", "\u00e9\u00e8", kPassword, "\u00e9\u00e8", ""},
        RegisterCase{"one character after trimming", " a\u00a0", kPassword, "", "Username must be at least 2 characters."},
        RegisterCase{"only white space", " \t\u3000\n", kPassword, "", "Username must be at least 2 characters."},
        RegisterCase{"password of exactly 8", "dave", "12345678", "dave", ""},
        RegisterCase{"password of 7", "dave", "1234567", "", "Password must be at least 8 characters."},
        RegisterCase{"blanks count in passwords", "dave", " 123456 ", "dave", ""},
        RegisterCase{"8 code points in 16 bytes", "dave", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "dave", ""},
        RegisterCase{"7 code points in 14 bytes", "dave", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "",
                     "Password must be at least 8 characters."},
        RegisterCase{"both rules broken: the name is named", "x", "short", "", "Username must be at least 2 characters."},
        RegisterCase{"a NUL would shorten the key", "dave", std::string("abc\0defghij", 11), "",
                     "Password hashing failed: a password cannot contain the NUL character"}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(RegisterUserTest, StoresABcrypt2bCost12HashWithAFreshSalt) {
  TestContext ctx;
  ASSERT_TRUE(ctx.call("register_user", credentials("first", kPassword)).has_value());
  ASSERT_TRUE(ctx.call("register_user", credentials("second", kPassword)).has_value());
  const std::regex bcrypt(R"(^\$2b\$12\$[./A-Za-z0-9]{53}$)");
  const auto first = stored_hash(ctx, "first");
  const auto second = stored_hash(ctx, "second");
  EXPECT_TRUE(std::regex_match(first, bcrypt)) << first;
  EXPECT_TRUE(std::regex_match(second, bcrypt)) << second;
  EXPECT_NE(first.substr(7, 22), second.substr(7, 22)) << "each hash has its own salt";
  EXPECT_EQ(first.find(kPassword), std::string::npos);
}

TEST(RegisterUserTest, ATakenNameIsRefusedAndTheFirstAccountKept) {
  TestContext ctx;
  auto first = ctx.call("register_user", credentials("alice", "first password"));
  ASSERT_TRUE(first.has_value());
  auto again = ctx.call("register_user", credentials(" alice\u00a0", "second password"));
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "That username is already taken on this device.");
  EXPECT_EQ(*ctx.call("login_user", credentials("alice", "first password")), *first);
  EXPECT_EQ(ctx.call("login_user", credentials("alice", "second password")).error(), "Incorrect password.");
  // Names are case-sensitive, so another letter case is another account.
  auto other = ctx.call("register_user", credentials("Alice", "third password"));
  ASSERT_TRUE(other.has_value());
  EXPECT_NE((*other)["id"], (*first)["id"]);
}

struct LoginCase {
  const char* label;
  std::string username;
  std::string password;
  std::string message;  // empty when the sign-in succeeds
};

void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.label; }

class LoginUserTest : public ::testing::TestWithParam<LoginCase> {
 protected:
  static void SetUpTestSuite() {
    ctx_ = new TestContext;
    ASSERT_TRUE(ctx_->call("register_user", credentials(" alice ", kPassword)).has_value());
  }
  static void TearDownTestSuite() {
    delete ctx_;
    ctx_ = nullptr;
  }
  static TestContext* ctx_;
};
TestContext* LoginUserTest::ctx_ = nullptr;

TEST_P(LoginUserTest, FindsTheExactTrimmedNameAndChecksTheUntrimmedPassword) {
  const auto& c = GetParam();
  auto session = ctx_->call("login_user", credentials(c.username, c.password));
  if (c.message.empty()) {
    ASSERT_TRUE(session.has_value()) << c.label << ": " << session.error();
    EXPECT_EQ(session->dump(), R"({"id":1,"username":"alice"})") << c.label;
  } else {
    ASSERT_FALSE(session.has_value()) << c.label;
    EXPECT_EQ(session.error(), c.message) << c.label;
  }
}

const std::string kNoAccount = "No account with that username on this device.";

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginUserTest,
    ::testing::Values(LoginCase{"bare name", "alice", kPassword, ""},
                      LoginCase{"tabs and line feeds around", "\talice\n", kPassword, ""},
                      LoginCase{"no-break and ideographic spaces around", "\u00a0alice\u3000", kPassword, ""},
                      LoginCase{"other letter case", "Alice", kPassword, kNoAccount},
                      LoginCase{"prefix of the name", "ali", kPassword, kNoAccount},
                      LoginCase{"empty name", "", kPassword, kNoAccount},
                      LoginCase{"name of white space only", " \t ", kPassword, kNoAccount},
                      LoginCase{"empty password", "alice", "", "Incorrect password."},
                      LoginCase{"password with a trailing blank", "alice", kPassword + " ", "Incorrect password."},
                      LoginCase{"password in another case", "alice", "Correct horse", "Incorrect password."},
                      LoginCase{"password with a NUL after the right one", "alice", kPassword + std::string(1, '\0'),
                                "Incorrect password."}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(LoginUserTest, OnlyTheFirst72BytesOfAPasswordCount) {
  TestContext ctx;
  const std::string head(72, 'p');
  ASSERT_TRUE(ctx.call("register_user", credentials("long", head + "-registered")).has_value());
  EXPECT_TRUE(ctx.call("login_user", credentials("long", head + "-other ending")).has_value());
  EXPECT_TRUE(ctx.call("login_user", credentials("long", head)).has_value());
  EXPECT_EQ(ctx.call("login_user", credentials("long", head.substr(0, 71))).error(), "Incorrect password.");
  // Far longer than libxcrypt's own passphrase limit, yet a valid bcrypt password.
  ASSERT_TRUE(ctx.call("register_user", credentials("longer", std::string(2000, 'q'))).has_value());
  EXPECT_TRUE(ctx.call("login_user", credentials("longer", std::string(72, 'q'))).has_value());
}

TEST(LoginUserTest, ACorruptStoredHashGivesTheVerifiersTextNotIncorrectPassword) {
  TestContext ctx;
  ASSERT_TRUE(ctx.call("register_user", credentials("mallory", kPassword)).has_value());
  const std::string valid = stored_hash(ctx, "mallory");
  for (const std::string& corrupt : {std::string("not a bcrypt hash"), std::string(""), valid.substr(0, 40),
                                     std::string("$2b$99$") + valid.substr(7), std::string("$6$salt$abcdefgh")}) {
    set_stored_hash(ctx, "mallory", corrupt);
    auto session = ctx.call("login_user", credentials("mallory", kPassword));
    ASSERT_FALSE(session.has_value()) << corrupt;
    EXPECT_TRUE(session.error().starts_with("Invalid bcrypt hash")) << corrupt << " → " << session.error();
  }
}

TEST(ListUsersTest, ListsNamesInByteOrderWithoutHashes) {
  TestContext ctx;
  EXPECT_EQ(*ctx.call("list_users", {{"ignored", 1}}), json::array());
  for (const char* name : {"bob", "\u00e9mile", "Zed", "Alice", "alice"}) {
    ASSERT_TRUE(ctx.call("register_user", credentials(name, kPassword)).has_value()) << name;
  }
  EXPECT_EQ(*ctx.call("list_users"), json::parse(R"(["Alice","Zed","alice","bob","\u00e9mile"])"));
}

TEST(AccountArgumentsTest, MalformedArgumentsAreRefusedBeforeAnythingIsStored) {
  TestContext ctx;
  for (const char* args : {R"({"username": "alice"})", R"({"password": "long enough"})",
                           R"({"username": 7, "password": "long enough"})",
                           R"({"username": "alice", "password": null})", R"({"user_name": "alice", "password": "x"})"}) {
    auto registered = ctx.call("register_user", json::parse(args));
    ASSERT_FALSE(registered.has_value()) << args;
    EXPECT_TRUE(registered.error().starts_with("invalid args `")) << registered.error();
    EXPECT_FALSE(ctx.call("login_user", json::parse(args)).has_value()) << args;
  }
  EXPECT_EQ(*ctx.call("list_users"), json::array());
}

}  // namespace
}  // namespace razide::testing
