/*
 * Sets an HTTP response body to the JSON of a reply without building it all in one string when it
 * can avoid that. If the reply is exactly {"ok": value} and the value has text written by the
 * command itself, the body is streamed as three pieces: the opening, those bytes and the closing
 * brace. Any other reply is written whole into before. The shared AnswerText keeps the reply, and
 * so the viewed bytes, alive for as long as httplib's provider needs them.
 */
#include "answer_body.hpp"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "commands/reply_writer.hpp"

namespace razide::devbridge {
namespace {

// The answer's text in three pieces, one after the other.
struct AnswerText {
  // Owns the reply that written views into, so it must outlive the provider.
  commands::ReplyJson answer;
  std::string before;
  std::string_view written;
  std::string after;

  std::array<std::string_view, 3> pieces() const { return {before, written, after}; }
  std::size_t size() const { return before.size() + written.size() + after.size(); }
};

}  // namespace

void set_answer(httplib::Response& response, commands::ReplyJson answer) {
  auto text = std::make_shared<AnswerText>();
  text->answer = std::move(answer);
  const auto ok = text->answer.find("ok");
  const auto written = ok != text->answer.end() ? commands::written_text(*ok) : std::nullopt;
  // Only a reply whose single key is "ok" takes the three-piece path.
  if (written && text->answer.size() == 1) {
    text->before = "{\"ok\":";
    text->written = *written;
    text->after = "}";
  } else {
    text->before = commands::write_reply(text->answer);
  }
  response.set_content_provider(
      text->size(), "application/json",
      [text](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Finds the piece holding offset, then writes across pieces. For example, offset 10 with a
        // 6-byte before skips before and starts at byte 4 of written.
        for (std::string_view piece : text->pieces()) {
          if (offset >= piece.size()) {
            offset -= piece.size();
            continue;
          }
          const std::string_view part = piece.substr(offset, length);
          if (!sink.write(part.data(), part.size())) return false;
          length -= part.size();
          offset = 0;
          if (length == 0) break;
        }
        return true;
      });
}

}  // namespace razide::devbridge
