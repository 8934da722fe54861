// The installed font families, listed once per process through fontconfig (the font
// lookup behind Pango on Linux) in fontconfig's order, one entry per family name; and the
// pixel-to-point conversion of a paint context.

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <new>

#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"

namespace vorn {

namespace {

// Held by pointer so the list (and the names it owns) stays reachable until the process ends.
base::Vec<base::Str>* gInstalledFonts = nullptr;

bool Contains(const base::Vec<base::Str>& names, const char* name, int len) {
  for (const base::Str& s : names) {
    if (s.len == len && std::memcmp(s.s, name, size_t(len)) == 0) return true;
  }
  return false;
}

}  // namespace

void PaintListInstalledFonts(PaintApp* app, base::Vec<base::Str>* out) {
  if (!out) return;
  // A configuration of our own, released afterwards: the process-wide default one would stay
  // allocated for the rest of the process.
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = config && pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  for (int i = 0; set && i < set->nfont; i++) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    // Names longer than 255 bytes are skipped, as a 256-byte conversion buffer would.
    int len = int(strnlen(reinterpret_cast<const char*>(family), 256));
    if (len == 0 || len >= 256 || Contains(*out, reinterpret_cast<const char*>(family), len)) continue;
    base::Str copy = base::StrDup(base::Str(reinterpret_cast<const char*>(family), len));
    if (copy.s && !out->Append(copy)) base::StrFree(copy);
  }
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  if (config) FcConfigDestroy(config);
}

const base::Str* PaintInstalledFontNames(PaintApp* app, int* count) {
  if (!gInstalledFonts) {
    gInstalledFonts = new (std::nothrow) base::Vec<base::Str>();
    if (gInstalledFonts) PaintListInstalledFonts(app, gInstalledFonts);
  }
  if (count) *count = gInstalledFonts ? gInstalledFonts->Size() : 0;
  return gInstalledFonts ? gInstalledFonts->els : nullptr;
}

float PxToDip(const PaintCtx* ctx, int px) {
  float dpi = ctx && ctx->dpi > 0 ? ctx->dpi : 96;
  return float(px) * 96 / dpi;
}

}  // namespace vorn
