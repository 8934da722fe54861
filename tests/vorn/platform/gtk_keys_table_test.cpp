// GDK key values to kit key codes. Key values are the X keysym numbers written out (from the
// X keysym list), expected codes the Windows virtual-key numbers the kit's key names use.

#include <gtest/gtest.h>

#include "vorn/base/str.h"
#include "vorn/platform/gtk_keys_table.h"
#include "vorn/runtime/keymap.h"

namespace vorn {
namespace {

struct KeyCase {
  u32 keyval;
  int key;
  const char* what;
};

TEST(GtkKeysTable, MapsEveryKindOfKey) {
  const KeyCase cases[] = {
      {0x61, 65, "a"},
      {0x7a, 90, "z"},
      {0x41, 65, "A"},
      {0x5a, 90, "Z"},
      {0x30, 48, "0"},
      {0x39, 57, "9"},
      {0x40, 50, "@ is Shift-2"},
      {0x29, 48, ") is Shift-0"},
      {0x21, 49, "! is Shift-1"},
      {0x2a, 56, "* is Shift-8"},
      {0x20, 32, "space"},
      {0x2d, 189, "minus"},
      {0x5f, 189, "underscore"},
      {0x3d, 187, "equal"},
      {0x2b, 187, "plus"},
      {0x3b, 186, "semicolon"},
      {0x3a, 186, "colon"},
      {0x27, 222, "apostrophe"},
      {0x22, 222, "quotedbl"},
      {0x2c, 188, "comma"},
      {0x3c, 188, "less"},
      {0x2e, 190, "period"},
      {0x2f, 191, "slash"},
      {0x3f, 191, "question"},
      {0x60, 192, "grave"},
      {0x7e, 192, "asciitilde"},
      {0x5b, 219, "bracketleft"},
      {0x7b, 219, "braceleft"},
      {0x5c, 220, "backslash"},
      {0x7c, 220, "bar"},
      {0x5d, 221, "bracketright"},
      {0xff08, 8, "BackSpace"},
      {0xff09, 9, "Tab"},
      {0xfe20, 9, "ISO_Left_Tab"},
      {0xff0d, 13, "Return"},
      {0xff8d, 13, "KP_Enter"},
      {0xff1b, 27, "Escape"},
      {0xff55, 33, "Page_Up"},
      {0xff56, 34, "Page_Down"},
      {0xff57, 35, "End"},
      {0xff50, 36, "Home"},
      {0xff51, 37, "Left"},
      {0xff52, 38, "Up"},
      {0xff53, 39, "Right"},
      {0xff54, 40, "Down"},
      {0xff63, 45, "Insert"},
      {0xffff, 46, "Delete"},
      {0xffbe, 112, "F1"},
      {0xffc9, 123, "F12"},
      {0xffd5, 135, "F24"},
      {0xffd6, 256, "F25"},
      {0xffe0, 266, "F35"},
      {0xffb0, 96, "KP_0"},
      {0xffb5, 101, "KP_5"},
      {0xffb9, 105, "KP_9"},
      {0xffaa, 275, "KP_Multiply"},
      {0xffab, 273, "KP_Add"},
      {0xffad, 274, "KP_Subtract"},
      {0xffaf, 276, "KP_Divide"},
      {0xffae, 190, "KP_Decimal"},
      {0xffbd, 187, "KP_Equal"},
      {0xff95, 36, "KP_Home (Num Lock off)"},
      {0xff9c, 35, "KP_End"},
      {0xff9f, 46, "KP_Delete"},
      {0xffe1, 16, "Shift_L"},
      {0xffe2, 16, "Shift_R"},
      {0xffe3, 17, "Control_L"},
      {0xffe4, 17, "Control_R"},
      {0xffe9, 18, "Alt_L"},
      {0xffea, 18, "Alt_R"},
      {0x1008ff12, 173, "AudioMute"},
      {0x1008ff14, 179, "AudioPlay"},
      {0x1008ff26, 166, "Back"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyForKeyval(c.keyval), c.key) << c.what;
}

TEST(GtkKeysTable, KeysWithoutACodeAreZero) {
  const KeyCase cases[] = {
      {0, 0, "no key"},
      {0xffe5, 0, "Caps_Lock"},
      {0xffeb, 0, "Super_L"},
      {0xfe03, 0, "AltGr"},
      {0xfe51, 0, "dead_acute"},
      {0xe9, 0, "eacute"},
      {0x6c1, 0, "Cyrillic_a"},
      {0xff0b, 0, "Clear"},
      {0xffbd + 0x100, 0, "beyond keypad"},
      {0xffffffff, 0, "largest"},
      {0x1008ff00, 0, "unused vendor key"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyForKeyval(c.keyval), c.key) << c.what;
}

// Every code the table produces for printable keys must be one the keymap names, so a binding
// written as text matches what the keyboard sends.
TEST(GtkKeysTable, CodesAgreeWithTheKeymapNames) {
  const struct {
    u32 keyval;
    const char* chord;
  } cases[] = {
      {0x61, "a"},         {0x2f, "/"},          {0x3f, "?"},          {0xff55, "pageup"},   {0xff9f, "delete"},
      {0xffb3, "numpad3"}, {0xffbf, "f2"},       {0xffd7, "f26"},      {0x1008ff57, "copy"}, {0xff58, "begin"},
      {0xffab, "add"},     {0xffad, "subtract"}, {0xffaa, "multiply"}, {0xffaf, "divide"},
  };
  for (const auto& c : cases) {
    KeyChord chord;
    ASSERT_TRUE(KeyChordParse(base::Str(c.chord), &chord)) << c.chord;
    EXPECT_EQ(KeyForKeyval(c.keyval), chord.key) << c.chord;
  }
}

// A menu row's key-equivalent text to the key value of its hint: the named keys, F1 to F24 in
// either case (F13 and above included, though they have no key-equivalent character), and a
// single character through the backend's conversion; nothing for what names no key.
u32 MarkedUnicode(u32 c) { return 0x01000000u | c; }

TEST(GtkKeysTable, MenuHintsCoverF1ToF24) {
  struct Case {
    const char* text;
    u32 keyval;
  } cases[] = {
      {"f1", 0xffbe},  {"F5", 0xffc2},    {"f12", 0xffc9},    {"f13", 0xffca},    {"F19", 0xffd0}, {"f24", 0xffd5},
      {"f05", 0xffc2}, {"f25", 0},        {"f0", 0},          {"f", 0x01000066u}, {"f1x", 0},      {"pagedown", 0xff56},
      {"PageDown", 0}, {"enter", 0xff0d}, {"delete", 0xffff}, {"c", 0x01000063u}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuHintKeyval(c.text, &MarkedUnicode), c.keyval) << c.text;
  EXPECT_EQ(MenuHintKeyval(nullptr, &MarkedUnicode), 0u);
  EXPECT_EQ(MenuHintKeyval("c", nullptr), 0u);
}

}  // namespace
}  // namespace vorn
