#pragma once
// The accessibility tree of a window: every frame the element tree is projected into a flat list
// of nodes (one per element with a role) with stable platform ids, change detection and live
// announcements; the platform bridge reads the nodes and performs actions on them through the
// window interface below, between frames. Nodes whose sources are unchanged are kept from the
// last frame, so a large steady tree costs one walk over its elements.
//
//   frame ── AccessibilityProject ── collect (keep or make) ── stable ids ── live regions
//         └─ changed: documents' stamps ── PlatAccessibilityTreeChanged ── announcements
//   bridge ── WindowAccessibilityNode / Text* / Perform / SetNumericValue

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct Window;
struct El;
struct InputState;
struct SliderState;
struct AccessibilityNode;

// 0 means no role: the element is not projected. The names, in this order, are also the role
// names scripts look roles up by (kAccessibilityRoleNames[role - 1]).
enum AccessibilityRole : u8 {
  RoleNone = 0,
  RoleUnknown = 1,
  RoleTextRun = 2,
  RoleCell = 3,
  RoleLabel = 4,
  RoleImage = 5,
  RoleLink = 6,
  RoleRow = 7,
  RoleListItem = 8,
  RoleListMarker = 9,
  RoleTreeItem = 10,
  RoleListBoxOption = 11,
  RoleMenuItem = 12,
  RoleMenuListOption = 13,
  RoleParagraph = 14,
  RoleCheckBox = 15,
  RoleRadioButton = 16,
  RoleTextInput = 17,
  RoleButton = 18,
  RoleDefaultButton = 19,
  RolePane = 20,
  RoleRowHeader = 21,
  RoleColumnHeader = 22,
  RoleRowGroup = 23,
  RoleList = 24,
  RoleTable = 25,
  RoleLayoutTableCell = 26,
  RoleLayoutTableRow = 27,
  RoleLayoutTable = 28,
  RoleSwitch = 29,
  RoleMenu = 30,
  RoleMultilineTextInput = 31,
  RoleSearchInput = 32,
  RoleDateInput = 33,
  RoleDateTimeInput = 34,
  RoleWeekInput = 35,
  RoleMonthInput = 36,
  RoleTimeInput = 37,
  RoleEmailInput = 38,
  RoleNumberInput = 39,
  RolePasswordInput = 40,
  RolePhoneNumberInput = 41,
  RoleUrlInput = 42,
  RoleAbbr = 43,
  RoleAlert = 44,
  RoleAlertDialog = 45,
  RoleApplication = 46,
  RoleArticle = 47,
  RoleAudio = 48,
  RoleBanner = 49,
  RoleBlockquote = 50,
  RoleCanvas = 51,
  RoleCaption = 52,
  RoleCaret = 53,
  RoleCode = 54,
  RoleColorWell = 55,
  RoleComboBox = 56,
  RoleEditableComboBox = 57,
  RoleComplementary = 58,
  RoleComment = 59,
  RoleContentDeletion = 60,
  RoleContentInsertion = 61,
  RoleContentInfo = 62,
  RoleDefinition = 63,
  RoleDescriptionList = 64,
  RoleDetails = 65,
  RoleDialog = 66,
  RoleDisclosureTriangle = 67,
  RoleDocument = 68,
  RoleEmbeddedObject = 69,
  RoleEmphasis = 70,
  RoleFeed = 71,
  RoleFigureCaption = 72,
  RoleFigure = 73,
  RoleFooter = 74,
  RoleForm = 75,
  RoleGrid = 76,
  RoleGridCell = 77,
  RoleGroup = 78,
  RoleHeader = 79,
  RoleHeading = 80,
  RoleIframe = 81,
  RoleIframePresentational = 82,
  RoleImeCandidate = 83,
  RoleKeyboard = 84,
  RoleLegend = 85,
  RoleLineBreak = 86,
  RoleListBox = 87,
  RoleLog = 88,
  RoleMain = 89,
  RoleMark = 90,
  RoleMarquee = 91,
  RoleMath = 92,
  RoleMenuBar = 93,
  RoleMenuItemCheckBox = 94,
  RoleMenuItemRadio = 95,
  RoleMenuListPopup = 96,
  RoleMeter = 97,
  RoleNavigation = 98,
  RoleNote = 99,
  RolePluginObject = 100,
  RoleProgressIndicator = 101,
  RoleRadioGroup = 102,
  RoleRegion = 103,
  RoleRootWebArea = 104,
  RoleRuby = 105,
  RoleRubyAnnotation = 106,
  RoleScrollBar = 107,
  RoleScrollView = 108,
  RoleSearch = 109,
  RoleSection = 110,
  RoleSectionFooter = 111,
  RoleSectionHeader = 112,
  RoleSlider = 113,
  RoleSpinButton = 114,
  RoleSplitter = 115,
  RoleStatus = 116,
  RoleStrong = 117,
  RoleSuggestion = 118,
  RoleSvgRoot = 119,
  RoleTab = 120,
  RoleTabList = 121,
  RoleTabPanel = 122,
  RoleTerm = 123,
  RoleTime = 124,
  RoleTimer = 125,
  RoleTitleBar = 126,
  RoleToolbar = 127,
  RoleTooltip = 128,
  RoleTree = 129,
  RoleTreeGrid = 130,
  RoleVideo = 131,
  RoleWebView = 132,
  RoleWindow = 133,
  RolePdfActionableHighlight = 134,
  RolePdfRoot = 135,
  RoleGraphicsDocument = 136,
  RoleGraphicsObject = 137,
  RoleGraphicsSymbol = 138,
  RoleDocAbstract = 139,
  RoleDocAcknowledgements = 140,
  RoleDocAfterword = 141,
  RoleDocAppendix = 142,
  RoleDocBackLink = 143,
  RoleDocBiblioEntry = 144,
  RoleDocBibliography = 145,
  RoleDocBiblioRef = 146,
  RoleDocChapter = 147,
  RoleDocColophon = 148,
  RoleDocConclusion = 149,
  RoleDocCover = 150,
  RoleDocCredit = 151,
  RoleDocCredits = 152,
  RoleDocDedication = 153,
  RoleDocEndnote = 154,
  RoleDocEndnotes = 155,
  RoleDocEpigraph = 156,
  RoleDocEpilogue = 157,
  RoleDocErrata = 158,
  RoleDocExample = 159,
  RoleDocFootnote = 160,
  RoleDocForeword = 161,
  RoleDocGlossary = 162,
  RoleDocGlossRef = 163,
  RoleDocIndex = 164,
  RoleDocIntroduction = 165,
  RoleDocNoteRef = 166,
  RoleDocNotice = 167,
  RoleDocPageBreak = 168,
  RoleDocPageFooter = 169,
  RoleDocPageHeader = 170,
  RoleDocPageList = 171,
  RoleDocPart = 172,
  RoleDocPreface = 173,
  RoleDocPrologue = 174,
  RoleDocPullquote = 175,
  RoleDocQna = 176,
  RoleDocSubtitle = 177,
  RoleDocTip = 178,
  RoleDocToc = 179,
  RoleListGrid = 180,
  RoleTerminal = 181,
};
inline constexpr int kAccessibilityRoleCount = 181;
extern const char* const kAccessibilityRoleNames[kAccessibilityRoleCount];

bool AccessibilityRoleIsTextField(u8 role);
bool AccessibilityRoleTakesText(u8 role);
bool AccessibilityRoleIsSelectionContainer(u8 role);

enum AccessibilityToggled : u8 { ToggledNone = 0, ToggledOff = 1, ToggledOn = 2, ToggledMixed = 3 };
enum AccessibilityLive : u8 { LiveOff = 0, LivePolite = 1, LiveAssertive = 2 };

// Attribute bits of a node: bits 0 to 10 say which of the eleven numbers are present (numeric
// value, minimum, maximum, step, position in set, size of set, row count, column count, row
// index, column index, level); then the states.
enum AccessibilityAttr : u16 {
  AttrSelected = 1u << 11,
  AttrSelectedPresent = 1u << 12,
  AttrExpanded = 1u << 13,
  AttrExpandedPresent = 1u << 14,
  AttrActiveDescendant = 1u << 15,
};

enum AccessibilityActionBits : u8 {
  ActPress = 1,
  ActFocus = 2,
  ActIncrement = 4,
  ActDecrement = 8,
  ActSetValue = 16,
};

enum AccessibilityAction : u8 {
  AccessibilityPress = 0,
  AccessibilityFocus = 1,
  AccessibilityIncrement = 2,
  AccessibilityDecrement = 3,
  AccessibilitySetValue = 4,
};

// What a document element gives assistive technology (El::AccessibilityDocument copies it).
struct AccessibilityDocumentSource {
  base::Str (*text)(void* user, const AccessibilityNode* node);
  bool (*selection)(void* user, int* start, int* end);
  void* user;
  u64 textStamp, selectionStamp;  // changed by the document whenever its text or selection changes
  int (*partCount)(void* user);
  base::Str (*partName)(void* user, int index);
  base::Str (*partText)(void* user, int index);
  bool (*partBounds)(void* user, int index, Bounds* out);
  bool (*partRange)(void* user, int index, int* start, int* end);
};

// One projected node. Texts (and the document source) are copies kept by the window's tree; the
// element it was projected from, through which its handlers are reached, is beside it in the
// tree's sources (WindowAccessibilityElement). Both stay valid until the next frame begins, when
// the list is emptied.
struct AccessibilityNode {
  u32 id = 0;  // the platform id, stable across frames
  u32 pathId = 0;
  u64 identity = 0;
  int liveChanged = 0;
  int parent = -1;
  float x = 0, y = 0, w = 0, h = 0;
  u8 role = 0, toggled = 0, orientation = 0, live = 0;
  base::Str identifier{}, name{}, description{}, value{}, placeholder{};
  float numericValue = 0, minimum = 0, maximum = 0, step = 0;
  int positionInSet = 0, sizeOfSet = 0, rowCount = 0, columnCount = 0, rowIndex = 0, columnIndex = 0, level = 0;
  u16 attrs = 0;
  u8 elementFlags = 0;  // bit 0 disabled
  u8 actions = 0;       // AccessibilityActionBits
  int elementId = 0;
  int focusId = 0;
  SliderState* slider = nullptr;
  InputState* input = nullptr;
  int providerStart = -1, providerEnd = -1;
  const AccessibilityDocumentSource* document = nullptr;
  bool documentTextChanged = false, documentSelectionChanged = false;
  base::Str textWindow{};  // of a large multi-line input: the text around its caret
  int textWindowStart = 0;
  u64 inputState = 0;  // what the platform reads of the input: editability, and version and selection of text
};

// Live-region announcements delivered to a window listener.
struct AccessibilityAnnouncement {
  u32 id;
  base::Str text;
  u8 live;
};

struct AccessibilityIdRecord {
  u64 identity;
  u32 id;
  int index;
};

struct AccessibilityStampRecord {
  u32 id;
  u64 a, b;  // the text hash of a live region, or a document's two stamps
};

// What a node was made from, beside the node at its index: the hash of everything it was made
// from (an equal one next frame keeps the node; 0 for a text run) and its element (in the frame
// arena; null for a text run). A steady frame reads and writes only these, not the large nodes.
struct AccessibilityNodeSource {
  u64 hash;
  const El* el;
};

// What a window keeps of its accessibility tree between frames. From the frame start to the
// projection the last nodes stay in the buffer of `nodes` (hidden: its length is 0, `kept` says
// how many), so that a node made from the same sources as the one at its index is kept in place
// instead of being made, copied and compared again.
struct AccessibilityTree {
  base::Vec<AccessibilityNode> nodes;
  base::Vec<AccessibilityNodeSource> sources;                 // index by index with nodes, as long
  base::Vec<AccessibilityIdRecord> ids[2];                    // sorted by identity, then node index
  base::Vec<AccessibilityStampRecord> live[2], documents[2];  // sorted by id
  base::Vec<int> liveNodes, documentNodes;                    // indexes of the live regions and documents
  u8 idParity = 0, liveParity = 0, documentParity = 0;
  int kept = 0;
  u64 nextId = 1;
  u64 stamp = 0;  // moves whenever the projection changes for the platform
  u64 seed = 0;   // of the source hashes
  base::Arena* texts = nullptr;
  u64 textsLive = 0, textsAdded = 0;  // bytes copied by the last compaction, and since
  Listener announce;
  bool announceAll = false;
  ~AccessibilityTree();
};

// The window's tree, made on first use; null for a null window or when it cannot be made.
AccessibilityTree* WindowAccessibilityTree(Window* w);
const AccessibilityTree* WindowAccessibilityTreeIf(const Window* w);
// Frees a window's tree (closing windows).
void WindowAccessibilityFree(Window* w);
// The nodes of the last frame go with its arena: called when a frame begins.
void AccessibilityFrameBegin(Window* w);

void AccessibilityProject(Window* w, El* root);
// Collects the nodes of a tree into out, texts copied into arena (provisional ids from 1).
void AccessibilityCollect(El* root, base::Vec<AccessibilityNode>* out, base::Arena* arena);
// The projection's collection into the tree's nodes, keeping every node whose sources did not
// change. Answers whether a node the platform can see differs from the last frame's at its index
// (ids aside) and, in moved, whether the identities no longer match the last frame's index by index.
bool AccessibilityCollectTree(AccessibilityTree* t, El* root, bool* moved);
bool CompareAccessibilityIdentities(const AccessibilityIdRecord& a, const AccessibilityIdRecord& b);

// --- The window interface the platform bridge reads ---

bool WindowAccessibilityActive(Window* w);
bool PlatAccessibilityLabelsWanted(Window* w);
void WindowOnAccessibilityAnnouncement(Window* w, Listener l);
const AccessibilityNode* WindowAccessibilityNode(const Window* w, u32 id);
int WindowAccessibilityNodeIndex(const Window* w, u32 id);
// The element the node at index was projected from (in the last frame's arena); null for a text
// run or an index outside the list.
const El* WindowAccessibilityElement(const Window* w, int index);
// The node of the focused element (the innermost of the nodes sharing its focus id, unless a
// field stops the way in), or the last active descendant inside it; with nothing focused, the
// last active descendant that no focusable node holds. -1 when there is none.
int WindowAccessibilityFocusIndex(const Window* w);

struct Selection;
bool WindowAccessibilityHasText(const AccessibilityNode& node);
base::Str WindowAccessibilityTextValue(const AccessibilityNode& node);
bool WindowAccessibilityTextSelection(const AccessibilityNode& node, Selection* out);
int WindowAccessibilityTextCaret(const AccessibilityNode& node);
bool WindowAccessibilitySetTextSelection(Window* w, const AccessibilityNode& node, Selection range, bool backwards);
Selection AccessibilityTextLineAt(base::Str text, int offset);
bool AccessibilityTextLineRange(base::Str text, int line, Selection* out);
bool WindowAccessibilityTextRangeBounds(Window* w, const AccessibilityNode& node, Selection range, Bounds* out);

int WindowAccessibilityPartCount(const AccessibilityNode& node);
base::Str WindowAccessibilityPartName(const AccessibilityNode& node, int index);
base::Str WindowAccessibilityPartText(const AccessibilityNode& node, int index);
bool WindowAccessibilityPartBounds(const AccessibilityNode& node, int index, Bounds* out);
bool WindowAccessibilityPartRange(const AccessibilityNode& node, int index, Selection* out);

bool WindowAccessibilityPerform(Window* w, u32 id, AccessibilityAction action, base::Str text);
bool WindowAccessibilitySetNumericValue(Window* w, u32 id, float value, float* applied);

// --- Slider steps shared by accessibility and the keyboard ---

float SliderAccessibilityStep(const SliderState* s);
bool SliderStepThumb(SliderState* s, bool startThumb, float delta);
bool SliderSetThumbValue(SliderState* s, bool startThumb, float value);
void SliderEmitStep(Window* w, const SliderState* s);

// --- The platform bridge (plat backends; each may do nothing) ---

// Called after a projection that changed.
void PlatAccessibilityTreeChanged(Window* w);

}  // namespace vorn
