// Getters and setters of single settings, the pinned-process and toggled-cleaner name lists.
// Getters answer a fixed fallback while the settings are not loaded and setters then do
// nothing; a setter saves only when the value really changed. Panel sizes and cleaner toggles
// are saved by explicit calls, so a drag or a batch of toggles writes the file once.
#include "base/str_util.h"
#include "settings/settings.h"

namespace {

// The field must point into gSettings, so callers take its address only after testing gSettings
// themselves; the test here comes after that address was already formed.
void SetBool(bool* field, bool on) {
  if (!gSettings || *field == on) return;
  *field = on;
  SaveSettings();
}

void SetInt(int* field, int value) {
  if (!gSettings || *field == value) return;
  *field = value;
  SaveSettings();
}

void SetString(base::Str* field, base::Str value) {
  // An exact comparison, so a change of letter case alone still counts as a change and is saved.
  if (!gSettings || str::Eq(*field, value)) return;
  // Duplicated before the old text is freed, because value may point into the field itself, as
  // when a caller passes back part of a string it got from a getter.
  base::Str copy = str::Dup(value);
  str::Free(*field);
  *field = copy;
  SaveSettings();
}

// The PreviewSettings flag of a preview kind (1 .. 11); null for any other kind.
bool* PreviewFlag(int kind) {
  // Both callers accept null, so unloaded settings and an unknown kind end alike: the getter
  // answers false and the setter does nothing.
  if (!gSettings) return nullptr;
  PreviewSettings& p = gSettings->Preview;
  // The order of this table maps kinds to flags: 1 is FileList, 5 is Registry, 11 is Cleaner. A
  // new kind needs its flag at the matching place and a higher upper bound in the test below.
  bool* flags[] = {&p.FileList,  &p.InstalledPrograms, &p.ClipboardHistory, &p.StartupPrograms,  &p.Registry,
                   &p.Processes, &p.Connections,       &p.Winget,           &p.TailscaleDevices, &p.Pe,
                   &p.Cleaner};
  if (kind < 1 || kind > 11) return nullptr;
  return flags[kind - 1];
}

// Needs loaded settings: gSettings is used untested here, and both callers test it first.
bool* TextFlag(int pref) {
  TextEditorSettings& t = gSettings->TextEditor;
  bool* flags[] = {&t.WordWrap,   &t.ShowWhitespace,  &t.LineNumbers,   &t.IndentGuides, &t.HighlightLine,
                   &t.BraceMatch, &t.MarkOccurrences, &t.ScrollPastEnd, &t.Folding,      &t.AutoIndent};
  // Prefs 0 .. 9 index the table, so 4 gives HighlightLine. Other numbers, 10 and -1 alike, give
  // AutoClose, so the result is never null.
  return pref >= 0 && pref < 10 ? flags[pref] : &t.AutoClose;
}

// Position of the first entry equal to name ignoring case, or -1. A list that was not created yet
// counts as empty, so a getter can ask without allocating one.
int NameIndex(base::Vec<base::Str>* list, base::Str name) {
  if (!list) return -1;
  for (int i = 0; i < list->len; i++) {
    if (str::EqI((*list)[i], name)) return i;
  }
  return -1;
}

// Takes the address of the record's pointer, so a list made on first use is stored in the settings
// and not lost with the local variable.
base::Vec<base::Str>* EnsureList(base::Vec<base::Str>** list) {
  if (!*list) *list = new base::Vec<base::Str>();
  return *list;
}

}  // namespace

// Hands out the record's own string, not a duplicate. SettingsSetTheme frees that text when the
// name changes, so a caller that needs it longer must copy it. The other string getters with a
// setter work the same way.
base::Str SettingsTheme() {
  if (!gSettings || gSettings->Theme.len <= 0) return base::Str("Default Light");
  return gSettings->Theme;
}
void SettingsSetTheme(base::Str name) {
  // An empty name is dropped, so the stored theme cannot be cleared through this call.
  if (name.len > 0 && gSettings) SetString(&gSettings->Theme, name);
}

bool SettingsUseOsContextMenu() { return gSettings && str::EqI(gSettings->ContextMenu, "os"); }
bool SettingsShowClipboardSpy() { return gSettings && gSettings->ShowClipboardSpy; }

// Unloaded settings answer true here, as in SettingsTextPref, hence the negated test joined with
// ||.
bool SettingsWingetUpgradesFirst() { return !gSettings || gSettings->Winget.ListUpgradeAvailableFirst; }
void SettingsSetWingetUpgradesFirst(bool on) {
  if (gSettings) SetBool(&gSettings->Winget.ListUpgradeAvailableFirst, on);
}

base::Str SettingsFileListDateFormat() { return gSettings ? gSettings->FileList.DateFormat : base::Str(); }

int SettingsUiFontSize() { return gSettings ? gSettings->UiFontSize : 0; }
void SettingsSetUiFontSize(int size) {
  if (gSettings) SetInt(&gSettings->UiFontSize, size);
}
base::Str SettingsUiFontName() { return gSettings ? gSettings->UiFontName : base::Str(); }

bool SettingsPreviewShown(int kind) {
  bool* flag = PreviewFlag(kind);
  return flag && *flag;
}
void SettingsSetPreviewShown(int kind, bool on) {
  if (bool* flag = PreviewFlag(kind)) SetBool(flag, on);
}

int SettingsQuickAccessWidth() { return gSettings ? gSettings->QuickAccessWidth : 0; }
void SettingsSetQuickAccessWidth(int width) {
  // A drag past either end stores the end: a stored width outside the range would read back as
  // the default at the next start.
  width = width < kQuickAccessWidthMin   ? kQuickAccessWidthMin
          : width > kQuickAccessWidthMax ? kQuickAccessWidthMax
                                         : width;
  // Compared after clamping, so dragging on past an end that is already stored does not mark the
  // sizes as changed.
  if (!gSettings || gSettings->QuickAccessWidth == width) return;
  gSettings->QuickAccessWidth = width;
  gPanelSizesDirty = true;
}
int SettingsPreviewHeight() { return gSettings ? gSettings->Preview.Height : 0; }
void SettingsSetPreviewHeight(int height) {
  // Unlike the width, the height is stored as given, without clamping.
  if (!gSettings || gSettings->Preview.Height == height) return;
  gSettings->Preview.Height = height;
  gPanelSizesDirty = true;
}
void SettingsSavePanelSizes() {
  // One flag covers both the width and the height, so a call after neither has changed writes
  // nothing.
  if (!gPanelSizesDirty) return;
  gPanelSizesDirty = false;
  SaveSettings();
}

bool SettingsShowTips() { return gSettings && gSettings->ShowTips; }
void SettingsSetShowTips(bool on) {
  if (gSettings) SetBool(&gSettings->ShowTips, on);
}
bool SettingsShowStockQuotes() { return gSettings && gSettings->ShowStockQuotes; }
void SettingsSetShowStockQuotes(bool on) {
  if (gSettings) SetBool(&gSettings->ShowStockQuotes, on);
}
base::Str SettingsStocksPortfolio() { return gSettings ? gSettings->StocksPortfolio : base::Str(); }
void SettingsSetStocksPortfolio(base::Str symbols) {
  if (gSettings) SetString(&gSettings->StocksPortfolio, symbols);
}

base::Str SettingsTerminalShell() { return gSettings ? gSettings->TerminalShell : base::Str(); }
base::Str SettingsCompactModeHotkey() { return gSettings ? gSettings->CompactModeHotkey : base::Str(); }

bool SettingsTextPref(int pref) { return !gSettings || *TextFlag(pref); }
void SettingsSetTextPref(int pref, bool on) {
  if (gSettings) SetBool(TextFlag(pref), on);
}
int SettingsTextTabSize() {
  if (!gSettings) return 4;
  // The range is tested on reading, since the setter stores what it is given: 0 or 40 reads as 4,
  // while 16 is kept.
  int n = gSettings->TextEditor.TabSize;
  return n >= 1 && n <= 16 ? n : 4;
}
void SettingsSetTextTabSize(int size) {
  if (gSettings) SetInt(&gSettings->TextEditor.TabSize, size);
}

int SettingsEditorZoom() { return gSettings ? gSettings->EditorZoom : 0; }
void SettingsSetEditorZoom(int zoom) {
  // Clamped before SetInt compares, so zooming on at a limit costs no save: 21 becomes 20, which
  // is already stored.
  if (gSettings) SetInt(&gSettings->EditorZoom, zoom < -6 ? -6 : zoom > 20 ? 20 : zoom);
}

bool SettingsShowQuickAccess() { return gSettings && gSettings->ShowQuickAccess; }
void SettingsSetShowQuickAccess(bool on) {
  if (gSettings) SetBool(&gSettings->ShowQuickAccess, on);
}
base::Str SettingsQuickAccessCollapsed() { return gSettings ? gSettings->QuickAccessCollapsed : base::Str(); }
void SettingsSetQuickAccessCollapsed(base::Str sections) {
  if (gSettings) SetString(&gSettings->QuickAccessCollapsed, sections);
}

bool SettingsOutlineFileIcons() { return gSettings && gSettings->OutlineFileIcons; }
bool SettingsBoldDirectoryNames() { return gSettings && gSettings->BoldDirectoryNames; }
base::Str SettingsStatusBarDateTimeFormat() { return gSettings ? gSettings->StatusBarDateTimeFormat : base::Str(); }

bool SettingsPrintScreenWarningShown() { return gSettings && gSettings->PrintScreenWarningShown; }
// Takes no value, so it can only turn the flag on; repeated calls end at SetBool's equality test.
void SettingsSetPrintScreenWarningShown() {
  if (gSettings) SetBool(&gSettings->PrintScreenWarningShown, true);
}

base::Str SettingsImageViewerBackground() { return gSettings ? gSettings->ImageViewerBackground : base::Str(); }
void SettingsSetImageViewerBackground(base::Str background) {
  if (gSettings) SetString(&gSettings->ImageViewerBackground, background);
}

// --- Name lists ---

bool SettingsProcessPinned(base::Str name) { return gSettings && NameIndex(gSettings->PinnedProcesses, name) >= 0; }

void SettingsToggleProcessPinned(base::Str name) {
  if (!gSettings || name.len <= 0) return;
  base::Vec<base::Str>* list = EnsureList(&gSettings->PinnedProcesses);
  int i = NameIndex(list, name);
  if (i >= 0) {
    // The list owns allocated copies, so the text is freed while the index still reaches it, and
    // then the slot is removed.
    str::Free((*list)[i]);
    list->RemoveAt(i);
  } else {
    list->Append(str::Dup(name));
  }
  // Needs no test for a change, as a toggle either removes or appends an entry.
  SaveSettings();
}

bool SettingsCleanerToggled(base::Str name) { return gSettings && NameIndex(gSettings->CleanerToggled, name) >= 0; }

// Sets a state instead of flipping it: repeating a call with the same value leaves the list alone,
// so a name is not entered twice. The caller has to finish with SettingsSaveCleanerToggled.
void SettingsSetCleanerToggled(base::Str name, bool on) {
  if (!gSettings || name.len <= 0) return;
  base::Vec<base::Str>* list = EnsureList(&gSettings->CleanerToggled);
  int i = NameIndex(list, name);
  if (on && i < 0) list->Append(str::Dup(name));
  if (!on && i >= 0) {
    str::Free((*list)[i]);
    list->RemoveAt(i);
  }
}

// Keeps no dirty flag as the panel sizes do, so each call goes on to SaveSettings even if the
// toggles ended where they began.
void SettingsSaveCleanerToggled() { SaveSettings(); }
