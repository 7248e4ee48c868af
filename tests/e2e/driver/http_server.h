#pragma once
// A small HTTP server on 127.0.0.1 for the program's web panes: it answers every request with a
// short HTML page and logs each connection and the path it asked for, with a
// QueryPerformanceCounter time. Runs on a thread of its own from construction to destruction.
#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qzr::e2e {

struct HttpRequest {
  std::string method;  // empty when the client sent no HTTP request line
  std::string path;    // as on the request line, query included
  std::string first_bytes;  // the start of what the client sent, for failure messages
  int64_t qpc = 0;     // when the request head had arrived (or the client had stopped sending)
};

class HttpServer {
 public:
  HttpServer();  // listens on a free port; throws when Winsock refuses
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string address() const;

  // Every connection so far, in the order they were accepted.
  std::vector<HttpRequest> requests() const;
  size_t connection_count() const;
  // The requests whose path is `path`.
  std::vector<HttpRequest> requests_for(const std::string& path) const;
  // The logged requests as text, for failure messages.
  std::string log_text() const;

 private:
  void run();
  void serve(SOCKET client);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
};

}  // namespace qzr::e2e
