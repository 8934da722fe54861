// The process-wide table of script action names and interned key-binding texts, and the lookup
// of script role names in the kit's role list. Nothing leaves the table: an id handed to the kit
// and a text the keymap points at stay valid for the process. Every access holds the table's
// mutex; its creation is a one-time initialisation.

#include "vorn/shell/shell_action.h"

#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/hash.h"
#include "vorn/base/platform.h"
#include "vorn/base/vec.h"
#include "vorn/elements/actions.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::shell {

namespace {

struct ActionNames {
  base::Arena* arena = nullptr;  // every copied text; the heap when it could not be made
  base::Mutex mutex;
  base::Vec<u32> ids;          // registration order
  base::Vec<base::Str> names;  // parallel to ids, without the "shell::" prefix, NUL-terminated
  base::Vec<base::Str> texts;  // interned key-binding chords and key-context predicates

  ActionNames() { arena = base::ArenaNew(); }
};

ActionNames& ActionTable() {
  // Never destroyed: texts handed out must outlive every static that might still read them.
  static ActionNames* table = new ActionNames();
  return *table;
}

base::Str CopyText(ActionNames& t, base::Str text) {
  if (t.arena) {
    base::ArenaLockScope lock(t.arena);
    return base::StrDup(t.arena, text);
  }
  return base::StrDup(text);
}

// The kit's CamelCase role name in snake case equals the whole script name: the first letter
// lowered, each further capital as "_" and the letter lowered.
bool SnakeEquals(base::Str name, const char* role) {
  int j = 0;
  for (int i = 0; role[i]; i++) {
    char c = role[i];
    bool upper = c >= 'A' && c <= 'Z';
    char lower = upper ? (char)(c - 'A' + 'a') : c;
    if (upper && i > 0) {
      if (j + 1 >= name.len || name.s[j] != '_' || name.s[j + 1] != lower) return false;
      j += 2;
    } else {
      if (j >= name.len || name.s[j] != lower) return false;
      j++;
    }
  }
  return j == name.len;
}

}  // namespace

u32 ShellActionOf(base::Str name) {
  static constexpr char kPrefix[] = "shell::";
  if (!name.s || name.len < 1) return 0;
  u32 h = base::Fnv1a32(base::kFnv32Offset, kPrefix, sizeof(kPrefix) - 1);
  h = base::Fnv1a32(h, name.s, (size_t)name.len);
  u32 id = h < 2 ? 1 : h;
  ActionNames& t = ActionTable();
  t.mutex.Lock();
  bool known = false;
  for (u32 have : t.ids) {
    if (have == id) {
      known = true;
      break;
    }
  }
  // A name whose id is a kit action's is refused by every caller; remembered, it would become the
  // script name of the kit's own action.
  if (!known && !IsKitAction(id)) {
    base::Str copy = CopyText(t, name);
    if (t.ids.Append(id) && !t.names.Append(copy.s ? copy : base::Str(""))) t.ids.RemoveAt(t.ids.len - 1);
  }
  t.mutex.Unlock();
  return id;
}

base::Str ShellActionScriptId(u32 id) {
  if (id == 0) return base::Str();
  ActionNames& t = ActionTable();
  t.mutex.Lock();
  base::Str name;
  for (int i = 0; i < t.ids.len; i++) {
    if (t.ids[i] == id) {
      name = t.names[i];
      break;
    }
  }
  t.mutex.Unlock();
  return name;
}

const char* ShellActionInternText(base::Str text) {
  if (!text.s || text.len < 1) return nullptr;
  ActionNames& t = ActionTable();
  t.mutex.Lock();
  const char* found = nullptr;
  for (const base::Str& have : t.texts) {
    if (have.len == text.len && std::memcmp(have.s, text.s, (size_t)text.len) == 0) {
      found = have.s;
      break;
    }
  }
  if (!found) {
    base::Str copy = CopyText(t, text);
    t.texts.Append(copy.s ? copy : base::Str());
    found = copy.s;
  }
  t.mutex.Unlock();
  return found;
}

u8 AccessibilityRoleFromName(base::Str name) {
  if (!name.s || name.len <= 0) return 0;
  for (int i = 0; i < kAccessibilityRoleCount; i++) {
    if (SnakeEquals(name, kAccessibilityRoleNames[i])) return (u8)(i + 1);
  }
  return 0;
}

int AccessibilityRoleNameCount() { return kAccessibilityRoleCount; }

}  // namespace vorn::shell
