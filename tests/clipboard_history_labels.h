// The labels of the clipboard history's entries, newest first: what its tests compare.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_list/file_list.h"
#include "test_str.h"
#include "transfer/clipboard_history.h"

inline std::vector<std::string> ClipboardHistoryLabels() {
  FileList list = {};
  EXPECT_TRUE(ClipboardHistoryLoad(&list));
  std::vector<std::string> out;
  for (int i = 0; i < list.count; i++) out.push_back(Std(list.rows[i]->label));
  FileListFree(&list);
  return out;
}
