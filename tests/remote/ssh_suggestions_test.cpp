// The hosts and keys the "Add SFTP" dialog offers, read from fixture ssh files in a temp HOME.
#include "remote/ssh_suggestions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_str.h"

namespace {

class SshSuggestionsTest : public testing::Test {
 protected:
  std::string home, ssh, savedHome;
  SshSuggestions s;

  void SetUp() override {
    home = testing::TempDir() + "ssh_suggestions_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(home);
    ssh = home + "/.ssh";
    std::filesystem::create_directories(ssh);
    const char* h = getenv("HOME");
    savedHome = h ? h : "";
    setenv("HOME", home.c_str(), 1);
  }
  void TearDown() override {
    SshSuggestionsFree(&s);
    setenv("HOME", savedHome.c_str(), 1);
    std::filesystem::remove_all(home);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(ssh + "/" + rel).parent_path());
    std::ofstream(ssh + "/" + rel, std::ios::binary) << text;
  }
  // Each host as "name host user port key".
  std::vector<std::string> Hosts() {
    std::vector<std::string> out;
    for (const SshHostSuggestion& h : s.hosts) {
      out.push_back(Text(h.name) + " " + Text(h.host) + " " + Text(h.user) + " " + std::to_string(h.port) + " " +
                    Text(h.key));
    }
    return out;
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> out;
    for (base::Str k : s.keys) out.push_back(Text(k));
    return out;
  }
  std::vector<std::string> Load(const std::string& config) {
    Write("config", config);
    SshLoadSuggestions(&s);
    return Hosts();
  }
};

using V = std::vector<std::string>;

TEST_F(SshSuggestionsTest, AliasesGatherTheFirstValuesOfEveryBlockThatApplies) {
  struct Case {
    const char* config;
    V hosts;
  };
  const Case cases[] = {
      {"Host web\n  HostName 10.0.0.5\nHost *\n  User deploy\n",
       {"web 10.0.0.5 deploy 0 ", "10.0.0.5 10.0.0.5 deploy 0 "}},
      {"Host *.example\n  Port 2222\n  User ops\nHost db.example\n  User dba\n", {"db.example db.example ops 2222 "}},
      {"Host !bastion web\n  User u\n", {"web web u 0 "}},
      {"Host * !bastion\n  User everyone\nHost bastion\n  HostName jump\n", {"bastion jump  0 ", "jump jump  0 "}},
      {"Host a\n  HostName=h.example\n  User=me\n", {"a h.example me 0 ", "h.example h.example me 0 "}},
      {"Host a\n  Port 0\n  Port 70000\n  Port 22a\n  Port 2200\n  Port 2300\n", {"a a  2200 "}},
      {"Host a\n  HostName = spaced\n", {"a spaced  0 ", "spaced spaced  0 "}},
      {"\xEF\xBB\xBFHost \"quoted name\" x\\ y # comment\r\n  User me\r\n",
       {"quoted name quoted name me 0 ", "x y x y me 0 "}},
      {"User top\nHost a\nMatch all\n  User ignored\n", {"a a top 0 "}},
      {"Host a A\n", {"a a  0 "}},
      {"Host a\n  HostName %h.lan\n  IdentityFile ~/.ssh/id_%h\n",
       {"a a.lan  0 HOME/.ssh/id_a", "a.lan a.lan  0 HOME/.ssh/id_a"}},
  };
  for (const Case& c : cases) {
    V want;
    for (std::string h : c.hosts) {
      size_t at = h.find("HOME");
      if (at != std::string::npos) h.replace(at, 4, home);
      want.push_back(h);
    }
    EXPECT_EQ(Load(c.config), want) << c.config;
  }
}

TEST_F(SshSuggestionsTest, IncludesReadOnlyInsideTheSshFolder) {
  Write("conf.d/one", "Host one\n");
  Write("conf.d/two", "Host two\n");
  Write("conf.d/sub/three", "Host three\n");
  std::string outside = home + "/outside.conf";
  std::ofstream(outside) << "Host outside\n";
  V got = Load("Include conf.d/*\nInclude " + outside + "\nInclude ../outside.conf\n");
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (V{"one one  0 ", "two two  0 "}));
  // An included file continues the block open at its Include line.
  Write("user.conf", "  User included\n");
  EXPECT_EQ(Load("Host a\n  Include user.conf\n"), V{"a a included 0 "});
}

TEST_F(SshSuggestionsTest, KnownHostsAndKeyFiles) {
  Write("known_hosts",
        "[alt.example]:2222 ssh-ed25519 AAAA\n"
        "|1|hashed= ssh-ed25519 AAAA\n"
        "@cert-authority *.example ssh-ed25519 AAAA\n"
        "# a comment\n"
        "  one.example,10.1.1.1 ssh-rsa AAAA\r\n"
        "*.wild ssh-rsa AAAA\n"
        "[bad ssh-rsa AAAA\n"
        "[nopo]:x ssh-rsa AAAA\n");
  Write("id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\n");
  Write("id_ed25519.pub", "ssh-ed25519 AAAA me@host\n");
  Write("work.ppk", "PuTTY-User-Key-File-3: ssh-ed25519\n");
  Write("legacy", "Proc-Type: 4,ENCRYPTED -----BEGIN RSA PRIVATE KEY-----\n");
  Write("notes.txt", "just notes\n");
  Write("authorized_keys", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
  Write("config", "Host cfg\n  IdentityFile ~/keys/cfg_key\n");
  SshLoadSuggestions(&s);
  EXPECT_EQ(Hosts(), (V{"cfg cfg  0 " + home + "/keys/cfg_key", "alt.example alt.example  2222 ",
                        "one.example one.example  0 ", "10.1.1.1 10.1.1.1  0 ", "nopo nopo  0 "}));
  V keys = Keys();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[0], home + "/keys/cfg_key");  // named by the configuration first
  V files(keys.begin() + 1, keys.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (V{ssh + "/id_ed25519", ssh + "/legacy", ssh + "/work.ppk"}));
}

TEST_F(SshSuggestionsTest, TwoHundredHostsAndFiftyKeysAtMost) {
  std::string config;
  for (int i = 0; i < 205; i++)
    config += "Host h" + std::to_string(i) + "\n  IdentityFile /k/" + std::to_string(i) + "\n";
  Load(config);
  EXPECT_EQ(s.hosts.Size(), kSshMaxHosts);
  EXPECT_EQ(Std(s.hosts[199].name), "h199");
  EXPECT_EQ(s.keys.Size(), kSshMaxKeys);
  EXPECT_EQ(Std(s.keys[49]), "/k/49");
}

TEST_F(SshSuggestionsTest, NoHomeNoSuggestions) {
  Write("known_hosts", "a ssh-rsa AAAA\n");
  unsetenv("HOME");
  SshLoadSuggestions(&s);
  EXPECT_EQ(s.hosts.Size(), 0);
  setenv("HOME", "", 1);
  SshLoadSuggestions(&s);
  EXPECT_EQ(s.hosts.Size(), 0);
}

TEST(SshGlobMatch, CasesAndAPatternThatWouldBacktrackExponentially) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "", true},
      {"*", "abc", true},
      {"a?c", "ABC", true},
      {"a?c", "ac", false},
      {"*.example", "x.example", true},
      {"*.example", "example", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"", "", true},
      {"", "a", false},
      {"ab", "abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SshGlobMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  std::string name(256, 'a');
  std::string pattern;
  for (int i = 0; i < 60; i++) pattern += "a*";
  pattern += "b";
  EXPECT_FALSE(SshGlobMatch(S(pattern), S(name)));  // returns at once; a recursive matcher would not
  EXPECT_FALSE(SshGlobMatch("*", S(std::string(257, 'a'))));
}

}  // namespace
