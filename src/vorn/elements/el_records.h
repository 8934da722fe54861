#pragma once
// Small records and enums an element carries: text decoration records, the image source,
// the scrollbar motion and look, icon names and element kinds and flags. The painters and
// the image pipeline give them behaviour; here they are plain data.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintApp;
struct RenderImage;

// --- Text decoration records ---

// A coloured byte range of a text; spans handed to painters are sorted and do not overlap.
struct TextSpan {
  i32 start = 0, end = 0;
  Rgba color;
  Rgba background;
  u8 style[4] = {};  // style bytes read by the text painter
};

struct TextFade {
  i32 start = 0, end = 0;
  f32 amount = 0;  // 0 no fade, 1 invisible
};

struct TextHighlight {
  i32 start = 0, end = 0;
  Rgba fg;
  Rgba wash;
  f32 underlineThickness = 0;
  Rgba underlineColor;
  u8 underlineColorGiven = 0;
  f32 strikeThickness = 0;
  Rgba strikeColor;
  u8 strikeColorGiven = 0;
  u16 weight = 0;  // 100..900 becomes a font range
  u8 italic = 0;
  f32 fade = 0;
  u8 fgGiven = 0;
  u8 wavy = 0;
};

// A font change over a byte range: style word (0 inherit), italic mode 0 inherit,
// 1 upright, 2 italic. The element builder writes the weight class into the low bits.
struct TextFontRange {
  i32 start = 0, end = 0;
  u16 style = 0;
  u8 italic = 0;
  u8 pad = 0;
};
static_assert(sizeof(TextFontRange) == 12);

// --- Images ---

enum ImageLoadState : u8 { ImageLoading = 0, ImageReady = 1, ImageFailed = 2 };

using ImageLoadFn = ImageLoadState (*)(PaintApp* app, void* context, RenderImage** out);

enum ImageSourceKind : u8 { ImageFromResource = 0, ImageFromRender = 1, ImageFromBytes = 2, ImageFromLoader = 3 };

struct ImageSource {
  base::Str src{};
  const u8* data = nullptr;
  RenderImage* image = nullptr;
  ImageLoadFn load = nullptr;
  void* loadCtx = nullptr;
  i32 len = 0;
  u8 kind = ImageFromResource;

  static ImageSource FromResource(base::Str path);
  static ImageSource FromRender(RenderImage* image);
  static ImageSource FromImage(const unsigned char* bytes, int len);
  static ImageSource FromCustom(ImageLoadFn load, void* context);
};

enum ObjectFit : u8 {
  ObjectFitFill = 0,
  ObjectFitContain = 1,
  ObjectFitCover = 2,
  ObjectFitScaleDown = 3,
  ObjectFitNone = 4
};

// --- Scrollbars ---

enum ScrollbarMode : u8 {
  ScrollbarAlways = 0,
  ScrollbarHover = 1,
  ScrollbarAfterScrollOrHover = 2,
  ScrollbarAfterScroll = 3
};

// Bit 0 puts the vertical bar on the left, bit 1 the horizontal bar on top.
enum ScrollbarPlacement : u8 { ScrollbarDefaultPlacement = 0, ScrollbarVerticalLeft = 1, ScrollbarHorizontalTop = 2 };

struct ScrollbarMotion {
  f32 hideDelay = 2;
  f32 fadeIn = 0;
  f32 fadeOut = 0;
  f32 widthDuration = 0;
  u8 scrollEntrance = 0;
  u8 hoverEntrance = 0;
};

// The resolved scrollbar appearance written by the scrollbar component's style resolution.
struct ScrollbarLook {
  Background backgrounds[6];
  Rgba colors[3] = {RgbaBlack(), RgbaBlack(), RgbaBlack()};
  f32 metrics[13] = {16, 6, 8, 8, 4, 4, 4, 0, 0, 0, 48, 48, 48};
};

enum Axis : u8 { AxisX = 0, AxisY = 1 };

// --- Icons ---

// The built-in icons: 0 is no icon, 1 to kIconNameCount - 1 one icon each, in the list's order.
enum IconName : u8 {
  IconNone = 0,
#define ICON(id, name) Icon##id,
#include "vorn/elements/icon_names.def"
#undef ICON
  kIconNameCount
};

// Names 1..kIconNameCount-1 give "icons/<name>.svg"; 0 and larger values give an empty Str.
base::Str IconNamePath(IconName name);

// --- Element kinds and flags ---

enum ElKind : u8 { ElDiv = 0, ElText = 1, ElChart = 2, ElProgress = 3, ElIcon = 4, ElImage = 5 };

enum ElFlag : u32 {
  ElClickFromPath = 1u << 0,
  ElDisabled = 1u << 1,
  ElScrollFromPath = 1u << 2,
  ElStopClick = 1u << 3,
  ElStopMouseDown = 1u << 4,
  ElEnabledTab = 1u << 5,
  ElSuppressTextSelection = 1u << 6,
  ElKeepTextSelection = 1u << 7,
  ElCursorGiven = 1u << 8,
  ElReportLineSpan = 1u << 9,
  ElLineClamp = 1u << 10,
  ElScrollModeGiven = 1u << 11,
  ElScrollbarLookResolved = 1u << 12,
  ElHideScrollbar = 1u << 13,
  ElHideScrollbarX = 1u << 14,
  ElHideScrollbarY = 1u << 15,
  ElSelectable = 1u << 16,
  ElSelSourceGiven = 1u << 17,
  ElPluginSelection = 1u << 18,
  ElAtomicInline = 1u << 19,
  ElTableCell = 1u << 20,
  ElCaretFlag = 1u << 21,
  ElGrayscale = 1u << 22,
  ElNaturalWidthCapped = 1u << 23,
  // The icon path went through the application's path resolver when the element was built;
  // painting draws it as it is (a resolver that adds a folder must not add it twice).
  ElIconPathResolved = 1u << 24,
  // Set by layout synchronisation when it handed a text laid out at no width its node's layout;
  // the write-back then keeps it and clears the flag (layout_sync.h).
  ElTextLaidOutInSync = 1u << 25,
  ElLayoutWashes = 1u << 26,
  ElGlyphSelection = 1u << 27,
  ElSelectionContainer = 1u << 28,
  ElPlainTip = 1u << 29,
  // The application's own root element, however many window wrappers (border, root plug-in
  // layers) lie around it: with nothing focused, keys start at the end of its own chain entries.
  ElKeyRoot = 1u << 30,
  // A tab list: its tabs take roving focus when the frame prepares it.
  ElTabList = 1u << 31,
};

enum BtnKind : u8 { BtnSecondary = 0, BtnPrimary = 1, BtnOutline = 2 };

}  // namespace vorn
