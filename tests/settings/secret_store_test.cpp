// The secret store on both paths. The keyring path runs this test program again under its own
// session bus (dbus-run-session) with an unlocked gnome-keyring-daemon and private HOME and XDG
// folders, so the user's own keyring is never touched; the child does the checks.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings_test_util.h"

namespace {

// Checks the secret store against its file fallback and then against a real keyring. The keyring
// test launches this same executable with a filter that selects only that test, and the variable
// named here tells the second run to go to KeyringChecks instead of launching again. The parent
// judges the child by its exit status and its log, so a failure inside the child shows up as the
// captured output.
const char kChildVar[] = "MVX_KEYRING_CHILD";

// Keeps two outcomes apart: "<no answer>" when no keyring replied, and "<null>" when one replied
// but holds no document for the folder.
std::string KeyringDoc(const std::string& dir) {
  base::Str text;
  bool answered = false;
  SecretKeyringLookup(S(dir), &text, &answered);
  std::string out = answered ? Std(text) : "<no answer>";
  base::StrFree(text);
  return out;
}

bool OnPath(const char* program) {
  std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return system(cmd.c_str()) == 0;
}

TEST_F(SettingsTest, FileFallbackIsOwnerOnlyAndRemovedWhenEmpty) {
  MakeDataDir();
  ASSERT_TRUE(SecretStoreSave(S(dataDir), "doc text"));
  EXPECT_EQ(ReadAll(dataDir + "/secrets.txt"), "doc text");
  EXPECT_EQ(ModeOf(dataDir + "/secrets.txt"), 0600);
  EXPECT_FALSE(PathExists(dataDir + "/secrets.txt.tmp"));
  SecretDocs docs;
  SecretStoreLoad(S(dataDir), &docs);
  EXPECT_EQ(Std(docs.file), "doc text");
  EXPECT_FALSE(docs.keyringAnswered);
  SecretDocsFree(&docs);
  ASSERT_TRUE(SecretStoreSave(S(dataDir), base::Str("")));
  EXPECT_FALSE(PathExists(dataDir + "/secrets.txt"));
}

// Checks made inside the private session: documents go to the keyring, not to a file.
void KeyringChecks(SettingsTest& t) {
  gSecretBackend = SecretBackend::Auto;
  t.MakeDataDir();
  // Planted so that the absence check below proves the keyring save removed an older file; without
  // it that check would pass trivially.
  WriteAll(t.dataDir + "/secrets.txt", "stale copy from a run without a keyring");
  ASSERT_TRUE(SecretStoreSave(S(t.dataDir), "first document"));
  EXPECT_EQ(KeyringDoc(t.dataDir), "first document");
  EXPECT_FALSE(PathExists(t.dataDir + "/secrets.txt"));
  EXPECT_EQ(KeyringDoc(t.root + "/other"), "<null>");  // another data folder: answered, none there

  FavoritesInit();
  ASSERT_TRUE(S3StoreAdd("Docs", "AKIA", "keyring-held-secret", "bucket", ""));
  EXPECT_EQ(ReadAll(t.file).find("keyring-held-secret"), std::string::npos);
  EXPECT_NE(KeyringDoc(t.dataDir).find("keyring-held-secret"), std::string::npos);
  EXPECT_FALSE(PathExists(t.dataDir + "/secrets.txt"));
  t.Reload();
  S3StoreInfo info;
  ASSERT_TRUE(S3StoreFind("Docs", &info));
  EXPECT_EQ(Std(info.Secret), "keyring-held-secret");
}

TEST_F(SettingsTest, KeyringHoldsSecretsWhenOneAnswers) {
  // Has to come first: a child that got past this line would launch a child of its own.
  if (getenv(kChildVar)) return KeyringChecks(*this);
  if (!OnPath("gnome-keyring-daemon")) GTEST_SKIP() << "gnome-keyring-daemon is not installed";
  for (const char* d : {"/run", "/xdg-data", "/cache"}) mkdir((root + d).c_str(), 0700);
  char self[4096];
  // readlink adds no terminating NUL, so one byte of the buffer is held back for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string env = "env -i PATH=/usr/bin:/bin HOME='" + root + "/home' XDG_RUNTIME_DIR='" + root +
                    "/run' XDG_DATA_HOME='" + root + "/xdg-data' XDG_CONFIG_HOME='" + root +
                    "/config' XDG_CACHE_HOME='" + root + "/cache' " + kChildVar + "=1 ";
  // The exec makes the shell's exit status the test program's own.
  std::string inner = "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec '" +
                      std::string(self) + "' --gtest_filter=SettingsTest.KeyringHoldsSecretsWhenOneAnswers";
  std::string cmd = env + "timeout 120 dbus-run-session -- sh -c \"" + inner + "\" > '" + root + "/child.log' 2>&1";
  int status = system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(root + "/child.log");
  // A skipped test also exits with 0, so the log must show that one test really passed.
  EXPECT_NE(ReadAll(root + "/child.log").find("[  PASSED  ] 1 test"), std::string::npos)
      << ReadAll(root + "/child.log");
}

}  // namespace
