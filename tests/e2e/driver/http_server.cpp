/*
 * Serves one fixed page on a free loopback port and records what each accepted connection sent.
 * The constructor opens the listener and starts a thread, which takes one client at a time: read
 * the head, record it, answer, close. Test threads read the record through copies made under the
 * mutex that the server thread also takes to add to it. The stop flag ends the thread's loops,
 * which look at it between short waits.
 */
#include "driver/http_server.h"

#include <ws2tcpip.h>

#include <stdexcept>

#include "driver/target_window.h"  // qpc_now

namespace qzr::e2e {

namespace {

constexpr long kPollMs = 50;
constexpr int64_t kRequestTimeoutMs = 3000;

const std::string kPage =
    "<html><head><title>QZR</title></head><body style=\"margin:8px\">QZR test page</body></html>";

// Waits up to timeout_ms for the socket to become readable.
bool readable(SOCKET s, long timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Split into seconds and microseconds: 50 ms becomes {0, 50000}.
  timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  return select(0, &set, nullptr, nullptr, &tv) == 1;
}

void send_all(SOCKET s, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    // A client that has gone away just ends the sending; its request is already recorded.
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

HttpServer::HttpServer() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The bind picks the port, and getsockname below reads it back into the same structure.
  at.sin_port = 0;  // any free port
  int length = sizeof at;
  if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
    // Read the error first, as the clean-up calls may replace it. The clean-up is done here
    // because the destructor does not run when a constructor throws.
    const int error = WSAGetLastError();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    WSACleanup();
    throw std::runtime_error("cannot listen on 127.0.0.1, error " + std::to_string(error));
  }
  port_ = ntohs(at.sin_port);
  // Started last, since the thread uses the listener at once.
  thread_ = std::thread([this] { run(); });
}

HttpServer::~HttpServer() {
  stop_ = true;
  // The join comes before closing the listener, which the thread may still be using.
  thread_.join();
  closesocket(listener_);
  WSACleanup();
}

std::string HttpServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpRequest> HttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t HttpServer::connection_count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::vector<HttpRequest> HttpServer::requests_for(const std::string& path) const {
  std::vector<HttpRequest> found;
  // Works on the copy that requests() returns, so the mutex is not held while searching.
  for (auto& r : requests())
    if (r.path == path) found.push_back(r);
  return found;
}

std::string HttpServer::log_text() const {
  std::string text;
  for (auto& r : requests()) {
    if (!text.empty()) text += "; ";
    text += r.method.empty() ? "connection without a request: [" + r.first_bytes + "]" : r.method + " " + r.path;
  }
  return text.empty() ? "no connection" : text;
}

void HttpServer::run() {
  // select with a short time-out rather than a blocking accept, so that the destructor can stop
  // the thread by a flag.
  while (!stop_) {
    if (!readable(listener_, kPollMs)) continue;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    serve(client);
    closesocket(client);
  }
}

void HttpServer::serve(SOCKET client) {
  // The request head, up to its blank line (or whatever came before the client stopped).
  std::string head;
  const int64_t start = qpc_now();
  // Four things end the reading: the blank line, 16384 bytes or more, 3 seconds, or a stop. A
  // closed or failed connection ends it too, and whatever arrived is still recorded.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 &&
         qpc_ms(start, qpc_now()) < kRequestTimeoutMs && !stop_) {
    if (!readable(client, kPollMs)) continue;
    char buffer[2048];
    const int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  HttpRequest request;
  request.qpc = qpc_now();
  request.first_bytes = head.substr(0, 64);
  for (auto& c : request.first_bytes)
    if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~') c = '.';
  // "GET /path HTTP/1.1"
  const size_t line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  const size_t space1 = line.find(' ');
  const size_t space2 = space1 == std::string::npos ? std::string::npos : line.find(' ', space1 + 1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving method "GET" and path "/a". Anything
  // else leaves both empty, which log_text and the check below take as no request.
  if (space2 != std::string::npos && line.compare(space2 + 1, 5, "HTTP/") == 0) {
    request.method = line.substr(0, space1);
    request.path = line.substr(space1 + 1, space2 - space1 - 1);
  }
  {
    std::lock_guard lock(mutex_);
    // Recorded before the reply goes out, so a client that has its answer is already in
    // requests().
    requests_.push_back(request);
  }
  if (request.method.empty()) return;
  send_all(client, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(kPage.size()) +
                       "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + kPage);
  // Ends the sending side after the queued page, before run() closes the socket.
  shutdown(client, SD_SEND);
}

}  // namespace qzr::e2e
