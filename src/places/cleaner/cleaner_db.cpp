// The cleaner database: the INI grammar read from winapp2.ini texts, which sections become
// entries (something to detect and something to clean), their categories and display names, the
// wildcard matcher the back end uses, and the load that builds a whole database apart and swaps it
// in. A database owns one arena for its strings and entries; its lists live on the heap and go
// with it.

#include "places/cleaner/cleaner_db.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list/path_names.h"
#include "vorn/base/fmt.h"

const CleanCat kCleanCats[kCleanCatCount] = {
    {3025, "Windows"},
    {3006, "Microsoft Edge"},
    {3029, "Google Chrome"},
    {3026, "Mozilla Firefox"},
    {3034, "Brave"},
    {3033, "Vivaldi"},
    {3027, "Opera"},
    {3035, "Opera GX"},
    {3039, "Arc Browser"},
    {3037, "Avast Secure Browser"},
    {3038, "AVG Secure Browser"},
    {3044, "Avira Secure Browser"},
    {3043, "Norton Private Browser"},
    {3028, "Safari"},
    {3030, "Thunderbird"},
    {3031, "Microsoft Store"},
    {3036, "Spotify"},
    {3040, "iTunes"},
    {3042, "WhatsApp"},
    {3021, "Applications"},
    {3022, "Internet"},
    {3023, "Multimedia"},
    {3024, "Utilities"},
};

namespace {

// Order keys of the categories that are not in the table.
constexpr int kCleanSectionOrder = 1000;
constexpr int kCleanOtherOrder = 2000;
// Hours are kept within a century; a larger number in a file means the same as "keep everything new".
constexpr int kCleanMaxKeepHours = 24 * 366 * 100;

struct CleanBrowser {
  const char* name;
  const char* langSecRef;
  const char* profile;
};
constexpr CleanBrowser kChromiumBrowsers[] = {
    {"Microsoft Edge", "3006", "%LocalAppData%\\Microsoft\\Edge\\User Data"},
    {"Google Chrome", "3029", "%LocalAppData%\\Google\\Chrome\\User Data"},
    {"Brave", "3034", "%LocalAppData%\\BraveSoftware\\Brave-Browser\\User Data"},
    {"Vivaldi", "3033", "%LocalAppData%\\Vivaldi\\User Data"},
};

// A decimal number of at most nine digits; -1 for anything else.
int CleanDecimal(base::Str s) {
  if (s.len <= 0 || s.len > 9) return -1;
  int v = 0;
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] < '0' || s.s[i] > '9') return -1;
    v = v * 10 + (s.s[i] - '0');
  }
  return v;
}

// The section being read: slices of the text until FinishEntry copies what it keeps.
struct CleanBuilding {
  bool open = false;  // an entry is being built (not an ignored section, not before the first)
  CleanEntry entry;
  int langSecRef = -1;
  base::Str section;
};

void CleanFreeLists(CleanEntry* e) {
  e->detect.Free();
  e->detectFile.Free();
  e->fileRules.Free();
  e->regRules.Free();
  e->excludes.Free();
}

// The category of that name (ASCII case ignored), made with the order key on first use.
int CleanCategoryFor(CleanDb* db, base::Str name, int order) {
  for (int i = 0; i < db->categories.len; i++) {
    if (str::EqI(db->categories[i].name, name)) return i;
  }
  CleanCategory c;
  c.name = base::StrDup(db->arena, name);
  c.order = order;
  if (!db->categories.Append(c)) return -1;
  return db->categories.len - 1;
}

base::Str CleanArenaStr(CleanDb* db, base::Str s) { return s.len > 0 ? base::StrDup(db->arena, s) : base::Str(); }

// Accepts or drops the section being built (FinishEntry).
void FinishEntry(CleanDb* db, CleanBuilding* b, bool fromFile) {
  if (!b->open) return;
  b->open = false;
  CleanEntry& e = b->entry;
  bool detectable = e.detect.len > 0 || e.detectFile.len > 0 || e.specialDetect.len > 0;
  bool cleans = e.fileRules.len > 0 || e.regRules.len > 0 || e.recycleBin;
  if (e.name.len == 0 || !detectable || !cleans) {
    CleanFreeLists(&e);
    e = CleanEntry{};
    return;
  }
  base::Str catName;
  int order = kCleanOtherOrder;
  for (int i = 0; i < kCleanCatCount; i++) {
    if (kCleanCats[i].langSecRef == b->langSecRef) {
      catName = base::Str(kCleanCats[i].name);
      order = i;
    }
  }
  if (catName.len == 0 && b->section.len > 0) {
    catName = b->section;
    order = kCleanSectionOrder;
  } else if (catName.len == 0) {
    catName = base::Str("Other Applications");
  }
  CleanEntry* kept = base::ArenaNew<CleanEntry>(db->arena);
  if (!kept) {
    CleanFreeLists(&e);
    e = CleanEntry{};
    return;
  }
  *kept = static_cast<CleanEntry&&>(e);
  e = CleanEntry{};
  kept->category = CleanCategoryFor(db, catName, order);
  kept->fromFile = fromFile;
  kept->name = CleanArenaStr(db, kept->name);
  kept->warning = CleanArenaStr(db, kept->warning);
  kept->specialDetect = CleanArenaStr(db, kept->specialDetect);
  for (base::Str& s : kept->detect) s = CleanArenaStr(db, s);
  for (base::Str& s : kept->detectFile) s = CleanArenaStr(db, s);
  for (CleanFileRule& r : kept->fileRules) {
    r.path = CleanArenaStr(db, r.path);
    r.pattern = CleanArenaStr(db, r.pattern);
  }
  for (CleanRegRule& r : kept->regRules) {
    r.key = CleanArenaStr(db, r.key);
    r.value = CleanArenaStr(db, r.value);
  }
  for (CleanExclude& x : kept->excludes) {
    x.path = CleanArenaStr(db, x.path);
    x.pattern = CleanArenaStr(db, x.pattern);
  }
  base::Str category = kept->category >= 0 ? db->categories[kept->category].name : base::Str();
  kept->displayName = CleanDisplayName(db->arena, kept->name, category);
  if (fromFile) {
    for (int i = 0; i < db->entries.len; i++) {
      CleanEntry* old = db->entries[i];
      if (old->fromFile || old->recycleBin || !str::EqI(old->name, kept->name)) continue;
      CleanFreeLists(old);
      db->entries[i] = kept;
      return;
    }
  }
  if (!db->entries.Append(kept)) CleanFreeLists(kept);
}

void CleanAddFileRule(CleanEntry* e, base::Str value) {
  base::Str parts[3];
  int n = SplitBar(value, parts, 3);
  CleanFileRule r;
  r.path = parts[0];
  r.pattern = base::Str("*");
  if (n == 2) {
    u8 flag = FlagOf(parts[1]);
    if (flag != kCleanNoFlag) {
      r.flag = flag;
    } else {
      r.pattern = parts[1];
    }
  } else if (n == 3) {
    r.pattern = parts[1];
    r.flag = FlagOf(parts[2]);
  }
  if (r.pattern.len == 0) r.pattern = base::Str("*");
  if (r.path.len == 0) return;
  e->fileRules.Append(r);
}

void CleanAddRegRule(CleanEntry* e, base::Str value) {
  base::Str parts[2];
  int n = SplitBar(value, parts, 2);
  if (n < 1 || parts[0].len == 0) return;
  e->regRules.Append(CleanRegRule{parts[0], n > 1 ? parts[1] : base::Str()});
}

void CleanAddExclude(CleanEntry* e, base::Str value) {
  base::Str parts[3];
  int n = SplitBar(value, parts, 3);
  if (n < 2 || parts[1].len == 0) return;
  CleanExclude x;
  x.kind = str::EqI(parts[0], base::Str("PATH")) ? 1 : str::EqI(parts[0], base::Str("REG")) ? 2 : 0;
  x.path = parts[1];
  x.pattern = n > 2 ? parts[2] : base::Str();
  e->excludes.Append(x);
}

void CleanApplyKey(CleanBuilding* b, base::Str key, base::Str value) {
  CleanEntry* e = &b->entry;
  if (str::EqI(key, base::Str("LangSecRef"))) {
    b->langSecRef = CleanDecimal(value);
  } else if (str::EqI(key, base::Str("Section"))) {
    b->section = value;
  } else if (str::EqI(key, base::Str("Warning"))) {
    e->warning = value;
  } else if (str::EqI(key, base::Str("Default"))) {
    e->isDefault = str::EqI(value, base::Str("True"));
  } else if (str::EqI(key, base::Str("Special"))) {
    if (str::EqI(value, base::Str("RecycleBin"))) e->recycleBin = true;
  } else if (str::EqI(key, base::Str("SpecialDetect"))) {
    e->specialDetect = value;
  } else if (str::EqI(key, base::Str("KeepNewerThanHours"))) {
    int h = CleanDecimal(value);
    e->keepHours = h < 0 ? 0 : h > kCleanMaxKeepHours ? kCleanMaxKeepHours : h;
  } else if (KeyIs(key, "DetectFile", false)) {
    e->detectFile.Append(value);
  } else if (KeyIs(key, "Detect", false)) {
    e->detect.Append(value);
  } else if (KeyIs(key, "FileKey", true)) {
    CleanAddFileRule(e, value);
  } else if (KeyIs(key, "RegKey", true)) {
    CleanAddRegRule(e, value);
  } else if (KeyIs(key, "ExcludeKey", true)) {
    CleanAddExclude(e, value);
  }
}

// A section line's name: between the brackets, trimmed, without trailing '*' and spaces.
base::Str CleanSectionName(base::Str line) {
  base::Str name = base::StrTrimAscii(base::Str(line.s + 1, line.len - 2));
  while (name.len > 0 && (name.s[name.len - 1] == '*' || str::IsWs(name.s[name.len - 1]))) name.len--;
  return name;
}

}  // namespace

// --- Small helpers ---

bool KeyIs(base::Str key, const char* name, bool numbered) {
  base::Str n(name);
  if (!str::StartsWithI(key, n)) return false;
  if (key.len == n.len) return !numbered;
  for (int i = n.len; i < key.len; i++) {
    if (key.s[i] < '0' || key.s[i] > '9') return false;
  }
  return true;
}

int SplitBar(base::Str value, base::Str* parts, int n) {
  if (n <= 0) return 0;
  int count = 0, i = 0;
  while (count < n) {
    int start = i;
    while (i < value.len && value.s[i] != '|') i++;
    parts[count++] = base::StrTrimAscii(base::Str(value.s + start, i - start));
    if (i >= value.len) break;
    i++;  // past the bar
  }
  return count;
}

u8 FlagOf(base::Str word) {
  if (str::EqI(word, base::Str("RECURSE"))) return kCleanRecurse;
  if (str::EqI(word, base::Str("REMOVESELF"))) return kCleanRemoveSelf;
  return kCleanNoFlag;
}

base::Str ReplaceAllTemp(base::Str text, base::Str what, base::Str with) {
  // The library hands back the text itself when nothing is replaced; the result lives in the
  // temp arena either way.
  base::Str out = base::StrReplaceAll(text, what, with);
  return out.s == text.s ? base::StrDupTemp(text) : out;
}

base::Str CleanDisplayName(base::Arena* arena, base::Str name, base::Str categoryName) {
  if (categoryName.len <= 0 || name.len <= categoryName.len) return name;
  if (str::StartsWithI(name, categoryName) && name.s[categoryName.len] == ' ') {
    base::Str rest = base::StrTrimAscii(base::Str(name.s + categoryName.len, name.len - categoryName.len));
    if (rest.len > 0) return base::StrDup(arena, rest);
  }
  // The category named at a word start within the first 25 bytes, followed by a space.
  for (int at = 1; at <= 25 && at + categoryName.len < name.len; at++) {
    if (name.s[at - 1] != ' ') continue;
    if (!str::EqI(base::Str(name.s + at, categoryName.len), categoryName) || name.s[at + categoryName.len] != ' ')
      continue;
    int after = at + categoryName.len;
    base::Str rest = base::StrTrimAscii(base::Str(name.s + after, name.len - after));
    if (rest.len > 0) return base::StrDup(arena, rest);
    break;
  }
  return name;
}

bool CleanWildMatch(base::Str pattern, base::Str name) {
  // "*.*" is every name, with a dot or without, as the database's rules mean it.
  if (pattern.len == 3 && memcmp(pattern.s, "*.*", 3) == 0) return true;
  return WildcardMatch(pattern, name);
}

// --- Parsing ---

void CleanResultsFree(CleanResults* r) {
  if (!r) return;
  r->items.Free();
  if (r->arena) base::ArenaDelete(r->arena);
  delete r;
}

CleanDb* CleanDbNew() {
  auto* db = new CleanDb;
  db->arena = base::ArenaNew();
  return db;
}

void CleanDbFree(CleanDb* db) {
  if (!db) return;
  for (CleanEntry* e : db->entries) {
    CleanFreeLists(e);
    CleanResultsFree(e->results);
    e->results = nullptr;
  }
  db->entries.Free();
  for (CleanCategory& c : db->categories) c.entries.Free();
  db->categories.Free();
  db->shown.Free();
  if (db->arena) base::ArenaDelete(db->arena);
  delete db;
}

void ParseIni(CleanDb* db, base::Str text, bool fromFile) {
  if (!db || !text.s) return;
  CleanBuilding b;
  bool inSection = false;
  int i = 0;
  while (i < text.len) {
    int start = i;
    while (i < text.len && text.s[i] != '\n' && text.s[i] != '\r') i++;
    base::Str line = base::StrTrimAscii(base::Str(text.s + start, i - start));
    while (i < text.len && (text.s[i] == '\n' || text.s[i] == '\r')) i++;
    if (line.len >= 3 && memcmp(line.s, "\xEF\xBB\xBF", 3) == 0)
      line = base::StrTrimAscii(base::Str(line.s + 3, line.len - 3));
    if (line.len == 0 || line.s[0] == '#' || line.s[0] == ';') {
      base::Str tag("; Version:");
      if (fromFile && !inSection && db->version.len == 0 && str::StartsWithI(line, tag)) {
        db->version = CleanArenaStr(db, base::StrTrimAscii(base::Str(line.s + tag.len, line.len - tag.len)));
      }
      continue;
    }
    if (line.s[0] == '[' && line.s[line.len - 1] == ']' && line.len >= 2) {
      FinishEntry(db, &b, fromFile);
      inSection = true;
      base::Str name = CleanSectionName(line);
      b = CleanBuilding{};
      if (str::StartsWithI(name, base::Str("Winapp2")) || str::StartsWithI(name, base::Str("version"))) continue;
      b.open = true;
      b.entry.name = name;
      continue;
    }
    int eq = 0;
    while (eq < line.len && line.s[eq] != '=') eq++;
    if (!b.open || eq >= line.len) continue;
    base::Str key = base::StrTrimAscii(base::Str(line.s, eq));
    base::Str value = base::StrTrimAscii(base::Str(line.s + eq + 1, line.len - eq - 1));
    if (value.len == 0) continue;
    CleanApplyKey(&b, key, value);
  }
  FinishEntry(db, &b, fromFile);
}

void CleanDbSortShown(CleanDb* db) {
  if (!db) return;
  db->shown.Clear();
  for (int c = 0; c < db->categories.len; c++) {
    CleanCategory& cat = db->categories[c];
    cat.entries.Clear();
    for (int i = 0; i < db->entries.len; i++) {
      const CleanEntry* e = db->entries[i];
      if (e->category == c && e->detected) cat.entries.Append(i);
    }
    std::sort(cat.entries.begin(), cat.entries.end(), [db](int a, int b) {
      int r = StrCmpIOrder(db->entries[a]->displayName, db->entries[b]->displayName);
      return r != 0 ? r < 0 : a < b;
    });
    if (cat.entries.len > 0) db->shown.Append(c);
  }
  std::sort(db->shown.begin(), db->shown.end(), [db](int a, int b) {
    const CleanCategory& x = db->categories[a];
    const CleanCategory& y = db->categories[b];
    if (x.order != y.order) return x.order < y.order;
    int r = StrCmpIOrder(x.name, y.name);
    return r != 0 ? r < 0 : a < b;
  });
}

CleanDb* CleanBuildDb(base::Str downloaded) {
  CleanDb* db = CleanDbNew();
  ParseIni(db, CleanBuiltinIni(), false);
  for (const CleanBrowser& browser : kChromiumBrowsers) {
    base::Str text = ReplaceAllTemp(CleanChromiumTemplate(), base::Str("$B"), base::Str(browser.name));
    text = ReplaceAllTemp(text, base::Str("$L"), base::Str(browser.langSecRef));
    text = ReplaceAllTemp(text, base::Str("$R"), base::Str(browser.profile));
    ParseIni(db, text, false);
  }
  if (downloaded.len > 0) {
    db->fromFile = true;
    ParseIni(db, downloaded, true);
  }
  for (CleanEntry* e : db->entries) {
    TempArenaScope scope;
    e->detected = CleanEntryDetected(e);
  }
  CleanDbSortShown(db);
  return db;
}
