// Image viewer windows: opening (reusing a window that shows the same file), sizing the window to
// the image within the visible screen area, each frame's content and title, keys and stepping
// to the folder's other images, and the sibling listing. Decoding and listing of neighbours run
// on the worker pool; their results reach a view only on the main thread, and only while it
// still exists and its window is open (both checked through gImageWindows, which a view leaves
// when its window closes or it is destroyed).

#include "tools/image_view/image_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "fs/archive/fs_archive.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "settings/settings.h"
#include "tools/css_color.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/context_menu.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/image/render_image.h"
#include "vorn/image/render_image_decode.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/caption_bar.h"
#include "window/selection.h"
#include "window/ui_style.h"

// Opening decodes the image on the calling thread, builds an ImageView and its window, then starts
// a listing of the folder; stepping loads a neighbour through that list. Listing and loading share
// one slot, `ImageView::job`: while it is non-zero no step is taken. Each job owns copies of its
// inputs and names its view by app and entity id, so a finished job looks the view up again
// instead of keeping a pointer to it. Every render fits the image to the window afresh, which also
// sets the zoom in the title and may trigger the full decode of a reduced image.
std::vector<ImageView*> gImageWindows;

namespace {

constexpr int kImageKeyEscape = 27, kKeyLeft = 37, kKeyRight = 39, kKeyW = 'W';
constexpr float kCheckerSquare = 16;

// `label` is the menu text; `value` is what goes into the background setting, so it must be either
// "checkered" or a colour that ParseCssColor accepts.
struct ImageBackgroundPreset {
  const char* label;
  const char* value;
};
constexpr ImageBackgroundPreset kImageBackgroundPresets[] = {
    {"Black", "black"},
    {"White", "white"},
    {"Checkered", "checkered"},
};

// A view that is not in the list is ignored, which lets both the closing path and the destructor
// call this for the same view.
void RemoveFromList(ImageView* view) {
  auto it = std::find(gImageWindows.begin(), gImageWindows.end(), view);
  if (it != gImageWindows.end()) gImageWindows.erase(it);
}

// The open viewer of that entity, or null once it closed or went away.
ImageView* LiveView(vorn::App* app, vorn::EntityId entity) {
  // Matches by id and not by pointer, because the view a job was started for may have been
  // destroyed while the worker ran.
  for (ImageView* v : gImageWindows) {
    if (v->app == app && v->entity == entity && v->window && v->window->plat) return v;
  }
  return nullptr;
}

// The window's visible display area in pixels, each side rounded up.
ImageSize VisibleAreaPx(vorn::Window* window) {
  vorn::ScreenBounds v = vorn::WindowDisplayVisibleBounds(window);
  float s = vorn::WindowScaleFactor(window);
  // Rounding up keeps the decode target from falling short of the screen: a width of 1537 at scale
  // 1.25 is 1921.25 and gives 1922.
  return ImageSize{(i32)std::ceil((double)v.w * s), (i32)std::ceil((double)v.h * s)};
}

// The copy is made before the old string is freed, so `value` may point into `*dst`. An empty
// value stores an empty string without allocating.
void ReplaceHeapStr(base::Str* dst, base::Str value) {
  base::Str copy = value.len > 0 ? base::StrDup(value) : base::Str();
  base::StrFree(*dst);
  *dst = copy;
}

}  // namespace

ImageFiles::~ImageFiles() {
  // base::Str does not free itself, so whatever is put in `names` or `folder` must be a heap copy
  // of its own.
  for (base::Str& n : names) base::StrFree(n);
  base::StrFree(folder);
}

ImageView::~ImageView() {
  // Leaving the list comes first, so no lookup can return a view whose members are being freed.
  RemoveFromList(this);
  if (job) vorn::ExecCancel(job);
  delete image;
  delete siblings;
  base::StrFree(name);
  base::StrFree(localPath);
  base::StrFree(title);
}

ImageView* ImageViewOfWindow(vorn::Window* window) {
  if (!window) return nullptr;
  // Unlike LiveView this does not require `plat`, so the closed hook can find the view of a window
  // that has already lost it.
  for (ImageView* v : gImageWindows) {
    if (v->window == window) return v;
  }
  return nullptr;
}

// --- Window helpers ---

float AppDipToScreen(vorn::Window* window, float dip) {
  vorn::ScreenBounds content = vorn::WindowContentBounds(window);
  float points = window ? vorn::WindowSize(window).height : 0;
  if (content.h <= 0 || points <= 0) return dip;
  // Scales by screen height over point height: with content 1200 units high in a window of 800
  // points, 10 becomes 15.
  return dip * (float)content.h / points;
}

void AppCenterWindowOver(vorn::Window* window, vorn::Window* other) {
  vorn::ScreenBounds f = vorn::WindowFrameBounds(window), o = vorn::WindowFrameBounds(other);
  // Without a usable size for both frames there is nothing to centre on, and the window stays
  // where it is.
  if (f.w <= 0 || f.h <= 0 || o.w <= 0 || o.h <= 0) return;
  base::PointF at = vorn::ScreenBoundsCentered(f, o);
  f.x = (int)at.x;
  f.y = (int)at.y;
  // Centring alone can push the frame off the display when the other window sits near an edge, so
  // the result is shifted into the visible area in a second step.
  at = vorn::ScreenBoundsShiftInto(f, vorn::WindowDisplayVisibleBounds(other), true);
  f.x = (int)at.x;
  f.y = (int)at.y;
  vorn::WindowSetFrameBounds(window, f);
}

// --- Sizing ---

namespace {

// The content size for the image within the room, in points, and the room's bar-less height.
struct ImageSizing {
  vorn::ScreenBounds visible, frame, content;
  int chromeW = 0, chromeH = 0;
};

// Fills `m` with the bounds and with the chrome, meaning what the frame adds around the content on
// each axis. It returns false when a size is not positive, and the caller then leaves the window
// alone.
bool MeasureImageWindow(vorn::Window* window, bool first, ImageSizing* m) {
  m->visible = vorn::WindowDisplayVisibleBounds(window);
  m->frame = vorn::WindowFrameBounds(window);
  m->content = vorn::WindowContentBounds(window);
  if (m->visible.w <= 0 || m->visible.h <= 0 || m->frame.w <= 0 || m->frame.h <= 0 || m->content.w <= 0 ||
      m->content.h <= 0) {
    return false;
  }
  m->chromeW = m->frame.w - m->content.w;
  m->chromeH = m->frame.h - m->content.h;
  if (first) {
    // For a first sizing the chrome is also derived from the frame needed for 1x1 content, and the
    // larger value wins on each axis: a frame of 17x40 gives a chrome of 16x39.
    vorn::ScreenBounds one = vorn::WindowFrameForContent(window, window->opts, vorn::ScreenBounds{0, 0, 1, 1});
    m->chromeW = std::max(m->chromeW, one.w - 1);
    m->chromeH = std::max(m->chromeH, one.h - 1);
  }
  return true;
}

}  // namespace

// Works in two modes. With `onlyGrow` false it makes the first sizing, with minimum sizes and
// centring over the parent; with it true it follows a step to another image, where the window may
// get larger but never smaller. A maximized or minimized window is not resized in the second mode.
void SizeImageWindow(vorn::Window* window, ImageSize image, vorn::Window* parent, bool onlyGrow) {
  if (!window) return;
  if (onlyGrow && (vorn::AppIsMaximized(window) || vorn::AppIsMinimized(window))) return;
  bool first = !onlyGrow;
  ImageSizing m;
  if (!MeasureImageWindow(window, first, &m)) return;
  float s = vorn::WindowScaleFactor(first && parent ? parent : window);
  int roomW = m.visible.w - m.chromeW, roomH = m.visible.h - m.chromeH;
  if (roomW <= 0 || roomH <= kImageBarH) return;
  // The bar takes its height out of the room before the image is fitted. For a visible area of
  // 1920x1040 and a chrome of 16x39, the room is 1904x1001, then 1904x975.
  roomH -= kImageBarH;
  // The fit is done in pixels and divided back by the scale, so an image that fits gets one screen
  // pixel per image pixel: 1000 pixels at scale 1.5 need a content width of 666.
  ImageSize fitted = FitImageInside(image, ImageSize{(i32)((float)roomW * s), (i32)((float)roomH * s)});
  int contentW = (int)((float)fitted.w / s), contentH = (int)((float)fitted.h / s);
  if (first) {
    // Small images still get room for the bar's text and buttons: a 100x50 image at scale 1 gets
    // content of 360x160. The cap to the room below comes later, so on a tiny screen the room wins
    // over these minimums.
    contentW = std::max(contentW, kImageMinContentW);
    contentH = std::max(contentH, kImageMinContentH);
  }
  vorn::ScreenBounds next = m.frame;
  next.w = m.chromeW + std::min(contentW, roomW);
  next.h = m.chromeH + std::min(contentH, roomH) + kImageBarH;
  if (first) {
    vorn::ScreenBounds over = m.visible;
    // A minimized parent, or one without a usable frame, gives no place to centre on; the visible
    // area is used instead.
    if (parent && !vorn::AppIsMinimized(parent)) {
      vorn::ScreenBounds pf = vorn::WindowFrameBounds(parent);
      if (pf.w > 0 && pf.h > 0) over = pf;
    }
    base::PointF at = vorn::ScreenBoundsCentered(next, over);
    next.x = (int)at.x;
    next.y = (int)at.y;
  } else {
    // Each axis is raised to at least the current frame, so a wide image after a tall one widens
    // the window and keeps its height. If neither axis grows, the window is not moved either.
    next.w = std::max(next.w, m.frame.w);
    next.h = std::max(next.h, m.frame.h);
    if (next.w == m.frame.w && next.h == m.frame.h) return;
  }
  base::PointF at = vorn::ScreenBoundsShiftInto(next, m.visible, true);
  // Growing past the screen on an axis keeps that axis where it was.
  next.x = onlyGrow && next.w > m.visible.w ? m.frame.x : (int)at.x;
  next.y = onlyGrow && next.h > m.visible.h ? m.frame.y : (int)at.y;
  if (next.x != m.frame.x || next.y != m.frame.y || next.w != m.frame.w || next.h != m.frame.h)
    vorn::WindowSetFrameBounds(window, next);
}

// --- Title ---

namespace {

base::Str ShownNameTemp(const ImageView* view) {
  // A remote path is shown whole; any other path is cut to its last part.
  return RemoteIsPath(view->name) ? view->name : PathBaseName(view->name);
}

}  // namespace

// A `shownWidth` of 0 means the width is not known yet and leaves out the zoom, as does an image
// shown at its own width.
void UpdateTitle(ImageView* view, int shownWidth) {
  if (!view || !view->image || !view->window) return;
  ImageSize size = view->image->size;
  base::Str name = ShownNameTemp(view);
  base::Str title;
  if (shownWidth > 0 && shownWidth != size.w && size.w > 0) {
    // An image 4000 pixels wide shown at 1300 gives 32.5, which lround turns into 33%.
    int zoom = (int)std::lround((double)shownWidth * 100.0 / size.w);
    title = base::fmt("%s \xE2\x80\x94 %d\xC3\x97%d (%d%%)", name, size.w, size.h, zoom);
  } else {
    title = base::fmt("%s \xE2\x80\x94 %d\xC3\x97%d", name, size.w, size.h);
  }
  // ImageAreaEl calls this on every render, so the title set last is kept and compared, and the
  // window is touched only when the text changes.
  if (title.len == view->title.len && (title.len == 0 || std::memcmp(title.s, view->title.s, (size_t)title.len) == 0))
    return;
  ReplaceHeapStr(&view->title, title);
  vorn::AppSetTitle(view->window, title);
}

// --- Painting ---

void PaintImageCheckerboard(vorn::PaintCtx* pc, vorn::El* el, void*) {
  if (!pc || !el) return;
  const vorn::Bounds& b = el->bounds;
  vorn::CanvasFillRect(pc, b.x, b.y, b.w, b.h, vorn::Rgba{255, 255, 255, 255});
  const vorn::Rgba grey{0xDA, 0xDA, 0xDA, 0xFF};
  int row = 0;
  for (float y = 0; y < b.h; y += kCheckerSquare, row++) {
    float h = std::min(kCheckerSquare, b.h - y);
    // Odd rows start one square in, which makes the pattern alternate. Squares are cut at the far
    // edges: in an area 40 wide, row 0 has grey at 0 to 16 and 32 to 40, row 1 at 16 to 32.
    for (float x = (row & 1) ? kCheckerSquare : 0; x < b.w; x += 2 * kCheckerSquare) {
      float w = std::min(kCheckerSquare, b.w - x);
      vorn::CanvasFillRect(pc, b.x + x, b.y + y, w, h, grey);
    }
  }
}

// --- Rendering ---

namespace {

// The image shown at this size; a reduced decode gives way to the full image, for good, once the
// window shows more pixels than it has.
void UseFullImageWhenNeeded(ImageData* data, ImageSize shown) {
  // `fullBytes` is filled only for a reduced decode, so this returns at once for ordinary images
  // and after the one attempt at a full decode.
  if (!data || data->fullBytes.len == 0) return;
  vorn::RenderImageSize has = vorn::RenderImageSizePx(data->image, 0);
  // Both sides must fit: a 4000x3000 reduced image of an 8000x6000 original serves up to exactly
  // that size, and a shown width of 4001 needs the full one. The decode then runs inside the
  // render call, not on the worker pool.
  if ((float)shown.w <= has.w && (float)shown.h <= has.h) return;
  vorn::RenderImage* full = vorn::RenderImageDecode(nullptr, (const u8*)data->fullBytes.s, data->fullBytes.len);
  vorn::RenderImageSize got = vorn::RenderImageSizePx(full, 0);
  // The bytes are freed before the result is checked, so a failed decode is not tried again on
  // each frame.
  base::StrFree(data->fullBytes);
  data->fullBytes = base::Str();
  if (!full || (i32)got.w != data->size.w || (i32)got.h != data->size.h) {
    vorn::RenderImageRelease(full);  // the reduced image stays
    return;
  }
  // ImageData holds one reference, so the reduced image is released before the full one takes its
  // place.
  vorn::RenderImageRelease(data->image);
  data->image = full;
}

// Builds the part above the bar. Sizes are worked out in whole pixels and divided by the scale
// only when they are handed to the elements.
vorn::El* ImageAreaEl(ImageView* view, vorn::Ctx* ctx, float scale) {
  base::Arena* a = ctx->arena;
  vorn::WindowSizeInfo win = vorn::WindowSize(ctx->window);
  // The bar is rounded up, so the image cannot reach under it: at scale 1.25 a window height of
  // 800 is 1000 pixels, the bar is 32.5 and counts as 33, which leaves 967. The floor of 1 keeps
  // the area from being empty in a very low window.
  ImageSize areaPx{std::max(1, (int)std::lround(scale * win.width)),
                   std::max(1, (int)std::lround(scale * win.height) - (int)std::ceil(scale * kImageBarH))};
  ImageSize shown = FitImageInside(view->image->size, areaPx);
  UpdateTitle(view, shown.w);
  // Must come before `view->image->image` is read below, because it may release that image and put
  // another in its place.
  UseFullImageWhenNeeded(view->image, shown);

  vorn::El* area = vorn::Div(a)->W(vorn::kSizeFull)->Flex1()->MinH(0)->ClipY();
  base::Str setting = base::StrTrimAscii(SettingsImageViewerBackground());
  vorn::Rgba colour;
  // "checkered" is tested before the colour parser sees the setting. A setting that is empty or
  // does not parse leaves the area without a background, and the root's theme colour shows
  // through.
  if (base::StrEqI(setting, "checkered")) {
    area->PaintHook(&PaintImageCheckerboard);
  } else if (setting.len > 0 && ParseCssColor(setting, &colour)) {
    area->Bg(vorn::BackgroundSolidOf(colour));
  }
  vorn::RenderImage* img = view->image->image;
  base::Str alt = base::StrDup(a, PathBaseName(view->name));
  vorn::El* el = vorn::ImageEl(a, vorn::ImageSource::FromRender(img), alt);
  if (el) {
    // The margins are halved as whole pixels, so the image starts on a pixel boundary: 333 spare
    // pixels give 166, which is then divided by the scale.
    el->Absolute()
        ->Left((float)((areaPx.w - shown.w) / 2) / scale)
        ->Top((float)((areaPx.h - shown.h) / 2) / scale)
        ->W((float)shown.w / scale)
        ->H((float)shown.h / scale);
    if (vorn::RenderImageFrameCount(img) == 1) el->ObjectFitMode(vorn::ObjectFitFill);
    area->Child(el);
  }
  // The message stays until a neighbour has loaded, since only a successful load clears the flag.
  if (view->navigationFailed) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    area->Child(vorn::TextEl(a, base::Str("Could not open another image in this direction"))
                    ->Absolute()
                    ->Left(8)
                    ->Bottom(8)
                    ->Font((float)UiFont())
                    ->Fg(t.danger_background)
                    ->Bg(vorn::BackgroundSolidOf(t.background)));
  }
  return area;
}

void ImageOnNavigate(ImageView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 direction) {
  // The listener carries its argument as u64; casting through i64 brings -1 back from the large
  // unsigned value it was stored as.
  NavigateImage(view, ctx, (int)(i64)direction);
}

vorn::El* ImageNavButton(ImageView* view, vorn::Ctx* ctx, int direction) {
  bool prev = direction < 0;
  int target = view->siblings ? view->siblings->index + direction : -1;
  // The same conditions under which NavigateImage does nothing, so a button is enabled only when a
  // click can start a load. Both buttons are therefore disabled while the folder is being listed.
  bool disabled = view->job != 0 || !view->siblings || target < 0 || target >= (int)view->siblings->names.size();
  return vorn::component::Button::New(ctx, base::Str(prev ? "image-previous" : "image-next"))
      ->Icon(prev ? vorn::IconArrowLeft : vorn::IconArrowRight)
      ->Ghost()
      ->WithSize(vorn::UiSize::Small())
      ->AccessibilityLabel(base::Str(prev ? "Previous image" : "Next image"))
      ->Tooltip(base::Str(prev ? "Previous image\tLeft" : "Next image\tRight"))
      ->Disabled(disabled)
      ->OnClick(vorn::ListenWithArg(vorn::Entity<ImageView>{view->entity}, &ImageOnNavigate, (u64)(i64)direction))
      ->IntoEl();
}

vorn::El* BarText(base::Arena* a, base::Str text, vorn::Rgba colour) {
  // Callers pass temporary strings, so the text is copied into the frame's arena along with its
  // element.
  return vorn::TextEl(a, base::StrDup(a, text))->Font((float)(UiFont() - 1))->Fg(colour)->Shrink0();
}

// Index 2 of 12 reads "3/12". Without a list it shows an ellipsis while a job runs and a dash once
// the listing has ended with nothing.
base::Str PositionTemp(const ImageView* view) {
  if (view->siblings) {
    return base::fmt("%s/%s", FormatCountTemp(view->siblings->index + 1),
                     FormatCountTemp((i64)view->siblings->names.size()));
  }
  return base::Str(view->job ? "\xE2\x80\xA6" : "\xE2\x80\x94");
}

vorn::El* ImageBarEl(ImageView* view, vorn::Ctx* ctx) {
  base::Arena* a = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* bar =
      vorn::Div(a)->FlexRow()->W(vorn::kSizeFull)->H(kImageBarH)->Shrink0()->ItemsCenter()->Gap(8)->PadL(12)->PadR(6);
  bar->Bg(vorn::ThemeTokenByKey(t, "status_bar.background"))->BorderT(1, t.border);
  vorn::El* name = vorn::TextEl(a, base::StrDup(a, PathBaseName(view->name)))
                       ->Font((float)(UiFont() - 1))
                       ->Fg(t.foreground)
                       ->Flex1()
                       ->MinW(0)
                       ->Truncate();
  bar->Child(name);
  bar->Child(BarText(a, FileSizeTemp(view->image->fileSize), t.muted_foreground));
  bar->Child(BarText(a, base::fmt("%dx%d", view->image->size.w, view->image->size.h), t.muted_foreground));
  bar->Child(BarText(a, PositionTemp(view), t.muted_foreground));
  bar->Child(ImageNavButton(view, ctx, -1));
  bar->Child(ImageNavButton(view, ctx, +1));
  return bar;
}

// The context menu's "Change background" presets, checked as the setting stands.
bool PresetChecked(int preset) {
  base::Str setting = base::StrTrimAscii(SettingsImageViewerBackground());
  if (!std::strcmp(kImageBackgroundPresets[preset].value, "checkered")) return base::StrEqI(setting, "checkered");
  vorn::Rgba have, want;
  // Colours are compared after parsing, so a setting spelt differently from the preset is still
  // checked when it means the same colour.
  return ParseCssColor(setting, &have) && ParseCssColor(base::Str(kImageBackgroundPresets[preset].value), &want) &&
         have == want;
}

// The window's context menu: "Change background" with the three presets, checked as the setting
// stands; each calls ImageBackgroundOnSelect with its own index.
vorn::El* ImageContextMenu(ImageView* view, vorn::Ctx* ctx, vorn::El* root) {
  namespace vc = vorn::component;
  vc::PopupMenu* presets = vc::PopupMenu::New(ctx, base::Str("image-background-presets"));
  vc::PopupMenu* menu = vc::PopupMenu::New(ctx, base::Str("image-menu"));
  // The menu is an extra: if it cannot be built, the content is returned without it.
  if (!presets || !menu) return root;
  vorn::Entity<ImageView> self{view->entity};
  for (int i = 0; i < (int)std::size(kImageBackgroundPresets); i++) {
    presets->MenuWithCheck(base::Str(kImageBackgroundPresets[i].label), PresetChecked(i));
    // Attached right after its item and inside the loop, so that each entry carries its own index.
    presets->OnClick(vorn::ListenWithArg(self, &ImageBackgroundOnSelect, u64(i)));
  }
  menu->Submenu(base::Str("Change background"), presets);
  vc::ContextMenu* cm = vc::ContextMenuExt::Wrap(ctx, base::Str("image-context-menu"), root, menu);
  return cm ? cm->IntoEl() : root;
}

}  // namespace

void ImageBackgroundOnSelect(ImageView*, vorn::Ctx*, const vorn::ClickEvent*, u64 preset) {
  // The index arrives as a plain number from the listener, so it is checked before it is used on
  // the table.
  if (preset >= std::size(kImageBackgroundPresets)) return;
  SettingsSetImageViewerBackground(base::Str(kImageBackgroundPresets[preset].value));
  // The setting is shared by all viewers, so each of them is redrawn, not only the one whose menu
  // was used.
  for (ImageView* v : gImageWindows) vorn::AppInvalidate(v->window);
}

vorn::El* ImageView::Render(ImageView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->arena || !ctx->window) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* root = vorn::Div(ctx->arena)->FlexCol()->SizeFull()->Bg(vorn::BackgroundSolidOf(t.background));
  // A closed view has had its image deleted and set to null; rendering it then gives only the
  // background.
  if (view->image) {
    float s = vorn::WindowScaleFactor(ctx->window);
    root->Child(ImageAreaEl(view, ctx, s));
    root->Child(ImageBarEl(view, ctx));
  }
  return ImageContextMenu(view, ctx, root);
}

// --- Keys and stepping ---

void ImageOnKey(ImageView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (!view || !ctx || !e || !e->down || !view->window || !view->window->plat) return;
  bool close = e->ctrl && !e->shift && !e->alt && e->key == kKeyW;
  // Escape closes only viewers opened with `closeOnEscape`, and only without modifiers.
  if (view->closeOnEscape && !e->ctrl && !e->shift && !e->alt && e->key == kImageKeyEscape) close = true;
  if (close) {
    // Propagation is stopped before the close, so nothing remains to be done with the view
    // afterwards.
    const_cast<vorn::KeyEvent*>(e)->propagate = false;
    vorn::AppClose(view->window);  // the view may be gone from here on
    return;
  }
  bool plain = !e->shift && !e->alt && !e->cmd;
  if (plain && (e->key == kKeyLeft || e->key == kKeyRight)) {
    NavigateImage(view, ctx, e->key == kKeyLeft ? -1 : +1);
    const_cast<vorn::KeyEvent*>(e)->propagate = false;
  }
}

void NavigateImage(ImageView* view, vorn::Ctx*, int direction) {
  // A step asked for while a job runs is dropped, not queued. Stepping stops at both ends of the
  // list and does not wrap round.
  if (!view || view->job != 0 || !view->siblings) return;
  int target = view->siblings->index + direction;
  if (target < 0 || target >= (int)view->siblings->names.size()) return;
  if (!StartImageLoad(view, target, direction)) view->navigationFailed = true;
  vorn::AppInvalidate(view->window);
}

// --- Loading a neighbour (worker pool) ---

namespace {

// The worker reads `path` and `target` and writes `result`; the other members are used only back
// on the main thread.
struct ImageLoadJob {
  vorn::App* app = nullptr;
  vorn::EntityId entity;
  base::Str path;  // heap
  int index = 0, direction = 0;
  ImageSize target;
  ImageData* result = nullptr;
};

void FreeImageLoadJob(ImageLoadJob* job) {
  if (!job) return;
  base::StrFree(job->path);
  // Frees a result that no view has taken over. LoadImageDone sets `result` to null when it hands
  // the image on, so the image is not deleted twice.
  delete job->result;
  delete job;
}

void LoadImageWork(ImageLoadJob* job) { job->result = LoadDecodedImage(job->path, job->target); }

void LoadImageDone(ImageLoadJob* job) {
  ImageView* view = LiveView(job->app, job->entity);
  if (view) {
    // Cleared before anything else, because the failure branch below may start the next load and
    // store a new id here.
    view->job = 0;
    if (job->result) {
      delete view->image;
      view->image = job->result;
      job->result = nullptr;
      // The new path is itself the file that was read, so the separate local path is emptied;
      // ViewShowing then compares against the name.
      ReplaceHeapStr(&view->name, job->path);
      ReplaceHeapStr(&view->localPath, base::Str());
      if (view->siblings) view->siblings->index = job->index;
      view->navigationFailed = false;
      SizeImageWindow(view->window, view->image->size, nullptr, true);
    } else if (!StartImageLoad(view, job->index + job->direction, job->direction)) {
      view->navigationFailed = true;
    }
    vorn::AppInvalidate(view->window);
  }
  FreeImageLoadJob(job);
}

}  // namespace

// Callers must make sure that `view->job` is 0, since the new id overwrites it. False means that
// the index is out of range or that the job could not be started.
bool StartImageLoad(ImageView* view, int index, int direction) {
  if (!view || !view->siblings || index < 0 || index >= (int)view->siblings->names.size()) return false;
  ImageLoadJob* job = new ImageLoadJob();
  job->app = view->app;
  job->entity = view->entity;
  // The worker gets its own copy of the path, because the sibling list may be deleted while it
  // runs.
  job->path = base::StrDup(FsChildPathTemp(view->siblings->folder, view->siblings->names[(size_t)index]));
  job->index = index;
  job->direction = direction;
  // Measured here and passed along by value, so the worker does not touch the window.
  job->target = VisibleAreaPx(view->window);
  int id = vorn::ExecSpawn(base::MakeFunc0(&LoadImageWork, job), base::MakeFunc0(&LoadImageDone, job),
                           base::MakeFunc0(&FreeImageLoadJob, job));
  // With id 0 the job still belongs to this function and is freed here; otherwise LoadImageDone
  // frees it, and the third callback covers a job whose completion does not run.
  if (id == 0) {
    FreeImageLoadJob(job);
    return false;
  }
  view->job = id;
  return true;
}

// --- The sibling list (worker pool) ---

namespace {

struct ImageListJob {
  vorn::App* app = nullptr;
  vorn::EntityId entity;
  base::Str name;  // heap: the path listed around
  ImageFiles* result = nullptr;
};

void FreeImageListJob(ImageListJob* job) {
  if (!job) return;
  base::StrFree(job->name);
  delete job->result;
  delete job;
}

// Finds the folder by kind of path: a remote store's parent, an archive's parent, or the directory
// part. A bare file name has no directory part and falls back to the current directory.
base::Str ImageFolderTemp(base::Str name) {
  if (RemoteStoreKindOf(name) != RemoteStoreNone) return RemoteStoreParentTemp(name);
  if (ArchiveIsPath(name)) return ArchiveParentTemp(name);
  base::Str dir = PathDir(name);
  return dir.len > 0 ? dir : CwdTemp();
}

void CollectImage(const FsChild* child, void* ctx) {
  if (child->isDir || !IsImageExt(PathExt(child->name))) return;
  static_cast<ImageFiles*>(ctx)->names.push_back(base::StrDup(child->name));
}

bool ImageNameBefore(base::Str a, base::Str b) {
  int c = StrCmpIOrder(a, b);
  // Names that compare equal in the first test are ordered by StrCmp, so two that differ only in
  // case keep a fixed order and std::sort gets a consistent comparison.
  return c != 0 ? c < 0 : base::StrCmp(a, b) < 0;
}

// Leaves `result` null when the folder cannot be determined or read; the view then has no siblings
// and its buttons stay disabled.
void ListImagesWork(ImageListJob* job) {
  TempArenaScope scope;
  base::Str folder = ImageFolderTemp(job->name);
  if (folder.len == 0) return;
  ImageFiles* files = new ImageFiles();
  files->folder = base::StrDup(folder);
  char err[256] = {};
  if (!FsForEachChild(folder, &CollectImage, files, err, sizeof err)) {
    delete files;
    return;
  }
  base::Str base = PathBaseName(job->name);
  bool cs = FsNamesCaseSensitive(folder);
  bool present = false;
  for (const base::Str& n : files->names) present = present || FsNameEq(n, base, cs);
  // The shown file may be missing from the listing, for instance because its extension is not an
  // image one. Adding it gives it a position to step from.
  if (!present) files->names.push_back(base::StrDup(base));
  std::sort(files->names.begin(), files->names.end(), &ImageNameBefore);
  // Runs after the sort, which moves the entries. An exact match ends the search; a match by the
  // folder's own case rule is kept only as a fallback, so "Cat.png" finds "cat.png" unless
  // "Cat.png" is listed too.
  for (int i = 0; i < (int)files->names.size(); i++) {
    const base::Str& n = files->names[(size_t)i];
    if (n.len == base.len && base::StrCmp(n, base) == 0) {
      files->index = i;
      break;
    }
    if (FsNameEq(n, base, cs)) files->index = i;
  }
  job->result = files;
}

void ListImagesDone(ImageListJob* job) {
  if (ImageView* view = LiveView(job->app, job->entity)) {
    view->job = 0;
    delete view->siblings;
    view->siblings = job->result;
    // The list now belongs to the view; nulling the pointer keeps FreeImageListJob from deleting
    // it.
    job->result = nullptr;
    vorn::AppInvalidate(view->window);
  }
  FreeImageListJob(job);
}

// Returns the job id for the caller to store in `view->job`, or 0 when nothing was started.
int StartImageListing(ImageView* view) {
  ImageListJob* job = new ImageListJob();
  job->app = view->app;
  job->entity = view->entity;
  job->name = base::StrDup(view->name);
  int id = vorn::ExecSpawn(base::MakeFunc0(&ListImagesWork, job), base::MakeFunc0(&ListImagesDone, job),
                           base::MakeFunc0(&FreeImageListJob, job));
  if (id == 0) FreeImageListJob(job);
  return id;
}

}  // namespace

// --- Opening ---

namespace {

// The open viewer of that file: the same local file (or, without one, name) as the path.
ImageView* ViewShowing(base::Str path) {
  bool exact = RemoteIsPath(path) || FsNamesCaseSensitive(path);
  for (ImageView* v : gImageWindows) {
    // A fetched image has a remote name, but the path asked for is that of the local file, so the
    // local path is compared first.
    base::Str shown = v->localPath.len > 0 ? v->localPath : v->name;
    bool same = exact ? (shown.len == path.len && base::StrCmp(shown, path) == 0) : FsNameEq(shown, path, false);
    if (same && v->window && v->window->plat) return v;
  }
  return nullptr;
}

vorn::WinOpts ImageWindowOptions(vorn::Window* caller) {
  vorn::WinOpts opts;
  vorn::ScreenBounds area = caller ? vorn::WindowDisplayVisibleBounds(caller) : vorn::ScreenBounds{};
  if (area.w > 0 && area.h > 0) {
    // Starts the window at its smallest size in the middle of the caller's display, so that
    // SizeImageWindow measures it against that screen. Without a caller the default options are
    // used.
    vorn::ScreenBounds frame{0, 0, kImageMinContentW, kImageMinContentH + kImageBarH};
    base::PointF at = vorn::ScreenBoundsCentered(frame, area);
    frame.x = (int)at.x;
    frame.y = (int)at.y;
    opts.initialFrame = frame;
  }
  return opts;
}

}  // namespace

bool AppOpenImagePath(vorn::App* app, vorn::Window* window, base::Str path, base::Str shownName, bool closeOnEscape) {
  if (!app || path.len == 0) return false;
  if (ImageView* open = ViewShowing(path)) {
    vorn::AppActivate(open->window);
    return true;
  }
  // Decoding comes before any window is made, so a file that fails leaves nothing on screen.
  ImageData* data = LoadDecodedImage(path, window ? VisibleAreaPx(window) : ImageSize{});
  if (!data) return false;
  vorn::Entity<ImageView> e = vorn::EntityNew<ImageView>(app);
  ImageView* view = vorn::EntityGet(app, e);
  if (!view) {
    delete data;
    return false;
  }
  view->app = app;
  view->entity = e.id;
  view->name = base::StrDup(shownName.len > 0 ? shownName : path);
  if (shownName.len > 0) view->localPath = base::StrDup(path);
  // From here the view owns the data: the failure path below only drops the entity, whose
  // destructor deletes the image.
  view->image = data;
  view->closeOnEscape = closeOnEscape;
  vorn::Window* w = vorn::WindowOpenView(app, base::Str("Image"), kImageMinContentW, kImageMinContentH + kImageBarH,
                                         e.id, ImageWindowOptions(window));
  if (!w) {
    vorn::EntityDrop(app, e.id);
    return false;
  }
  view->window = w;
  vorn::WindowOnKey(w, vorn::Listen(e, &ImageOnKey));
  CaptionApplyWindowIcon(w);
  // Sized while still hidden, so the window first appears at its final size and place.
  SizeImageWindow(w, data->size, window, false);
  // The view must be in the list for ListImagesDone to find it and take the result.
  gImageWindows.push_back(view);
  view->job = StartImageListing(view);
  UpdateTitle(view, 0);
  vorn::WindowSetVisible(w, true, true);
  vorn::AppActivate(w);
  return true;
}

bool AppViewSelectedImage(AppView* view, vorn::Window* window) {
  if (!view || !view->app || view->list.isSpecial) return false;
  base::Str path = AppSingleSelectedFilePathTemp(view);
  if (path.len == 0) return false;
  return AppOpenImagePath(view->app, window, path, base::Str(), true);
}

// --- Closing ---

void AppImageWindowClosed(void*, vorn::Window* window) {
  ImageView* view = ImageViewOfWindow(window);
  if (!view) return;
  // The id is cleared after the cancel, and the pointers below are set to null after their
  // deletes, so the destructor does not repeat any of it.
  if (view->job) vorn::ExecCancel(view->job);
  view->job = 0;
  delete view->image;
  view->image = nullptr;
  delete view->siblings;
  view->siblings = nullptr;
  RemoveFromList(view);
  // The kit keeps a closed window's root entity; the viewer has nothing left to show. A key
  // listener that closed the window returns at once, so dropping the view here is safe.
  vorn::EntityDrop(view->app, view->entity);
}

void AppImageViewShutdown() {
  // Closing a window may remove its view from the list through the closed hook. The explicit
  // removal makes the list shrink on every turn even when that does not happen, so the loop ends.
  while (!gImageWindows.empty()) {
    ImageView* view = gImageWindows.back();
    vorn::Window* w = view->window;
    if (w && w->plat) vorn::AppClose(w);
    RemoveFromList(view);  // compared only: the view may be gone
  }
  // Swapping with an empty vector also gives back the memory, which clear() would keep.
  std::vector<ImageView*>().swap(gImageWindows);
}
