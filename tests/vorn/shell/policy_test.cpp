// Script policies: defaults and setters, null policies, the storages and host modules a policy
// shares with the copies that replace it as the thread's default, and the storage path.
// Each case runs on a thread of its own, so the thread's default policy starts fresh.

#include "vorn/shell/policy.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "vorn/shell/call_scope.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/shell_test_util.h"
#include "vorn/shell/storage.h"

namespace vorn {
namespace {

using shell_test::OnFreshThread;
using shell_test::S;
using shell_test::Str;
using shell_test::Take;
using shell_test::TempDir;
using shell_test::WriteFile;

// A new policy starts with one reference, which belongs to the caller. Its two stores are separate
// objects, one persistent and one not, and a second policy gets a local store of its own.
TEST(Policy, ANewPolicyGrantsNothingAndHasItsOwnStores) {
  Policy* p = PolicyNew();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->refs, 1);
  EXPECT_EQ(Str(PolicyApplication(p)), "app");
  EXPECT_EQ(PolicyDataDir(p).len, 0);
  EXPECT_FALSE(PolicyCapabilities(p).HasReadAccess());
  EXPECT_FALSE(PolicyCapabilities(p).HasStorage());
  shell::Storage* local = PolicyStorage(p, false);
  shell::Storage* session = PolicyStorage(p, true);
  ASSERT_NE(local, nullptr);
  ASSERT_NE(session, nullptr);
  EXPECT_NE(local, session);
  EXPECT_TRUE(local->persistent);
  EXPECT_FALSE(session->persistent);
  EXPECT_EQ(HostModulesCount(p->shared->modules), 0);
  Policy* q = PolicyNew();
  EXPECT_NE(PolicyStorage(q, false), local);
  PolicyRelease(q);
  // Retaining hands back the same pointer and adds a reference, so p needs the two releases below.
  EXPECT_EQ(PolicyRetain(p), p);
  EXPECT_EQ(p->refs, 2);
  PolicyRelease(p);
  PolicyRelease(p);
}

// Blanks, tabs and line breaks are cut from both ends while inner spaces stay, so "a b" is kept as
// it is. An id with nothing left falls back to "app", the same id a new policy has.
TEST(Policy, ApplicationIdsAreTrimmedAndNeverEmpty) {
  struct Case {
    std::string id;
    const char* stored;
  } cases[] = {{"  notes \t", "notes"}, {"   ", "app"}, {"", "app"}, {"a b", "a b"}, {"\nx\n", "x"}};
  Policy* p = PolicyNew();
  for (const Case& c : cases) {
    PolicySetApplication(p, S(c.id));
    EXPECT_EQ(Str(PolicyApplication(p)), c.stored) << "[" << c.id << "]";
  }
  PolicySetDataDir(p, base::Str("/data/notes"));
  EXPECT_EQ(Str(PolicyDataDir(p)), "/data/notes");
  PolicySetDataDir(p, base::Str(""));
  // Setting an empty folder clears the string down to a null pointer, not merely to a length of 0.
  EXPECT_EQ(PolicyDataDir(p).s, nullptr);
  PolicyRelease(p);
}

// Callers may pass null without checking first: the getters answer as a policy without grants
// would, there is no store, and setting a storage path reports failure.
TEST(Policy, ANullPolicyAnswersWithDefaults) {
  EXPECT_EQ(Str(PolicyApplication(nullptr)), "app");
  EXPECT_EQ(PolicyDataDir(nullptr).len, 0);
  EXPECT_FALSE(PolicyCapabilities(nullptr).HasReadAccess());
  EXPECT_FALSE(PolicyCapabilities(nullptr).MayRun(base::Str("ls")));
  EXPECT_EQ(PolicyStorage(nullptr, false), nullptr);
  base::Str err;
  EXPECT_FALSE(PolicySetStoragePath(nullptr, base::Str("/tmp/x.json"), &err));
  // These calls have no result to compare; the point is that they return without touching the null
  // pointer.
  PolicySetApplication(nullptr, base::Str("x"));
  PolicySetDataDir(nullptr, base::Str("x"));
  PolicyRelease(nullptr);
  EXPECT_EQ(PolicyRetain(nullptr), nullptr);
}

TEST(Policy, GivenCapabilitiesAreCopied) {
  Capabilities* c = new Capabilities();
  c->AddReadRoot(base::Str("/a"));
  Policy* p = PolicyNew(*c);
  // The original is deleted before the policy is read, so a policy that had kept a reference to it
  // would now read freed memory.
  delete c;
  EXPECT_TRUE(PolicyCapabilities(p).HasReadAccess());
  EXPECT_EQ(Str(PolicyCapabilities(p).read_roots[0]), "/a");
  PolicyRelease(p);
}

// An update puts a changed copy in the place of the thread's default and leaves the old object
// alone. Id, folder and grants are copied, while the stores and host modules stay common through
// the shared pointer.
TEST(Policy, UpdatingTheDefaultIsCopyOnWrite) {
  OnFreshThread([] {
    // The reference returned here belongs to the caller, hence the matching releases at the end.
    Policy* before = PolicyDefault();
    PolicySetApplication(before, base::Str("notes"));
    PolicySetDataDir(before, base::Str("/data"));
    // With a null policy the scope takes the thread's default of this moment and keeps it until it
    // is left.
    auto scope = shell::ScopeEnter(nullptr, nullptr, ScopePhaseEvent, kNoEntity, nullptr, nullptr, nullptr);
    EXPECT_EQ(shell::ScopeCurrentPolicy(), before);

    Capabilities granted;
    granted.AddWriteRoot(base::Str("/w"));
    granted.Storage(true);
    PolicyUpdateDefaultCapabilities(granted);
    Policy* after = PolicyDefault();
    EXPECT_NE(after, before);
    EXPECT_FALSE(CurrentCapabilities().HasWriteAccess()) << "the open scope keeps the old grants";
    EXPECT_TRUE(PolicyCapabilities(after).HasWriteAccess());
    EXPECT_EQ(Str(PolicyApplication(after)), "notes");
    EXPECT_EQ(Str(PolicyDataDir(after)), "/data");
    EXPECT_EQ(after->shared, before->shared);

    // Written through one policy and read through the other, in both directions, which shows that
    // neither store was copied.
    ASSERT_TRUE(PolicyStorage(before, false)->Set("k", "v", nullptr));
    EXPECT_EQ(Str(PolicyStorage(after, false)->Get("k")), "v");
    ASSERT_TRUE(PolicyStorage(after, true)->Set("s", "1", nullptr));
    EXPECT_EQ(Str(PolicyStorage(before, true)->Get("s")), "1");

    PolicyUpdateDefaultApplication(base::Str("  editor "));
    // This third default derives from the second: it keeps the storage grant and changes the id,
    // which is trimmed here as well.
    Policy* third = PolicyDefault();
    EXPECT_EQ(Str(PolicyApplication(third)), "editor");
    EXPECT_TRUE(PolicyCapabilities(third).HasStorage());
    EXPECT_EQ(Str(PolicyApplication(after)), "notes");
    EXPECT_EQ(third->shared, before->shared);
    // Once the scope is left, the current capabilities come from the newest default, so the write
    // grant shows up only now.
    scope.Leave();
    EXPECT_TRUE(CurrentCapabilities().HasWriteAccess());
    PolicyRelease(third);
    PolicyRelease(after);
    // The default has moved on and the scope has ended, so neither still counts on the first
    // policy.
    EXPECT_EQ(before->refs, 1) << "only this test holds the first default now";
    PolicyRelease(before);
  });
}

// The owned flag tells the caller whether to release the result. Outside a scope the default comes
// with a reference of its own; inside one the scope's policy is only lent.
TEST(Policy, TheDefaultCanBeReplacedAndCurrentPolicyOwnsItOutsideScopes) {
  OnFreshThread([] {
    bool owned = false;
    Policy* current = CurrentPolicy(&owned);
    EXPECT_TRUE(owned);
    // Read while this test holds one reference, so the same count further down means that the
    // default's own reference survived the release.
    int refs = current->refs;
    PolicyRelease(current);
    Policy* again = PolicyDefault();
    EXPECT_EQ(again, current) << "releasing once leaves the default intact";
    EXPECT_EQ(again->refs, refs);
    PolicyRelease(again);

    Policy* mine = PolicyNew();
    PolicySetApplication(mine, base::Str("mine"));
    PolicySetDefault(mine);
    // One reference is the test's and one the default's; setting a default does not take over the
    // caller's.
    EXPECT_EQ(mine->refs, 2);
    EXPECT_EQ(Str(PolicyApplication(PolicyDefaultBorrowed())), "mine");
    {
      Policy* given = PolicyNew();
      auto scope = shell::ScopeEnter(nullptr, nullptr, ScopePhaseTask, kNoEntity, given, nullptr, nullptr);
      Policy* inScope = CurrentPolicy(&owned);
      EXPECT_FALSE(owned);
      EXPECT_EQ(inScope, given);
      // Gives back the reference from PolicyNew. The one from CurrentPolicy was lent, and a
      // release for it would be one too many.
      PolicyRelease(given);
    }
    // Null drops the default's reference to the old policy, and the next lookup finds a plain one
    // with the id "app".
    PolicySetDefault(nullptr);
    EXPECT_EQ(mine->refs, 1);
    EXPECT_EQ(Str(PolicyApplication(PolicyDefaultBorrowed())), "app");
    PolicyRelease(mine);
  });
}

TEST(Policy, StoragePathLoadsTheFileAndIsRefusedWhileAWriteIsPending) {
  OnFreshThread([] {
    TempDir dir;
    WriteFile(dir / "store.json", "{\"a\":\"1\"}");
    Policy* p = PolicyNew();
    base::Str err;
    ASSERT_TRUE(PolicySetStoragePath(p, S(dir / "store.json"), &err)) << Take(err);
    // This pointer is used across the path changes below: a new path reloads the same store object
    // instead of replacing it.
    shell::Storage* local = PolicyStorage(p, false);
    EXPECT_EQ(Str(local->Get("a")), "1");

    ASSERT_TRUE(local->Set("b", "2", nullptr));
    shell::StorageWrite write{};
    // From here until AbortWrite a write is pending. A path change in between is refused and must
    // leave the values and the old path as they were.
    ASSERT_TRUE(local->BeginWrite(&write, nullptr));
    EXPECT_FALSE(PolicySetStoragePath(p, S(dir / "other.json"), &err));
    EXPECT_EQ(Take(err), "cannot replace the localStorage path while a write or flush is pending");
    EXPECT_EQ(Str(local->Get("a")), "1");
    EXPECT_EQ(Str(local->Get("b")), "2");
    EXPECT_EQ(Str(local->path), dir / "store.json");
    // The generation that BeginWrite filled in names the write to end; after that the path may
    // change again.
    local->AbortWrite(write.generation, nullptr);
    write.Free();

    // A file that does not exist is no error: the store takes the path and is empty, so "a" and
    // "b" are both gone.
    ASSERT_TRUE(PolicySetStoragePath(p, S(dir / "missing.json"), &err)) << Take(err);
    EXPECT_EQ(local->Length(), 0);
    EXPECT_EQ(PolicyStorage(p, true)->path.len, 0) << "the session store never has a file";
    // This call names no policy and acts on the thread's default, not on p, which is why the
    // result is read from there.
    ASSERT_TRUE(ShellSetStoragePath(S(dir / "store.json"), &err));
    EXPECT_EQ(Str(PolicyStorage(PolicyDefaultBorrowed(), false)->Get("a")), "1");
    PolicyRelease(p);
  });
}

}  // namespace
}  // namespace vorn
