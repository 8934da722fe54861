#pragma once
// The command list: a query field over a filtered, grouped, virtualised list of command rows with
// key caps, check marks and icons. CommandState is its retained model: the query, the rows and
// matches rebuilt from the caller's entries on every install, the row heights, the selection and
// the listeners. Row heights are kept per entry (by the entry's layout hash) and measured when a
// row reaches the list's measuring band, so a key typed over 100,000 entries refilters them and
// lays out only the rows near the view.
//
//   Command::New ── setters ── IntoEl ── CommandInstall ── rows, matches, heights (kept, estimated)
//       ── query row ── list ── VirtualList (sizes, band measuring) ── CommandRowEl ── BuildCommandRow
//   keys ── CommandState::OnAction ── CommandSelectBy / confirm / cancel

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"

namespace vorn {
struct ClickEvent;
struct ActionEvent;
struct HoverEvent;
}  // namespace vorn

namespace vorn::component {

struct CommandItem;
using CommandRenderFn = El* (*)(Ctx* ctx, const CommandItem* item);

struct CommandItem {
  base::Str label{};
  const base::Str* keywords = nullptr;
  i32 keywordCount = 0;
  IconName icon = IconNone;
  u32 action = 0;
  i64 actionArg = 0;
  const char* keyContext = nullptr;
  bool checkMark = false;
  bool disabled = false;
  CommandRenderFn render = nullptr;
  u64 value = 0;
};

struct CommandGroup {
  base::Str heading{};
  const CommandItem* items = nullptr;
  i32 count = 0;
};

enum CommandEntryKind : u8 { CommandEntryItem = 0, CommandEntryGroup = 1, CommandEntrySeparator = 2 };

struct CommandEntry {
  u8 kind = CommandEntryItem;
  CommandItem item;
  base::Str heading{};
  const CommandItem* items = nullptr;
  i32 count = 0;
};

CommandEntry CommandEntryOf(const CommandItem& item);
CommandEntry CommandEntryOf(const CommandGroup& group);
CommandEntry CommandSeparatorEntry();

enum CommandEventKind : u32 {
  CommandEventQuery = 0,
  CommandEventSelect = 1,
  CommandEventConfirm = 2,
  CommandEventCancel = 3
};

struct CommandEvent {
  u32 kind = CommandEventQuery;
  IndexPath index;
  base::Str query{};
  u64 value = 0;
};

enum CommandRowKind : u8 { CommandRowHeader = 0, CommandRowItem = 1, CommandRowSeparator = 2 };

struct CommandRow {
  u8 kind = CommandRowItem;
  base::Str heading{};
  i32 match = -1;
  i32 slot = -1;  // the row's place in the kept heights (a header's or an item's); -1 none
};

struct CommandMatch {
  i32 entry = 0;
  i32 item = 0;
  IndexPath path;
  i32 row = 0;
  u8 disabled = 0;
  u64 value = 0;
};

// Heights the Part estimates for a row not measured yet.
inline constexpr f32 kCommandSeparatorH = 9;
inline constexpr f32 kCommandHeaderEstimate = 31.416409f;
inline constexpr f32 kCommandItemEstimate = 34.652473f;
// A slot hash not taken yet; taken hashes are 2 or more.
inline constexpr u64 kCommandHashUntaken = 1;

struct CommandState {
  InputState query;
  VirtualListScrollHandle scroll;
  const CommandEntry* entries = nullptr;
  i32 entryCount = 0;
  bool searchable = true;
  bool filterable = true;
  bool highlight = false;
  base::Vec<CommandRow> rows;
  base::Vec<CommandMatch> matches;
  base::Vec<f32> rowHeights;
  // 1 marks a row whose height is an estimate: the list measures it when it nears the view.
  base::Vec<u8> rowMeasure;
  bool layoutDirty = true;
  u64 layoutHash = 0;
  f32 measureWidth = -1;
  f32 fontSize = 0;
  f32 lastWidth = -1, lastFontSize = 0, lastRem = 0;
  u32 lastGeneration = 0;
  i32 layoutVersion = 0;
  i32 selected = -1;
  bool selectionCleared = false;
  bool isLoading = false;
  i32 scrollToRow = -1;
  base::Vec<char> lastQuery;
  Listener onQuery, onSelect, onConfirm, onCancel;
  // Kept per slot, one slot per group header and per item in entry order, shown or not:
  //   slotSource  a keyed hash of everything the slot shows or is matched by, its texts by their
  //               bytes (0: nothing kept); while it is unchanged the slot's other records hold,
  //               so a text edited in place is seen even when its pointer and length are not new
  //   slotHash    its layout hash, taken when its row is first built (0: a custom row, whose
  //               height is never kept; kCommandHashUntaken: not taken yet)
  //   slotHeight  the height measured for it (0: none yet)
  //   slotText    where its label and keywords start in foldedText, lower-cased; -1 for a header
  //               or for texts that are not all ASCII (matched through LabelQueryMatches)
  //   slotPass    1 passed the filter of filterQuery, 0 failed it, 2 not tested
  //   slotValue, slotDisabled  the item's value and disabled flag, copied on every install
  base::Vec<u64> slotSource;
  base::Vec<u64> slotHash;
  base::Vec<f32> slotHeight;
  base::Vec<i32> slotText;
  base::Vec<u8> slotPass;
  base::Vec<u64> slotValue;
  base::Vec<u8> slotDisabled;
  base::Vec<char> foldedText;
  bool foldStale = true;  // a slot changed since foldedText was written
  // The lower-cased ASCII query slotPass was taken with; a query that contains it can only narrow
  // those results, so only the slots that passed it are tested again.
  base::Vec<char> filterQuery;
  bool filterKept = false;
  i32 measuredRows = 0;       // rows measured so far (what a test counts)
  PositiveScroll scrollView;  // the rubber band's view of the handle

  CommandState() = default;
  CommandState(const CommandState&) = delete;
  CommandState& operator=(const CommandState&) = delete;

  base::Str HighlightedQuery() const;

  static void OnRowClick(CommandState* s, Ctx* ctx, const ClickEvent* click, u64 match);
  static void OnRowHover(CommandState* s, Ctx* ctx, const HoverEvent* hover, u64 match);
  static void OnAction(CommandState* s, Ctx* ctx, const ActionEvent* action);
};

bool CommandItemMatches(const CommandItem* item, base::Str query);
void CommandInstall(CommandState* s, Ctx* ctx, const CommandEntry* entries, int count, bool searchable,
                    bool filterable);
bool CommandSelectedIndex(const CommandState* s, IndexPath* out);
int CommandMatchedCount(const CommandState* s);
void CommandSetSelectedIndex(CommandState* s, Ctx* ctx, const IndexPath* path);
void CommandSetQuery(CommandState* s, Ctx* ctx, base::Str text);
void CommandSetLoading(CommandState* s, Ctx* ctx, bool loading);
void CommandSelectBy(CommandState* s, Ctx* ctx, int delta);
// The installed item a match names; null when it names none.
const CommandItem* CommandMatchItem(const CommandState* s, const CommandMatch& m);
// Takes the layout hash of the row's slot when it has none yet: the list calls it for each row
// it builds, while the entries the row comes from are valid, so that a height measured for the
// row is kept under the hash of what it showed.
void CommandTakeRowHash(CommandState* s, int row);

// FNV-1a folds as the layout hash takes its fields: bytes, a number as 4 little-endian bytes, and
// a text as its length (4 bytes) and its bytes.
void CommandHashBytes(u64* hash, const void* data, size_t n);
void CommandHashU32(u64* hash, u32 v);
void CommandHashText(u64* hash, base::Str text);

// Folds what decides an item's row height into an FNV-1a hash; false (hash untouched) for an
// item with its own renderer, whose height its fields cannot predict.
bool LayoutHashItem(u64* hash, const CommandItem& item);
// One display row: a group header, a separator or a command. Interactive rows get hover, the id
// "row-N" and the click and hover listeners on `entity`; radius below 0 is the theme's.
El* BuildCommandRow(Ctx* ctx, CommandState* s, int row, Entity<CommandState> entity, f32 radius, bool interactive);

using CommandHeaderFn = El* (*)(Ctx* ctx, const CommandState* state);

struct Command {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<CommandState> state{kNoEntity};
  const CommandEntry* entries = nullptr;
  i32 entryCount = 0;
  bool searchable = true;
  bool filterable = true;
  bool highlight = false;
  base::Str placeholder{};
  El* emptyEl = nullptr;
  El* headerEl = nullptr;
  El* footerEl = nullptr;
  CommandHeaderFn headerFn = nullptr;
  f32 maxH = -1;
  bool bordered = true;
  i32 scrollBounce = -1;
  f32 w = kSizeFull;
  Refinement refine;
  Listener onQuery, onSelect, onConfirm, onCancel;

  static Command* New(Ctx* ctx, base::Str id, Entity<CommandState> state);
  Command* Entries(const CommandEntry* list, int n);
  Command* Items(const CommandItem* list, int n);
  Command* Searchable(bool b);
  Command* Filterable(bool b);
  Command* HighlightMatches(bool b);
  Command* Placeholder(base::Str text);
  Command* Empty(El* el);
  Command* Header(El* el);
  Command* Header(CommandHeaderFn fn);
  Command* Footer(El* el);
  Command* MaxH(f32 h);
  Command* Bordered(bool b);
  Command* ScrollBounce(bool b);
  Command* W(f32 width);
  Command* Refine(const Style& style, u32 mask);
  Command* OnQuery(Listener l);
  Command* OnSelect(Listener l);
  Command* OnConfirm(Listener l);
  Command* OnCancel(Listener l);
  El* IntoEl();
};

base::Str CommandContext();

// Binds the "Command" rows once per keymap generation.
void CommandInitKeys();

}  // namespace vorn::component
