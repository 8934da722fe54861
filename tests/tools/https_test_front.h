// HTTPS on 127.0.0.1 for tests: a certificate authority made by the test with the openssl program
// (a throwaway one per process, valid one day), a server certificate it signs for 127.0.0.1, and a
// TLS front that passes every connection's bytes on to a plain TestHttpServer, whose handler
// answers and records as usual. The client trusts the authority only through
// vorn::HttpSetCaFileForTest. Nothing here reaches beyond the loopback interface.
#pragma once

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "http_test_server.h"

// The authority and the server's certificate and key in a folder of their own under $TMPDIR,
// removed with the record (the authority's private key with it), however the test ends; a
// process forked by a test that ends through exit() leaves it to the one that made it.
struct TestCertificates {
  std::string dir, caPem, certPem, keyPem;
  pid_t owner = getpid();

  TestCertificates() = default;
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;
  ~TestCertificates() {
    if (getpid() == owner) Remove();
  }

  // False when openssl could not make them.
  bool Make() {
    Remove();
    std::string tmpl = (std::filesystem::temp_directory_path() / "https_front_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return false;
    dir = tmpl;
    caPem = dir + "/ca.pem";
    certPem = dir + "/server.pem";
    keyPem = dir + "/server.key";
    std::string ext = dir + "/server.ext";
    FILE* f = fopen(ext.c_str(), "w");
    if (!f) return false;
    fputs("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n", f);
    fclose(f);
    std::string d = dir + "/";
    std::string cmd =
        "cd " + d + " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 " +
        "-subj '/CN=Throwaway test CA' -keyout ca.key -out ca.pem " +
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign >/dev/null 2>&1 && " +
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 " +
        "-keyout server.key -out server.csr >/dev/null 2>&1 && " +
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -extfile server.ext " +
        "-out server.pem >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  void Remove() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    dir.clear();
  }
};

class TestHttpsFront {
 public:
  TestHttpsFront(int backendPort, const TestCertificates& certs) : backend_(backendPort) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (!ctx_ || SSL_CTX_use_certificate_file(ctx_, certs.certPem.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_, certs.keyPem.c_str(), SSL_FILETYPE_PEM) != 1)
      return;
    listener_.Start([this](int fd) { Serve(fd); });
  }
  ~TestHttpsFront() { Stop(); }

  int port() const { return listener_.port(); }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port()) + path; }

  void Stop() {
    listener_.Stop();
    if (ctx_) SSL_CTX_free(ctx_);
    ctx_ = nullptr;
  }

 private:
  // Passes bytes both ways until either side ends.
  void Serve(int fd) {
    // OpenSSL writes to the socket with plain write(): a client that has already hung up (it had
    // the whole reply) would kill the test program with SIGPIPE when the reply's rest or the
    // closing alert goes out. Blocked in this thread only, the write fails with EPIPE instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    SSL* ssl = SSL_new(ctx_);
    int back = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = TestLoopbackListener::Loopback(backend_);
    bool ok = ssl && back >= 0 && ::connect(back, (sockaddr*)&a, sizeof a) == 0;
    if (ok) listener_.Track(back);
    if (ok) {
      SSL_set_fd(ssl, fd);
      ok = SSL_accept(ssl) == 1;
    }
    char buf[16384];
    while (ok && !listener_.stopping()) {
      pollfd p[2] = {{fd, POLLIN, 0}, {back, POLLIN, 0}};
      if (SSL_pending(ssl) == 0 && ::poll(p, 2, 200) <= 0) continue;
      if (SSL_pending(ssl) > 0 || (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0 || ::send(back, buf, (size_t)n, MSG_NOSIGNAL) != n) break;
      }
      if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::recv(back, buf, sizeof buf, 0);
        if (n <= 0 || SSL_write(ssl, buf, (int)n) != n) break;
      }
    }
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    if (back >= 0) listener_.Close(back);
    listener_.Close(fd);
  }

  int backend_;
  SSL_CTX* ctx_ = nullptr;
  TestLoopbackListener listener_;
};
