// A home folder the file list is shown over in the picture tests and the real-window tests:
// three folders ("docs" first by name) and four files ("report.txt" the only name starting with
// "rep"), every size and time fixed so pictures come out the same on every run; "docs" holds two
// folders and enough files to scroll a pane of 400 points. Beside the home, a data folder whose
// settings bind a key to split the pane to the right.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "test_files.h"

struct FileListFixture {
  static constexpr const char* kSplitKey = "f9";  // bound to split-pane-right
  static constexpr int kHomeFolders = 3, kHomeFiles = 4;
  static constexpr int kDocsFolders = 2, kDocsFiles = 36;

  TestDir root;
  std::string home;  // the fixture home
  std::string data;  // the value for "-data-dir="

  FileListFixture() {
    home = root / "home";
    data = root / "data";
    mkdir(home.c_str(), 0755);
    mkdir(data.c_str(), 0755);
    mkdir((data + "/MorvaneFileManager").c_str(), 0700);
    for (const char* d : {"docs", "music", "photos", "docs/drafts", "docs/old"}) Folder(d);
    File("budget.csv", 2300);
    File("notes.md", 512);
    File("report.txt", 48 * 1024);
    File("todo.txt", 90);
    for (int i = 1; i <= kDocsFiles; i++) {
      char name[32];
      snprintf(name, sizeof name, "docs/chapter-%02d.md", i);
      File(name, 1000 * i + 17);
    }
    // Folders last: adding their entries changed their times.
    for (const char* d : {"docs/drafts", "docs/old", "docs", "music", "photos"}) Stamp(home + "/" + d);
    std::ofstream(data + "/MorvaneFileManager/settings.txt")
        << "KeyBindings [\n\t[\n\t\tCommand = split-pane-right\n\t\tKeys = " << kSplitKey << "\n\t]\n]\n";
  }

  // 2024-03-05 09:07 UTC: far enough back that every date shows the same layout on any day.
  static constexpr time_t kTime = 1709629620;

 private:
  void Folder(const char* name) { mkdir((home + "/" + name).c_str(), 0755); }
  void File(const char* name, off_t size) {
    std::string path = home + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (ftruncate(fd, size) != 0) perror("ftruncate");
    close(fd);
    Stamp(path);
  }
  static void Stamp(const std::string& path) {
    timespec times[2] = {{kTime, 0}, {kTime, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
};
