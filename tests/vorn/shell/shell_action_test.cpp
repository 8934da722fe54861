// Script action names and role names: ids are the kit's FNV-1a ids of "shell::" names, the table
// remembers the first name of an id, interned texts share one pointer, and role names in snake
// case line up with the kit's role values.

#include "vorn/shell/shell_action.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/hash.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::shell {
namespace {

using shell_test::Str;

// The length is passed explicitly, so a NUL byte inside the string is hashed too. Only the hash is
// computed: nothing is entered in the action table.
u32 Fnv(const std::string& s) { return base::Fnv1a32(base::kFnv32Offset, s.data(), s.size()); }

TEST(ShellAction, IdsAreTheHashOfTheQualifiedName) {
  u32 save = ShellActionOf(base::Str("save"));
  EXPECT_EQ(save, Fnv("shell::save"));
  EXPECT_EQ(save, 0x39e1b2d4u);  // worked out apart from the kit's hash
  EXPECT_EQ(ShellActionOf(base::Str("save")), save);
  EXPECT_EQ(Str(ShellActionScriptId(save)), "save");
  EXPECT_NE(ShellActionOf(base::Str("open")), save);
  // Empty and null names both give id 0, the value for no action, and looking up 0 gives a null
  // pointer with length 0.
  EXPECT_EQ(ShellActionOf(base::Str("")), 0u);
  EXPECT_EQ(ShellActionOf(base::Str()), 0u);
  EXPECT_EQ(ShellActionScriptId(0).len, 0);
  EXPECT_EQ(ShellActionScriptId(0).s, nullptr);
  // Fnv yields the id without registering the name, so the table has no text for it and the lookup
  // returns null.
  EXPECT_EQ(ShellActionScriptId(Fnv("shell::never registered")).s, nullptr);
}

TEST(ShellAction, NamesLiveForTheProcessAndKeepTheirBytes) {
  // The count is needed: 9 bytes of "copy path", the NUL and 4 bytes of "tail" make 14. Built from
  // the bare literal, the string would stop at 9.
  std::string name("copy path\0tail", 14);
  u32 id = ShellActionOf(base::Str(name.data(), (int)name.size()));
  // Overwrites the caller's bytes after registration; a table that kept only the pointer would now
  // read back x's.
  name.assign(14, 'x');
  base::Str stored = ShellActionScriptId(id);
  EXPECT_EQ(Str(stored), std::string("copy path\0tail", 14));
  EXPECT_EQ(stored.s[stored.len], 0) << "NUL-terminated";
}

TEST(ShellAction, InternedTextsShareOnePointer) {
  std::string chord = "ctrl-shift-p";
  const char* a = ShellActionInternText(base::Str(chord.c_str()));
  // Spoils the first buffer, so the second call can match only against a copy held by the table.
  // Its argument lies at another address, so equal pointers mean the texts were compared by
  // content.
  chord[0] = 'C';
  const char* b = ShellActionInternText(base::Str("ctrl-shift-p"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "ctrl-shift-p");
  EXPECT_NE(ShellActionInternText(base::Str("ctrl-shift")), a) << "a prefix is a text of its own";
  EXPECT_EQ(ShellActionInternText(base::Str("")), nullptr);
  EXPECT_EQ(ShellActionInternText(base::Str()), nullptr);
}

TEST(ShellAction, RoleNamesLineUpWithTheKitsRoles) {
  // Values run from 1 to 181, with 0 kept for names that are not found, so the last role,
  // terminal, equals the count.
  EXPECT_EQ(AccessibilityRoleNameCount(), 181);
  EXPECT_EQ(AccessibilityRoleNameCount(), kAccessibilityRoleCount);
  struct Case {
    const char* name;
    int role;
  } cases[] = {
      {"unknown", RoleUnknown},
      {"button", RoleButton},
      {"check_box", RoleCheckBox},
      {"list_item", RoleListItem},
      {"iframe_presentational", 82},
      {"svg_root", 119},
      {"switch", RoleSwitch},
      {"tab_panel", RoleTabPanel},
      {"window", RoleWindow},
      {"pdf_root", RolePdfRoot},
      {"doc_qna", 176},
      {"terminal", 181},
      {"terminal", RoleTerminal},
      {"list_grid", 180},
      {"generic_container", 0},
      {"Button", 0},
      {"ListItem", 0},
      {"list-item", 0},
      {"listitem", 0},
      {"list_item_", 0},
      {"", 0},
  };
  // Rows written with enumerators would still pass if the enum were renumbered, so two values are
  // pinned as plain numbers.
  EXPECT_EQ(RoleButton, 18);
  EXPECT_EQ(RoleCheckBox, 15);
  for (const Case& c : cases) EXPECT_EQ(AccessibilityRoleFromName(base::Str(c.name)), c.role) << c.name;
  // Every role's snake-case name finds that role and no earlier one.
  for (int i = 0; i < kAccessibilityRoleCount; i++) {
    // Puts an underscore before each capital but the first, then lowers it: ListItem becomes
    // list_item. Two capitals in a row are split as well, AB giving a_b.
    std::string snake;
    for (const char* p = kAccessibilityRoleNames[i]; *p; p++) {
      bool upper = *p >= 'A' && *p <= 'Z';
      if (upper && p != kAccessibilityRoleNames[i]) snake += '_';
      snake += upper ? (char)(*p - 'A' + 'a') : *p;
    }
    // The name array starts at index 0 but roles start at 1, hence i + 1: check_box, role 15, sits
    // at index 14.
    EXPECT_EQ(AccessibilityRoleFromName(base::Str(snake.c_str())), i + 1) << snake;
  }
}

}  // namespace
}  // namespace vorn::shell
