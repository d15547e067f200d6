#pragma once
#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/loopback_server.hpp"

namespace razide::testing {

// A loopback server that answers every GET and POST the way its `act` says
// (a hostile or broken service) and records the headers of each request.
class HostileServer {
 public:
  using Act = std::function<void(httplib::Response&)>;

  explicit HostileServer(Act act) : act_(std::move(act)) {}
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::string url() const { return serving_.url(); }
  std::vector<httplib::Headers> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  // The routes are set before the serving thread starts.
  httplib::Server& routed() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(request.headers);
      }
      act_(response);
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    return server_;
  }

  Act act_;
  mutable std::mutex mutex_;
  std::vector<httplib::Headers> seen_;
  httplib::Server server_;
  LoopbackThread serving_{routed()};  // last, so it stops first
};

// `depth` arrays, one inside the other, around an empty one.
inline std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Status 200 and a body of JSON arrays nested `depth` deep.
inline HostileServer::Act deep_json(std::size_t depth) {
  return [body = nested_arrays(depth)](httplib::Response& response) { response.set_content(body, "application/json"); };
}

// Status 200 and a chunked body that never ends: it stops only when the client hangs up.
inline HostileServer::Act endless_body() {
  return [](httplib::Response& response) {
    response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, ' ');
      return sink.write(chunk.data(), chunk.size());
    });
  };
}

// `size` spaces gzip-compressed: a body of a few kilobytes that inflates to `size` bytes.
inline std::string gzip_of_spaces(std::size_t size) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  const std::string input(1 << 20, ' ');
  std::string out;
  char buffer[64 * 1024];
  std::size_t left = size;
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t piece = std::min(left, input.size());
    left -= piece;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(piece);
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      deflate(&stream, flush);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  return out;
}

// Status 200 and a small gzip body (declared as such) that inflates to `inflated` bytes.
inline HostileServer::Act gzip_bomb(std::size_t inflated) {
  return [body = gzip_of_spaces(inflated)](httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    // A type the server does not compress again on its own.
    response.set_content(body, "application/octet-stream");
  };
}

// A temporary redirect to `location`, with a JSON body.
inline HostileServer::Act redirect_to(std::string location) {
  return [location = std::move(location)](httplib::Response& response) {
    response.status = 307;
    response.set_header("Location", location);
    response.set_content("{}", "application/json");
  };
}

}  // namespace razide::testing
