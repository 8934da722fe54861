// Element allocation, the element makers, tree links, side-record memory and the small
// leaf helpers (icon paths, object fit). Invariants: every element starts zero-filled
// with the defaults of El; an arena element names side records by arena position, a heap
// element holds them by pointer and ElFree releases them (no side record outlives it).

#include "vorn/elements/element.h"

#include <cstring>
#include <new>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vorn/base/prefetch.h"
#include "vorn/elements/color.h"
#include "vorn/elements/style.h"

namespace vorn {

// --- Side-record memory ---

void* ElSideAlloc(El* el, int size) {
  void* p = base::Alloc(el->arena, size);
  if (p) std::memset(p, 0, size_t(size));
  return p;
}

void ElSideFree(El* el, void* p) {
  if (!el->arena) base::Free(nullptr, p);
}

base::Str ElTextDup(base::Arena* arena, base::Str text) {
  return arena ? base::StrDup(arena, text) : base::StrDupTemp(text);
}

base::Str ElSideStrDup(El* el, base::Str s) {
  if (!s.s || s.len <= 0) return base::Str{};
  return base::StrDup(el->arena, s);
}

// --- Allocation ---

// Records start on a cache line of their own, so a walk reads each element in whole lines.
constexpr u64 kElAlign = 64;
constexpr u64 kElStride = (sizeof(El) + kElAlign - 1) / kElAlign * kElAlign;
constexpr int kElRunFirst = 8;
constexpr int kElRunMost = 64;
constexpr size_t kElWriteAhead = 8;

static_assert(std::is_trivially_copyable_v<El>, "a new element is a copy of the default one");

thread_local ElRun tElRun;

// A zero-filled element with the defaults of El: a new element is one copy of it.
static const El& ElDefault() {
  static const El* proto = [] {
    alignas(El) static unsigned char storage[sizeof(El)];
    std::memset(storage, 0, sizeof(El));
    return new (storage) El();
  }();
  return *proto;
}

// Copies the default record into fresh memory. A copy of a size known here in 16-byte moves
// starts at once where the string-move instruction a library copy of this size uses has a start-up
// cost that is a good part of making a small element.
static void ElCopyDefault(void* p) {
#if defined(__SSE2__)
  static_assert(sizeof(El) % 16 == 0 && alignof(El) <= 16);
  const __m128i* from = reinterpret_cast<const __m128i*>(&ElDefault());
  __m128i* to = static_cast<__m128i*>(p);
#pragma GCC unroll 40
  for (size_t i = 0; i < sizeof(El) / 16; i++) _mm_storeu_si128(to + i, _mm_loadu_si128(from + i));
#else
  std::memcpy(p, &ElDefault(), sizeof(El));
#endif
}

// The unused rest of the thread's run goes back to its arena when it is the last thing allocated.
static void ElRunGiveBack() {
  ElRun& run = tElRun;
  if (!run.arena || run.next >= run.end) return;
  base::ArenaLockScope lock(run.arena);
  if (base::ArenaUsed(run.arena) == run.endPos) run.arena->PopTo(run.endPos - u64(run.end - run.next));
  run.next = run.end;
}

ElRunScope::ElRunScope(base::Arena* arena) : saved_(tElRun) {
  tElRun = ElRun{};
  tElRun.arena = arena;
  tElRun.length = kElRunFirst;
}

ElRunScope::~ElRunScope() {
  ElRunGiveBack();
  tElRun = saved_;
}

// The next record of the thread's run in `arena`, reserving a new run when it is used up; null
// when no scope is open for that arena (or the arena is out of memory).
static void* ElRunTake(base::Arena* arena) {
  ElRun& run = tElRun;
  if (run.arena != arena) return nullptr;
  if (run.next < run.end) {
    void* p = run.next;
    run.next += kElStride;
    base::PrefetchRecordAhead<base::PrefetchFor::Write>(p, kElStride, kElWriteAhead);
    return p;
  }
  ElRunGiveBack();
  u64 size = kElStride * u64(run.length);
  char* p = nullptr;
  {
    base::ArenaLockScope lock(arena);
    p = static_cast<char*>(base::ArenaPushLocked(arena, size, kElAlign, false));
    if (p) run.endPos = base::ArenaUsed(arena);
  }
  if (!p) return nullptr;
  run.next = p + kElStride;
  run.end = p + size;
  if (run.length < kElRunMost) run.length *= 2;
  return p;
}

static El* ElNew(base::Arena* arena, ElKind kind) {
  void* p = nullptr;
  if (arena) {
    p = ElRunTake(arena);
    if (!p) {
      base::ArenaLockScope lock(arena);
      p = base::ArenaPushLocked(arena, sizeof(El), kElAlign, false);
    }
  } else {
    p = base::Alloc(nullptr, int(sizeof(El)));
  }
  if (!p) return nullptr;
  ElCopyDefault(p);
  El* el = static_cast<El*>(p);
  el->arena = arena;
  el->kind = kind;
  return el;
}

static void KeyListenersFree(El* el) {
  if (!el->events) return;
  for (KeyListener* k = el->events->keyListeners; k;) {
    KeyListener* next = k->next;
    base::Free(nullptr, k);
    k = next;
  }
  el->events->keyListeners = nullptr;
}

// A heap element's cold records (their texts and arrays are borrowed, so only the records go).
static void ColdFree(El* el) {
  base::Free(nullptr, el->events);
  base::Free(nullptr, el->aria);
  base::Free(nullptr, el->image);
  base::Free(nullptr, el->scrollbar);
  base::Free(nullptr, el->marks);
  base::Free(nullptr, el->cold);
  el->events = nullptr, el->aria = nullptr, el->image = nullptr, el->scrollbar = nullptr, el->marks = nullptr;
  el->cold = nullptr;
}

static void ExtFree(El* el) {
  if (!el->ext) return;
  ElExt* ext = el->ext;
  base::Free(nullptr, ext->highlights);
  base::Free(nullptr, ext->fontRanges);
  base::Free(nullptr, ext->accessibilityDocument);
  base::Free(nullptr, ext->accessibilityText);
  base::Free(nullptr, ext);
  el->ext = nullptr;
}

static void StatesFree(ElStyleStates* states) {
  if (!states) return;
  base::StrFree(states->dragOverType);
  base::StrFree(states->groupName);
  base::StrFree(states->groupHoverName);
  base::StrFree(states->groupActiveName);
  base::Free(nullptr, states->groupActive);
  base::Free(nullptr, states);
}

static void ElFreeOne(El* el) {
  KeyListenersFree(el);
  ExtFree(el);
  if (ElCold* c = el->cold) {
    StatesFree(c->heapStates);
    base::Free(nullptr, c->heapChart);
    base::Free(nullptr, c->fades);
    base::Free(nullptr, c->heapShadows);
  }
  ColdFree(el);
  base::Free(nullptr, el);
}

// With a list of elements still to free rather than recursion, a tree of any depth is freed
// without exhausting the stack. A placeholder the layout pass showed is also the image's child:
// it is freed once.
void ElFree(El* el) {
  base::Vec<El*> pending;
  if (el) pending.Append(el);
  while (pending.len > 0) {
    El* e = pending.Last();
    pending.RemoveAt(pending.len - 1);
    if (e->arena) continue;
    for (El* c = e->firstChild; c; c = c->next) pending.Append(c);
    const ElImageData& im = e->ImageRec();
    if (im.loadingEl && im.loadingEl != im.shownPlaceholder) pending.Append(im.loadingEl);
    if (im.fallbackEl && im.fallbackEl != im.shownPlaceholder) pending.Append(im.fallbackEl);
    ElFreeOne(e);
  }
}

// --- Tree ---

El* El::Child(El* child) {
  if (!child) return this;
  child->next = nullptr;
  if (lastChild) lastChild->next = child;
  else firstChild = child;
  lastChild = child;
  return this;
}

ChartSeries* El::Chart() {
  const ElCold& c = Cold();
  if (!arena) return c.heapChart;
  return c.chartOff ? static_cast<ChartSeries*>(base::ArenaPtrFromPos(arena, c.chartOff)) : nullptr;
}

const ChartSeries* El::Chart() const { return const_cast<El*>(this)->Chart(); }

const ElEvents kElEventsNone{};
const ElAria kElAriaNone{};
const ElImageData kElImageNone{};
const ElScrollbar kElScrollbarNone{};
const ElTextMarks kElTextMarksNone{};
const ElCold kElColdNone{};

// Makes a cold record with its defaults in the element's side memory, once.
template <class T>
static T* ColdEnsure(El* el, T** slot) {
  if (*slot) return *slot;
  // Value-initialised below (zeroed, then given its defaults): no zeroing of the memory before.
  void* p = base::Alloc(el->arena, int(sizeof(T)));
  if (p) *slot = new (p) T();
  return *slot;
}

ElEvents* El::EnsureEvents() { return ColdEnsure(this, &events); }
ElAria* El::EnsureAria() { return ColdEnsure(this, &aria); }
ElImageData* El::EnsureImageRec() { return ColdEnsure(this, &image); }
ElScrollbar* El::EnsureBars() { return ColdEnsure(this, &scrollbar); }
ElTextMarks* El::EnsureMarks() { return ColdEnsure(this, &marks); }
ElCold* El::EnsureCold() { return ColdEnsure(this, &cold); }

ElExt* El::EnsureExt() {
  if (ext) return ext;
  void* p = ElSideAlloc(this, int(sizeof(ElExt)));
  if (p) ext = new (p) ElExt();
  return ext;
}

// --- Makers ---

El* Div(base::Arena* arena, const char* file, int line, int column) { return ElNew(arena, ElDiv); }

El* TextEl(base::Arena* arena, base::Str text) {
  El* el = ElNew(arena, ElText);
  if (el) el->text = text;
  return el;
}

El* IconEl(base::Arena* arena, IconName name) {
  El* el = ElNew(arena, ElIcon);
  if (!el) return nullptr;
  // The name gives the path (ElIconPath), so an icon by name needs no cold record of its own.
  el->iconName = name;
  el->style.shrink = 0;
  return el;
}

El* IconEl(base::Arena* arena, IconName name, float size) {
  El* el = IconEl(arena, name);
  if (el) el->style.w = el->style.h = size;
  return el;
}

El* ImageEl(base::Arena* arena, const ImageSource& source, base::Str alt) {
  El* el = ElNew(arena, ElImage);
  if (!el) return nullptr;
  if (ElImageData* rec = el->EnsureImageRec()) rec->imageSource = source;
  el->text = alt;
  el->style.shrink = 0;
  return el;
}

El* ImageEl(base::Arena* arena, base::Str src, base::Str alt) {
  return ImageEl(arena, ImageSource::FromResource(src), alt);
}

El* ProgressEl(base::Arena* arena, float value, float w, float h) {
  El* el = ElNew(arena, ElProgress);
  if (!el) return nullptr;
  float progress = !(value > 0) ? 0 : value > 100 ? 100 : value;
  if (progress != 0)
    if (ElCold* r = el->EnsureCold()) r->progress = progress;
  el->style.w = w;
  el->style.h = h;
  el->style.shrink = 0;
  el->style.radius = h / 2;
  return el;
}

El* ChartEl(base::Arena* arena, const float* values, int count, Rgba a, Rgba b, Rgba c, int n) {
  El* el = ElNew(arena, ElChart);
  if (!el) return nullptr;
  void* p = ElSideAlloc(el, int(sizeof(ChartSeries)));
  if (p) {
    ChartSeries* series = new (p) ChartSeries();
    series->values = values;
    series->count = count;
    series->color = a;
    series->fillTop = b;
    series->fillBottom = c;
    series->labelEvery = n <= 0 ? 15 : n;
    ElCold* r = el->EnsureCold();
    if (!r) ElSideFree(el, series);
    else if (arena) r->chartOff = base::ArenaOffsetOf(arena, series);
    else r->heapChart = series;
  }
  el->style.grow = 1;
  el->style.h = kSizeFull;
  el->style.minH = 80;
  return el;
}

El* ButtonEl(base::Arena* arena, int id, base::Str label, BtnKind kind, const App* app) {
  return ButtonSmall(arena, id, label, kind, false, app);
}

El* ButtonSmall(base::Arena* arena, int id, base::Str label, BtnKind kind, bool compact, const App* app) {
  const RuntimeStyle* rs = RuntimeStyleNow(app);
  El* el = Div(arena);
  if (!el) return nullptr;
  el->FlexRow()->ItemsCenter()->JustifyCenter()->Radius(rs->radius)->Click(id)->FocusId(id)->FocusRing(true);
  el->elFlags &= ~u32(ElClickFromPath);
  el->style.flags &= ~u32(StyleFocusFromPath);
  Rgba labelColor;
  if (kind == BtnOutline) {
    el->PadX(16)->PadY(8)->Border(1, rs->border)->HoverBg(rs->outlineHoverBg);
    labelColor = rs->foreground;
  } else if (kind == BtnPrimary) {
    el->PadX(16)->PadY(8)->Bg(rs->primaryBg)->HoverBg(BackgroundSolidOf(rs->primaryHoverColor));
    labelColor = rs->primaryForeground;
  } else {
    el->PadX(12)->PadY(6)->Bg(compact ? BackgroundSolidOf(rs->compactBg) : rs->secondaryBg);
    el->HoverBg(BackgroundSolidOf(rs->secondaryHoverColor));
    labelColor = rs->secondaryForeground;
  }
  El* text = TextEl(arena, label);
  if (text) text->Font(kind == BtnSecondary && compact ? 13 : 14)->Fg(labelColor);
  return el->Child(text);
}

// --- Image sources ---

ImageSource ImageSource::FromResource(base::Str path) {
  ImageSource s;
  s.src = path;
  s.kind = ImageFromResource;
  return s;
}

ImageSource ImageSource::FromRender(RenderImage* image) {
  ImageSource s;
  s.image = image;
  s.kind = ImageFromRender;
  return s;
}

ImageSource ImageSource::FromImage(const unsigned char* bytes, int len) {
  ImageSource s;
  s.data = bytes;
  s.len = len;
  s.kind = ImageFromBytes;
  return s;
}

ImageSource ImageSource::FromCustom(ImageLoadFn load, void* context) {
  ImageSource s;
  s.load = load;
  s.loadCtx = context;
  s.kind = ImageFromLoader;
  return s;
}

// --- Icons ---

base::Str IconNamePath(IconName name) {
  static const char* const kPaths[] = {
#define ICON(id, asset) "icons/" asset ".svg",
#include "vorn/elements/icon_names.def"
#undef ICON
  };
  if (name == IconNone || name >= kIconNameCount) return base::Str{};
  return base::Str(kPaths[name - 1]);
}

base::Str ElIconPath(const El* el) {
  if (!el) return base::Str{};
  const ElCold& cold = el->Cold();
  return cold.iconPath.len > 0 ? cold.iconPath : IconNamePath(IconName(el->iconName));
}

void IconPathResolverSet(App* app, IconPathResolveFn fn, void* ctx) {
  IconPathHook* hook = AppGlobalEnsure<IconPathHook>(app);
  if (!hook) return;
  hook->fn = fn;
  hook->ctx = ctx;
}

base::Str IconPathResolve(base::Str path, const App* app, base::Arena* arena) {
  if (path.len <= 0 || !app) return path;
  const IconPathHook* hook = AppGlobalGet<IconPathHook>(app);
  if (!hook || !hook->fn) return path;
  base::Str out;
  if (!hook->fn(path, app, hook->ctx, &out)) return path;
  return arena ? base::StrDup(arena, out) : out;
}

// --- Object fit ---

Bounds ObjectFitBounds(ObjectFit fit, Bounds box, base::SizeF natural) {
  if (!(box.w > 0) || !(box.h > 0) || !(natural.w > 0) || !(natural.h > 0)) return Bounds{};
  if (fit == ObjectFitFill) return box;
  float sx = box.w / natural.w, sy = box.h / natural.h;
  float scale = 1;
  if (fit == ObjectFitContain) scale = sx < sy ? sx : sy;
  else if (fit == ObjectFitCover) scale = sx > sy ? sx : sy;
  else if (fit == ObjectFitScaleDown) scale = sx < sy ? (sx < 1 ? sx : 1) : (sy < 1 ? sy : 1);
  float w = natural.w * scale, h = natural.h * scale;
  return Bounds{box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
}

}  // namespace vorn
