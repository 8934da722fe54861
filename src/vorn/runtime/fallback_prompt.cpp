// The fallback prompt: a modal card the kit draws over the window when the platform does not
// present the prompt. The card is an entity rendered as the window's overlay; a click on one of
// its buttons answers the request, drops the card and gives focus back to the element that had
// it before, when that element is still in the focus list.

#include "vorn/runtime/fallback_prompt.h"

#include <cstdlib>

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/prompts.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr Rgba kBackdrop{128, 128, 128, 153};
constexpr Rgba kCardBg{255, 255, 255, 255};
constexpr Rgba kCardFg{0, 0, 0, 255};
constexpr Rgba kButtonBorder{51, 51, 51, 128};
constexpr BoxShadow kCardShadow{0, 4, 16, 0, Rgba{0, 0, 0, 64}, 0};

void PickRaw(void* data, Ctx* ctx, const void* event, u64 arg) {
  FallbackPrompt::OnPick(static_cast<FallbackPrompt*>(data), ctx, static_cast<const ClickEvent*>(event), i64(arg));
}

El* ButtonRow(Ctx* ctx, const FallbackPrompt* p, int i, float r) {
  const PromptRequestButton& b = p->request->buttons[i];
  El* row = Div(ctx->arena)->FlexRow()->JustifyCenter()->Border(1, kButtonBorder)->Radius(0.125f * r);
  row->PadX(0.5f * r)->PadY(0.25f * r)->MarginT(0.5f * r)->TabIndex(i + 1);
  if (p->buttonFocus) row->FocusId(p->buttonFocus[i]);
  row->OnClick(ListenerWithArg(ctx->self, &PickRaw, u64(i)));
  row->Child(TextEl(ctx->arena, base::Str(b.label ? b.label : "", b.labelLen))->Font(0.875f * r));
  return row;
}

El* Card(FallbackPrompt* p, Ctx* ctx, float r) {
  PromptRequest* q = p->request;
  El* card = Div(ctx->arena)->FlexCol()->W(18 * r)->Pad(0.75f * r)->Radius(0.5f * r);
  card->Bg(BackgroundSolidOf(kCardBg))->Fg(kCardFg)->Shadows(&kCardShadow, 1)->FocusId(p->focusId);
  card->Child(TextEl(ctx->arena, base::Str(q->title ? q->title : "", q->titleLen))->Bold());
  if (q->messageLen > 0)
    card->Child(TextEl(ctx->arena, base::Str(q->message, q->messageLen))->Font(0.875f * r)->MarginT(0.5f * r));
  for (int i = 0; i < q->buttonCount; i++) card->Child(ButtonRow(ctx, p, i, r));
  return card;
}

}  // namespace

FallbackPrompt::~FallbackPrompt() {
  PromptRequestFree(request);
  std::free(buttonFocus);
}

El* FallbackPrompt::Render(FallbackPrompt* p, Ctx* ctx) {
  if (!p->request || !ctx->window) return nullptr;
  float r = WindowRemSize(ctx->window);
  if (!(r > 0)) r = 16;
  WindowSizeInfo size = WindowSize(ctx->window);
  El* root = Div(ctx->arena)->Absolute()->Left(0)->Top(0)->W(size.width)->H(size.height);
  root->Child(Div(ctx->arena)->Absolute()->Inset0()->Bg(BackgroundSolidOf(kBackdrop)));
  El* centre = Div(ctx->arena)->Absolute()->Inset0()->Flex()->ItemsCenter()->JustifyCenter();
  root->Child(centre->Child(Card(p, ctx, r)));
  return root;
}

void FallbackPrompt::OnPick(FallbackPrompt* p, Ctx* ctx, const ClickEvent*, i64 index) {
  Window* w = ctx->window;
  PromptRequest* r = p->request;
  p->request = nullptr;
  int previous = p->previousFocus;
  EntityId self = ctx->self;
  if (!w || !r) return;
  if (w->fallbackPrompt == self) w->fallbackPrompt = kNoEntity;
  EntityDrop(ctx->app, self);  // p is gone from here on
  if (previous != 0 && FocusIndexOf(w, previous) >= 0) WindowSetFocusId(w, previous);
  AppInvalidate(w);
  PromptUnqueue(r);
  PromptAnswer(r, int(index));
  PromptRequestFree(r);
}

PromptRequest* FallbackPromptTake(Window* w) {
  if (!w || !WindowHasActivePrompt(w)) return nullptr;
  auto* p = static_cast<FallbackPrompt*>(EntityGet(w->app, w->fallbackPrompt));
  EntityId id = w->fallbackPrompt;
  w->fallbackPrompt = kNoEntity;
  if (!p) return nullptr;
  PromptRequest* r = p->request;
  p->request = nullptr;
  EntityDrop(w->app, id);
  return r;
}

void FallbackPromptShow(Window* w, PromptRequest* r) {
  // A card that replaces another gives focus back where the first one would have: the focus id
  // of the replaced card is gone with it.
  int previous = w->focusedId;
  if (auto* shown =
          WindowHasActivePrompt(w) ? static_cast<FallbackPrompt*>(EntityGet(w->app, w->fallbackPrompt)) : nullptr) {
    previous = shown->previousFocus;
  }
  if (PromptRequest* old = FallbackPromptTake(w)) {
    PromptUnqueue(old);
    PromptAnswer(old, -1);
    PromptRequestFree(old);
  }
  auto* p = new (std::nothrow) FallbackPrompt();
  if (!p) {
    PromptAnswer(r, -1);
    PromptRequestFree(r);
    return;
  }
  p->request = r;
  p->focusId = FocusHandleNew(w->app);
  p->previousFocus = previous;
  int count = r->buttonCount;
  p->buttonFocus = count > 0 ? static_cast<int*>(std::calloc(size_t(count), sizeof(int))) : nullptr;
  for (int i = 0; p->buttonFocus && i < count; i++) p->buttonFocus[i] = FocusHandleNew(w->app);
  EntityId id = EntityNewRaw(w->app, p, &EntityRenderT<FallbackPrompt>, &EntityDropT<FallbackPrompt>);
  if (!id.Valid()) {
    PromptAnswer(r, -1);
    delete p;  // frees the request too
    return;
  }
  w->fallbackPrompt = id;
  WindowSetFocusId(w, p->focusId);
  AppInvalidate(w);
}

}  // namespace vorn
