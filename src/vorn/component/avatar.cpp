// Avatars in the active theme: the picture when there is a source, else the initials on a fill
// whose hue is hashed from them (light or dark by the theme), else the placeholder icon; groups
// overlap their avatars by 30 % from the leading edge, the first on top, with an optional
// overflow mark after the shown ones.

#include "vorn/component/avatar.h"

#include <cmath>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// WithSize indexes this table by UiSize::kind, so the entries must stay in the order of kinds 0 to
// 4. A kind above 4 takes the medium entry, 14.
constexpr f32 kInitialsFont[5] = {14, 10.4f, 12, 14, 30};  // explicit, xsmall, small, medium, large

base::Arena* AvatarArena(const Ctx* ctx) { return ctx ? ctx->arena : nullptr; }
// A group needs storage for its list even without a frame arena. The pointers then go to the temp
// arena, while the builders they point to are on the heap.
base::Arena* AvatarListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

bool AvatarSpace(char c) { return c == ' '; }

// The byte length of the UTF-8 character starting at i (1 for a stray byte).
int AvatarCharLen(base::Str s, int i) {
  // Starting at 1 keeps the scan in AvatarInitialsTemp moving even at a malformed byte. The cap of
  // 4 is what lets two characters fit the 8-byte buffer there.
  int n = 1;
  while (i + n < s.len && base::Utf8IsCont(s.s[i + n]) && n < 4) n++;
  return n;
}

struct AvatarColours {
  Rgba fill, text, border;
};

// The hue is one of twelve, hashed from the initials; lightness and chroma by the theme's mode.
AvatarColours AvatarColoursOf(base::Str initials, bool dark) {
  u64 h = base::Fnv1a64(base::kFnv64Offset, initials.s, size_t(initials.len > 0 ? initials.len : 0));
  // A left rotation by 26 bits. Changing it, or the hash, would move existing initials to other
  // hues.
  u64 rotated = (h << 26) | (h >> 38);
  // The remainder, 0 to 11, picks a step of 30 degrees, which is then turned into radians: 4 gives
  // 120 degrees, about 2.094.
  f32 angle = f32(rotated % 12) * 30.0f * 3.14159265f / 180.0f;
  // Chroma times the cosine and sine of the angle gives the two Oklab colour axes, so fill, text
  // and border share one hue.
  auto make = [&](f32 l, f32 c) { return OklabToRgb(l, c * std::cos(angle), c * std::sin(angle), 1); };
  if (dark) return AvatarColours{make(0.30f, 0.05f), make(0.82f, 0.11f), make(0.36f, 0.06f)};
  return AvatarColours{make(0.97f, 0.032f), make(0.50f, 0.145f), make(0.89f, 0.05f)};
}

}  // namespace

f32 AvatarSizePx(UiSize size) {
  switch (size.kind) {
    case 1:
      return 16;
    case 2:
      return 24;
    case 4:
      return 80;
    default:
      return 48;
  }
}

base::Str AvatarInitialsTemp(base::Str name) {
  int starts[2] = {-1, -1};
  int found = 0;
  for (int i = 0; i < name.len && found < 2; i += AvatarCharLen(name, i)) {
    // A word starts at offset 0 or right after a space, so runs of spaces make no empty words.
    // Other separators, such as a tab or a hyphen, stay inside a word. For "ann bell" the starts
    // are 0 and 4, and the result is "AB".
    bool first = i == 0 || AvatarSpace(name.s[i - 1]);
    if (!AvatarSpace(name.s[i]) && first) starts[found++] = i;
  }
  if (found == 0) return base::Str();
  // Two characters of at most 4 bytes each fill this exactly; the terminator is written to the
  // allocated copy, not here.
  char buf[8];
  int n = 0;
  if (found == 1) {
    // One word: its first two characters.
    int i = starts[0];
    // The space test keeps a one-letter word at one character: "x " gives "X".
    for (int k = 0; k < 2 && i < name.len && !AvatarSpace(name.s[i]); k++) {
      int len = AvatarCharLen(name, i);
      std::memcpy(buf + n, name.s + i, size_t(len));
      n += len, i += len;
    }
  } else {
    for (int start : starts) {
      int len = AvatarCharLen(name, start);
      std::memcpy(buf + n, name.s + start, size_t(len));
      n += len;
    }
  }
  // The bytes of multi-byte characters lie outside 'a' to 'z', so this leaves them intact.
  for (int i = 0; i < n; i++)
    if (buf[i] >= 'a' && buf[i] <= 'z') buf[i] = char(buf[i] - 'a' + 'A');
  char* out = static_cast<char*>(base::Alloc(base::GetTempArena(), n + 1));
  if (!out) return base::Str();
  std::memcpy(out, buf, size_t(n));
  // Name copies len + 1 bytes and relies on this terminator.
  out[n] = 0;
  return base::Str(out, n);
}

// --- Avatar ---

Avatar* Avatar::New(Ctx* ctx) {
  Avatar* a = BuilderNew<Avatar>(ctx);
  if (!a) return nullptr;
  a->arena = AvatarArena(ctx);
  a->ctx = ctx;
  return a;
}

Avatar* Avatar::Name(base::Str name) {
  base::Str t = AvatarInitialsTemp(name);
  // The initials arrive in the temp arena, so they are copied to the builder's own arena when it
  // has one. If there is none, or the allocation fails, the temp string itself is kept.
  if (t.len > 0 && arena) {
    auto* copy = static_cast<char*>(base::Alloc(arena, t.len + 1));
    if (copy) {
      std::memcpy(copy, t.s, size_t(t.len) + 1);
      t.s = copy;
    }
  }
  initials = t;
  return this;
}

// Takes the text as it is, without the shortening and upper-casing that Name does.
Avatar* Avatar::Initials(base::Str text) {
  initials = text;
  return this;
}

Avatar* Avatar::Bg(Background b) {
  background = b, backgroundSet = true;
  return this;
}

Avatar* Avatar::Size(f32 points) {
  size = points;
  return this;
}

// Sets points, font and weight together. A later Size changes the points alone, so the text keeps
// the font chosen here.
Avatar* Avatar::WithSize(UiSize s) {
  size = AvatarSizePx(s);
  fontSize = kInitialsFont[s.kind <= 4 ? s.kind : 3];
  large = s.kind == 4;
  return this;
}

Avatar* Avatar::Radius(f32 r) {
  radius = r;
  return this;
}

Avatar* Avatar::Border(f32 width, Rgba colour) {
  borderWidth = width, borderColour = colour, borderColourSet = true;
  return this;
}

Avatar* Avatar::Placeholder(IconName icon) {
  placeholder = icon;
  return this;
}

Avatar* Avatar::Src(base::Str source) {
  src = source;
  return this;
}

El* Avatar::IntoEl() {
  const Theme& theme = *ThemeNow(ctx ? ctx->app : nullptr);
  base::Arena* a = arena;
  // A negative radius means none was given: half the size makes a circle, unless the theme turns
  // full rounding off with a radius_full of 0.
  f32 r = radius >= 0 ? radius : theme.radius_full > 0 ? size / 2 : 0;
  f32 w = borderWidth > 0 ? borderWidth : 0;
  // The border lies inside the size: 48 points with a border of 1 leave an inner box of 46, and
  // its radius drops from 24 to 23 to stay concentric.
  f32 inner = size - 2 * w, innerRadius = r - w > 0 ? r - w : 0;
  bool hasInitials = initials.len > 0;
  Background fill = ThemeTokenByKey(theme, "secondary.background");
  Rgba ink = theme.muted_foreground;
  Rgba generatedBorder{};
  bool generated = false;
  if (backgroundSet) {
    fill = background, ink = theme.foreground;
  } else if (hasInitials) {
    AvatarColours c = AvatarColoursOf(initials, theme.mode == ThemeModeDark);
    fill = BackgroundSolidOf(c.fill), ink = c.text, generatedBorder = c.border, generated = true;
  }
  vorn::Avatar kit = vorn::Avatar::New(ctx);
  // The builder is released on this path too; otherwise one on the heap would leak.
  if (!kit.root) {
    BuilderDone(this);
    return nullptr;
  }
  kit.Size(size);
  bool image = src.len > 0;
  if (image) {
    El* picture = ImageEl(a, src, base::Str());
    if (picture) picture->W(inner)->H(inner)->Radius(innerRadius);
    El* box = Div(a)->W(inner)->H(inner)->Radius(innerRadius);
    if (picture) box->Child(picture);
    kit.Image(box);
  } else {
    El* content = nullptr;
    if (hasInitials) {
      // Without WithSize the font stays at -1 and the text scales with the avatar: 0.35 * 48 =
      // 16.8.
      content = TextEl(a, initials)->Font(fontSize > 0 ? fontSize : 0.35f * size)->Fg(ink)->LineHeight(1.0f);
      if (large) content->Semibold();
    } else {
      content = IconEl(a, placeholder, 0.6f * size);
      if (content) content->Fg(ink);
    }
    El* box = Div(a)->W(inner)->H(inner)->Flex()->ItemsCenter()->JustifyCenter()->Bg(fill)->Radius(innerRadius);
    if (content) box->Child(content);
    kit.Fallback(box);
  }
  El* root = kit.IntoEl();
  root->Radius(r)->Bg(ThemeTokenByKey(theme, "secondary.background"));
  if (w > 0) {
    // The caller's colour comes first. The hashed border goes only with the hashed fill, so an
    // avatar with a picture takes the theme's border.
    Rgba colour = borderColourSet ? borderColour : (generated && !image) ? generatedBorder : theme.border;
    root->Pad(w)->Border(w, colour);
  }
  BuilderDone(this);
  return root;
}

// --- Group ---

AvatarGroup* AvatarGroup::New(Ctx* ctx) {
  AvatarGroup* g = BuilderNew<AvatarGroup>(ctx);
  if (!g) return nullptr;
  g->arena = AvatarArena(ctx);
  g->ctx = ctx;
  return g;
}

AvatarGroup* AvatarGroup::Child(Avatar* avatar) {
  if (avatar) avatars.Append(AvatarListArena(arena), avatar);
  return this;
}

AvatarGroup* AvatarGroup::WithSize(UiSize s) {
  size = s;
  return this;
}

AvatarGroup* AvatarGroup::Limit(int n) {
  limit = n;
  return this;
}

AvatarGroup* AvatarGroup::Ellipsis() {
  ellipsis = true;
  return this;
}

El* AvatarGroup::IntoEl() {
  f32 s = AvatarSizePx(size), p = 0.7f * s;
  int count = avatars.Size();
  // A limit of zero or less shows no avatars. Five avatars with a limit of 3 give 3.
  int shown = count < limit ? count : limit > 0 ? limit : 0;
  bool mark = count > limit && ellipsis;
  f32 rem = ctx && ctx->window ? UiRem(ctx) : 16;
  // The offset of the mark. At medium with three shown and a rem of 16, p is 33.6 and v is 3 *
  // 33.6 + 4 = 104.8, so the group is 152.8 wide; without the mark it is 48 + 2 * 33.6 = 115.2.
  f32 v = f32(shown) * p + 0.25f * rem;
  bool rtl = LayoutDirectionGlobal(ctx ? ctx->app : nullptr) == LayoutRtl;
  f32 width = mark ? s + v : shown > 0 ? s + p * f32(shown - 1) : s;
  El* group = Div(arena)->H(s)->W(width)->Shrink(0);
  // The offset counts from the leading edge, which is the right one in a right-to-left layout. A
  // null element is skipped and leaves the others in their places.
  auto place = [&](El* el, f32 at) {
    if (!el) return;
    el->Absolute()->Top(0);
    if (rtl) el->Right(at);
    else el->Left(at);
    group->Child(el);
  };
  if (mark) {
    if (Avatar* more = Avatar::New(ctx)) place(more->Initials(base::Str("\xE2\x8B\xAF"))->WithSize(size)->IntoEl(), v);
  }
  // Added from last to first, because the element added last lies on top. WithSize replaces
  // whatever size and font the avatar was given before.
  for (int i = shown - 1; i >= 0; i--) place(avatars[i]->WithSize(size)->IntoEl(), p * f32(i));
  // IntoEl is not called for the avatars over the limit, so they are released here; on the heap
  // they would leak otherwise.
  for (int i = shown; i < count; i++) BuilderDone(avatars[i]);
  BuilderDone(this);
  return group;
}

}  // namespace vorn::component
