// A TCP proxy on 127.0.0.1 that forwards to an upstream port on 127.0.0.1 and cuts a connection
// once it has carried a set number of bytes in one direction: the seam for a transfer broken off
// in the middle at a chosen byte, not at a moment. Connections that stay below the limit (the
// small requests around a transfer) pass whole.
#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>

#include "http_test_server.h"

class TestCutProxy {
 public:
  enum Direction { kCutRequests, kCutResponses };

  // Forwards to upstreamPort; a connection is cut after limit bytes in the given direction.
  TestCutProxy(int upstreamPort, Direction direction, uint64_t limit)
      : upstream_(upstreamPort), direction_(direction), limit_(limit) {
    listener_.Start([this](int fd) { Serve(fd); });
  }
  ~TestCutProxy() { listener_.Stop(); }

  int port() const { return listener_.port(); }
  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port()); }
  int cuts() const { return cuts_.load(); }

 private:
  void Serve(int client) {
    int up = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = TestLoopbackListener::Loopback(upstream_);
    if (up < 0 || ::connect(up, (sockaddr*)&a, sizeof a) != 0) {
      if (up >= 0) ::close(up);
      listener_.Close(client);
      return;
    }
    listener_.Track(up);
    uint64_t carried[2] = {0, 0};  // client to upstream, upstream to client
    int fds[2] = {client, up};
    char buf[65536];
    for (bool open = true; open && !listener_.stopping();) {
      pollfd p[2] = {{client, POLLIN, 0}, {up, POLLIN, 0}};
      if (::poll(p, 2, 200) <= 0) continue;
      for (int side = 0; side < 2 && open; side++) {
        if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        size_t want = sizeof buf;
        bool limited = (side == 0) == (direction_ == kCutRequests);
        if (limited) want = (size_t)std::min<uint64_t>(want, limit_ - carried[side]);
        ssize_t n = want > 0 ? ::recv(fds[side], buf, want, 0) : 0;
        if (n <= 0 || !TestSendAll(fds[1 - side], buf, (size_t)n)) {
          if (want == 0) cuts_++;
          open = false;
          break;
        }
        carried[side] += (uint64_t)n;
        if (limited && carried[side] >= limit_) {
          cuts_++;
          open = false;
        }
      }
    }
    listener_.Close(up);
    listener_.Close(client);
  }

  int upstream_;
  Direction direction_;
  uint64_t limit_;
  std::atomic<int> cuts_{0};
  TestLoopbackListener listener_;  // last: its threads end before the members above go
};
