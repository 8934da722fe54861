// A private data folder, HOME and XDG folders for settings tests, so no test reads or writes
// the user's own files; secrets go to the fallback file unless a test chooses otherwise.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "fs/data_root.h"
#include "settings/app_data.h"
#include "settings/secret_store.h"
#include "settings/settings.h"
#include "test_files.h"
#include "test_str.h"

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

inline int ModeOf(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// name, '-' and eight lowercase hexadecimal digits.
inline bool IsStoreId(const std::string& id, const std::string& name) {
  if (id.size() != name.size() + 9 || id.compare(0, name.size(), name) != 0 || id[name.size()] != '-') return false;
  for (size_t i = name.size() + 1; i < id.size(); i++) {
    if (!isdigit((unsigned char)id[i]) && (id[i] < 'a' || id[i] > 'f')) return false;
  }
  return true;
}

struct SettingsTest : ::testing::Test {
  std::string root;     // temporary folder of the test
  std::string dataDir;  // root/data/MorvaneFileManager
  std::string file;     // its settings.txt
  std::string real;     // root with every symbolic link resolved, as loads show it

  void SetUp() override {
    std::string tmpl = TestTempRoot() + "/mvx-settings-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    root = tmpl;
    char resolved[PATH_MAX];
    ASSERT_TRUE(realpath(root.c_str(), resolved));
    real = resolved;
    dataRoot = root + "/data";
    dataDir = dataRoot + "/MorvaneFileManager";
    file = dataDir + "/settings.txt";
    gTestDataDir = S(dataRoot);
    FsSetDataRoot(S(dataRoot));  // the download cache of archives
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/xdg-data").c_str(), 1);
    mkdir((root + "/home").c_str(), 0700);
    // The quotes strip is on by default and fetches once a window's timer ticks: a closed port
    // on 127.0.0.1, never the quote service; a test of the quotes names its own stand-in after.
    for (const char* name : {"MVX_STOCKS_CHART_SITE", "MVX_STOCKS_QUOTE_SITE", "MVX_STOCKS_SYMBOLS_SITE"}) {
      setenv(name, "https://127.0.0.1:9", 1);
    }
    // Torrents keep to the loopback interface: no DHT and no peer beyond it.
    setenv("MVX_TORRENT_LISTEN_INTERFACE", "127.0.0.1", 1);
    gSecretBackend = SecretBackend::File;
    gForScreenshots = false;
  }

  void TearDown() override {
    FavoritesFree();
    gTestDataDir = base::Str();
    FsSetDataRoot(base::Str());
    RemoveTestTree(root);
  }

  void MakeDataDir() {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
  }
  void Reload() {
    FavoritesFree();
    FavoritesInit();
  }

 private:
  std::string dataRoot;
};
