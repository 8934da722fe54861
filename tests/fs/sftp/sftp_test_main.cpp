// The SFTP tests' program is also ssh's password program (askpass mode, entered first, as the
// file manager's own start does) and the SFTP stand-in server that the fake ssh starts.
#include <gtest/gtest.h>

#include <cstring>

#include "fs/sftp/ssh_askpass.h"
#include "sftp_standin.h"

int main(int argc, char** argv) {
  if (SshAskpassIfRequested(argc, argv)) return 0;
  if (argc > 1 && strcmp(argv[1], "--sftp-standin") == 0) return SftpStandinServe(argc - 2, argv + 2);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
