#pragma once
// The state of every editable text field: single-line inputs, text areas and code editors. It
// holds the flat UTF-8 text with its version, the selections and extra cursors, the undo
// history, the input mask, the edit log that feeds a syntax highlighter, the pending change
// events and the display fields the view keeps. Owners embed it by value; every operation is a
// free function taking the state first, then App* and Window* where it may notify or redraw.
//
// Invariants: `text` is always followed by a NUL; `version` rises by one on every change of its
// bytes; a single-line state holds no line feed, carriage return or tab; extra cursors exist
// only in multi-line states.
//
//   InputReplaceTextInRange (input_edit.cpp) ── TextSplice ── history ── highlighter ── events

#include "vorn/base/geometry.h"
#include "vorn/base/platform.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/runtime/app.h"
#include "vorn/text/diagnostic.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_folds.h"
#include "vorn/text/input_highlight.h"
#include "vorn/text/input_live_watch.h"
#include "vorn/text/input_mask.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_undo.h"
#include "vorn/text/input_view.h"
#include "vorn/text/layout_mode.h"
#include "vorn/text/line_ruler.h"
#include "vorn/text/lsp.h"
#include "vorn/text/native_menu.h"
#include "vorn/text/rope.h"
#include "vorn/text/search_matcher.h"

namespace vorn {

struct App;
struct Window;
struct PaintCtx;
struct InlineTokenStore;
struct InputLastPaint;
struct ScrollOverscroll;
struct EditorScrollbarContext;
struct DecorationCollectionsState;
struct RangeDecorationsState;
struct GutterDecorationsState;
struct InputSyntaxCache;
struct TextSnapshot;
struct OverviewRulerDecorationsState;

enum InputModeValue : u8 { InputSingleLine = 0, InputMultiLine = 1, InputCodeEditor = 2 };

struct InputDragRecord {
  u8 valid = 0;
  f32 elementX = 0, elementY = 0;
  f32 scrollX = 0, scrollY = 0;
  f32 extra = 0;
};

struct LineStartsCache {
  base::Vec<i32> starts;
  u64 builtAt = 0;
  u8 valid = 0;
  // The first of the longest lines (bytes before its break) while longestAt equals builtAt:
  // splices keep it unless the longest line itself gets shorter.
  i32 longestLine = 0;
  i32 longestLength = 0;
  u64 longestAt = ~u64(0);
};

// The byte range changed since the view last caught up; the view clears it.
struct InputDirtyRange {
  u8 valid = 0;
  u8 whole = 0;
  i32 start = 0;
  i32 oldEnd = 0;
  i32 newEnd = 0;
};

// Accepts or refuses a whole single-line text.
struct InputValidator {
  bool (*fn)(void* context, const char* text, i32 len) = nullptr;
  void* context = nullptr;
};

// What the dispatcher offers the owner's on-action hook before it runs an action; the hook sets
// *handled to consume it.
struct InputActionEvent {
  u8 action = 0;  // InputAction
  u8 shift = 0;
  u8 secondary = 0;
  bool* handled = nullptr;
};

struct ClipboardItem;
// The owner's paste hook: offered the clipboard item before the field inserts it; true takes it.
struct InputPasteHandler {
  void* context = nullptr;
  bool (*fn)(void* context, InputState* state, App* app, Window* window, const ClipboardItem* item) = nullptr;
};

// The anchor of a columnar drag: a text offset and how many space widths the pointer lay past
// the end of its row (0 inside the text). Offset -1: no columnar drag.
struct ColumnarPoint {
  int offset = -1;
  int columnsPastEnd = 0;
};

struct OptionalByte {
  u8 set = 0;
  u8 value = 0;
};

enum InputEventKind : u8 { InputEventChange = 0, InputEventSubmit = 1, InputEventFocus = 2, InputEventBlur = 3 };

struct InputEvent {
  u8 kind = InputEventChange;
  u8 flagA = 0;
  u8 flagB = 0;
};

// The caret as the last paint left it, kept so that a resize can keep it in view: its document
// position and size, the scroll offsets and viewport it was painted in, and whether a resize is
// already keeping it in view.
struct InputCaretGeometry {
  f64 caret_x = 0;
  f64 caret_y = 0;
  f32 caret_width = 0;
  f32 caret_height = 0;
  f64 scroll_x = 0;
  f64 scroll_y = 0;
  f32 viewport_width = 0, viewport_height = 0;
  f32 line_height = 0;
  u8 valid = 0;
  u8 following = 0;
};

struct InputState {
  InputState() = default;
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;
  ~InputState();

  // The input is focused in the window, or the window's focused element is the one whose
  // selection the input shows (selectionFocusId).
  bool HasSelectionFocus(const Window* window) const;

  // --- Mode and presentation ---
  u8 mode = InputSingleLine;
  LayoutMode layoutMode;
  i32 focusId = 0;
  i32 selectionFocusId = 0;
  i32 frameFocusId = 0;  // the focus entry of a styled frame drawn around the editor, 0 until one is

  // --- Text ---
  base::Vec<char> text;
  // A large text lives in a mapping of its own (the vector then does not own it: its capacity is
  // negative and counts from text.els): the mapping's start and length. The bytes between its
  // start and text.els are kept free, so that an edit nearer the start than the end moves only
  // the text before it, and either end grows by moving pages, not bytes.
  char* textMap = nullptr;
  size_t textMapLen = 0;
  u64 version = 0;
  LineStartsCache lineStarts;
  // Bytes of the text that are neither printable ASCII nor a line feed, while oddBytesVersion is
  // the text's version: splices keep the count at the cost of the bytes they change, any other
  // change leaves it to be counted again when next asked (InputTextIsPlainAscii).
  i64 oddBytes = 0;
  u64 oddBytesVersion = ~u64(0);
  // The caret column last counted (InputCursorPosition): at byte columnAt, columnCount characters
  // after the start of its line at columnLineStart. A splice before columnAt drops it (-1), so
  // the next count on a line of megabytes starts from there rather than from the line's start.
  i32 columnAt = -1;
  i32 columnLineStart = 0;
  i32 columnCount = 0;
  InputHighlighter highlighter;
  // The provider's syntax-context function for the highlighter's language (language_config.h),
  // made on the first query; freed with the state.
  InputSyntaxCache* syntaxCache = nullptr;
  base::Vec<InputEditLogEntry> editLog;
  base::Vec<char> editLogBytes;
  u8 editLogOverflow = 0;
  i32 editDepth = 0;
  u8 highlightPending = 0;
  base::Vec<InputBatchEdit> editBatch;
  base::Vec<char> editBatchText;
  u8 batching = 0;
  // The batch's newest edit refers to the live text (no copy) while the version is this one.
  u8 batchLastLive = 0;
  u64 batchLiveVersion = 0;
  // The batch's copies would have passed their budget: it is one edit covering all its ranges.
  u8 batchCollapsed = 0;
  u8 compositionPending = 0;
  base::Str compositionSnapshot;  // heap

  // --- Selections ---
  Selection selection;
  u8 selectionReversed = 0;
  u8 wordAnchorActive = 0;
  Selection wordAnchor;
  base::Vec<CursorSelection> extraCursors;
  i32 gestureAnchor = -1;
  UndoManager undo;
  MaskPattern mask;
  u8 maskSet = 0;         // InputSetMaskPattern ran
  base::Str placeholder;  // heap, NUL-terminated

  // --- Focus and permissions ---
  bool focused = false;
  Window* window = nullptr;  // where it is focused
  bool disabled = false;
  bool readOnly = false;
  u8 hasMin = 0, hasMax = 0;
  f64 minValue = 0, maxValue = 0;
  u8 masked = 0;
  u8 loading = 0;           // the owner is loading the content (shown by wrappers)
  u8 accessibilitySet = 0;  // InputSetAccessibility ran
  InputAccessibility accessibility;
  InlineTokenStore* tokens = nullptr;
  u8 tokenChips = 0;           // the last render drew chips
  u64 tokenWidthKey = 0;       // what the chip widths were measured for
  base::Vec<f32> tokenWidths;  // one per token
  base::Vec<i32> rewrapLines;  // buffer lines whose soft wrap must be recomputed
  u8 clearOnEscape = 0;
  u8 submitOnEnter = 0;
  OptionalByte inputAction;
  OptionalByte autocorrect;
  OptionalByte autocapitalize;
  u8 autoClose = 1;
  u8 smartIndent = 1;
  base::Vec<AutoClosedPairRange> autoClosedPairs;
  FoldMap foldMap;
  // Fold icons and placeholders where the code editor element placed them in its last build.
  base::Vec<FoldHitRect> foldIcons;
  base::Vec<FoldHitRect> foldPlaceholders;
  FoldPlaceholderRenderer foldPlaceholderRenderer;
  bool foldBackgroundSet = false;
  Rgba foldBackground = Rgba{0, 0, 0, 255};
  // The first folded-line background of the last frame: cleared by every code editor build,
  // set by its painter.
  bool lastFoldBackgroundSet = false;
  Bounds lastFoldBackground;

  // --- Listeners ---
  Listener onEvent;
  Listener onEventFirst;
  Listener onAction;
  Listener onEdits;
  InputPasteHandler pasteHandler;
  InputValidator validator;
  InputDirtyRange dirty;
  u8 applyingFeatureEdit = 0;
  u8 colorsStale = 0;
  u8 semanticStale = 0;
  u8 eventsEnabled = 1;
  InputLiveWatch* liveWatches = nullptr;  // marked gone by the destructor
  // Snapshots of the text that readers on other threads hold (text_snapshot.h): every change of
  // the text takes their locks and keeps what they still need of it.
  TextSnapshot* textSnapshots = nullptr;
  Selection marked;
  u8 hasMarked = 0;
  i32 preferredColumn = -1;
  f32 preferredX = -1.0f;
  u8 affinity = 0;

  // --- View fields: read by the element builders, the layout pass and the paint pass ---
  i32 scrollMarginLines = -1;  // negative: none
  InputWrapMap wrapMap;        // soft-wrap rows of a multi-line input (the editor view keeps it)
  u16 measureFontBits = 0;     // the text element's weight bits with mono (bit 4) and family (bits 9-15)
  u16 textStyle = 0;
  // Spacer rows asked for by a provider (the editor view's), and what the text area painted in
  // the frame arena of window frame lastPaintFrame.
  InputSpacers* spacers = nullptr;
  const InputLastPaint* lastPaint = nullptr;
  u64 lastPaintFrame = 0;
  // The editor view's decoration records: created on first use with the state's own reference and
  // released by InputDecorationsFree (text decorations; range decorations with the line providers
  // and the owner; gutter marks; overview-ruler marks).
  DecorationCollectionsState* textDecorations = nullptr;
  RangeDecorationsState* rangeDecorations = nullptr;
  GutterDecorationsState* gutterDecorations = nullptr;
  OverviewRulerDecorationsState* overviewRuler = nullptr;
  f32 gutterMarkWidth = 3;  // points; the gutter reserves it plus 4 once marks exist
  u8 managesScroll = 0;
  // The horizontal scroll. In double precision: a line of a file can be tens of millions of
  // points wide, where single precision no longer tells one character from the next.
  f64 offsetX = 0;
  // The document x the text area places its built rows relative to (0, or a multiple of 65536
  // near offsetX), so that what is painted sits at small, exact positions however far the view
  // is scrolled along a long line.
  f64 scrollOriginX = 0;
  i32 align = 0;  // of a single line's text: 0 start, 1 centre, 2 end (set by its element)
  // A scroll asked for from outside, applied at the next layout and consumed when painted.
  f64 scrollRequestX = 0;
  f64 scrollRequestY = 0;
  u8 scrollRequested = 0;
  Rgba textColor = Rgba{23, 23, 23, 255};  // resolved by the last render; decorations' default
  f32 managedOffset = 0;
  f64 scrollPos = 0;
  f64 scrollOrigin = 0;
  f32 viewportW = 0, viewportH = 0;
  f64 contentW = 0;
  u8 trailingCaretRoom = 0;
  u8 softWrap = 0;
  f32 caretX = 0;
  Bounds screenBounds;
  // Where the paint pass that served it last listed it (its list of painted inputs and the
  // position there), so the pass tells an input it already served without searching its list.
  const void* paintedList = nullptr;
  i32 paintedAt = -1;
  Bounds textBounds;  // the laid-out text's box (its origin scrolled), as the last layout placed it
  f32 fontSize = 0;
  // How the text element showing the input laid its text out (recorded by layout write-back):
  // wrap width and flag, weight, line-height factor, and the text version plus one (0: never).
  f32 textWrapWidth = 0, textLineHeightFactor = 0;
  u8 textWraps = 0;
  u64 textLaidOutVersion = 0;
  f32 gutterWidth = 0;
  f32 gutterPadding = 0;  // the gap between the gutter and the text
  u8 gutterOnRight = 0;
  // The gutter's column ids from the text outward: 0 fold chevrons, 1 line numbers, 2 decoration
  // icons, 3 the mark strip.
  u8 gutterOrder[4] = {0, 1, 2, 3};
  // Where the first built line's gutter was painted (read by the fold column's hover test).
  Bounds gutterBounds;
  // Where the text area's column was laid out, and the distance from a line's left edge to its
  // text (-1 until painted).
  Bounds columnBounds;
  f32 textOriginX = -1;
  // The column pass of a soft-wrapped text area: the frame it last ran in, how often it ran
  // there, and the frame whose pass last asked for a redraw with the height it changed from (two
  // passes at most per frame, and no redraw for a height that flips straight back, so a
  // scrollbar that comes and goes cannot keep rebuilding the rows).
  u64 columnPassFrame = 0;
  u8 columnPassRuns = 0;
  u64 columnRedrawFrame = ~u64(0);
  f32 columnRedrawFrom = 0;
  // The widest line of a text area without soft wrap, kept while its key holds.
  struct WidestLine {
    u8 valid = 0;
    u64 textVersion = 0;
    i32 line = 0, length = 0;
    f32 fontSize = 0;
    u16 fontBits = 0;
    i32 tabSize = 0;
    f64 width = 0;
  } widestLine;
  // Marks along the long lines a text area without soft wrap shows and measures, kept through
  // edits; the least recently used gives way.
  LineRuler lineRulers[kLineRulers];
  u64 lineRulerClock = 0;
  u8 placement = 0;  // modes 1 and 3: vertical bar on the left; 2 and 3: horizontal bar on top
  // Editor paddings (left, right, top, bottom; 0 until set) and the application's scrollbar
  // renderer with its user data and drop function (vorn/editor_view/editor_scrollbar.h).
  f32 editorPaddings[4] = {};
  u8 editorPaddingsSet = 0;
  struct ScrollbarRenderer {
    El* (*render)(void* user_data, EditorScrollbarContext* context, Ctx* ctx) = nullptr;
    void* user_data = nullptr;
    void (*drop)(void* user_data) = nullptr;
  } scrollbarRenderer;
  f32 scrollbarReserve = 0;
  f64 contentH = 0;
  f64 scrollOffsetY = 0;
  f32 lineHeight = 0;  // 0 or less means 20
  f32 topPadding = 0;
  u8 topPaddingGiven = 0;
  u64 caretFrame = 0;
  f32 caretBottom = 0;  // window y of the painted caret's bottom, in frame caretFrame
  f32 caretPointX = 0;  // window x of the painted caret, in frame caretFrame
  InputCaretGeometry caretGeometry;
  // The window's fully visible bounds when a reveal of the caret area was last asked for.
  u8 revealTracking = 0;
  Bounds revealBounds;
  u8 revealPending = 0;
  // The rubber band of wheel scrolling: on where the desktop rubber-bands (never on Linux), and
  // its record, made by the first packet that needs it (vorn/editor_view/editor_wheel.h).
  bool bounceEnabled = base::PlatScrollBounce();
  ScrollOverscroll* overscroll = nullptr;
  InputDragRecord drag;
  // Read and written by pointer dispatch.
  bool dragSelecting = false;
  ColumnarPoint columnarAnchor;
  f32 autoscrollSpeed = 0;
  bool autoscrollRunning = false;
  base::PointF dragPoint;
  bool dragPointTracked = false;
  // The touch selection: handles shown for touchRange (min, max of the primary selection), the
  // edit menu beside it, and a handle drag (its edge and the handle centre minus the pointer).
  bool touchHandlesShown = false;
  Selection touchRange;
  bool touchMenuOpen = false;
  bool touchDragging = false;
  u8 touchEdge = 0;  // SelectionEdge
  base::PointF touchDragOffset;
  f32 visibleTop = 0, visibleHeight = 0;
  // The definition link under the pointer, set by the editor while painting: its bounds and
  // byte range. A platform-modifier click inside the range follows it.
  bool hoverLink = false;
  Bounds linkBounds;
  int linkStart = -1, linkEnd = -1;
  Listener onFollowDefinition;  // receives the byte offset (an int) that was clicked
  EntityId caretBlink;          // the caret's blink entity, made on first focus

  // --- Search (search_matcher.h) ---
  bool searchEnabled = false;
  bool replaceEnabled = true;  // also needs the state neither disabled nor read-only
  SearchSession search;
  bool searchLive = false;  // matches kept current after every edit
  u64 searchActivationRevision = 0;

  // --- Language features (lsp.h) ---
  CompletionProvider completionProvider;
  CompletionMenuOptions completionMenuOptions;
  CompletionHighlighter completionHighlighter{nullptr, HighlightPrefix};
  CompletionSession completionSession;
  InlineCompletion inlineCompletion;
  base::Vec<CodeActionEntry> codeActionProviders;  // installation order
  CodeActionEntry primaryCodeAction;               // the first provider, also kept alone
  CodeActionSession codeActionSession;
  HoverProvider hoverProvider;
  DefinitionProvider definitionProvider;
  DocumentColorProvider colorProvider;
  ShowDocumentHandler showDocument;
  HoverPopover hoverPopover;
  int diagnosticPopover = -1;
  // Where the pointer rested when the hover and the hovered diagnostic were reported (window
  // points), the bounds of the hovered range (empty when unknown), whether a press outside the
  // popover ended the hover until a new one is reported, and where the popover was last laid out
  // (so that the pointer over it keeps it).
  base::PointF hoverPoint;
  base::PointF diagnosticHoverPoint;
  Bounds hoverAnchor;
  bool hoverDismissed = false;
  Bounds hoverPopoverBounds;
  // The diagnostics shown: the caller's array, borrowed (the caller keeps it alive while set).
  const Diagnostic* diagnostics = nullptr;
  int diagnosticCount = 0;
  bool diagnosticHovered = false;  // diagnosticPopover was set by the pointer resting on it
  // The hover request (vorn/editor_view/editor_overlays.h): the word whose answer is kept, the
  // word waiting for its delay, when it falls due, whether it was asked, and the arena the
  // provider's answer lives in. The anchor range's painted bounds are hoverAnchor.
  Selection hoverWord;
  Selection hoverPending;
  f64 hoverDue = 0;
  bool hoverRequested = false;
  base::Arena* hoverArena = nullptr;
  Selection hoverAnchorRange{-1, -1};
  HoverDefinition hoverDefinition;
  base::Vec<DocumentColor> documentColors;  // by start, then end
  DocumentRangeSemanticTokensProvider semanticProvider;
  base::Vec<SemanticSpan> semanticSpans;  // by line, then column
  OverlayActionHandler overlayActionHandler;

  // --- Context menu (native_menu.h) ---
  ContextMenuBuilderFn contextMenuBuilder = nullptr;
  void* contextMenuContext = nullptr;
  ContextMenuDropFn contextMenuDrop = nullptr;
  base::Vec<ContextMenuJob*> contextMenuJobs;  // posted, not yet run
  int contextMenuOffset = -1;
  InputHit contextMenuHit;
  u8 contextMenuHasHit = 0;

  void SetSelectionFocus(int handle) { selectionFocusId = handle; }
};

// --- Values ---
base::Str InputValue(const InputState* state);
const char* InputCStr(const InputState* state);
int InputLineStartOffset(InputState* state, int line);
bool InputIsSingleLine(const InputState* state);
bool InputIsMultiLine(const InputState* state);
u8 InputModeOf(const InputState* state);
// Bytes 0..3: autocorrect, autocapitalize, autocorrect again, the input action (else 1 for a
// multi-line state without submit-on-enter, 2 otherwise).
u32 InputTextInputConfiguration(const InputState* state);

// --- Setters ---
void InputSetAutoClose(InputState* state, bool on, App* app, Window* window);
void InputSetSmartIndent(InputState* state, bool on, App* app, Window* window);
void InputSetLineNumber(InputState* state, bool on, App* app, Window* window);
void InputSetActiveLineOnlyWhenFocused(InputState* state, bool on, App* app, Window* window);
void InputSetPlaceholder(InputState* state, base::Str text);
// Takes the pattern over (its text is the state's from now on).
void InputSetMaskPattern(InputState* state, MaskPattern pattern);
void InputSetInputAction(InputState* state, u8 action);
void InputSetAutocorrect(InputState* state, bool on);
void InputSetAutocapitalize(InputState* state, u8 mode);
bool InputClean(InputState* state, App* app, Window* window);

// --- Edits (input_edit.cpp) ---
bool InputReplaceTextInRange(InputState* state, App* app, Window* window, const Selection* range, base::Str text);
bool InputReplaceTextInRanges(InputState* state, App* app, Window* window, const Selection* ranges,
                              const base::Str* texts, int count);
bool InputInsert(InputState* state, App* app, Window* window, base::Str text);
bool InputReplace(InputState* state, App* app, Window* window, base::Str text);
void InputSetValue(InputState* state, base::Str text);
// InputSetValue that takes the heap block of `text` (malloc family, NUL after its len bytes) as the
// state's own buffer instead of copying it: a file's text is held once. A block with room for a
// megabyte or more is the exception: its bytes (a large file's first part) move once into the
// text's own mapping and the block is freed. A single-line state, or one with a mask or
// validator, gets a cleaned copy and the block is freed.
void InputAdoptValue(InputState* state, base::Str text);
void InputDefaultValue(InputState* state, base::Str text);
// Bytes of the text's own content that arrive after it was set (the rest of a file read in the
// background) put at the end: no undo step, no change event, selection, cursors and scroll left
// where they are, the views brought along as for an edit at the end; read-only does not stop it.
// False (nothing changed) when the text cannot grow or the bytes need cleaning for this input.
bool InputAppendLoaded(InputState* state, base::Str bytes);
base::Str NormalizeInput(base::Arena* arena, const InputState* state, base::Str text);
bool IsValidInput(const InputState* state, base::Str text);
// The byte splice under every edit; false (nothing changed) when the text cannot grow.
bool TextSplice(InputState* state, int start, int end, base::Str text);
// Replaces the whole text without history (rollback, mask, default value).
bool TextReplaceWhole(InputState* state, base::Str text);
// Gives back a large text's own mapping (the text is then empty, without a buffer).
void TextMapRelease(InputState* state);
// A text area's row count after its text changed: visual rows within its minimum and maximum.
void InputUpdateTextAreaRows(InputState* state);
// The raw value of a masked state (MaskUnapply of its text).
base::Str InputUnmaskValue(base::Arena* arena, const InputState* state);

// --- Events ---
// Calls on_event_first and then on_event while events are enabled. False when a listener released
// the state (on_event is not called then) or there is none, true otherwise.
bool base_input_Emit(InputState* state, App* app, Window* window, InputEvent event);

// Called with every state as its destructor begins, so that a holder of a plain pointer to a
// state another owner frees (a find bar over an editor's state) lets go of it in time. Main
// thread only; at most 8 hooks, a hook added twice is kept once; false when the table is full.
using InputDropHook = void (*)(InputState* state);
bool InputAddDropHook(InputDropHook hook);

// Gives the input keyboard focus (blurring the window's previous input) and starts its caret blink.
void InputFocus(InputState* input, App* app, Window* window);
// Takes keyboard focus away from the input, ends its composition, stops its caret blink and
// clamps a numeric value to its bounds.
void InputBlur(InputState* input, App* app, Window* window);

// --- What pointer dispatch asks of an input (least bodies until the editor view lands) ---

// The byte offset under a window point in the input's last layout.
int InputIndexForPosition(const InputState* input, PaintCtx* pc, f32 x, f32 y, u8* affinity, int* column);
void InputMoveToWithAffinity(InputState* input, App* app, Window* window, int offset, u8 affinity);
void InputSelectToWithAffinity(InputState* input, App* app, Window* window, int offset, u8 affinity);
void InputSelectWord(InputState* input, App* app, Window* window, int offset);
void InputSelectLine(InputState* input, App* app, Window* window, int offset);
void InputAddCursorAt(InputState* input, App* app, Window* window, int offset);
// Whether a byte offset lies inside the input's definition link.
bool InputDefinitionLinkContains(const InputState* input, int offset);
// Follows the definition link at the offset: its listener gets the offset.
void InputFollowDefinition(InputState* input, App* app, Window* window, int offset);
struct TouchSelectionSnapshot;
struct TouchDragEvent;

// The input's touch selection handles; false when none are shown.
bool InputTouchSelection(const InputState* input, Window* window, TouchSelectionSnapshot* out);
void InputBeginEdgeDrag(InputState* input, App* app, Window* window, u8 edge, base::PointF point);
void InputUpdateEdgeDrag(InputState* input, App* app, Window* window, base::PointF point);
void InputEndEdgeDrag(InputState* input, App* app, Window* window);
// Moves the dragged handle to the text position under the point; the selection never collapses
// (the dragged edge follows when it turns round). Nothing without a window or a handle drag.
void InputExtendEdgeDragTo(InputState* input, App* app, Window* window, base::PointF point);
// The edit menu of a touch selection. A null input does nothing and answers false.
// Shows the handles and the menu for the current selection.
bool InputKeepTouchSelection(InputState* input, App* app, Window* window);
bool InputCloseEditMenu(InputState* input, App* app, Window* window);
bool InputIsEditMenuOpen(const InputState* input);
// The range the handles belong to; false while none are shown.
bool InputTouchSelectionRange(const InputState* input, Selection* out);
// A tap strictly inside the handled selection reopens the menu (true); one elsewhere, on an end
// or over a caret leaves it to the press (false).
bool InputReopenEditMenuAt(InputState* input, App* app, Window* window, base::PointF point);
// Selects everything; a shown touch selection stays shown over it with the menu open.
bool InputSelectAllFromEditMenu(InputState* input, App* app, Window* window);
// True when the input took the long press.
bool InputOnLongPress(InputState* input, App* app, Window* window, const TouchDragEvent& press);
// Replaces the primary selection and the extra cursors by the columnar (box) selection between
// two points: the same columns on every line or wrapped row between them. Multi-line only.
void InputBuildColumnarSelection(InputState* input, App* app, Window* window, ColumnarPoint anchor,
                                 ColumnarPoint pointer);
// Points per frame a drag at window y scrolls a multi-line input: 0 away from its edges, else 12
// at the 16-point band plus up to 52 more over the next 96 points (negative upwards).
f32 InputAutoscrollSpeed(const InputState* input, f32 y);
// Scrolls the input; true when it consumed the delta.
bool InputOnScrollWheel(InputState* input, App* app, Window* window, u8 phase, bool precise, f32 dx, f32 dy);

// Executes one action on the state; shift and secondary are the flags of Enter's binding (for
// other actions shift is whether Shift is held). True when handled; an unhandled action goes on
// to the window's other handlers.
bool InputPerform(InputState* input, App* app, Window* window, InputAction action, bool shift, bool secondary);
// Types one code point at the selection (every cursor's); surrogates and code points past
// U+10FFFF are dropped.
void InputTypeChar(InputState* input, App* app, Window* window, u32 codepoint);
// Puts the selected text on the clipboard (the non-empty cursors' texts joined by line feeds).
void DoCopy(InputState* input, Window* window);

}  // namespace vorn
