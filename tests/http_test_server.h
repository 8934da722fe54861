// A small HTTP/1.1 server on 127.0.0.1 for the client tests and benchmarks: a listening thread,
// one thread per connection, keep-alive, and a handler per request that answers through the
// connection as it likes (whole responses, stalls, bodies cut short, slow streams, redirects).
// Every request is recorded. Nothing here reaches beyond the loopback interface.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestHttpRequest {
  std::string method;
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // empty when the server discards bodies
  uint64_t bodySize = 0;

  std::string Header(const std::string& name) const {
    for (const auto& h : headers) {
      if (h.first.size() == name.size() && strncasecmp(h.first.c_str(), name.c_str(), name.size()) == 0)
        return h.second;
    }
    return "";
  }
};

// A listening socket on 127.0.0.1 with a thread for each connection it accepts. Stop closes the
// socket, then shuts down every connection still tracked, so that blocked reads return, and waits
// for their threads.
class TestLoopbackListener {
 public:
  ~TestLoopbackListener() { Stop(); }

  // Listens on a free port; serve(fd) runs on the connection's own thread and ends with Close(fd).
  // False when the socket could not listen.
  bool Start(std::function<void(int)> serve) {
    serve_ = std::move(serve);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Loopback(0);
    if (::bind(listen_, (sockaddr*)&a, sizeof a) != 0 || ::listen(listen_, 64) != 0) return false;
    socklen_t len = sizeof a;
    getsockname(listen_, (sockaddr*)&a, &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return true;
  }
  int port() const { return port_; }
  bool stopping() const { return stopping_; }

  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    return a;
  }

  // Another socket of a connection's thread that Stop shuts down too.
  void Track(int fd) {
    std::lock_guard<std::mutex> g(m_);
    open_.push_back(fd);
  }
  // Shuts down, forgets and closes a socket of a connection's thread.
  void Close(int fd) {
    std::lock_guard<std::mutex> g(m_);
    ::shutdown(fd, SHUT_RDWR);
    for (size_t i = 0; i < open_.size(); i++) {
      if (open_[i] == fd) {
        open_.erase(open_.begin() + (long)i);
        break;
      }
    }
    ::close(fd);
  }

  void Stop() {
    if (stopping_.exchange(true)) return;
    if (listen_ >= 0) {
      ::shutdown(listen_, SHUT_RDWR);
      ::close(listen_);
    }
    if (acceptor_.joinable()) acceptor_.join();
    {
      std::lock_guard<std::mutex> g(m_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : conns_) t.join();
  }

 private:
  void AcceptLoop() {
    for (;;) {
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      std::lock_guard<std::mutex> g(m_);
      if (stopping_) {
        ::close(fd);
        return;
      }
      open_.push_back(fd);
      conns_.emplace_back([this, fd] { serve_(fd); });
    }
  }

  std::function<void(int)> serve_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex m_;
  std::vector<int> open_;
  std::vector<std::thread> conns_;
};

class TestHttpServer;

// Sends all n bytes (false when the peer went away first).
inline bool TestSendAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

// The connection a handler answers on.
class TestHttpConn {
 public:
  TestHttpConn(TestHttpServer* server, int fd) : server_(server), fd_(fd) {}
  bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
  bool Write(const char* p, size_t n) { return TestSendAll(fd_, p, n); }
  // A whole response with Content-Length; extra is more header lines, each ending in "\r\n".
  bool Respond(int status, const std::string& body, const std::string& extra = "") {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\n" + extra + "\r\n";
    return Write(head) && Write(body);
  }
  // Ends the connection after this request (the default keeps it open for the next one).
  void Close() { close_ = true; }
  bool closing() const { return close_; }
  // Waits until the server stops or ms pass; false when the server stopped.
  bool Sleep(int ms);

 private:
  TestHttpServer* server_;
  int fd_;
  bool close_ = false;
};

using TestHttpHandler = std::function<void(const TestHttpRequest&, TestHttpConn&)>;

class TestHttpServer {
 public:
  explicit TestHttpServer(TestHttpHandler handler) : handler_(std::move(handler)) {
    listener_.Start([this](int fd) { Serve(fd); });
  }
  ~TestHttpServer() { Stop(); }

  // Reads request bodies without keeping them (only their size): for uploads of any size.
  // Call before the first request.
  void DiscardBodies() { discard_ = true; }
  int port() const { return listener_.port(); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port()) + path; }
  std::vector<TestHttpRequest> Requests() {
    std::lock_guard<std::mutex> g(m_);
    return requests_;
  }
  int RequestCount() {
    std::lock_guard<std::mutex> g(m_);
    return (int)requests_.size();
  }
  // Waits (a few seconds at most) until n requests have arrived.
  bool WaitForRequests(int n, int ms = 10000) {
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, std::chrono::milliseconds(ms), [&] { return (int)requests_.size() >= n; });
  }
  // Wakes handlers that wait in Release-aware sleeps (see WaitRelease).
  void Release() {
    std::lock_guard<std::mutex> g(m_);
    released_++;
    cv_.notify_all();
  }
  // A handler blocks here until Release is called once more than before it came (or the server
  // stops); false when it stopped.
  bool WaitRelease() {
    std::unique_lock<std::mutex> g(m_);
    int ticket = waiting_++;
    cv_.wait(g, [&] { return stopping_ || released_ > ticket; });
    return !stopping_;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> g(m_);
      if (stopped_) return;
      stopped_ = true;
      stopping_ = true;
      cv_.notify_all();
    }
    listener_.Stop();
  }

  bool SleepUnlessStopping(int ms) {
    std::unique_lock<std::mutex> g(m_);
    cv_.wait_for(g, std::chrono::milliseconds(ms), [&] { return stopping_; });
    return !stopping_;
  }

 private:
  // Reads one request; false when the peer closed or sent something unreadable.
  static bool ReadRequest(int fd, std::string& buf, TestHttpRequest* r, bool discard) {
    size_t end;
    while ((end = buf.find("\r\n\r\n")) == std::string::npos) {
      if (!ReadMore(fd, buf)) return false;
    }
    std::string head = buf.substr(0, end);
    buf.erase(0, end + 4);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t s1 = first.find(' '), s2 = first.rfind(' ');
    if (s1 == std::string::npos || s2 == s1) return false;
    r->method = first.substr(0, s1);
    r->target = first.substr(s1 + 1, s2 - s1 - 1);
    for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
      size_t next = head.find("\r\n", at + 2);
      std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      size_t colon = line.find(':');
      if (colon != std::string::npos) {
        size_t v = line.find_first_not_of(' ', colon + 1);
        r->headers.emplace_back(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
      }
      at = next;
    }
    size_t want = (size_t)std::atoll(r->Header("Content-Length").c_str());
    r->bodySize = want;
    if (discard) return SkipBody(fd, buf, want);
    while (buf.size() < want) {
      if (!ReadMore(fd, buf)) return false;
    }
    r->body = buf.substr(0, want);
    buf.erase(0, want);
    return true;
  }

  static bool SkipBody(int fd, std::string& buf, size_t n) {
    size_t fromBuf = n < buf.size() ? n : buf.size();
    buf.erase(0, fromBuf);
    n -= fromBuf;
    char tmp[65536];
    while (n > 0) {
      ssize_t got = ::recv(fd, tmp, n < sizeof tmp ? n : sizeof tmp, 0);
      if (got <= 0) return false;
      n -= (size_t)got;
    }
    return true;
  }

  static bool ReadMore(int fd, std::string& buf) {
    char tmp[65536];
    ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) return false;
    buf.append(tmp, (size_t)n);
    return true;
  }

  void Serve(int fd) {
    std::string buf;
    for (;;) {
      TestHttpRequest r;
      if (!ReadRequest(fd, buf, &r, discard_)) break;
      {
        std::lock_guard<std::mutex> g(m_);
        requests_.push_back(r);
        cv_.notify_all();
      }
      TestHttpConn conn(this, fd);
      handler_(r, conn);
      if (conn.closing()) break;
    }
    listener_.Close(fd);
  }

  TestHttpHandler handler_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<TestHttpRequest> requests_;
  int released_ = 0;
  int waiting_ = 0;
  bool stopping_ = false;
  bool stopped_ = false;
  bool discard_ = false;
  TestLoopbackListener listener_;  // last: its connection threads end before the members above go
};

inline bool TestHttpConn::Sleep(int ms) { return server_->SleepUnlessStopping(ms); }

// --- Bodies ---

// The byte at offset i of the test objects: a pattern that differs between nearby offsets, so a
// shifted or repeated range shows. Only bits 13 to 20 of the product are kept, which depend on
// the low 21 bits of i alone: the pattern repeats every 2 MiB.
inline char TestHttpByteAt(uint64_t i) { return (char)((i * 2654435761u) >> 13); }
constexpr uint64_t kTestHttpPeriod = 1ull << 21;

inline std::string TestHttpBytes(uint64_t from, uint64_t n) {
  std::string s(n, 0);
  for (uint64_t i = 0; i < n; i++) s[i] = TestHttpByteAt(from + i);
  return s;
}

// Writes the pattern bytes from `from` on out of one period made once, so that serving a large
// object costs the server next to nothing; false when the peer went away.
inline bool TestHttpWriteBytes(TestHttpConn& c, uint64_t from, uint64_t n) {
  static const std::string period = TestHttpBytes(0, kTestHttpPeriod);
  while (n > 0) {
    uint64_t at = from % kTestHttpPeriod;
    uint64_t k = n < kTestHttpPeriod - at ? n : kTestHttpPeriod - at;
    if (!c.Write(period.data() + at, k)) return false;
    from += k;
    n -= k;
  }
  return true;
}

// A gzip member whose deflate data is stored blocks: valid gzip that needs no compressor.
inline std::string TestHttpGzip(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  size_t at = 0;
  do {
    size_t n = data.size() - at < 65535 ? data.size() - at : 65535;
    bool last = at + n == data.size();
    out += (char)(last ? 1 : 0);
    out += (char)(n & 0xff);
    out += (char)(n >> 8);
    out += (char)(~n & 0xff);
    out += (char)((~n >> 8) & 0xff);
    out.append(data, at, n);
    at += n;
  } while (at < data.size());
  for (int i = 0; i < 4; i++) out += (char)((crc >> (8 * i)) & 0xff);
  for (int i = 0; i < 4; i++) out += (char)((data.size() >> (8 * i)) & 0xff);
  return out;
}

// Answers a Range request ("bytes=a-b") over an object of `size` pattern bytes: 206 with its
// Content-Range, 416 past the end, 200 with everything without a Range.
inline void TestHttpServeRange(const TestHttpRequest& r, TestHttpConn& c, uint64_t size) {
  std::string range = r.Header("Range");
  if (range.rfind("bytes=", 0) != 0) {
    if (c.Write("HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n"))
      TestHttpWriteBytes(c, 0, size);
    return;
  }
  uint64_t a = std::stoull(range.substr(6));
  size_t dash = range.find('-');
  uint64_t b = dash + 1 < range.size() ? std::stoull(range.substr(dash + 1)) : size - 1;
  if (a >= size) {
    c.Respond(416, "", "Content-Range: bytes */" + std::to_string(size) + "\r\n");
    return;
  }
  if (b >= size) b = size - 1;
  std::string cr = "Content-Range: bytes " + std::to_string(a) + "-" + std::to_string(b) + "/" + std::to_string(size);
  std::string head = "HTTP/1.1 206 X\r\nContent-Length: " + std::to_string(b - a + 1) + "\r\n" + cr + "\r\n\r\n";
  if (c.Write(head)) TestHttpWriteBytes(c, a, b - a + 1);
}
