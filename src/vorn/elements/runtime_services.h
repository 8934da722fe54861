#pragma once
// What the runtime may use of the elements. The window holds its paint context (the per-frame
// records a painted frame leaves for input dispatch, and the frame state the frame driver keeps);
// the frame driver, focus collection and the laid-out-height hook walk the element tree; the
// frame driver collects the tree's ids; key dispatch runs on action ids and key contexts.
// The element and the paint context embed the element style and colour records (style.h,
// color.h, el_records.h, chart_series.h), which come with them.

#include "vorn/base/arena.h"
#include "vorn/base/func.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/chart_series.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/sel_source.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"

namespace vorn {

// --- The element record (its makers and the rest of its calls are element.h) ---

struct El;
struct PaintCtx;
struct PaintIdLink;
struct InputState;
struct SliderState;
struct TextLayout;
struct SelSource;
struct SelSourceMap;
struct Selection;
struct PlacedCallback;
struct LinkTips;
struct WidthFromText;
struct CursorImage;

using ElHookFn = void (*)(PaintCtx* ctx, El* el, void* hookCtx);
using ElPrepareHookFn = void (*)(PaintCtx* ctx, El* el, Rgba inherited, void* hookCtx);

// The layout tree's node handle: slot index + 1 in the low half, generation in the high half.
using LayoutNodeId = u64;

// Key and action listeners, newest first.
struct KeyListener {
  u32 action;
  Listener listener;
  KeyListener* next;
};

// Size of the accessibility document source record copied by AccessibilityDocument.
constexpr int kAccessibilityDocSourceSize = 80;

// What an element gives assistive technology as its text instead of its value text
// (El::AccessibilityText): the text, its runs (slices of it, each exposed as a text-run child)
// and whether it shows a caret (then the whole text counts as its selection). The text and the
// runs are borrowed for the frame, like the element's other texts.
struct AccessibilityTextRun {
  const char* s;
  int len;
};
struct AccessibilityTextProvider {
  base::Str text;
  const AccessibilityTextRun* runs;
  int runCount;
  bool caret;
};

// The link record of an element, for the window's link tooltip: the target, the function that
// builds the tooltip's content (given a context of the owner, the target and the data), the
// entity that built the link and the root element of its view.
struct LinkTips {
  base::Str target;
  El* (*tooltip)(Ctx* ctx, base::Str target, void* data) = nullptr;
  void* data = nullptr;
  EntityId owner;
  El* root = nullptr;
};

// Rarely used element data, created zero-filled on first need.
struct ElExt {
  ElPrepareHookFn prepareHook;
  ElHookFn layoutHook;
  ElHookFn thirdHook;
  void* hookCtx;
  LinkTips* linkTips;
  base::Str tip2;
  WidthFromText* widthFromText;
  Listener listeners[4];  // [1] pinch, [2] gesture, [3] touch
  CursorImage* customCursor;
  TextHighlight* highlights;
  i32 highlightCount;
  TextFontRange* fontRanges;
  i32 fontRangeCount;
  const TextSpan* strikes;  // struck byte ranges in their colours (borrowed)
  i32 strikeCount;
  void* accessibilityDocument;
  AccessibilityTextProvider* accessibilityText;
  u8 auxClickGiven;
  u8 auxClick;
  u8 inlineCode;  // set by the rich text view on text shown as a code chip
  // Whole-block source of the subtree for copying and for keeping a selection across reflow:
  // texts opened before it, its own source and the atom (rendered block) it counts as.
  const SelSourceTexts* selSourceChain;
  base::Str mainSource;
  i32 selAtom;
  u8 selBlockGiven;
};

// The element's cold records: each is made by the first setter that needs it (in the element's
// arena, or on the heap for a heap element) and read through a getter that answers the defaults
// while it is absent, so a row of plain boxes and texts carries none of them.

// Pointer (the click listener among them), drag and assistive-action listeners and the element's
// key listeners.
struct ElEvents {
  Listener onClick;
  Listener onAccessibilityDefault, onAccessibilityIncrement, onAccessibilityDecrement;
  Listener onHover, onMouseMove, onScroll, onScrollWheel, onMouseDown, onMouseUp, onLongPress;
  Listener onDragMove, onMouseDownOut, onMouseUpOut, onDrop, onLineClamp;
  base::Func0 onAccessibilityIncrementFn{}, onAccessibilityDecrementFn{};
  base::Str dragType{};
  base::Str dropType{};
  void* dragData = nullptr;
  KeyListener* keyListeners = nullptr;
  Bounds* boundsOut = nullptr;
  SliderState* sliderBounds = nullptr;
  PlacedCallback* onPlaced = nullptr;
  i32 dragKind = 0;
  u8 mouseDownPhase = 1, mouseUpPhase = 1;  // bubble
};

// The accessibility texts and numbers (role, live mode and the small flags stay in the element).
struct ElAria {
  base::Str accessibilityId{}, ariaLabel{}, ariaDescription{}, ariaValue{}, ariaPlaceholder{};
  f32 ariaNumericValue = 0, ariaMinNumericValue = 0, ariaMaxNumericValue = 0, ariaNumericValueStep = 0;
  i32 ariaPositionInSet = 0, ariaSizeOfSet = 0, ariaRowCount = 0, ariaColumnCount = 0;
  i32 ariaRowIndex = 0, ariaColumnIndex = 0, ariaLevel = 0;
};

// An image element's source and decoded-image cache, its loading and fallback elements, the
// placeholder the layout pass shows in its place, its load state and how it fits its box.
struct ElImageData {
  ImageSource imageSource;
  EntityId imageCache = kNoEntity;
  u32 plotAppearScope = 0;
  El* loadingEl = nullptr;
  El* fallbackEl = nullptr;
  El* shownPlaceholder = nullptr;
  u8 objectFit = ObjectFitContain;
  u8 imageState = 0;
};

// The scrollbar motion and the look resolved for a scroll container.
struct ElScrollbar {
  ScrollbarMotion scrollbarMotion;
  ScrollbarLook scrollbarLook;
};

// Editing marks of a text: washes, underlines, extra selections and carets, the marked range,
// caret look and outputs, whitespace and indent guides, line reports (arrays are borrowed).
struct ElTextMarks {
  const TextSpan* washes = nullptr;
  const TextSpan* underlines = nullptr;
  Bounds* rangeOut = nullptr;
  f32* caretOutX = nullptr;
  f32* caretOutY = nullptr;
  const Selection* extraSelRanges = nullptr;
  const int* extraCarets = nullptr;
  i32 extraSelCount = 0, extraCaretCount = 0;
  i32 washCount = 0, underlineCount = 0;
  i32 rangeOutStart = -1, rangeOutEnd = -1;
  i32 markStart = -1, markEnd = -1;
  Rgba caretColor = RgbaBlack();
  Rgba whitespaceColor;
  Rgba indentGuideColor;
  u16 indentGuideA = 0;
  u8 indentGuideB = 0;
  f32 caretWidth = 1;
  f32 lineSpan = 0;
  f32 lineClamp = 0;
};

// The insets of a positioned element (points, -1 none) and their fractions of the parent's content
// width or height.
struct ElInsets {
  f32 top = -1, left = -1, bottom = -1, right = -1;
  f32 leftRel = 0, rightRel = 0, topRel = 0, bottomRel = 0;
};

// What few elements carry beyond their kind's records: an icon's path or inline drawing, the
// argument and focus of a click action, the paint offset, the owner and scope of a text
// selection, the focus group, the slider axis, a chart's series, a text's fades, a progress bar's
// value and a heap element's side records.
struct ElCold {
  base::Str iconPath{};
  base::Str iconSvg{};
  i64 clickActionArg = 0;
  u32 clickActionFocus = 0;
  u32 chartOff = 0;
  base::PointF paintOffset{};
  EntityId selectionOwner = kNoEntity;
  u32 selectionScope = 0;  // a text selection scope key (31 bits) pushed while the element paints; 0 none
  // The focus group (innermost focus trap) focus collection found the element in.
  i32 focusGroup = 0;
  u8 sliderAxis = 0;
  // The text's selection source and its source map (borrowed).
  SelSource* selSrc = nullptr;
  SelSourceMap* selMap = nullptr;
  // Style fields few elements set: placement against an anchor (rectangle, point or corner, side
  // and alignment, gap and the margin kept from the window's edges), the tooltip with its
  // placement and delay, the dash pattern of a dashed border, the focus line and text wash
  // colours and an icon's rotation.
  Bounds anchorRect;
  base::PointF anchorPoint{};
  f32 anchorGap = 0;
  f32 anchorMargin = 4;
  u8 anchorCorner = 0;
  i8 anchorSide = -1;
  u8 anchorAlign = 1;
  i8 tipPlacement = -1;
  base::Str tip{};
  i32 tipShowDelay = -1;
  f32 dashOn = 2, dashOff = 1;
  Rgba focusLineColor = RgbaBlack();
  Rgba textWashColor;
  f32 rotate = 0;
  // The element's own hooks (paintHook after its painting, layoutHook when its layout is written
  // back, both given hookCtx), its click function and the slider it is bound to: set on a few
  // elements of a frame (editors, custom painters, sliders), read by walks that see every element.
  ElHookFn paintHook = nullptr;
  ElHookFn layoutHook = nullptr;
  void* hookCtx = nullptr;
  base::Func0 onClickFn{};
  SliderState* slider = nullptr;
  // The state colours (hover, active and group-hover backgrounds, hover text colour), made by
  // their setters or by a state style or override that merges one; the style's flags say which
  // are set.
  StyleStateColors stateColors{};
  // The insets of a positioned element (points, -1 none) and their fractions of the parent.
  ElInsets insets{};
  // The key context of the element's subtree and the focus trap it opens (0 none).
  u32 keyContext = 0;
  i32 trapId = 0;
  // A progress bar's value, 0 to 100.
  f32 progress = 0;
  // A text's fades: a copy ending in a zero record, in the element's arena or on the heap.
  TextFade* fades = nullptr;
  // Heap element only (null arena): side records a position cannot name. Freed by ElFree.
  ElStyleStates* heapStates = nullptr;
  ChartSeries* heapChart = nullptr;
  BoxShadow* heapShadows = nullptr;
};

// The defaults the getters answer while a record is absent.
extern const ElEvents kElEventsNone;
extern const ElAria kElAriaNone;
extern const ElImageData kElImageNone;
extern const ElScrollbar kElScrollbarNone;
extern const ElTextMarks kElTextMarksNone;
extern const ElCold kElColdNone;

struct El {
  // 1. Owner, tree and what every walk over the tree reads (the frame's walks - ids, focus,
  // accessibility - touch these first three cache lines of each element and little else)
  base::Arena* arena = nullptr;
  El* firstChild = nullptr;
  El* lastChild = nullptr;
  El* next = nullptr;
  InputState* input = nullptr;
  // The cold record of the fields few elements set (ElCold above): the walks that ask it for a
  // hook, the click function or the slider of every element find it here.
  ElCold* cold = nullptr;
  base::Str id{};  // strings are borrowed for the frame
  base::Str text{};
  u32 pathHash = 0;
  i32 clickId = 0;
  u32 clickAction = 0;
  u32 elFlags = 0;
  u8 kind = ElDiv;
  // Accessibility (the texts and numbers are the aria record)
  u8 role = 0, ariaToggled = 0, ariaOrientation = 0, ariaLive = 0;
  u8 ariaFlags = 0;
  u16 ariaBits = 0;
  // The cold records the walks look into (see above) and the rarely used extension
  ElEvents* events = nullptr;
  ElAria* aria = nullptr;
  ElExt* ext = nullptr;
  // The third line, with the focus handle that opens the style: what a walk reads of an element
  // with a role (its bounds and focus handle; whether it can be pressed is in the events record)
  Bounds bounds;
  // 2. Style (the state colours are in the cold record: StateColors)
  ElStyle style;
  // The cold records of layout and painting
  ElImageData* image = nullptr;
  ElScrollbar* scrollbar = nullptr;
  ElTextMarks* marks = nullptr;
  // 3. Text (arrays are borrowed)
  const TextSpan* spans = nullptr;
  // 4. Per-element state
  LayoutNodeId layoutNode = 0;
  TextLayout* textLayout = nullptr;
  u32 statesOff = 0;
  f32 scrollY = 0, scrollX = 0;
  i32 scrollId = 0;
  f32 contentW = 0, contentH = 0;
  i32 selStart = -1, selEnd = -1;
  i32 spanCount = 0;
  Rgba selColor = Rgba{0x6b, 0xb3, 0xf0, 0x5a};
  i32 caret = -1;
  f32 fontSizeResolved = 0;
  f32 textWidth = 0;
  // 5. Small enums
  u8 iconName = 0;
  u8 cursor = 0;
  u8 scrollbarBits = 0;
  u8 scrollMask = 0;

  // --- Cold records: the getters answer the defaults while a record is absent; the Ensure
  // calls make it (null when it cannot be allocated) ---
  const ElEvents& Events() const { return events ? *events : kElEventsNone; }
  const ElAria& Aria() const { return aria ? *aria : kElAriaNone; }
  const ElImageData& ImageRec() const { return image ? *image : kElImageNone; }
  const ElScrollbar& Bars() const { return scrollbar ? *scrollbar : kElScrollbarNone; }
  const ElTextMarks& Marks() const { return marks ? *marks : kElTextMarksNone; }
  const ElCold& Cold() const { return cold ? *cold : kElColdNone; }
  ElEvents* EnsureEvents();
  ElAria* EnsureAria();
  ElImageData* EnsureImageRec();
  ElScrollbar* EnsureBars();
  ElTextMarks* EnsureMarks();
  ElCold* EnsureCold();

  // --- Hooks, click function and slider (cold record; a setter given what the getter already
  // answers makes no record) ---
  ElHookFn PaintHookGet() const { return cold ? cold->paintHook : nullptr; }
  ElHookFn LayoutHookGet() const { return cold ? cold->layoutHook : nullptr; }
  void* HookCtxGet() const { return cold ? cold->hookCtx : nullptr; }
  const base::Func0& OnClickFnGet() const { return Cold().onClickFn; }
  SliderState* SliderGet() const { return cold ? cold->slider : nullptr; }
  // --- Style fields kept in the cold record (state colours, insets, key context, focus trap) ---
  const StyleStateColors& StateColors() const { return Cold().stateColors; }
  const ElInsets& Insets() const { return Cold().insets; }
  u32 KeyContextGet() const { return cold ? cold->keyContext : 0; }
  i32 TrapIdGet() const { return cold ? cold->trapId : 0; }
  El* PaintHook(ElHookFn fn);
  El* PaintHook(ElHookFn fn, void* ctx);
  El* LayoutHook(ElHookFn fn);
  El* LayoutHook(ElHookFn fn, void* ctx);
  El* HookCtx(void* ctx);

  // --- Tree and side records ---
  El* Child(El* child);
  ChartSeries* Chart();
  const ChartSeries* Chart() const;
  ElStyleStates* StyleStates();
  const ElStyleStates* StyleStates() const;
  ElStyleStates* EnsureStyleStates();

  // --- Display, flex and alignment ---
  El* Flex();
  El* FlexRow();
  El* FlexCol();
  El* FlexRowReverse();
  El* FlexColReverse();
  El* FlexWrap();
  El* Grow(float f);
  El* Shrink(float f);
  El* Shrink0();
  El* Flex1();
  El* Flex1Rel();
  El* FlexAuto();
  El* FlexNone();
  El* Basis(float f);
  El* BasisFrac(float f);
  El* ItemsStart();
  El* ItemsCenter();
  El* ItemsEnd();
  El* ItemsStretch();
  El* SelfStart();
  El* SelfCenter();
  El* SelfEnd();
  El* JustifyStart();
  El* JustifyCenter();
  El* JustifyEnd();
  El* JustifyBetween();
  El* JustifyAround();
  El* JustifyFlexStart();
  El* JustifyFlexEnd();

  // --- Sizes and spacing ---
  El* W(float f);
  El* H(float f);
  El* WFrac(float f);
  El* SizeFull();
  El* MinW(float f);
  El* MinH(float f);
  El* MaxH(float f);
  El* MaxW(float f);
  El* MaxWFrac(float f);
  El* Aspect(float f);
  El* Pad(float f);
  El* PadX(float f);
  El* PadY(float f);
  El* PadL(float f);
  El* PadR(float f);
  El* PadT(float f);
  El* PadB(float f);
  El* Margin(float f);
  El* MarginX(float f);
  El* MarginY(float f);
  El* MarginL(float f);
  El* MarginR(float f);
  El* MarginT(float f);
  El* MarginB(float f);
  El* MlAuto();
  El* Gap(float f);
  El* GapX(float f);
  El* GapY(float f);

  // --- Logical (direction-aware) setters: start is left under left-to-right and right under
  // right-to-left (the application's LayoutDirectionGlobal); end is the other side. Each calls
  // the physical setter of that side.
  El* PadS(float f, const App* app);
  El* PadE(float f, const App* app);
  El* MarginS(float f, const App* app);
  El* MarginE(float f, const App* app);
  El* InsetS(float f, const App* app);
  El* InsetE(float f, const App* app);
  El* BorderS(float w, Rgba c, const App* app);
  El* BorderE(float w, Rgba c, const App* app);
  El* TextStart(const App* app);
  El* TextEnd(const App* app);
  // The two corners of the start (end) side; the other corners keep their radii.
  El* RadiusS(float f, const App* app);
  El* RadiusE(float f, const App* app);
  // A flex row whose main axis runs in reading order (row-reverse under right-to-left).
  El* FlexRowDir(const App* app);

  // --- Positioning and anchoring ---
  El* Absolute();
  El* Fixed();
  El* Deferred();
  El* DeferredLayer(int n);
  El* ZIndex(int n);
  El* Top(float f);
  El* Left(float f);
  El* Bottom(float f);
  El* Right(float f);
  El* TopRel(float f);
  El* LeftRel(float f);
  El* BottomRel(float f);
  El* RightRel(float f);
  El* Inset0();
  El* AnchorBelow(float gap);
  El* AnchorAbove(float gap);
  El* AnchorCenterX();
  El* AnchorCorner(u8 corner, float margin, float gap);
  El* AnchorFlip(bool b);
  El* PaintOffset(float x, float y);

  // --- Overflow and scrolling ---
  El* ClipX();
  El* ClipY();
  El* ScrollX(float f);
  El* ScrollY(float f);
  El* ScrollMode(u8 mode);
  El* ScrollPlacement(u8 placement);
  El* ScrollId(int id);
  El* ScrollFromPath();
  El* ScrollMask(int axis);
  El* HideScrollbar();
  El* HideScrollbarX();
  El* HideScrollbarY();

  // --- Box appearance ---
  El* Bg(Background bg);
  El* HoverBg(Background bg);
  El* ActiveBg(Background bg);
  El* GroupHoverBg(Background bg);
  El* Fg(Rgba c);
  El* HoverFg(Rgba c);
  El* GroupHoverBorder(Rgba c);
  El* GroupHoverVisible();
  El* Group();
  El* Group(base::Str name);
  El* Radius(float f);
  El* Corners(float tl, float tr, float br, float bl);
  El* Border(float w, Rgba c);
  El* BorderT(float w, Rgba c);
  El* BorderB(float w, Rgba c);
  El* BorderL(float w, Rgba c);
  El* BorderR(float w, Rgba c);
  El* Dashed();
  El* DashArray(float on, float off);
  El* Shadows(const BoxShadow* list, int n);
  El* Rotate(float f);
  El* Opacity(float f);
  El* Grayscale(bool b);

  // --- Text ---
  El* Font(float size);
  El* LineHeight(float f);
  El* TextAlignment(int a);
  El* FontFeatures(int f);
  El* Bold();
  El* Semibold();
  El* Medium();
  El* Weight(int w);
  El* Mono();
  El* FontFamily(base::Str name);
  El* FontFamilyId(u8 id);
  El* FontFallbacks(const base::Str* list, int n);
  El* Underline();
  El* Strikethrough();
  El* Italic();
  El* Wrap();
  El* Truncate();
  El* Selectable();
  El* GlyphSelection();
  El* BlockPluginSelection(base::Str key);
  El* SelectionOwner(EntityId owner);
  El* SelSrc(SelSource* src, bool given);
  El* SelMap(SelSourceMap* map);
  El* SelSourceChain(const SelSourceTexts* chain);
  El* SelSourceBlock(base::Str source, int atom);
  El* SelRange(int start, int end, Rgba c);
  El* ExtraSelRanges(const Selection* list, int n);
  El* ExtraCarets(const int* list, int n, Rgba c);
  El* MarkRange(int start, int end);
  El* Caret(int index, Rgba c, float width, bool flag);
  El* CaretOut(float* px, float* py);
  El* RangeOut(int start, int end, Bounds* out);
  El* Spans(const TextSpan* list, int n);
  El* Washes(const TextSpan* list, int n);
  El* Underlines(const TextSpan* list, int n);
  El* Fades(const TextFade* list, int n);
  const TextFade* FadesGet(int* count) const;
  El* Whitespaces(Rgba c);
  El* IndentGuides(Rgba c, int a, int b);
  El* Highlights(const TextHighlight* list, int n);
  El* ReportLineSpan(float f);
  El* LineClamp(float height, Listener listener);

  // --- Identity, focus and keys ---
  El* Id(base::Str s);
  El* PathId(base::Str s);
  El* PathClick(base::Str s);
  El* PathFocus(base::Str s);
  El* Click(int n);
  El* FocusId(int n);
  El* TrackFocus(int handle);
  El* FocusRing(bool b);
  El* FocusOnPress(bool b);
  El* FocusLineStyle(int s);
  El* FocusLineStyle(int s, Rgba c);
  El* TabIndex(int n);
  El* TabStop(bool b);
  El* TrapId(int n);
  El* KeyContext(base::Str s);
  El* BindInput(InputState* state);
  El* BindInputText(InputState* state);
  El* BindSlider(SliderState* state, u8 axis);
  El* BindSliderBounds(SliderState* state);
  El* BoundsOut(Bounds* out);
  El* Cursor(u8 kind);
  El* CustomCursor(CursorImage* image);
  El* Tip(base::Str text, base::Str text2 = base::Str{});
  El* TipPlacement(int n);
  El* TipShowDelay(int ms);

  // --- Accessibility ---
  El* Role(u8 r);
  El* AriaLive(u8 l);
  El* AriaToggled(u8 t);
  El* AriaOrientation(u8 o);
  El* AccessibilityId(base::Str s);
  El* AriaLabel(base::Str s);
  El* AriaDescription(base::Str s);
  El* AriaValue(base::Str s);
  El* AriaPlaceholder(base::Str s);
  El* AriaDisabled(bool b);
  El* AriaSelected(bool b);
  El* AriaExpanded(bool b);
  El* AriaActiveDescendant(bool b);
  El* AriaNumericValue(float f);
  El* AriaMinNumericValue(float f);
  El* AriaMaxNumericValue(float f);
  El* AriaNumericValueStep(float f);
  El* AriaPositionInSet(int n);
  El* AriaSizeOfSet(int n);
  El* AriaRowCount(int n);
  El* AriaColumnCount(int n);
  El* AriaRowIndex(int n);
  El* AriaColumnIndex(int n);
  El* AriaLevel(int n);
  El* AccessibilityDocument(const void* source);
  El* AccessibilityText(const AccessibilityTextProvider& provider);
  El* OnAccessibilityDefault(Listener l);
  El* OnAccessibilityIncrement(Listener l);
  El* OnAccessibilityDecrement(Listener l);
  El* OnAccessibilityIncrement(base::Func0 fn);
  El* OnAccessibilityDecrement(base::Func0 fn);

  // --- Pointer, drag and actions ---
  El* OnClick(base::Func0 fn);
  El* OnClick(Listener l);
  El* OnHover(Listener l);
  El* OnMouseMove(Listener l);
  El* OnScroll(Listener l);
  El* OnScrollWheel(Listener l);
  El* OnLongPress(Listener l);
  El* OnDragMove(Listener l);
  El* OnMouseDownOut(Listener l);
  El* OnMouseUpOut(Listener l);
  El* OnMouseDown(Listener l, u8 phase = 1);
  El* OnMouseUp(Listener l, u8 phase = 1);
  El* OnDrag(base::Str type, int kind, void* data);
  El* OnDrop(base::Str type, Listener l);
  El* StopClick();
  El* StopMouseDown();
  El* SuppressTextSelection();
  El* KeepTextSelection();
  El* AuxiliaryClick(bool b);
  El* OnPinch(Listener l);
  El* OnGesture(Listener l);
  El* OnTouch(Listener l);
  El* OnClickAction(u32 id, i64 arg = 0);
  El* OnClickActionAt(u32 id, u32 focus, i64 arg = 0);
  El* OnKeyDown(Listener l);
  El* CaptureKeyDown(Listener l);
  El* OnKeyUp(Listener l);
  El* OnModifiersChanged(Listener l);
  El* OnAction(u32 id, Listener l);

  // --- Images and misc ---
  El* ObjectFitMode(u8 fit);
  El* WithLoading(El* el);
  El* WithFallback(El* el);
  El* WithImageCache(EntityId entity);
  El* WithPlotAppearScope(u32 n);

  // --- State styles ---
  El* Hover(const StateStyle& ss);
  El* Active(const StateStyle& ss);
  El* Focus(const StateStyle& ss);
  El* DragOver(base::Str type, const StateStyle& ss);
  El* Refine(const Style& style, u32 mask);
  El* GroupHover(const StateStyle& ss, base::Str name);
  El* GroupActive(const StateStyle& ss, base::Str name);

  // The extension record, created on first need; null when it cannot be allocated.
  ElExt* EnsureExt();
};

// What the frame's walks read of every element: a frame of 10,000 rows reads 40,000 of these, so
// each field that only some elements use goes to one of the cold records above instead.
static_assert(sizeof(El) <= 512, "the element record grew: put a field few elements use in a cold record");

// The makers the runtime's own overlays (the fallback prompt) build with; the other makers are
// element.h's. A null arena allocates on the heap.
El* Div(base::Arena* arena, const char* file = nullptr, int line = 0, int column = 0);
El* TextEl(base::Arena* arena, base::Str text);

// While a scope lives, the elements this thread makes in its arena come from runs of records
// reserved under one lock each, instead of one lock per element, and lie side by side in the
// order they were made (the order every walk reads them in). The arena must not be rewound
// (reset or popped) while the scope is open: the frame driver opens one around rendering into the
// frame arena it has just rewound. Scopes nest; other arenas and threads are not affected. The
// unused rest of the last run goes back to the arena when nothing was allocated after it.
struct ElRun {
  base::Arena* arena = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  u64 endPos = 0;  // arena position just past the run
  int length = 0;  // records in the next run: small at first, growing with the tree
};
class ElRunScope {
 public:
  explicit ElRunScope(base::Arena* arena);
  ~ElRunScope();
  ElRunScope(const ElRunScope&) = delete;
  ElRunScope& operator=(const ElRunScope&) = delete;

 private:
  ElRun saved_;
};

// --- The paint and layout context of one window ---
// Every measuring, painting and hit-testing function takes it first. Most fields live for one
// frame (reset by the frame driver, filled by the paint pass, read by lookups until the next
// frame); the measurement cache and the retained scene live across frames and are released by
// their own owners.

struct App;
struct Window;
struct PaintApp;
struct PaintTarget;
struct SceneState;
struct HitRect;
struct DeferredPaint;
struct OverlayCallback;
struct ScrollRect;
struct TextHit;
struct SourceBlock;
struct TextMeasSlot;
struct TextLayout;
struct TextFontRange;
struct TextSelectionReflow;

// A small open-purpose slot of the context: a pointer, a count and a word.
struct PaintSlotRecord {
  void* ptr = nullptr;
  int count = 0;
  u16 word = 0;
};

struct PaintCtx {
  // --- Links and target ---
  App* app = nullptr;
  Window* window = nullptr;
  PaintApp* paintApp = nullptr;   // font cache and paint resources; text needs it to shape
  PaintTarget* target = nullptr;  // null between frames
  u8 platformFlag = 0;
  u8 clearReplayMode = 0;  // how a clear replays inside a damage rectangle (same pixels)
  SceneState* scene = nullptr;

  // --- Geometry ---
  float opacity = 1;
  float dpi = 96;
  float viewportW = 0, viewportH = 0;
  float inset = 0;  // distance anchored elements keep from the window's edges

  // --- Per-frame interaction state, copied from the window by the frame driver ---
  int hoveredId = 0;
  int pressedId = 0;
  int focusedId = 0;
  int dragOverId = 0;            // click id of the element under a drag
  base::Str dragType{};          // payload type being dragged
  base::PointF pointer{-1, -1};  // (-1, -1) while the pointer is outside
  bool pointerInHoverOnly = false;
  base::PointF pressPos{};
  bool buttonDown = false;
  int draggedScrollId = 0;
  u8 dragAxis = 0;
  u32 modifiers = 0;

  PaintSlotRecord slots[16][4];

  // --- Paint walk state ---
  int hitIndex = -1;
  Bounds clip;
  bool hasClip = false;
  bool inspectorPicking = false;
  bool inspectorFound = false;
  int inspectorPickRank = 0;
  int inspectorPickDepth = 0;  // paint depth of the picked element
  int paintDepth = 0;
  int layer = 0;
  bool groupHovered = false;
  const PaintIdLink* idChain = nullptr;        // press-outside owners around the element, innermost first
  const PaintIdLink* deferredChain = nullptr;  // the chain where the enclosing deferred element was declared
  El* selectionContainer = nullptr;
  int pluginDepth = 0;
  bool wantsFrame = false;
  bool hasLinkTips = false;  // some hit record carries a link tip
  // The picked element: its visible rect, ids, text, kind and a copy of its style.
  ElStyle inspectorStyle;
  Bounds inspectorBounds;
  int inspectorClickId = 0;
  base::Str inspectorId{};
  base::Str inspectorText{};
  u8 inspectorKind = 0;
  bool inspectorHasBg = false;
  bool inspectorRow = false;  // its direction is row

  // --- Named groups: the stack of the preparation walk, and the window's two record
  // tables (written by this frame's placement, read by the next frame's preparation) ---
  GroupEntry groupStack[kGroupStackMax] = {};
  int groupCount = 0;
  GroupRecord groupsPending[kGroupRecordMax] = {};
  int groupsPendingCount = 0;
  GroupRecord groupsCurrent[kGroupRecordMax] = {};
  int groupsCurrentCount = 0;

  // --- Per-frame records ---
  base::Vec<HitRect> hits;
  bool acceptsDrops = false;
  base::Vec<DeferredPaint> deferred;
  base::Vec<OverlayCallback> overlayCallbacks;
  base::Vec<Bounds> occluders;
  base::Vec<ScrollRect> scrollRects;
  base::Vec<TextHit> textHits;
  base::Vec<SourceBlock> selSources;
  base::Vec<Bounds> tableCells;
  Bounds cellBounds;
  int cellDepth = 0;
  base::Vec<InputState*> paintedInputs;
  // Bounds of painters that draw by where the pointer is (PaintFollowsPointer).
  base::Vec<Bounds> pointerPainters;

  // --- Window text selection for the frame ---
  int textIndex = 0;
  int winSelStart = -1, winSelEnd = -1;
  int winSelScope = -1;
  TextSelectionReflow* reflow = nullptr;
  bool reflowActive = false;
  base::PointF selPointA{}, selPointB{};
  bool selectByPoints = false;
  PaintSelectionState selection;  // filled by the window selection before painting
  bool selectionStale = false;    // layout found the handed selection out of date: paint none
  int imageAtomGuard = 0;

  // --- Text measurement ---
  TextMeasSlot* measSlots = nullptr;
  int measCap = 0;
  int measCount = 0;
  u32 measFrame = 0;
  i64 measTextBytes = 0;         // bytes of the texts the slots copy
  i64 measLayoutBytes = 0;       // estimated bytes of the layouts the slots hold
  u32 measLayoutsFullFrame = 0;  // the frame whose layout budget could not be met by a sweep
  u64 shapedBytes = 0;           // bytes the text engine shaped through this context, ever
  // What evictions gave up and the cache was the last to hold, freed a bounded batch per frame.
  base::Vec<TextLayout*> measDoomedLayouts;
  base::Vec<void*> measDoomedBlocks;
  const TextFontRange* fontRanges = nullptr;
  int fontRangeCount = 0;

  // --- Frame state kept by the frame driver ---
  bool headless = false;                  // the frame binds no paint target
  bool transparent = false;               // the frame clears to fully transparent, not the window background
  float offsetY = 0;                      // vertical offset of the drawing, zeroed at every frame start
  u32 generation = 0;                     // advanced by every frame, never 0 once a frame has run
  base::Vec<ScrollRect> scrollRectsLast;  // the previous frame's scroll areas (swapped each frame)

  PaintCtx() = default;
  // Also frees the retained scene (defined with it), so a context dropped without scene::Free
  // does not leak it; the owners free it explicitly as well.
  ~PaintCtx();
  PaintCtx(const PaintCtx&) = delete;
  PaintCtx& operator=(const PaintCtx&) = delete;
};

// A painter that draws by where the pointer is (a chart's hover) says so with its bounds: a
// pointer move over them, or off them, then asks for a frame, which nothing else would when no
// element id changes under the pointer.
inline void PaintFollowsPointer(PaintCtx* pc, const Bounds& b) {
  if (pc && b.w > 0 && b.h > 0) pc->pointerPainters.Append(b);
}

// --- Element ids of a frame (ids.cpp; the rest of the ids is ids.h) ---

void IdsCollectChildren(El* el);
void IdsCollect(El* root);
void ElementIdFrameBegin();

// --- Action ids and key contexts (actions.cpp, key_context.cpp; the rest is actions.h) ---

// FNV-1a 32 of a qualified action name ("ns::Name"); 0 and 1 become 1.
u32 ActionOf(base::Str name);

// Reserved action ids of key listeners.
u32 KeyDownAction();           // "vorn::KeyDown"
u32 CaptureKeyDownAction();    // "vorn::CaptureKeyDown"
u32 KeyUpAction();             // "vorn::KeyUp"
u32 ModifiersChangedAction();  // "vorn::ModifiersChanged"

// Ids of the built-in actions, each computed once.
namespace action {
u32 NoAction();         // "vorn::NoAction": a binding to it masks outer bindings of the same chord
u32 Quit();             // "vorn::Quit"
u32 ToggleInspector();  // "inspector::ToggleInspector"
}  // namespace action

// A parsed key context: up to four tags and four key=value pairs, all FNV-1a 32 hashes.
struct KeyContextRecord {
  u32 id;
  u32 tags[4];
  int tagCount;
  u32 keys[4];
  u32 values[4];
  int pairCount;
};
constexpr int kKeyContextMax = 128;

// The registered record of an id, or null.
const KeyContextRecord* KeyContextFind(u32 id);

}  // namespace vorn
