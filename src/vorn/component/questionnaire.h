#pragma once
// The styled questionnaire: part builders over the kit's headless QuestionnaireState, which owns
// the items, answers, validation, navigation, keys and shortcuts. A caller builds the parts of
// every question each frame and nests them with Child; the state decides which question shows.
// All parts of one questionnaire share one size: the root publishes it in an application table
// keyed by the state entity, and a part without a size of its own follows it from the next frame
// (parts are built before the root that receives them). Every spacing and size comes from one
// metrics record computed from that size and the base theme's spacing and radius tokens.
//
//   Questionnaire::IntoEl ── QuestionnairePublishSize ── questionnaire::Metrics ── root element
//   part IntoEl ── QuestionnaireResolveSize ── Metrics ── element ── FinishPart (refine, hook,
//       children)
//   QuestionnaireChoice::IntoEl ── ChoiceState ── indicator, label, keycap columns
//       ── QuestionnaireChoiceControl::New ── row look
//   QuestionnairePrevious/Skip/Next/Submit ── ActionPart ── Button ── ActionClick ── state

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
struct KeyEvent;
struct ClickEvent;
namespace base_theme {
struct Theme;
}
}  // namespace vorn

namespace vorn::component {

// --- What every part shares ---

// Called on a part's finished element with the caller's data; no setter, set on the record.
using QuestionnaireRefineHook = void (*)(El* el, void* data);

struct QuestionnairePart {
  base::Arena* arena = nullptr;  // the context's frame arena; null: the builder is on the heap
  Ctx* ctx = nullptr;
  Entity<QuestionnaireState> state{kNoEntity};
  base::Str item_id{};  // item-bound parts; held by reference
  UiSize size{};
  bool size_set = false;
  base::ArenaVec<El*> children;  // dropped by a heap builder, which has no arena to hold them
  Refinement refine;
  QuestionnaireRefineHook refine_hook = nullptr;
  void* refine_hook_data = nullptr;
};

// The common setters, returning the part's own builder.
template <class Self>
struct QuestionnairePartSetters : QuestionnairePart {
  Self* WithSize(UiSize s) {
    size = s;
    size_set = true;
    return static_cast<Self*>(this);
  }
  // A null element is ignored.
  Self* Child(El* el) {
    if (el && arena) children.Append(arena, el);
    return static_cast<Self*>(this);
  }
  Self* Refine(const Style& style, u32 mask) {
    refine.Merge(style, mask);
    return static_cast<Self*>(this);
  }
};

// A part builder of type T in the context's frame arena (on the heap without one) with the common
// initial values; null when there is no memory.
template <class T>
T* QuestionnairePartNew(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id = base::Str()) {
  T* p = BuilderNew<T>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  p->state = state;
  p->item_id = item_id;
  return p;
}

// --- Sizes ---

struct QuestionnaireSizeEntry {
  u64 state = 0;  // the state entity's id word
  UiSize size;
};

// The application's table of published sizes. It never holds more than kQuestionnaireSizesMax
// entries: a questionnaire published into a full table empties it first.
struct QuestionnaireSizes {
  base::Vec<QuestionnaireSizeEntry> entries;
};
inline constexpr int kQuestionnaireSizesMax = 128;

// Replaces the entity's size, or appends an entry for it (emptying a full table first). The
// entry, or null when the table cannot be made or grown.
QuestionnaireSizeEntry* QuestionnairePublishSize(App* app, Entity<QuestionnaireState> state, UiSize size);
// The part's own size when set, else the size published for its state, else medium.
UiSize QuestionnaireResolveSize(const App* app, const QuestionnairePart& part);

namespace questionnaire {

// The 15 sizes every part lays itself out with, by index.
enum Metric : int {
  RootGap = 0,
  ItemGap = 1,     // also a title's bottom margin when the question has no description
  ChoicesGap = 2,  // also the actions row's gap
  ChoiceGap = 3,
  ChoiceTextGap = 4,
  ChoicePadX = 5,  // also the free-text field's left padding
  ChoicePadY = 6,
  ChoiceMinHeight = 7,
  ChoiceRadius = 8,  // also the free-text field's radius
  IndicatorSize = 9,
  DotSize = 10,
  CheckSize = 11,
  KeycapSize = 12,
  KeycapFont = 13,
  KeycapRadius = 14,
  MetricCount = 15,
};

struct QuestionnaireMetrics {
  f32 values[MetricCount] = {};
  f32 operator[](int i) const { return values[i]; }
};

// The metrics of a size over the application's base theme (the defaults without one). Sizes 1, 2
// and 4 have their own columns, 0 scales the explicit size, any other kind is medium.
QuestionnaireMetrics Metrics(UiSize size, const App* app);

// "questionnaire-<state index>-<part>", copied into the context's frame arena (the heap without
// one).
base::Str ElementId(Ctx* ctx, Entity<QuestionnaireState> state, base::Str part);

// The base theme the parts read: the application's, or the defaults when it has none.
const base_theme::Theme& PartTheme(const App* app);

// The font size an element stores to render at px points: elements scale it by rem / 16.
f32 StoredFont(const Ctx* ctx, f32 px);

// The three text styles of the parts: a font size that renders at the token's size under any
// rem size of the window, the token's line height as a ratio of it, and the weight.
void TitleTextStyle(El* el, const Ctx* ctx, UiSize size);
void SecondaryTextStyle(El* el, const Ctx* ctx, UiSize size);
inline void DescriptionTextStyle(El* el, const Ctx* ctx, UiSize size) { SecondaryTextStyle(el, ctx, size); }
void ProgressTextStyle(El* el, const Ctx* ctx, UiSize size);

// What every part does last: its refinement into the element's refine slot, its hook, then its
// own content (a default text) unless the caller gave children, which replace it, then the
// children.
void FinishPart(const QuestionnairePart& part, El* el, El* own_content = nullptr);

// The root's key-down listener: the questionnaire's keys.
void RootKeyDown(QuestionnaireState* state, Ctx* ctx, const KeyEvent* event);

enum QuestionnaireAction : u64 { ActionPrevious = 0, ActionSkip = 1, ActionNext = 2, ActionSubmit = 3 };
// The navigation buttons' click listener; an action outside the four does nothing.
void ActionClick(QuestionnaireState* state, Ctx* ctx, const ClickEvent* event, u64 action);

}  // namespace questionnaire

// --- The root ---

struct Questionnaire : QuestionnairePartSetters<Questionnaire> {
  static Questionnaire* New(Ctx* ctx, Entity<QuestionnaireState> state);
  // A column holding the parts; it takes the questionnaire's keys. Never null but for no memory.
  El* IntoEl();
};

// --- Parts (each IntoEl gives null when what the part shows is not there) ---

// "Question 3 of 4": the current item's place among the visible items.
struct QuestionnaireProgress : QuestionnairePartSetters<QuestionnaireProgress> {
  static QuestionnaireProgress* New(Ctx* ctx, Entity<QuestionnaireState> state);
  El* IntoEl();
};

struct QuestionnaireTitle : QuestionnairePartSetters<QuestionnaireTitle> {
  static QuestionnaireTitle* New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id);
  El* IntoEl();
};

struct QuestionnaireDescription : QuestionnairePartSetters<QuestionnaireDescription> {
  static QuestionnaireDescription* New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id);
  El* IntoEl();
};

// The frame of one question; only the current, visible question has one.
struct QuestionnaireItem : QuestionnairePartSetters<QuestionnaireItem> {
  static QuestionnaireItem* New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id);
  El* IntoEl();
};

// The list the caller fills with one QuestionnaireChoice per answer.
struct QuestionnaireChoices : QuestionnairePartSetters<QuestionnaireChoices> {
  static QuestionnaireChoices* New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id);
  El* IntoEl();
};

// Secondary text for caller content, typically inside a choice; it has no state.
struct QuestionnaireChoiceDescription : QuestionnairePartSetters<QuestionnaireChoiceDescription> {
  static QuestionnaireChoiceDescription* New(Ctx* ctx);
  El* IntoEl();
};

// The question's free-text field over the input state of its definition; takes no children.
struct QuestionnaireInput : QuestionnairePartSetters<QuestionnaireInput> {
  static QuestionnaireInput* New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id);
  El* IntoEl();
};

// --- The choice ---

// Replaces a choice's indicator or keycap; may return null (the column stays, empty).
using QuestionnaireChoiceRenderer = El* (*)(Ctx* ctx, const QuestionnaireChoiceState* choice);

struct QuestionnaireChoice : QuestionnairePartSetters<QuestionnaireChoice> {
  base::Str choice_id{};
  Refinement indicator_style, content_style, shortcut_style;
  QuestionnaireChoiceRenderer indicator_renderer = nullptr;
  QuestionnaireChoiceRenderer shortcut_renderer = nullptr;

  static QuestionnaireChoice* New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id, base::Str choice_id);
  QuestionnaireChoice* IndicatorStyle(const Style& style, u32 mask);
  QuestionnaireChoice* ContentStyle(const Style& style, u32 mask);
  QuestionnaireChoice* ShortcutStyle(const Style& style, u32 mask);
  QuestionnaireChoice* RenderIndicator(QuestionnaireChoiceRenderer fn);
  QuestionnaireChoice* RenderShortcut(QuestionnaireChoiceRenderer fn);
  // One full-width row: indicator, label column (children go there), keycap.
  El* IntoEl();
};

// --- Errors and actions ---

// The text an error shows: the translated required or optional text, a custom error's own
// message (not copied), nothing for another kind.
base::Str QuestionnaireErrorText(const QuestionnaireValidationError& error);

// The error line under the current question, shown once the state holds an error for it.
struct QuestionnaireError : QuestionnairePartSetters<QuestionnaireError> {
  static QuestionnaireError* New(Ctx* ctx, Entity<QuestionnaireState> state, base::Str item_id);
  El* IntoEl();
};

// The row of navigation buttons; it needs no state.
struct QuestionnaireActions : QuestionnairePartSetters<QuestionnaireActions> {
  static QuestionnaireActions* New(Ctx* ctx, Entity<QuestionnaireState> state);
  El* IntoEl();
};

// What the four buttons share: null for a dead state or when the current question's navigation
// does not offer the action; else a button named "questionnaire-<index>-<name>" labelled with the
// key's text (or holding the part's children instead), outlined or primary, whose click runs the
// action, with the automatic left margin when it leads the row's end group.
El* ActionPart(QuestionnairePart& part, u64 action, const char* name, const char* key, bool outline, bool primary);

// The four buttons, each shown only when the current question allows it.
struct QuestionnairePrevious : QuestionnairePartSetters<QuestionnairePrevious> {
  static QuestionnairePrevious* New(Ctx* ctx, Entity<QuestionnaireState> state);
  El* IntoEl();
};
struct QuestionnaireSkip : QuestionnairePartSetters<QuestionnaireSkip> {
  static QuestionnaireSkip* New(Ctx* ctx, Entity<QuestionnaireState> state);
  El* IntoEl();
};
struct QuestionnaireNext : QuestionnairePartSetters<QuestionnaireNext> {
  static QuestionnaireNext* New(Ctx* ctx, Entity<QuestionnaireState> state);
  El* IntoEl();
};
struct QuestionnaireSubmit : QuestionnairePartSetters<QuestionnaireSubmit> {
  static QuestionnaireSubmit* New(Ctx* ctx, Entity<QuestionnaireState> state);
  El* IntoEl();
};

}  // namespace vorn::component
