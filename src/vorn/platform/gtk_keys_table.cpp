// The table from GDK key values to kit key codes. Ranges (letters, digits, keypad digits,
// function keys) are computed; every other key is one row of a table sorted by key value and
// searched by halving; a compile-time check refuses a row added out of order.
// GDK gives the key value of the layout's level in use, so Shift-2 on a US layout arrives as
// "at" and maps back to the digit's key, as the kit's key names expect. Menu key hints go the
// other way, from a row's key-equivalent text to the key value its label shows.

#include "vorn/platform/gtk_keys_table.h"

#include <algorithm>
#include <iterator>

#include "vorn/base/str.h"
#include "vorn/runtime/menus.h"

namespace vorn {

namespace {

struct KeyRow {
  u32 keyval;
  u16 key;
};

// Sorted by key value; the names are the X keysym names.
constexpr KeyRow kKeyRows[] = {
    {0x0020, 32},   // space
    {0x0021, 49},   // exclam
    {0x0022, 222},  // quotedbl
    {0x0023, 51},   // numbersign
    {0x0024, 52},   // dollar
    {0x0025, 53},   // percent
    {0x0026, 55},   // ampersand
    {0x0027, 222},  // apostrophe
    {0x0028, 57},   // parenleft
    {0x0029, 48},   // parenright
    {0x002a, 56},   // asterisk
    {0x002b, 187},  // plus
    {0x002c, 188},  // comma
    {0x002d, 189},  // minus
    {0x002e, 190},  // period
    {0x002f, 191},  // slash
    {0x003a, 186},  // colon
    {0x003b, 186},  // semicolon
    {0x003c, 188},  // less
    {0x003d, 187},  // equal
    {0x003e, 190},  // greater
    {0x003f, 191},  // question
    {0x0040, 50},   // at
    {0x005b, 219},  // bracketleft
    {0x005c, 220},  // backslash
    {0x005d, 221},  // bracketright
    {0x005e, 54},   // asciicircum
    {0x005f, 189},  // underscore
    {0x0060, 192},  // grave
    {0x007b, 219},  // braceleft
    {0x007c, 220},  // bar
    {0x007d, 221},  // braceright
    {0x007e, 192},  // asciitilde
    {0xfe20, 9},    // ISO_Left_Tab (Shift-Tab)
    {0xff08, 8},    // BackSpace
    {0xff09, 9},    // Tab
    {0xff0d, 13},   // Return
    {0xff13, 19},   // Pause
    {0xff1b, 27},   // Escape
    {0xff50, 36},   // Home
    {0xff51, 37},   // Left
    {0xff52, 38},   // Up
    {0xff53, 39},   // Right
    {0xff54, 40},   // Down
    {0xff55, 33},   // Page_Up
    {0xff56, 34},   // Page_Down
    {0xff57, 35},   // End
    {0xff58, 280},  // Begin
    {0xff63, 45},   // Insert
    {0xff67, 93},   // Menu
    {0xff80, 32},   // KP_Space
    {0xff89, 9},    // KP_Tab
    {0xff8d, 13},   // KP_Enter
    {0xff91, 112},  // KP_F1
    {0xff92, 113},  // KP_F2
    {0xff93, 114},  // KP_F3
    {0xff94, 115},  // KP_F4
    // Keypad keys with Num Lock off act as the navigation keys printed on them.
    {0xff95, 36},  // KP_Home
    {0xff96, 37},  // KP_Left
    {0xff97, 38},  // KP_Up
    {0xff98, 39},  // KP_Right
    {0xff99, 40},  // KP_Down
    {0xff9a, 33},  // KP_Page_Up
    {0xff9b, 34},  // KP_Page_Down
    {0xff9c, 35},  // KP_End
    {0xff9e, 45},  // KP_Insert
    {0xff9f, 46},  // KP_Delete
    // The keypad's four operators have codes of their own ("add", "subtract", "multiply",
    // "divide"), so bindings can tell them from the main keyboard's; their text still arrives as
    // characters. The other keypad signs report the key of their character.
    {0xffaa, 275},      // KP_Multiply
    {0xffab, 273},      // KP_Add
    {0xffac, 188},      // KP_Separator
    {0xffad, 274},      // KP_Subtract
    {0xffae, 190},      // KP_Decimal
    {0xffaf, 276},      // KP_Divide
    {0xffbd, 187},      // KP_Equal
    {0xffe1, 16},       // Shift_L
    {0xffe2, 16},       // Shift_R
    {0xffe3, 17},       // Control_L
    {0xffe4, 17},       // Control_R
    {0xffe9, 18},       // Alt_L
    {0xffea, 18},       // Alt_R
    {0xffff, 46},       // Delete
    {0x1008ff11, 174},  // AudioLowerVolume
    {0x1008ff12, 173},  // AudioMute
    {0x1008ff13, 175},  // AudioRaiseVolume
    {0x1008ff14, 179},  // AudioPlay
    {0x1008ff15, 178},  // AudioStop
    {0x1008ff16, 177},  // AudioPrev
    {0x1008ff17, 176},  // AudioNext
    {0x1008ff26, 166},  // Back
    {0x1008ff27, 167},  // Forward
    {0x1008ff31, 179},  // AudioPause
    {0x1008ff57, 268},  // Copy
    {0x1008ff58, 267},  // Cut
    {0x1008ff68, 270},  // New
    {0x1008ff6b, 271},  // Open
    {0x1008ff6d, 269},  // Paste
    {0x1008ff77, 272},  // Save
};

constexpr bool RowsSorted() {
  for (size_t i = 1; i < std::size(kKeyRows); i++) {
    if (kKeyRows[i - 1].keyval >= kKeyRows[i].keyval) return false;
  }
  return true;
}
static_assert(RowsSorted(), "key rows must be sorted by key value, without duplicates");

constexpr u32 kKeyvalF1 = 0xffbe, kKeyvalF35 = 0xffe0;
constexpr u32 kKeyvalKp0 = 0xffb0, kKeyvalKp9 = 0xffb9;

int RangeKey(u32 keyval) {
  if (keyval >= 'a' && keyval <= 'z') return int(keyval - 'a' + 65);
  if (keyval >= 'A' && keyval <= 'Z') return int(keyval);
  if (keyval >= '0' && keyval <= '9') return int(keyval);
  if (keyval >= kKeyvalKp0 && keyval <= kKeyvalKp9) return int(keyval - kKeyvalKp0 + 96);
  if (keyval >= kKeyvalF1 && keyval <= kKeyvalF35) {
    int n = int(keyval - kKeyvalF1) + 1;  // F1 = 1
    return n <= 24 ? 111 + n : 231 + n;   // F1..F24 = 112..135, F25..F35 = 256..266
  }
  return 0;
}

}  // namespace

int KeyForKeyval(u32 keyval) {
  if (int key = RangeKey(keyval)) return key;
  const KeyRow* end = std::end(kKeyRows);
  const KeyRow* row =
      std::lower_bound(std::begin(kKeyRows), end, keyval, [](const KeyRow& r, u32 v) { return r.keyval < v; });
  return row != end && row->keyval == keyval ? row->key : 0;
}

// --- Menu key hints ---

namespace {

// The number n of a text "fn" for F1 to F24, in either case; 0 for any other text.
int FunctionKeyNumber(const char* text) {
  if (text[0] != 'f' && text[0] != 'F') return 0;
  int n = 0, digits = 0;
  for (const char* p = text + 1; *p; p++, digits++) {
    if (*p < '0' || *p > '9' || digits == 2) return 0;
    n = n * 10 + (*p - '0');
  }
  return digits > 0 && n >= 1 && n <= 24 ? n : 0;
}

// The key values (X keysyms) of the named key-equivalent characters.
struct NamedHint {
  u32 character;
  u32 keyval;
};
constexpr NamedHint kNamedHints[] = {
    {0x0D, 0xff0d},               // Return
    {0x09, 0xff09},               // Tab
    {0x1B, 0xff1b},               // Escape
    {0x20, 0x20},                 // space
    {0x08, 0xff08},               // BackSpace
    {0x7F, 0xffff},               // Delete
    {kKeyEquivUp, 0xff52},        // Up
    {kKeyEquivDown, 0xff54},      // Down
    {kKeyEquivLeft, 0xff51},      // Left
    {kKeyEquivRight, 0xff53},     // Right
    {kKeyEquivHome, 0xff50},      // Home
    {kKeyEquivEnd, 0xff57},       // End
    {kKeyEquivPageUp, 0xff55},    // Page_Up
    {kKeyEquivPageDown, 0xff56},  // Page_Down
};

}  // namespace

u32 MenuHintKeyval(const char* keyEquivalent, u32 (*unicodeToKeyval)(u32)) {
  if (!keyEquivalent || !keyEquivalent[0]) return 0;
  if (int n = FunctionKeyNumber(keyEquivalent)) return kKeyvalF1 + u32(n - 1);
  u32 c = KeyEquivalent(keyEquivalent);
  if (c == 0) return 0;
  for (const NamedHint& h : kNamedHints) {
    if (h.character == c) return h.keyval;
  }
  return unicodeToKeyval ? unicodeToKeyval(c) : 0;
}

}  // namespace vorn
