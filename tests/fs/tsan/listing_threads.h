// Threads listing large folders of one file system at once: the folders the stress tests share
// and the check that every listing has every entry's own record.
#pragma once

#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"
#include "fs/local/list_look_up.h"

// Numbered folders of `files` entries each, entry i of folder d holding (i + d) % modulo bytes.
inline std::vector<std::string> MakeSizedFolders(const std::string& root, int folders, int files, int modulo) {
  return MakeNumberedFolders(root, folders, files,
                             [modulo](int d, int i) { return std::string((size_t)((i + d) % modulo), 'x'); });
}

// Each of `listers` threads reads and looks up `rounds` folders (lister t's round r takes folder
// (t + r) % folders) and counts every listing that failed, missed entries or gave an entry another
// entry's size; the counts, one per lister.
inline std::vector<int> ListFoldersAtOnce(const std::vector<std::string>& folders, int files, int modulo, int listers,
                                          int rounds) {
  std::vector<int> wrong((size_t)listers, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < listers; t++) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < rounds; round++) {
        int d = (t + round) % (int)folders.size();
        int err = 0;
        FolderNames* f = FolderNamesRead(S(folders[(size_t)d]), &err);
        if (!f) {
          wrong[(size_t)t]++;
          continue;
        }
        FolderLookUp(f, nullptr);
        if (!f->lookedUp || f->count != files) wrong[(size_t)t]++;
        for (int i = 0; f->lookedUp && i < f->count; i++) {
          const ScanEntry& r = f->records.els[i + 1];
          if (f->gone.els[i] || r.flags != 0 || r.size != (u64)((atoi(f->Name(i) + 1) + d) % modulo)) {
            wrong[(size_t)t]++;
          }
        }
        FolderNamesFree(f);
      }
    });
  }
  for (std::thread& l : threads) l.join();
  return wrong;
}
