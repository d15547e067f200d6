// The window's parts that need no display: the application context, the
// embedded front end, the invoke key, and the rules for navigation,
// downloads and dialog filters.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/app_context.hpp"
#include "app/security_policy.hpp"
#include "shell/app_scheme.hpp"
#include "shell/downloads.hpp"
#include "shell/file_dialog.hpp"
#include "shell/invoke_key.hpp"
#include "shell/navigation.hpp"
#include "shell/z85.hpp"
#include "support/temp_dir.hpp"

namespace razide {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, with no newline translation.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The icon paths in the bundle list are resolved against the core folder under RAZIDE_SOURCE_DIR.
TEST(AppContext, DescribesTheOneWindowAndTheIdentity) {
  const auto context = app::build_app_context();
  ASSERT_EQ(context.config.windows.size(), 1u);
  const auto& window = context.main_window();
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.page, "index.html");
  EXPECT_EQ(window.title, "Varuvi Careers");
  EXPECT_EQ(window.width, 1280.0);
  EXPECT_EQ(window.height, 840.0);
  EXPECT_EQ(window.min_width, 980.0);
  EXPECT_EQ(window.min_height, 700.0);
  EXPECT_EQ(context.config.product_name, "Razide_Dudador");
  EXPECT_EQ(context.config.version, "0.1.0");
  EXPECT_EQ(context.config.security_policy, kContentSecurityPolicy);
  EXPECT_EQ(context.config.dev_url.text(), "http://localhost:1420/");
  EXPECT_EQ(context.package.package_name, "razide-dudador");
  EXPECT_EQ(context.package.version.minor, 1u);
  EXPECT_EQ(context.package.description, "Razide_Dudador \u2014 every role that fits you, on one screen.");
  EXPECT_EQ(context.grant.window, "main");
  EXPECT_EQ(context.grant.shell_commands, std::vector<std::string>{"plugin:dialog|open"});
  for (const auto& icon : context.config.bundle_icons) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(RAZIDE_SOURCE_DIR) / "core" / icon)) << icon;
  }
}

// A version needs three numeric parts, and a URL needs a scheme. The two bad versions fail on the
// part count and on a non-digit.
TEST(AppContext, ParsesOnlyWellFormedConstants) {
  EXPECT_EQ(app::parse_url("http://localhost:1420/").port, 1420u);
  EXPECT_THROW(app::parse_version("0.1"), std::invalid_argument);
  EXPECT_THROW(app::parse_version("0.x.0"), std::invalid_argument);
  EXPECT_THROW(app::parse_url("localhost:1420"), std::invalid_argument);
}

// A 32×32 RGBA icon takes 32 * 32 * 4 = 4096 bytes. pixel(x, y) starts at (y * 32 + x) * 4, so
// (16, 16) starts at byte 2112. The loop visits every fourth byte from index 3, which is each
// alpha channel.
TEST(WindowIcon, IsAnOpaqueCobaltSquareWithAWhiteCentre) {
  const auto icon = app::build_app_context().default_window_icon;
  ASSERT_EQ(icon.size, 32);
  ASSERT_EQ(icon.pixels.size(), 4096u);
  auto pixel = [&](int x, int y) { return &icon.pixels[(y * 32 + x) * 4]; };
  EXPECT_EQ(std::vector<int>(pixel(0, 0), pixel(0, 0) + 4), (std::vector<int>{0x35, 0x56, 0xE8, 255}));
  EXPECT_EQ(std::vector<int>(pixel(16, 16), pixel(16, 16) + 4), (std::vector<int>{255, 255, 255, 255}));
  for (std::size_t i = 3; i < icon.pixels.size(); i += 4) ASSERT_EQ(icon.pixels[i], 255);
}

// The table's paths must match the built files under dist exactly, each written as "/" plus the
// relative path with forward slashes. Each stored asset must equal the file's bytes.
TEST(AssetTable, ServesEveryBuiltFileByExactPathDecompressed) {
  const auto context = app::build_app_context();
  const fs::path dist = fs::path(RAZIDE_SOURCE_DIR) / "dist";
  std::set<std::string> built;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (entry.is_regular_file()) built.insert("/" + entry.path().lexically_relative(dist).generic_string());
  }
  const auto paths = context.assets.paths();
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), built);
  for (const auto& path : built) {
    const auto asset = context.assets.get(path);
    ASSERT_TRUE(asset) << path;
    EXPECT_EQ(asset->bytes, read_file(dist / path.substr(1))) << path;
  }
  EXPECT_EQ(context.assets.get("/index.html")->content_type, "text/html");
  // Lookup is exact. There is no default document for "/", no path without its leading slash, no
  // case folding, no trailing slash, no directory entry, and no ".." resolution.
  for (const char* missing : {"/", "index.html", "/INDEX.HTML", "/index.html/", "/assets", "/../dist/index.html"}) {
    EXPECT_FALSE(context.assets.get(missing)) << missing;
  }
}

// The script compared is the last .js path the loop meets. Its SHA-256 digest of 32 bytes is 44
// characters of Base64 with padding. Adding "'sha256-" (8) and the closing quote (1) gives 53. The
// 64-byte buffer holds those 44 characters plus the terminating NUL.
TEST(AssetTable, CarriesTheHashOfThePlainScript) {
  const auto context = app::build_app_context();
  const auto hashes = context.assets.script_hashes("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  std::string script;
  for (const auto& path : context.assets.paths()) {
    if (path.ends_with(".js")) script = context.assets.get(path)->bytes;
  }
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(script.data()), script.size(), digest);
  unsigned char base64[64] = {};
  EVP_EncodeBlock(base64, digest, sizeof digest);
  EXPECT_EQ(hashes[0], "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'");
  EXPECT_EQ(hashes[0].size(), 53u);
  // policy_with_script_hashes appends a script-src directive allowing 'self' and the hash.
  EXPECT_EQ(shell::policy_with_script_hashes(std::string(kContentSecurityPolicy), hashes),
            std::string(kContentSecurityPolicy) + "; script-src 'self' " + hashes[0]);
}

// Z85 turns each 4 bytes into 5 characters: 8 bytes give "HelloWorld", so a 20-character key
// stands for 16 bytes. Two keys made back to back must differ. The last check shows the key has no
// double quote, apostrophe, backslash or backtick.
TEST(InvokeKey, IsTwentyZ85CharactersAndNewEachRun) {
  // The reference vector of the Z85 definition.
  const std::uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(shell::z85_encode(hello), "HelloWorld");
  const auto first = shell::make_invoke_key();
  const auto second = shell::make_invoke_key();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 20u);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(first->find_first_of("\"'\\`"), std::string::npos);
}

TEST(Navigation, LoadsOnlyTheAppAndSavesPageDownloads) {
  using enum shell::NavigationVerdict;
  const std::vector<std::string> trusted{"app://localhost"};
  const std::pair<const char*, shell::NavigationVerdict> cases[] = {
      {"app://localhost/index.html", Allow},
      {"app://localhost/assets/x.js", Allow},
      {"app://other/index.html", Refuse},
      {"app://localhost.evil.com/index.html", Refuse},
      {"https://example.com/", Refuse},
      {"http://localhost:1420/", Refuse},
      {"file:///etc/passwd", Refuse},
      {"about:blank", Refuse},
      {"javascript:alert(1)", Refuse},
      {"blob:app://localhost/1234", Download},
      {"data:text/csv,a,b", Download},
      {"", Refuse},
  };
  for (const auto& [uri, verdict] : cases) EXPECT_EQ(shell::judge_navigation(uri, trusted), verdict) << uri;
  EXPECT_EQ(shell::judge_navigation("http://localhost:1420/", {"http://localhost:1420"}), Allow);
}

TEST(Navigation, OpensOnlyWebLinksInTheBrowser) {
  using enum shell::NavigationVerdict;
  const std::pair<const char*, shell::NavigationVerdict> cases[] = {
      {"https://jobs.example.com/apply?id=1", OpenInBrowser},
      {"http://example.com/", OpenInBrowser},
      {"HTTPS://EXAMPLE.COM/", OpenInBrowser},
      {"file:///etc/passwd", Refuse},
      {"mailto:a@example.com", Refuse},
      {"javascript:alert(1)", Refuse},
      {"app://localhost/index.html", Refuse},
      {"https://", Refuse},
  };
  for (const auto& [uri, verdict] : cases) EXPECT_EQ(shell::judge_new_window(uri), verdict) << uri;
}

// A taken name gets " (n)" before its extension, with n counting up past existing files and past
// names passed as still in use. A name is cut to its last component, and empty or ".." falls back
// to "download".
TEST(Downloads, NeverOverwriteAndStayInTheFolder) {
  testing::TempDir dir;
  const auto& folder = dir.path();
  EXPECT_EQ(shell::unused_download_path(folder, "matches.csv"), folder / "matches.csv");
  std::ofstream(folder / "matches.csv") << "old";
  std::ofstream(folder / "matches (1).csv") << "old";
  EXPECT_EQ(shell::unused_download_path(folder, "matches.csv"), folder / "matches (2).csv");
  // A download still running holds its name before its file exists.
  EXPECT_EQ(shell::unused_download_path(folder, "matches.csv", {folder / "matches (2).csv"}),
            folder / "matches (3).csv");
  EXPECT_EQ(shell::unused_download_path(folder, "../../etc/passwd"), folder / "passwd");
  EXPECT_EQ(shell::unused_download_path(folder, ""), folder / "download");
  EXPECT_EQ(shell::unused_download_path(folder, ".."), folder / "download");
}

// The given spelling comes first, then the lower- and upper-case forms when they differ. "pdf" is
// already lower case, so it gives only two patterns.
TEST(FileDialog, AddsCaseVariantsOfEachExtension) {
  EXPECT_EQ(shell::extension_patterns("pdf"), (std::vector<std::string>{"*.pdf", "*.PDF"}));
  EXPECT_EQ(shell::extension_patterns("Md"), (std::vector<std::string>{"*.Md", "*.md", "*.MD"}));
}

// Every malformed shape is refused with an error that mentions "options": a missing or non-object
// options, a non-boolean multiple, or a filter without string extensions.
TEST(FileDialog, DecodesTheOptionsTheProfileScreenSends) {
  const auto options = shell::decode_open_options(commands::json::parse(
      R"({"options":{"multiple":false,"filters":[{"name":"Resume","extensions":["pdf","docx","txt","md"]}]}})"));
  ASSERT_TRUE(options) << options.error();
  EXPECT_FALSE(options->multiple);
  ASSERT_EQ(options->filters.size(), 1u);
  EXPECT_EQ(options->filters[0].name, "Resume");
  EXPECT_EQ(options->filters[0].extensions, (std::vector<std::string>{"pdf", "docx", "txt", "md"}));

  for (const char* bad : {R"({})", R"({"options":[]})", R"({"options":{"multiple":"no"}})",
                          R"({"options":{"filters":[{"name":"x"}]}})",
                          R"({"options":{"filters":[{"name":"x","extensions":[1]}]}})"}) {
    const auto refused = shell::decode_open_options(commands::json::parse(bad));
    ASSERT_FALSE(refused) << bad;
    EXPECT_NE(refused.error().find("options"), std::string::npos) << refused.error();
  }
}

}  // namespace
}  // namespace razide
