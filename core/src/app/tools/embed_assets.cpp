// Build step: turns the front end's build output into a C++ source holding
// each file brotli-compressed, sorted by path, plus the script hashes that
// the security policy lists.
#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct File {
  std::string path;
  std::string content_type;
  std::string plain;
  std::string compressed;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "embed_assets: " << message << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string content_type_for(const fs::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html"},     {".js", "text/javascript"},   {".css", "text/css"},
      {".svg", "image/svg+xml"},  {".png", "image/png"},        {".json", "application/json"},
      {".woff2", "font/woff2"},   {".ico", "image/x-icon"},     {".txt", "text/plain"},
  };
  const auto it = kTypes.find(file.extension().string());
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::string brotli(const std::string& plain) {
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                             reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    fail("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string sha256_source(const std::string& plain) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), digest);
  unsigned char base64[64] = {};
  EVP_EncodeBlock(base64, digest, sizeof digest);
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'";
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

void write_bytes(std::ostream& out, const std::string& bytes) {
  char buffer[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%u,", static_cast<unsigned char>(bytes[i]));
    out << buffer << ((i % 24 == 23) ? "\n" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: embed_assets DIST_DIR OUTPUT.cpp");
  const fs::path dist = argv[1];
  if (!fs::is_regular_file(dist / "index.html")) fail(dist.string() + " holds no index.html");

  std::vector<File> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    File file;
    file.path = "/" + entry.path().lexically_relative(dist).generic_string();
    file.content_type = content_type_for(entry.path());
    file.plain = read_file(entry.path());
    file.compressed = brotli(file.plain);
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });

  std::ostringstream out;
  out << "// Generated from the front end's build output; do not edit.\n"
      << "#include \"app/embedded_assets.hpp\"\n\nnamespace razide::app {\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "// " << files[i].path << "\nconst unsigned char kAsset" << i << "[] = {\n";
    write_bytes(out, files[i].compressed);
    out << "};\n\n";
  }
  out << "const EmbeddedAsset kAssets[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {" << quoted(files[i].path) << ", " << quoted(files[i].content_type) << ", kAsset" << i << ", "
        << files[i].plain.size() << "},\n";
  }
  out << "};\n\nconst std::string_view kGlobalScriptHashes[] = {\n";
  std::size_t scripts = 0;
  for (const auto& file : files) {
    if (file.content_type != "text/javascript") continue;
    out << "    " << quoted(sha256_source(file.plain)) << ",\n";
    ++scripts;
  }
  if (scripts == 0) fail("the front end's build output holds no script");
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const EmbeddedAsset> embedded_assets() { return kAssets; }\n"
      << "std::span<const std::string_view> embedded_global_script_hashes() { return kGlobalScriptHashes; }\n\n"
      << "}  // namespace razide::app\n";

  const fs::path output = argv[2];
  const fs::path temporary = output.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.str();
    if (!file) fail("cannot write " + temporary.string());
  }
  fs::rename(temporary, output);
  return 0;
}
