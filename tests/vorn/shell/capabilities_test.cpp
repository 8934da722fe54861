// The grant record: building with its case rules, deep copies, the simple queries, the summary
// the tooling prints and the exact denial messages.

#include "vorn/shell/capabilities.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/arena.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn {
namespace {

using shell_test::Take;

// An empty builder may have a null els, and building a std::string from a null pointer is
// undefined, so that case is swapped for "". This is how a record without grants compares equal to
// an empty summary.
std::string Summary(const Capabilities& c) {
  base::StrBuilder b;
  c.AppendSummary(&b);
  return std::string(b.els ? b.els : "", (size_t)b.len);
}

TEST(Capabilities, ANewRecordGrantsNothing) {
  Capabilities c;
  EXPECT_FALSE(c.HasReadAccess());
  EXPECT_FALSE(c.HasWriteAccess());
  EXPECT_FALSE(c.HasStorage());
  EXPECT_FALSE(c.IsClipboardReadable());
  EXPECT_FALSE(c.IsClipboardWritable());
  EXPECT_FALSE(c.MayExit());
  EXPECT_FALSE(c.MayRun(base::Str("ls")));
  EXPECT_FALSE(c.MayReach(base::Str("example.com")));
  EXPECT_EQ(Summary(c), "");
}

// A name must match whole and with its case: with git and ls listed, "Git" and the prefix "gi" are
// both refused. An allowed list of length 0 grants nothing, while Unrestricted accepts a command
// that no list names.
TEST(Capabilities, ExecuteGrantsByMode) {
  base::Str names[] = {base::Str("git"), base::Str("ls")};
  struct Case {
    ExecuteGrant grant;
    const char* command;
    bool allowed;
  } cases[] = {
      {ExecuteGrant::Denied(), "git", false},
      {ExecuteGrant::Allowed(names, 2), "git", true},
      {ExecuteGrant::Allowed(names, 2), "Git", false},
      {ExecuteGrant::Allowed(names, 2), "gi", false},
      {ExecuteGrant::Allowed(nullptr, 0), "git", false},
      {ExecuteGrant::Unrestricted(), "anything", true},
  };
  for (const Case& c : cases) {
    Capabilities caps;
    caps.SetExecute(c.grant);
    EXPECT_EQ(caps.MayRun(base::Str(c.command)), c.allowed) << c.command << " mode " << (int)c.grant.mode;
  }
}

// Host case is folded when the grant is added and again when a host is asked about. The match
// covers the whole name, so a grant for api.example.com does not reach its parent example.com. The
// host grant alone also lets a DELETE to any path through MayRequest, with no HttpRequestGrant in
// the record.
TEST(Capabilities, HostsAreStoredLowerAndMatchedWithoutCase) {
  Capabilities c;
  c.AddNetworkHost(base::Str("API.Example.COM"));
  ASSERT_EQ(c.network_hosts.len, 1);
  EXPECT_EQ(std::string(c.network_hosts[0].s, (size_t)c.network_hosts[0].len), "api.example.com");
  EXPECT_TRUE(c.MayReach(base::Str("api.EXAMPLE.com")));
  EXPECT_FALSE(c.MayReach(base::Str("example.com")));
  EXPECT_TRUE(c.MayRequest(base::Str("http"), base::Str("API.example.com"), 9, true, base::Str("DELETE"),
                           base::Str("/anything")));
}

// A name is shown when it is on the built-in list or was granted, ignoring case in both: "path"
// finds PATH and "my_token" finds the granted MY_TOKEN. "PAT" shows that a prefix is not enough.
// Adding an empty name is ignored, which is why the length stays 1 after two calls.
TEST(Capabilities, EnvironmentNamesBuiltInOrGranted) {
  Capabilities c;
  c.AddEnvVariable(base::Str("MY_TOKEN"));
  c.AddEnvVariable(base::Str(""));
  EXPECT_EQ(c.env_variables.len, 1);
  struct Case {
    const char* name;
    bool shown;
  } cases[] = {{"path", true},   {"PATH", true},     {"PROGRAMFILES(X86)", true},
               {"WINDIR", true}, {"my_token", true}, {"SECRET", false},
               {"", false},      {"PAT", false}};
  for (const Case& k : cases) EXPECT_EQ(c.MayShowEnvVariable(base::Str(k.name)), k.shown) << k.name;
  // The built-in names sit at indexes 0 to 56, so 57 is the first index past the end. That index
  // and a negative one both give null instead of reading outside the table. Adding or removing a
  // built-in name means changing this count and the last index here.
  EXPECT_EQ(ShellDefaultEnvNameCount(), 57);
  EXPECT_STREQ(ShellDefaultEnvName(0), "HOME");
  EXPECT_STREQ(ShellDefaultEnvName(56), "WINDIR");
  EXPECT_EQ(ShellDefaultEnvName(57), nullptr);
  EXPECT_EQ(ShellDefaultEnvName(-1), nullptr);
}

// Only the Once form looks for duplicates, and it compares bytes: "/Data" is kept beside "/data",
// giving 2 read roots from three calls. AddWriteRoot appends without looking, so the same "/out"
// twice also gives 2.
TEST(Capabilities, RootsOnceSkipAByteIdenticalRoot) {
  Capabilities c;
  c.AddReadRootOnce(base::Str("/data"));
  c.AddReadRootOnce(base::Str("/data"));
  c.AddReadRootOnce(base::Str("/Data"));
  c.AddWriteRoot(base::Str("/out"));
  c.AddWriteRoot(base::Str("/out"));
  EXPECT_EQ(c.read_roots.len, 2);
  EXPECT_EQ(c.write_roots.len, 2);
}

// The mixed case is deliberate input for the summary test: "API.host", "get" and "HTTP" must come
// out as api.host, GET and http. The first request grant sets neither scheme nor port, which the
// summary prints as https with no port. Both request grants carry a path rule that the summary
// leaves out.
Capabilities Full() {
  Capabilities c;
  c.AddReadRoot(base::Str("/a"));
  c.AddReadRoot(base::Str("/b"));
  c.AddWriteRoot(base::Str("/w"));
  c.AddNetworkHost(base::Str("Example.com"));
  HttpRequestGrant g(base::Str("API.host"));
  g.AddMethod(base::Str("get")).AddMethod(base::Str("post")).AddPathPrefix(base::Str("/v1"));
  c.AddHttpRequest(g);
  HttpRequestGrant h(base::Str("local"));
  h.Scheme(base::Str("HTTP")).Port(8080).AddMethod(base::Str("GET")).AddPath(base::Str("/x"));
  c.AddHttpRequest(h);
  base::Str names[] = {base::Str("git"), base::Str("make")};
  c.SetExecute(ExecuteGrant::Allowed(names, 2));
  c.Storage(true);
  c.ClipboardWrite(true);
  c.AddEnvVariable(base::Str("TOKEN"));
  c.AddEnvVariable(base::Str("USER_ID"));
  return c;
}

// Lines follow a fixed order of grant kinds, not the order of the calls, and a kind with no grant
// gets no line. Each HTTP request grant has a line of its own, while roots, hosts, commands and
// variables are joined by commas on one.
TEST(Capabilities, SummaryHasOneLinePerPresentGrantInOrder) {
  EXPECT_EQ(Summary(Full()),
            "fs read: /a, /b\n"
            "fs write: /w\n"
            "network: example.com\n"
            "http: GET|POST https://api.host\n"
            "http: GET http://local:8080\n"
            "process: git, make\n"
            "storage\n"
            "clipboard: write\n"
            "env: TOKEN, USER_ID\n");
  struct Case {
    bool read, write;
    const char* line;
  } clip[] = {{true, false, "clipboard: read\n"}, {true, true, "clipboard: read, write\n"}};
  for (const Case& k : clip) {
    Capabilities c;
    c.ClipboardRead(k.read);
    c.ClipboardWrite(k.write);
    EXPECT_EQ(Summary(c), k.line);
  }
  Capabilities any;
  any.SetExecute(ExecuteGrant::Unrestricted());
  EXPECT_EQ(Summary(any), "process: any command\n");
}

// The record is built on the heap so that it can be destroyed while its copy is still in use; a
// copy that shared strings would then read freed memory.
TEST(Capabilities, CopiesAreDeepAndClearKeepsTheSwitches) {
  Capabilities* original = new Capabilities(Full());
  Capabilities copy = *original;
  std::string before = Summary(*original);
  delete original;  // the copy owns every string of its own
  EXPECT_EQ(Summary(copy), before);
  // The alias makes the assignment's source and target the same object. An operator that freed its
  // own strings before copying would lose the ones it is about to read.
  const Capabilities& same = copy;
  copy = same;  // self-assignment changes nothing
  EXPECT_EQ(Summary(copy), before);
  // Clear empties the lists and takes the execute grant back to denied, but the storage and
  // clipboard switches survive. A caller that wants a record granting nothing must start from a
  // new one.
  copy.Clear();
  EXPECT_EQ(Summary(copy), "storage\nclipboard: write\n");
  EXPECT_FALSE(copy.MayRun(base::Str("git")));
  EXPECT_TRUE(copy.HasStorage());
}

// Each error has two texts: the bare message and the denial, which tells a script's author what to
// change. They differ only for OutsideRoots, where the denial appends the manifest advice; the
// other three messages already contain theirs.
TEST(Capabilities, DenialMessages) {
  struct Case {
    CapabilityErrorKind kind;
    CapabilityAccess access;
    const char* subject;
    const char* message;
    const char* denial;
  } cases[] = {
      {CapabilityErrorKind::NotGranted, CapabilityAccess::Write, "",
       "filesystem write is not granted; declare capabilities.fs.write in the manifest",
       "filesystem write is not granted; declare capabilities.fs.write in the manifest"},
      {CapabilityErrorKind::OutsideRoots, CapabilityAccess::Read, "../x", "`../x` is outside every granted read root",
       "`../x` is outside every granted read root; add its directory to capabilities.fs.read in the manifest"},
      {CapabilityErrorKind::RunNotGranted, CapabilityAccess::Read, "rm",
       "running `rm` is not granted; add it to capabilities.fs.execute in the manifest",
       "running `rm` is not granted; add it to capabilities.fs.execute in the manifest"},
      {CapabilityErrorKind::StorageNotGranted, CapabilityAccess::Read, "",
       "storage is not granted; set capabilities.storage to true",
       "storage is not granted; set capabilities.storage to true"},
  };
  for (const Case& c : cases) {
    CapabilityError e;
    e.kind = c.kind;
    e.access = c.access;
    e.subject = base::Str(c.subject);
    EXPECT_EQ(Take(CapabilityErrorMessage(nullptr, e)), c.message);
    EXPECT_EQ(Take(GrantDenial(nullptr, e)), c.denial);
  }
  // A default error has no kind to report, so the result has a null pointer and not an empty text.
  CapabilityError none;
  EXPECT_EQ(CapabilityErrorMessage(nullptr, none).s, nullptr);
}

TEST(Capabilities, MessagesInTheTempArenaStayThere) {
  base::Arena* temp = base::GetTempArena();
  CapabilityError e;
  e.kind = CapabilityErrorKind::OutsideRoots;
  e.subject = base::Str("/etc");
  base::Str m = GrantDenial(temp, e);
  // This second temp allocation would land on the message if GrantDenial had given back the space
  // its result lives in. The text is therefore compared only after the filler exists.
  base::Str filler =
      base::StrDupTemp(base::Str("--------------------------------------------------------------------"
                                 "--------------------------------------------------"));
  ASSERT_NE(filler.s, nullptr);
  EXPECT_EQ(std::string(m.s, (size_t)m.len),
            "`/etc` is outside every granted read root; add its directory to capabilities.fs.read in the manifest");
  base::Arena* arena = base::ArenaNew();
  // The mark is taken after the filler and the new arena, so an equal value afterwards means this
  // one call left nothing behind in the temp arena. The access field was never set, and the
  // expected "read root" shows its default is read.
  u64 mark = base::ArenaUsed(temp);
  base::Str inArena = CapabilityErrorMessage(arena, e);
  EXPECT_EQ(base::ArenaUsed(temp), mark) << "the temp arena is given back";
  EXPECT_EQ(std::string(inArena.s, (size_t)inArena.len), "`/etc` is outside every granted read root");
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
