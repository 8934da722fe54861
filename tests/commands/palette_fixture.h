// A file-manager window on the headless platform with its command palette: opening it with a
// query, reading the rows it builds as lines of text, drawing frames and pressing keys.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "commands/command_palette.h"
#include "commands_window_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/text/input_state.h"

struct PaletteTest : CommandsWindowTest {
  base::Arena* arena = nullptr;

  void SetUp() override {
    CommandsWindowTest::SetUp();
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    CommandsWindowTest::TearDown();
  }

  // Opens the palette over the file list with the query.
  void Query(const std::string& text) {
    vorn::Ctx c = Ctx();
    if (view->paletteOpen) {
      vorn::InputSetValue(&view->paletteQuery, S(text));
    } else {
      AppOpenCommandPalette(view, &c, S(text));
    }
  }
  std::string QueryText() { return Std(vorn::InputValue(&view->paletteQuery)); }
  PaletteBuild Build() {
    arena->Reset();
    vorn::Ctx c = Ctx();
    PaletteBuild b;
    BuildPaletteRows(view, &c, arena, &b);
    return b;
  }
  // The rows as "text | detail" lines.
  std::vector<std::string> Rows(const std::string& text) {
    Query(text);
    PaletteBuild b = Build();
    std::vector<std::string> out;
    for (int i = 0; i < b.count; i++) {
      std::string line = Text(b.rows[i].text);
      if (b.rows[i].detail.len > 0) line += " | " + Text(b.rows[i].detail);
      out.push_back(line);
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& rows, const std::string& line) {
    for (const std::string& r : rows)
      if (r == line) return true;
    return false;
  }
  // Marks the rows of the names, and only them.
  void Select(std::initializer_list<const char*> names) {
    for (int i = 0; i < view->list.count; i++) {
      bool on = false;
      for (const char* n : names) on = on || Std(view->list.rows[i]->name) == n;
      FileRowSetSelected(view->list.rows[i], on);
    }
  }
  void Keys(const char* keystrokes) { vorn::TestSimulateKeystrokes(w, keystrokes); }
};
