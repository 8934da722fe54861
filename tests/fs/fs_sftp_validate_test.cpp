// SFTP account validation: every refusal with its sentence, in the order the checks run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fs/s3/fs_s3.h"
#include "fs/sftp/fs_sftp.h"
#include "test_files.h"

namespace {

// Feeds tables of inputs to SftpValidate and S3CanonicalEndpointTemp and compares the exact text
// that comes back. A refused SFTP row keeps its other fields acceptable, so its sentence points at
// a single check. Rows run independently, and one that fails does not hide the next.
struct Case {
  std::string host;
  int port;
  std::string user, password, keyFile, keyPass;
  const char* error;  // null: accepted
};

TEST(SftpValidate, RefusesWhatSshCouldMisreadAndNamesTheProblem) {
  TestDir tmp;
  std::string key = tmp / "sftp_validate_key";
  // The stream is a temporary, so the file is closed when this statement ends. Its text is no real
  // key, yet the row naming it is accepted: validation does not parse it.
  std::ofstream(key) << "key";
  const Case cases[] = {
      {"", 22, "me", "pw", "", "", "Enter a host."},
      {"  ", 22, "me", "pw", "", "", "Enter a host."},
      {"-oProxyCommand=x", 22, "me", "pw", "", "", "That host cannot be used."},
      {"ho st", 22, "me", "pw", "", "", "That host cannot be used."},
      {"a@b", 22, "me", "pw", "", "", "That host cannot be used."},
      {"a/b", 22, "me", "pw", "", "", "That host cannot be used."},
      {std::string(256, 'h'), 22, "me", "pw", "", "", "That host cannot be used."},
      {std::string(255, 'h'), 22, "me", "pw", "", "", nullptr},
      {"host", 22, "", "pw", "", "", "Enter a user."},
      {"host", 22, "m'e", "pw", "", "", "That user cannot be used."},
      {"host", 22, "-l", "pw", "", "", "That user cannot be used."},
      {"host", 22, std::string(129, 'u'), "pw", "", "", "That user cannot be used."},
      {"host", 0, "me", "pw", "", "", "Enter a port from 1 to 65535."},
      {"host", 65536, "me", "pw", "", "", "Enter a port from 1 to 65535."},
      {"host", 65535, "me", "pw", "", "", nullptr},
      {"host", 22, "me", "p\nw", "", "", "That password cannot be used."},
      {"host", 22, "me", std::string("p\0w", 3), "", "", "That password cannot be used."},
      {"host", 22, "me", "pw", "", "x\ry", "That passphrase cannot be used."},
      {"host", 22, "me", "", "", "", "Enter a password or a private key."},
      {"host", 22, "me", "", "/no/such/key", "", "That private key was not found."},
      {"host", 22, "me", "", "/tmp", "", "That private key was not found."},
      {" host ", 22, " me ", "", " " + key + " ", "", nullptr},
      {"[::1]", 22, "me", " spaces kept ", "", "", nullptr},
  };
  for (const Case& c : cases) {
    // Starts filled, so an accepted row passes only if the call clears the buffer.
    char err[64] = "previous";
    // Hands over the length, so the password with a NUL in the middle arrives as 3 bytes instead
    // of ending at "p".
    auto s = [](const std::string& t) { return base::Str(t.data(), (int)t.size()); };
    bool ok = SftpValidate(s(c.host), c.port, s(c.user), s(c.password), s(c.keyFile), s(c.keyPass), err, sizeof err);
    EXPECT_EQ(ok, c.error == nullptr) << c.host << " " << c.user;
    EXPECT_STREQ(err, c.error ? c.error : "") << c.host << " " << c.user;
  }
  // Without a buffer for the sentence, the empty host must still be refused.
  EXPECT_FALSE(SftpValidate("", 22, "me", "pw", "", "", nullptr, 0));
}

TEST(S3CanonicalEndpoint, Forms) {
  const char* cases[][2] = {
      {"", "s3.amazonaws.com"},
      {"  https://S3.EU-West-1.Example.COM:9000/bucket/path ", "s3.eu-west-1.example.com:9000"},
      {"HTTP://10.0.0.5:9000/", "http://10.0.0.5:9000"},
      {"minio.local", "minio.local"},
      {"https:///path", "s3.amazonaws.com"},
  };
  for (auto& c : cases) {
    base::Str out = S3CanonicalEndpointTemp(base::Str(c[0]));
    EXPECT_EQ(std::string(out.s, out.len), c[1]) << c[0];
  }
}

}  // namespace
