#pragma once
// The recorded description of one script render: a flat, index-addressed tree of spec nodes, each
// with its creation record, its ops in call order and its children in attach order, all copied
// into one memory arena and freed at once. The arena keeps script elements single-use (a node is
// attached to one parent at most, and either attached or claimed by a method), refuses cycles,
// second mounts of a child view or dock area and descriptions deeper than 64 levels, and keeps a
// structure number: a fingerprint of the tree's shape, blind to texts and values. A render
// snapshot owns a finished arena; templates graft recorded subtrees into it.
//
//   natives ── Push / PushOp / Attach / FillSlot / Claim / Hold ── per-node vectors + structure
//   template call ── Graft ── WriteSlot per slot
//   RenderSnapshot ── DebugTree / WriteTree (dump) │ materializer

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/shell/bridged.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/policy.h"

namespace vorn {
struct RenderSnapshot;
}  // namespace vorn

namespace vorn::shell {

// The built-in node kinds, each with the name a render and the modules give it; a registered
// control's node has the kind SpecRegistered and its component's name.
enum SpecKind : u8 {
  SpecDiv = 0,
  SpecHFlex = 1,
  SpecVFlex = 2,
  SpecChildView = 3,
  SpecText = 4,
  SpecTextView = 5,
  SpecButton = 6,
  SpecLink = 7,
  SpecCheckbox = 8,
  SpecSwitch = 9,
  SpecScrollbar = 10,
  SpecInput = 11,
  SpecTextarea = 12,
  SpecNumberInput = 13,
  SpecOtpInput = 14,
  SpecSvg = 15,
  SpecAccordion = 16,
  SpecAccordionItem = 17,
  SpecAccordionHeader = 18,
  SpecAccordionPanel = 19,
  SpecAccordionTrigger = 20,
  SpecPagination = 21,
  SpecAvatar = 22,
  SpecAvatarImage = 23,
  SpecAvatarFallback = 24,
  SpecImage = 25,
  SpecPathFill = 26,
  SpecPathStroke = 27,
  SpecTabs = 28,
  SpecTab = 29,
  SpecProgress = 30,
  SpecProgressTrack = 31,
  SpecProgressIndicator = 32,
  SpecFpsMonitor = 33,
  SpecSlider = 34,
  SpecSliderTrack = 35,
  SpecSliderIndicator = 36,
  SpecSliderThumb = 37,
  SpecRadio = 38,
  SpecToggle = 39,
  SpecRadioGroup = 40,
  SpecToggleGroup = 41,
  SpecTable = 42,
  SpecTableHeader = 43,
  SpecTableBody = 44,
  SpecTableRow = 45,
  SpecTableHead = 46,
  SpecTableCell = 47,
  SpecTableCaption = 48,
  SpecHResizable = 49,
  SpecVResizable = 50,
  SpecResizablePanel = 51,
  SpecCollapsible = 52,
  SpecPopover = 53,
  SpecHoverCard = 54,
  SpecPopup = 55,
  SpecSelect = 56,
  SpecCombobox = 57,
  SpecDatePicker = 58,
  SpecDockArea = 59,
  SpecDockContent = 60,
  SpecVVirtualList = 61,
  SpecHVirtualList = 62,
  SpecList = 63,
  SpecUniformList = 64,
  SpecRegistered = 65,
};

// The name of each built-in kind, indexed by it.
inline constexpr const char* kSpecKindNames[SpecRegistered] = {
    "div",
    "h_flex",
    "v_flex",
    "child_view",
    "text",
    "TextView",
    "Button",
    "Link",
    "Checkbox",
    "Switch",
    "Scrollbar",
    "Input",
    "Textarea",
    "NumberInput",
    "OtpInput",
    "svg",
    "Accordion",
    "AccordionItem",
    "AccordionHeader",
    "AccordionPanel",
    "AccordionTrigger",
    "Pagination",
    "Avatar",
    "AvatarImage",
    "AvatarFallback",
    "image",
    "path fill",
    "path stroke",
    "Tabs",
    "Tab",
    "Progress",
    "ProgressTrack",
    "ProgressIndicator",
    "FpsMonitor",
    "Slider",
    "SliderTrack",
    "SliderIndicator",
    "SliderThumb",
    "Radio",
    "Toggle",
    "RadioGroup",
    "ToggleGroup",
    "Table",
    "TableHeader",
    "TableBody",
    "TableRow",
    "TableHead",
    "TableCell",
    "TableCaption",
    "h_resizable",
    "v_resizable",
    "resizable_panel",
    "Collapsible",
    "Popover",
    "HoverCard",
    "Popup",
    "Select",
    "Combobox",
    "DatePicker",
    "dock_area",
    "dock_content",
    "v_virtual_list",
    "h_virtual_list",
    "list",
    "uniform_list",
};
constexpr const char* SpecKindName(SpecKind kind) { return kSpecKindNames[kind]; }

struct ItemSize {
  f32 width = 0, height = 0;
};

struct VirtualListSpec {
  base::Str id;
  bool vertical = false;
  ItemSize* sizes = nullptr;  // one per item, or one for all of them when uniform
  bool uniform = false;
  i32 count = 0;
  u64 get_key = 0;
  u64 render = 0;
};

struct LazyListSpec {
  base::Str id;
  i32 count = 0;
  u64 get_key = 0;
  u64 render = 0;
};

// The creation record of one node.
// The small members come first, together, so that none pads a record the arena writes per element.
struct Component {
  u8 kind = SpecDiv;
  bool markdown = false;
  i32 index = 0;
  base::Str id;  // text of a text node, registered component's name, else the script's id or key
  base::Str text;
  Policy* policy = nullptr;  // the arena holds a reference for every node that has one
  u64 handle = 0;
  // A path's paint; null for every other node. Out of line, it keeps the node small: a render
  // writes and the materializer reads a node per element.
  BackgroundSpec* paint = nullptr;
  f64 stroke_width = 0;
  VirtualListSpec* virtual_list = nullptr;
  LazyListSpec* lazy_list = nullptr;
  ComponentPayload payload;
};

enum SpecOpKind : u8 {
  SpecOpNullaryStyle = 0,
  SpecOpStyle = 1,
  SpecOpCall = 2,
  SpecOpHandler = 3,
  SpecOpAction = 4,
  SpecOpStateStyle = 5,
  SpecOpGroupHover = 6,
  SpecOpSlot = 7,
  SpecOpRegisteredMethod = 8,
};

// Laid out small: a render records one per chained call and materializing reads them all.
struct SpecOp {
  u8 kind = SpecOpNullaryStyle;
  u32 node = 0;  // state style, group-hover and slot ops
  base::Str name;
  u64 callback = 0;
  Bridged* args = nullptr;
  // A registered method's recorded values, copied with the op; null for every other op.
  ComponentPayload* payload = nullptr;
  i32 arg_count = 0;
};

struct SpecNode {
  Component component;
  base::ArenaVec<SpecOp> ops;
  base::ArenaVec<u32> children;
  bool building = false;  // a deferred slot factory is building this node
};

// Indexed reads of a node's lists, which readers of a finished tree hold as const (the arena
// vector indexes only through a mutable reference; reading changes nothing).
inline const SpecOp& NodeOp(const SpecNode& node, int i) { return const_cast<base::ArenaVec<SpecOp>&>(node.ops)[i]; }
inline u32 NodeChild(const SpecNode& node, int i) { return const_cast<base::ArenaVec<u32>&>(node.children)[i]; }

enum SpecErrorKind : u8 {
  SpecErrorNone = 0,
  SpecErrorClaimed = 1,
  SpecErrorStale = 2,
  SpecErrorAttached = 3,
  SpecErrorSelf = 4,
  SpecErrorMounted = 5,
  SpecErrorTooDeep = 6,
  SpecErrorCycle = 7,
};

struct SpecError {
  u8 kind = SpecErrorNone;
  base::Str name;  // display name of the node concerned, kind 3
};

struct Slot {
  i32 node = 0;  // in the template's own arena
  u8 kind = 0;   // 0 text, 1 argument, 2 handler
  u16 op = 0;
  u8 arg = 0;
  u16 param = 0;
};

struct SlotValue {
  u8 kind = 0;
  base::Str text;
  Bridged value;
  u64 callback = 0;
};

struct SpecArena;
// A template body laid out as one block with the list of what a copy must fix up (graft_image.cpp).
struct GraftImage;
void GraftImageFree(GraftImage* image);
struct Template;
// Whether the template's grafts go in as one block copy (laying its body out when needed).
bool TemplateGraftsAsBlock(const Template& tmpl);

struct Template {
  SpecArena* arena = nullptr;  // owned
  i32 root = 0;
  base::Vec<Slot> slots;
  i32 arity = 0;
  const void* application = nullptr;
  // The body's block, laid out by the first graft and again after the body changes; owned.
  mutable GraftImage* image = nullptr;

  Template() = default;
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;
  ~Template();
};

constexpr int kSpecMaxDepth = 64;
constexpr u32 kSpecNoNode = 0xFFFFFFFFu;

// What materializing keeps of an arena between frames (material_cache.h); freed with the arena.
struct MaterialCache;
void MaterialCacheFree(MaterialCache* cache);
// Drops every entry but keeps the cache's memory, for an arena that is kept for another render.
void MaterialCacheRewind(MaterialCache* cache);

struct SpecArena {
  RenderSnapshot* snapshot = nullptr;
  base::Arena* arena = nullptr;
  bool owns_arena = false;
  base::Vec<SpecNode*> nodes;
  base::Vec<u8> attached;
  base::Vec<u8> claimed;
  base::Vec<i32> parent;
  base::Vec<u8> height;
  base::Vec<u64> mounted;
  base::Vec<Policy*> policies;
  u64 virtual_items = 0;
  u64 structure = 0;
  // Counts the changes to the tree: every building call below adds 1, so what was derived from
  // an earlier state (the materializer's cache) can tell it is out of date.
  u32 revision = 0;
  // Filled by the materializer on the main thread; read-only for every other reader.
  mutable MaterialCache* material = nullptr;
  // Op names copied into this arena, by the text each was copied from: a render records the same
  // few method names thousands of times, and an op whose name was copied already shares that copy
  // and the name's term of the structure number.
  struct NameCopy {
    const char* from = nullptr;
    base::Str copy;
    u64 term = 0;
    bool lasting = false;  // copied from a lasting name (PushOp)
  };
  static constexpr int kNameCopies = 64;  // a power of two
  NameCopy name_copies[kNameCopies];

  // Its own memory arena (64 MiB reserved, committed 64 KiB at a time).
  SpecArena();
  // The caller's arena, never freed here; null makes an own arena as above.
  explicit SpecArena(base::Arena* memory);
  ~SpecArena();
  SpecArena(const SpecArena&) = delete;
  SpecArena& operator=(const SpecArena&) = delete;

  void ReleasePolicies();
  void Reset();

  u32 Len() const { return (u32)nodes.len; }
  bool IsLive(u32 node) const { return node < (u32)nodes.len && nodes[(int)node]; }
  // The node, or null unless the index is below the node count.
  const SpecNode* Node(u32 index) const { return index < (u32)nodes.len ? nodes[(int)index] : nullptr; }

  // --- Building; a refused call fills error and changes nothing ---
  // The new node's index; kSpecNoNode only when memory runs out.
  u32 Push(const Component& component);
  bool PushChildView(const Component& component, u32* index, SpecError* error);
  bool PushDockArea(u64 entity, u32* index, SpecError* error);
  // lasting_name: the op's name text stays where it is, unchanged, for as long as the runtime
  // that records it lives (an element method's name kept by that runtime), so its address alone
  // tells it from the names copied before.
  bool PushOp(u32 node, const SpecOp& op, SpecError* error, bool lasting_name = false);
  bool Attach(u32 parent, u32 child, SpecError* error);
  bool FillSlot(u32 parent, base::Str slot, u32 child, SpecError* error);
  bool CanClaim(u32 node, SpecError* error) const;
  bool Claim(u32 node, SpecError* error);
  bool CheckLive(u32 node, SpecError* error) const;
  bool CheckHold(bool check_under, u32 holder, const u32* held, int count, SpecError* error) const;
  void Hold(u32 holder, const u32* held, int count);
  // Copies the template's nodes with their numbers moved past this arena's and returns the copy
  // of its root; kSpecNoNode when memory runs out. A body of plain nodes goes in as one block
  // copy with fix-ups; one that holds what only its own copy functions reproduce (registered
  // payloads, list descriptions) goes in node by node.
  u32 Graft(const Template& tmpl);
  // The node-by-node copy, which every body can take.
  u32 GraftByParts(const Template& tmpl);
  bool WriteSlot(u32 base_index, const Slot& slot, const SlotValue& value, SpecError* error);
  bool ClaimVirtualItems(u64 count, u64 limit);

  // --- Copies into this arena's memory ---
  Component CopyComponent(const Component& component);
  // With name_term, also the term its name adds to the structure number.
  SpecOp CopyOp(const SpecOp& op, u64* name_term = nullptr, bool lasting_name = false);
  // The name's copy in this arena, shared with earlier ops of the same name read from the same
  // text; with term, also the name's term of the structure number.
  base::Str CopyName(base::Str name, u64* term = nullptr, bool lasting = false);

  // --- Dump ---
  void WriteTree(base::StrBuilder* out, u32 node, int depth) const;
  base::Str DebugTree(base::Arena* memory, u32 node) const;

 private:
  // Walks up from start while the ancestors are shorter than level (one more per step): refuses a
  // walk that reaches 65 levels, and a topmost holder that is one of the held nodes (a cycle).
  bool NestingWalk(int level, u32 start, const u32* held, int count, SpecError* error) const;
  void RaiseHeights(i32 from, int level);
  bool AppendNode(SpecNode* node, u8 attached_flag, u8 claimed_flag, i32 holder, u8 node_height);
  // Room in the five per-node lists for `count` more nodes.
  bool ReserveNodes(int count);
  u32 GraftBlock(const GraftImage& image, i32 root);
};

// Copies into memory (the heap when null); see each function for what it shares.
Bridged DupBridged(base::Arena* memory, const Bridged& value);
ComponentArgument CopyArgument(base::Arena* memory, const ComponentArgument& argument, u32 offset);
ComponentPayload CopyPayload(base::Arena* memory, const ComponentPayload& payload, u32 offset);

// The display name of a component's kind.
const char* ComponentName(const Component& component);
// The kind a script names by text (exact, case-sensitive), among the kinds that the component
// native makes; a "div" for any other name (element_natives.cpp).
u8 ComponentKindOf(base::Str name);
// The script-facing text of a refusal, NUL-terminated in the arena (heap when null); null for
// kind 0 and unknown kinds.
base::Str SpecErrorMessage(base::Arena* memory, const SpecError& error);
u64 StructureMix(u64 a, u64 b);
// "vorn-shell-spec-N", what a node given no id of its own is known by to the kit's keyed state,
// NUL-terminated in memory (the thread's temp arena when null).
base::Str SpecNodeId(base::Arena* memory, u32 index);

// Dump pieces.
void AppendArgs(base::StrBuilder* out, const SpecOp& op);
void AppendStateOps(base::StrBuilder* out, const SpecNode* node);

}  // namespace vorn::shell

namespace vorn {

struct SnapshotRuntimeLease {
  void* owner = nullptr;
  void (*retain)(void* owner) = nullptr;
  void (*release)(void* owner) = nullptr;
  void (*retire)(void* owner, u64 generation) = nullptr;
  // Offered the spec arena of a snapshot that goes; true when the owner keeps it for its next
  // build (its pages stay committed instead of being mapped again).
  bool (*recycle)(void* owner, shell::SpecArena* spec) = nullptr;
};

// A finished render: owns its spec arena; counted by the runtime.
struct RenderSnapshot {
  i32 refs = 1;
  u64 generation = 0;
  u32 root = 0;
  shell::SpecArena* spec = nullptr;
  SnapshotRuntimeLease lease;

  RenderSnapshot(u64 generation, u32 root, shell::SpecArena* spec, SnapshotRuntimeLease lease);
  ~RenderSnapshot();
  RenderSnapshot(const RenderSnapshot&) = delete;
  RenderSnapshot& operator=(const RenderSnapshot&) = delete;

  RenderSnapshot* Retain();
  // Drops a reference; the last one retires the build's callbacks (when the runtime still exists),
  // drops the lease and frees the spec arena and the snapshot.
  void Release();

  u64 Structure() const;
  u32 Height() const;
  u32 Len() const;
  bool IsEmpty() const;
  // The dump of the root's subtree in memory; null without an arena.
  base::Str DebugTree(base::Arena* memory) const;
};

}  // namespace vorn
