// This system's connections back end over a proc tree of the test's own: the fixture socket tables
// (tests/data/proc_net: IPv4 and IPv6 in the kernel's word order, a v4-mapped address, a closing
// socket without an inode, lines it cannot read, a table that is missing) and processes whose
// descriptors link to the sockets' inodes. Each socket gets its owner's pid and name; a process
// whose descriptors cannot be listed, or whose own files cannot be read, leaves the name empty and
// nothing fails.

#include "places/connections.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/sys_monitor.h"

namespace {

struct ProcTree {
  TestDir dir;
  std::string Root() const { return dir / "proc"; }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::path full = dir / ("proc/" + rel);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }
  void Link(const std::string& rel, const std::string& target) {
    std::filesystem::path full = dir / ("proc/" + rel);
    std::filesystem::create_directories(full.parent_path());
    std::filesystem::create_symlink(target, full);
  }
  // A process with its name and its descriptors' targets.
  void Process(int pid, const char* name, const std::vector<std::string>& fds) {
    std::string p = std::to_string(pid);
    if (name) Write(p + "/stat", p + " (" + name + ") S 1 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
    for (size_t i = 0; i < fds.size(); i++) Link(p + "/fd/" + std::to_string(i + 3), fds[i]);
  }
};

struct Expected {
  u8 protocol;
  const char* local;
  u16 localPort;
  const char* remote;  // empty: none
  u16 remotePort;
  i32 state;
  u32 pid;
  const char* name;
};

TEST(ConnectionsPosixTables, SocketsOfTheFixtureTablesWithTheirOwners) {
  ProcTree tree;
  std::filesystem::create_directories(tree.Root());
  std::filesystem::create_directory_symlink(std::string(MVX_TEST_DATA_DIR) + "/proc_net", tree.Root() + "/net");
  tree.Write("stat", "cpu 1 1 1 1\nbtime 1700000000\n");
  tree.Process(100, "nginx", {"socket:[1001]", "socket:[2001]", "/dev/null", "pipe:[77]"});
  tree.Process(101, "curl", {"socket:[1002]", "socket:[2002]"});
  // Its descriptors cannot be listed (a process of another user): its socket has no owner.
  tree.Process(200, "secret", {});
  tree.Write("200/fd", "not a folder");
  // Its descriptors are listed but its own files are gone: the pid without a name.
  tree.Process(300, nullptr, {"socket:[2003]"});
  vorn::SysSetProcRoot(tree.Root().c_str());
  base::Vec<ConnInfo*> list;
  ConnectionsSampleInto(&list);
  vorn::SysSetProcRoot(nullptr);

  const Expected expected[] = {
      {0, "127.0.0.1", 8080, "", 0, 2, 100, "nginx"},                        // listening
      {0, "10.0.0.5", 50000, "93.184.216.34", 443, 5, 101, "curl"},          // established
      {0, "10.0.0.5", 50001, "93.184.216.34", 443, 11, 0, ""},               // time wait, no inode
      {1, "::", 22, "", 0, 2, 100, "nginx"},                                 // all IPv6 addresses
      {1, "::1", 54321, "2001:db8::1", 443, 5, 101, "curl"},                 // the kernel's word order
      {1, "::ffff:127.0.0.1", 8080, "::ffff:127.0.0.1", 54322, 5, 300, ""},  // an owner without files
      {2, "0.0.0.0", 53, "", 0, 0, 0, ""},                                   // an owner that hides its descriptors
  };
  // Left out: a line that is no socket, one whose port is not hexadecimal; the missing udp6 table.
  ASSERT_EQ(list.len, (int)std::size(expected));
  for (int i = 0; i < list.len; i++) {
    const ConnInfo* c = list[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c->protocol, e.protocol) << i;
    EXPECT_EQ(Text(c->localAddress), e.local) << i;
    EXPECT_EQ(c->localPort, e.localPort) << i;
    EXPECT_EQ(Text(c->remoteAddress), e.remote) << i;
    EXPECT_EQ(c->remotePort, e.remotePort) << i;
    EXPECT_EQ(c->state, e.state) << i;
    EXPECT_EQ(c->pid, e.pid) << i;
    EXPECT_EQ(Text(c->name), e.name) << i;
    EXPECT_NE(c->id, 0u) << i;
  }
  EXPECT_EQ(list[0]->id, 1001u) << "a socket is named by its inode";
  EXPECT_NE(list[2]->id, list[1]->id);
  for (ConnInfo* c : list) free(c);
  list.Free();
}

}  // namespace
