// The questionnaire family. Choices, items and inputs are data that travel up to the Questionnaire
// in carriers; the Questionnaire turns them into the kit's questionnaire state, kept per window and
// id, and draws the kit's parts over it. The kit state owns answers, navigation and focus, so it is
// built again only when the questions change: a fingerprint of everything the kit copied says so.
// A freeform answer lives in the script's retained InputState; the kit state looks it up by its
// handle on every use, so an event reaching the questionnaire after the script released it finds
// no field rather than freed text. The fingerprint names that state by its handle too, which the
// store never gives out twice, so a state released and another made at the same address still
// rebuild, and a render that finds a handle released drops the kit state.
//
//   QuestionnaireChoice ── CarriedChoice ─┐
//   QuestionnaireInput ── State("InputState") ── CarriedInput ─┤
//   QuestionnaireItem ── CarriedItem ── Questionnaire ── fingerprint ── Retained (keyed)
//       ── QuestionnaireStateNew on a change ── kit parts over the state ── root element

#include "component_shell/questionnaire/questionnaire.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "component_shell/questionnaire/questionnaire_state.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/keyed_state.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/questionnaire.h"
#include "vorn/headless_components/questionnaire.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/text_state.h"

namespace vorn::component_shell::questionnaire {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// --- Records ---

struct ChoicePayload {
  // Becomes the definition's id in MaterializeChoice, and Compose uses that id to tie the drawn
  // choice to the kit state.
  base::Str value;
  base::Str label;
};
// The numbers are repeated in the recorders' template arguments and in MaterializeChoice; all
// three must agree. flag serves kinds 1 and 2, description serves kind 0.
struct ChoiceOp {
  u8 kind = 0;  // 0 description, 1 disabled, 2 default_selected
  base::Str description;
  bool flag = false;
};
struct ItemPayload {
  base::Str name;
  base::Str label;
};
// Numbered separately from ChoiceOp: disabled is 3 here and 1 there.
struct ItemOp {
  u8 kind = 0;  // 0 description, 1 required, 2 multiple, 3 disabled
  base::Str description;
  bool flag = false;
};
// Keeps the state as an argument and not as a pointer, so each render looks it up again and
// notices when the script has released it.
struct InputPayload {
  ComponentArgument state;
  base::Str label;
};
struct InputDisabled {
  u8 disabled = 0;
};
struct RootPayload {
  base::Str id;
};
// Exists only if shortcuts was called; MaterializeRoot takes the presence of an op as "a mode was
// chosen".
struct RootOp {
  u8 mode = 0;  // QuestionnaireShortcutMode
};

// The carried records live in the frame arena and last for one render. Whatever must outlive it is
// copied by Rebuild or by the kit.
struct CarriedChoice {
  QuestionnaireChoiceDefinition definition;
};
// The handle travels beside the definition because the fingerprint and the liveness check work on
// handles, while the definition is what the kit receives.
struct CarriedInput {
  QuestionnaireInputDefinition definition;
  u64 handle = 0;
};
// One question with its answers gathered. choices keeps the order of the children; there is room
// for a single input, and has_input says whether the input fields mean anything.
struct CarriedItem {
  base::Str name, label, description;
  bool required = false, multiple = false, disabled = false;
  base::ArenaVec<QuestionnaireChoiceDefinition> choices;
  QuestionnaireInputDefinition input;
  bool has_input = false;
  u64 input_handle = 0;
};

// The script's InputState behind a handle of the store; null once the script released it.
InputState* ResolveInput(const void* source, u64 handle) {
  // source is the component state store that component_shell_questionnaire_mod_MaterializeInput
  // passes to WithResolve; the cast relies on that pairing.
  const auto* store = static_cast<const shell::ComponentStateStore*>(source);
  void* object = store ? store->Get(handle, "InputState", nullptr, nullptr) : nullptr;
  // The kit wants the input itself, which is a member of the stored entity, so its address is
  // returned and not the entity's.
  return object ? &static_cast<shell::TextStateEntity*>(object)->input : nullptr;
}

// Tests args and count before reading args[0], so callers may use args[0] after a true result and
// not otherwise.
bool OneOf(const ComponentArgument* args, i32 count, u8 kind) { return args && count == 1 && args[0].kind == kind; }
// Trims for the test alone; a label such as " Yes " passes and keeps its spaces.
bool Filled(base::Str text) { return base::StrTrim(text).len > 0; }
bool OutOfMemory(PayloadBuild* build) { return build->Fail(base::Str("out of memory")); }

// --- Construct and record ---

bool ConstructChoice(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // One message covers wrong count, wrong type and blank text. The order of the tests matters: the
  // kinds are known to be strings before their text is trimmed.
  if (!args || count != 2 || args[0].kind != shell::ArgumentString || args[1].kind != shell::ArgumentString ||
      !Filled(args[0].text) || !Filled(args[1].text))
    return build->Fail(base::Str("QuestionnaireChoice expects a non-empty value and label"));
  auto* payload = build->New<ChoicePayload>();
  if (!payload) return OutOfMemory(build);
  payload->value = args[0].text;
  payload->label = args[1].text;
  return true;
}

// The name is the question's key: it becomes the definition's id in Rebuild, and Compose passes it
// to the kit parts.
bool component_shell_questionnaire_mod_ConstructItem(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentString || args[1].kind != shell::ArgumentString ||
      !Filled(args[0].text) || !Filled(args[1].text))
    return build->Fail(base::Str("QuestionnaireItem expects a non-empty name and label"));
  auto* payload = build->New<ItemPayload>();
  if (!payload) return OutOfMemory(build);
  payload->name = args[0].text;
  payload->label = args[1].text;
  return true;
}

// Checks the argument's kind but not which state it holds; that check needs the store and happens
// when the input is materialized.
bool ConstructInput(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentState || args[1].kind != shell::ArgumentString ||
      !Filled(args[1].text))
    return build->Fail(base::Str("QuestionnaireInput expects an InputState entity and a non-empty label"));
  auto* payload = build->New<InputPayload>();
  if (!payload) return OutOfMemory(build);
  payload->state = args[0];
  payload->label = args[1].text;
  return true;
}

bool ConstructRoot(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentString) || !Filled(args[0].text))
    return build->Fail(base::Str("Questionnaire expects a non-empty id"));
  auto* payload = build->New<RootPayload>();
  if (!payload) return OutOfMemory(build);
  payload->id = args[0].text;
  return true;
}

bool RecordChoiceDescription(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentString))
    return build->Fail(base::Str("QuestionnaireChoice.description expects one string"));
  return RecordOp<ChoiceOp>(build, 0, &ChoiceOp::description, args[0].text);
}

// Kind must be 1 or 2, as in ChoiceOp. A value other than 1 is reported as default_selected, so a
// new flag needs its name added here as well.
template <u8 Kind>
bool RecordChoiceBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentBoolean))
    return build->Fail(
        base::fmt("QuestionnaireChoice.%s expects one boolean", Kind == 1 ? "disabled" : "default_selected"));
  return RecordOp<ChoiceOp>(build, Kind, &ChoiceOp::flag, args[0].boolean);
}

bool RecordItemDescription(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentString))
    return build->Fail(base::Str("QuestionnaireItem.description expects one string"));
  return RecordOp<ItemOp>(build, 0, &ItemOp::description, args[0].text);
}

// Kind 1 is required, 2 is multiple, and anything else is reported as disabled, which is 3 in the
// table below.
template <u8 Kind>
bool component_shell_questionnaire_mod_RecordItemBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentBoolean)) {
    const char* name = Kind == 1 ? "required" : Kind == 2 ? "multiple" : "disabled";
    return build->Fail(base::fmt("QuestionnaireItem.%s expects one boolean", name));
  }
  return RecordOp<ItemOp>(build, Kind, &ItemOp::flag, args[0].boolean);
}

bool RecordInputDisabled(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentBoolean))
    return build->Fail(base::Str("QuestionnaireInput.disabled expects one boolean"));
  auto* op = build->New<InputDisabled>();
  if (!op) return OutOfMemory(build);
  // Records false too, so disabled(false) is an op in its own right and can undo a disabled state
  // set on the node.
  op->disabled = args[0].boolean ? 1 : 0;
  return true;
}

bool RecordShortcuts(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Accepts a literal or a plain string. The flag also guards the next two lines: with null args
  // or a wrong count it is false, and args[0] is not read.
  bool literal = OneOf(args, count, shell::ArgumentLiteral) || OneOf(args, count, shell::ArgumentString);
  bool letters = literal && base::StrEq(args[0].text, "letters");
  bool numbers = literal && base::StrEq(args[0].text, "numbers");
  // The comparison is exact, so "Letters" and "" are refused like any other word.
  if (!letters && !numbers) return build->Fail(base::Str("Questionnaire.shortcuts expects letters or numbers"));
  auto* op = build->New<RootOp>();
  if (!op) return OutOfMemory(build);
  op->mode = (u8)(letters ? QuestionnaireShortcutMode::Letters : QuestionnaireShortcutMode::Numbers);
  return true;
}

// --- Materialize ---

base::Arena* FrameOf(MaterializeRequest* request) { return request->ctx ? request->ctx->arena : nullptr; }

template <class T>
const void* TagOf() {
  // Uses the address of a static member that exists once per type as the type's identity. A
  // carrier must be opened with the tag it was made with, because the result is cast from void*
  // without another check.
  return &shell::PayloadTagOf<T>::tag;
}

// Produces no visible element: it fills a definition and wraps it in a carrier for the parent item
// to open.
El* MaterializeChoice(MaterializeRequest* request) {
  const ChoicePayload* payload = PayloadAs<ChoicePayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("QuestionnaireChoice received an incompatible payload")), nullptr;
  base::Arena* arena = FrameOf(request);
  auto* carried = arena ? base::ArenaNew<CarriedChoice>(arena) : nullptr;
  if (!carried) return nullptr;
  QuestionnaireChoiceDefinition& d = carried->definition;
  d.id = FrameText(request, payload->value);
  d.label = FrameText(request, payload->label);
  // Starts from the node's own disabled state, and the ops come after it, so an explicit
  // disabled(false) wins over the node. With the order reversed the method would be overwritten.
  d.disabled = request->disabled;
  EachMethod<ChoiceOp>(request, [&](const ChoiceOp& op) {
    if (op.kind == 0) d.description = FrameText(request, op.description);
    if (op.kind == 1) d.disabled = op.flag;
    if (op.kind == 2) d.default_selected = op.flag;
  });
  // A carrier is never drawn, so a style would be lost without a word; failing tells the script.
  if (!RejectStyle(request, "QuestionnaireChoice")) return nullptr;
  return Carrier(request->ctx, TagOf<CarriedChoice>(), carried);
}

El* component_shell_questionnaire_mod_MaterializeInput(MaterializeRequest* request) {
  const InputPayload* payload = PayloadAs<InputPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("QuestionnaireInput received an incompatible payload")), nullptr;
  // A released state fails here with the store's own message.
  auto* text = static_cast<shell::TextStateEntity*>(request->State(payload->state, "InputState"));
  if (!text) return nullptr;
  base::Arena* arena = FrameOf(request);
  auto* carried = arena ? base::ArenaNew<CarriedInput>(arena) : nullptr;
  if (!carried) return nullptr;
  carried->definition.input = &text->input;
  carried->definition.label = FrameText(request, payload->label);
  carried->definition.disabled = request->disabled;
  const ComponentArgument* state = payload->state.Some();
  // A handle of 0 stands for "none" when the argument holds no state.
  carried->handle = state ? state->state_handle : 0;
  // With a runtime the kit looks the field up by handle through ResolveInput on each use. Without
  // one there is no store to ask, and the direct pointer set above is all the definition has.
  if (request->runtime)
    carried->definition =
        carried->definition.WithResolve(ResolveInput, &request->runtime->component_states, carried->handle);
  EachMethod<InputDisabled>(request, [&](const InputDisabled& op) { carried->definition.disabled = op.disabled != 0; });
  if (!RejectStyle(request, "QuestionnaireInput")) return nullptr;
  return Carrier(request->ctx, TagOf<CarriedInput>(), carried);
}

// Gathers the question's own data first, then opens the children's carriers in order. It stops at
// the first child that is not allowed or fails, so a half-filled item does not reach the
// questionnaire.
El* component_shell_questionnaire_mod_MaterializeItem(MaterializeRequest* request) {
  const ItemPayload* payload = PayloadAs<ItemPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("QuestionnaireItem received an incompatible payload")), nullptr;
  base::Arena* arena = FrameOf(request);
  auto* item = arena ? base::ArenaNew<CarriedItem>(arena) : nullptr;
  if (!item) return nullptr;
  item->name = FrameText(request, payload->name);
  item->label = FrameText(request, payload->label);
  item->disabled = request->disabled;
  EachMethod<ItemOp>(request, [&](const ItemOp& op) {
    if (op.kind == 0) item->description = FrameText(request, op.description);
    if (op.kind == 1) item->required = op.flag;
    if (op.kind == 2) item->multiple = op.flag;
    if (op.kind == 3) item->disabled = op.flag;
  });
  if (!RejectStyle(request, "QuestionnaireItem")) return nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  // Typed children come with their component names, which the loop needs in order to choose the
  // right carrier type before opening it.
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  static constexpr const char* kAllowed[] = {"QuestionnaireChoice", "QuestionnaireInput"};
  for (i32 i = 0; i < count; i++) {
    // Checked before the child is materialized, so a child of another kind costs nothing and is
    // named in the message.
    if (!RequireChild(request, "QuestionnaireItem", children[i].name, SliceOf(kAllowed))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    // RequireChild has passed, so a name that is not QuestionnaireInput must be
    // QuestionnaireChoice, which is why a plain else is enough.
    if (base::StrEq(base::Str(children[i].name), "QuestionnaireInput")) {
      auto* input = static_cast<CarriedInput*>(TakeCarried(request, el, TagOf<CarriedInput>(), "QuestionnaireInput"));
      if (!input) return nullptr;
      item->input = input->definition;  // a later input replaces an earlier one
      item->input_handle = input->handle;
      item->has_input = true;
    } else {
      auto* choice =
          static_cast<CarriedChoice*>(TakeCarried(request, el, TagOf<CarriedChoice>(), "QuestionnaireChoice"));
      // Append yields nothing when it cannot grow; the item is then given up, since a question
      // with a choice missing would be a different question.
      if (!choice || !item->choices.Append(arena, choice->definition)) return nullptr;
    }
  }
  return Carrier(request->ctx, TagOf<CarriedItem>(), item);
}

// FNV-1a over 64 bits, with a multiplicative mix after each field, so that neighbouring fields
// cannot trade bytes without changing the value.
struct Fingerprint {
  // Holds the running value. The order of the calls counts, so FingerprintOf must feed the fields
  // in one fixed order.
  u64 h = base::kFnv64Offset;
  void Bytes(const void* data, u64 n) { h = base::Fnv1a64(h, data, size_t(n)); }
  void Mix() {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
  }
  // Hashes the value's bytes as they lie in memory. The result depends on the machine's byte
  // order, which is fine for values compared within one process.
  void Word(u64 v) {
    Bytes(&v, sizeof v);
    Mix();
  }
  void Text(base::Str s) {
    // The length goes in before the bytes, so a boundary cannot move unnoticed: "ab" then "c"
    // feeds 2, ab, 1, c, while "a" then "bc" feeds 1, a, 2, bc. A negative length counts as 0.
    u64 n = s.len > 0 ? (u64)s.len : 0;
    Bytes(&n, sizeof n);
    if (n > 0 && s.s) Bytes(s.s, n);
    Mix();
  }
  // Present only when not empty: an empty description and none are the same question.
  void Optional(base::Str s) {
    // The leading 1 or 0 marks whether a text follows: an empty description adds a single 0 word,
    // "Pick one" adds 1, then the length and the bytes.
    Word(s.len > 0 ? 1 : 0);
    if (s.len > 0) Text(s);
  }
};

// Must cover what Rebuild passes to the kit. A field copied there but left out here could change
// without a rebuild, and the old question would stay on screen. It hashes contents and not
// addresses, because the carried texts may sit at new addresses in each frame.
u64 FingerprintOf(bool has_mode, u8 mode, CarriedItem* const* items, i32 count) {
  Fingerprint f;
  // Three distinct values, so adding, removing or changing the shortcut mode each leads to a
  // rebuild.
  f.Word(!has_mode ? 0x51 : mode == (u8)QuestionnaireShortcutMode::Letters ? 0x52 : 0x53);
  for (i32 i = 0; i < count; i++) {
    CarriedItem& item = *items[i];
    f.Text(item.name);
    f.Text(item.label);
    f.Optional(item.description);
    // One bit per flag: a required, disabled question that takes one choice gives 1 + 4 = 5.
    f.Word((item.required ? 1u : 0u) | (item.multiple ? 2u : 0u) | (item.disabled ? 4u : 0u));
    // The count fixes where this question's choices end, so a choice cannot pass for the start of
    // the next question.
    f.Word((u64)item.choices.Size());
    f.Word(item.has_input ? 1 : 0);
    // The input fields are fed only when they mean something; the 0 or 1 just above tells the two
    // layouts apart.
    if (item.has_input) {
      f.Word(item.input_handle);
      f.Text(item.input.label);
      f.Word(item.input.disabled ? 1 : 0);
    }
    for (i32 c = 0; c < item.choices.Size(); c++) {
      const QuestionnaireChoiceDefinition& choice = item.choices[c];
      f.Text(choice.id);
      f.Text(choice.label);
      f.Optional(choice.description);
      // Disabled adds 1 and preselected adds 2, so a choice that is both gives 3. default_selected
      // takes part because the kit reads it when the state is made.
      f.Word((choice.disabled ? 1u : 0u) | (choice.default_selected ? 2u : 0u));
    }
  }
  return f.h;
}

// Whether every input state the kit state points into still resolves.
bool InputsLive(MaterializeRequest* request, const Retained& retained) {
  // Goes by the handles saved at the last rebuild, not by this render's children, which do not
  // exist yet. Without inputs the loop does not run and the answer is true; with inputs but no
  // runtime it is false.
  for (i32 i = 0; i < retained.input_count; i++) {
    // The store can explain a failure; the text is dropped here because the question is just yes
    // or no.
    base::Str reason;
    if (!request->runtime ||
        !request->runtime->component_states.Get(retained.inputs[i], "InputState", &reason, FrameOf(request)))
      return false;
  }
  return true;
}

// Builds the kit state for the items into the record; the definitions and the failure text are
// the record's or freed before it returns.
void Rebuild(Retained* retained, App* app, u64 fingerprint, bool has_mode, u8 mode, CarriedItem* const* items,
             i32 count) {
  // The previous state, handles and error must go before new ones are stored. Answers given so far
  // go with the old state.
  retained->Reset();
  retained->app = app;
  retained->fingerprint = fingerprint;
  // Set before the outcome is known, and left set when the schema is invalid: the record then
  // keeps its error, and the next render with the same questions reports it without building
  // again. Running out of memory clears it, so that case is tried again.
  retained->built = true;
  // At least one element is allocated, so a null result means a failed allocation and not an empty
  // questionnaire.
  auto* definitions = new (std::nothrow) QuestionnaireItemDefinition[count > 0 ? count : 1];
  i32 inputs = 0;
  // Counted first so that the handle array has the exact size. The loop below tests the same flag,
  // so kept ends equal to inputs.
  for (i32 i = 0; i < count; i++) inputs += items[i]->has_input ? 1 : 0;
  // Taken from the heap because the record outlives the frame, and a frame arena block would not.
  // With no inputs the pointer stays null, which the test below does not take for a failure.
  u64* handles = inputs > 0 ? static_cast<u64*>(std::malloc(sizeof(u64) * (size_t)inputs)) : nullptr;
  if (!definitions || (inputs > 0 && !handles)) {
    // Either allocation may be the one that failed; delete[] and free both accept null.
    delete[] definitions;
    std::free(handles);
    retained->built = false;
    return;
  }
  i32 kept = 0;
  for (i32 i = 0; i < count; i++) {
    const CarriedItem& item = *items[i];
    QuestionnaireItemDefinition& d = definitions[i];
    // These are views of frame texts. They need to hold just until QuestionnaireStateNew has made
    // its copies.
    d.id = item.name;
    d.title = item.label;
    d.description = item.description;
    d.required = item.required;
    d.multiple = item.multiple;
    d.disabled = item.disabled;
    for (i32 c = 0; c < item.choices.Size(); c++)
      d.choices.Append(const_cast<base::ArenaVec<QuestionnaireChoiceDefinition>&>(item.choices)[c]);
    d.input = item.input;
    d.has_input = item.has_input;
    // Handles are packed in question order, with no gaps for questions that have no input: inputs
    // on the first and third question fill entries 0 and 1.
    if (item.has_input) handles[kept++] = item.input_handle;
  }
  Entity<QuestionnaireState> state;
  QuestionnaireSchemaError error = QuestionnaireStateNew(app, definitions, count, &state);
  // Freed on success and failure alike, right after the call, since error carries what the message
  // needs.
  delete[] definitions;
  if (error.kind != QuestionnaireSchemaErrorKind::None) {
    std::free(handles);
    base::Str text = base::fmt("Questionnaire schema is invalid: %s", QuestionnaireSchemaErrorMessageTemp(error));
    // The message is copied to the heap because later renders report it again, long after the
    // formatted text is gone. One extra byte holds the terminating zero: 40 characters take 41
    // bytes.
    retained->error = static_cast<char*>(std::malloc((size_t)text.len + 1));
    if (retained->error) {
      if (text.len > 0) std::memcpy(retained->error, text.s, (size_t)text.len);
      retained->error[text.len] = 0;
      // Set only when the copy exists. MaterializeRoot tests the length, so a length without a
      // text must not occur.
      retained->error_len = text.len;
    }
    return;
  }
  retained->state = state;
  // From here the record owns the array; the failure paths above free it themselves.
  retained->inputs = handles;
  retained->input_count = kept;
  QuestionnaireState* kit = QuestionnaireStateOf(app, state);
  // Without a chosen mode the kit's own default is left alone.
  if (has_mode && kit) kit->WithShortcuts((QuestionnaireShortcutMode)mode);
}

// Passes a null part through as a null element, so the results of New can be nested in the calls
// below without a test for each.
template <class Part>
El* Built(Part* part) {
  return part ? part->IntoEl() : nullptr;
}

// Draws the kit's parts over the retained state in each render, whether or not it was rebuilt. The
// parts receive the state entity and ids, not answers, so the order here is the layout: progress,
// questions, then actions.
El* Compose(MaterializeRequest* request, Entity<QuestionnaireState> state, CarriedItem* const* items, i32 count) {
  Ctx* ctx = request->ctx;
  component::Questionnaire* root = component::Questionnaire::New(ctx, state);
  if (!root) return nullptr;
  root->Child(Built(component::QuestionnaireProgress::New(ctx, state)));
  // Parts are made for all questions. Nothing here picks the active one; the parts have the state
  // for that.
  for (i32 i = 0; i < count; i++) {
    const CarriedItem& item = *items[i];
    component::QuestionnaireItem* part = component::QuestionnaireItem::New(ctx, state, item.name);
    if (!part) continue;
    part->Child(Built(component::QuestionnaireTitle::New(ctx, state, item.name)));
    part->Child(Built(component::QuestionnaireDescription::New(ctx, state, item.name)));
    if (component::QuestionnaireChoices* choices = component::QuestionnaireChoices::New(ctx, state, item.name)) {
      // The const_cast is there for indexing; the list is read and not changed.
      auto& list = const_cast<base::ArenaVec<QuestionnaireChoiceDefinition>&>(item.choices);
      for (i32 c = 0; c < list.Size(); c++)
        choices->Child(Built(component::QuestionnaireChoice::New(ctx, state, item.name, list[c].id)));
      // Made for each question, also for one without an input: the part gets the question's name
      // and no definition, so what to show is decided from the state.
      choices->Child(Built(component::QuestionnaireInput::New(ctx, state, item.name)));
      part->Child(choices->IntoEl());
    }
    part->Child(Built(component::QuestionnaireError::New(ctx, state, item.name)));
    root->Child(part->IntoEl());
  }
  if (component::QuestionnaireActions* actions = component::QuestionnaireActions::New(ctx, state)) {
    actions->Child(Built(component::QuestionnairePrevious::New(ctx, state)));
    actions->Child(Built(component::QuestionnaireSkip::New(ctx, state)));
    actions->Child(Built(component::QuestionnaireNext::New(ctx, state)));
    actions->Child(Built(component::QuestionnaireSubmit::New(ctx, state)));
    root->Child(actions->IntoEl());
  }
  shell::DeferredStyle style = request->TakeStyle();
  // The style is not applied here but handed to the root as a hook, function and data together.
  // Both are null-able: a node without a style passes a null function.
  root->refine_hook = style.fn;
  root->refine_hook_data = style.data;
  return root->IntoEl();
}

// Finds the record kept for this id, drops it if an input has gone, gathers the questions,
// rebuilds on a changed fingerprint and draws. A render with unchanged questions skips the rebuild
// and so keeps the answers.
El* component_shell_questionnaire_mod_MaterializeRoot(MaterializeRequest* request) {
  const RootPayload* payload = PayloadAs<RootPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Questionnaire received an incompatible payload")), nullptr;
  bool has_mode = false;
  u8 mode = 0;
  EachMethod<RootOp>(request, [&](const RootOp& op) {
    // A later shortcuts call replaces an earlier one, since each op visited overwrites the mode.
    has_mode = true;
    mode = op.mode;
  });
  Ctx* ctx = request->ctx;
  // The id "setup" gives "shell-questionnaire:setup". The id must stay the same between renders:
  // another id finds another record, and the answers start afresh.
  base::Str key = FrameText(request, base::fmt("shell-questionnaire:%s", payload->id));
  Entity<Retained> record = UseKeyedState<Retained>(ctx, key, base::Str("shell-questionnaire"));
  Retained* retained = ctx ? EntityGet(ctx->app, record) : nullptr;
  // Before the children are built: an input state released since the last render leaves the kit
  // state pointing at freed text, so it goes now, whatever the children say.
  if (retained && retained->built && !InputsLive(request, *retained)) retained->Reset();

  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  base::Arena* arena = FrameOf(request);
  // One pointer per question. The loop below fills each entry or returns, so no unset entry is
  // read later. With no questions the array stays null and is not touched.
  auto** items =
      count > 0 && arena ? static_cast<CarriedItem**>(base::Alloc(arena, (int)(sizeof(void*) * count))) : nullptr;
  if (count > 0 && !items) return nullptr;
  static constexpr const char* kAllowed[] = {"QuestionnaireItem"};
  for (i32 i = 0; i < count; i++) {
    if (!RequireChild(request, "Questionnaire", children[i].name, SliceOf(kAllowed))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    // The items stay in the arena and are used directly by the fingerprint, Rebuild and Compose
    // below.
    items[i] = static_cast<CarriedItem*>(TakeCarried(request, el, TagOf<CarriedItem>(), "QuestionnaireItem"));
    if (!items[i]) return nullptr;
  }
  u64 fingerprint = FingerprintOf(has_mode, mode, items, count);
  // Tested after the children, so mistakes in them are reported even when there is no record; the
  // result is then an empty element.
  if (!retained) return arena ? Div(arena) : nullptr;
  // built is false for a new record, after a failed allocation and after a Reset, and the
  // fingerprint is compared only when it is true. Editing one label changes the fingerprint and
  // rebuilds; rendering the same questions does not.
  if (!retained->built || retained->fingerprint != fingerprint)
    Rebuild(retained, ctx->app, fingerprint, has_mode, mode, items, count);
  // Runs in each render while the questions stay invalid, from the text kept in the record. A
  // changed question brings a rebuild, which replaces the error.
  if (retained->error_len > 0) return request->Fail(base::Str(retained->error, retained->error_len)), nullptr;
  return Compose(request, retained->state, items, count);
}

// --- Descriptors ---

constexpr ArgumentDescriptor kValueLabel[] = {{"value", kString}, {"label", kString}};
constexpr ConstructorDescriptor kChoiceConstructors[] = {{"QuestionnaireChoice", S(kValueLabel), ConstructChoice}};
// The numbers in the recorders are ChoiceOp kinds: 1 for disabled and 2 for default_selected.
constexpr MethodDescriptor kChoiceMethods[] = {
    {"description", Str<"description">(), "Adds secondary text under the choice label.", RecordChoiceDescription},
    {"disabled", S(kDisabledArguments), "Keeps the choice visible but unselectable.", RecordChoiceBool<1>},
    {"default_selected", Bool<"default_selected">(), "Selects the choice in the questionnaire's initial snapshot.",
     RecordChoiceBool<2>},
};
constexpr ComponentDescriptor kChoice{"QuestionnaireChoice", S(kChoiceConstructors), S(kChoiceMethods),
                                      "Typed answer data for one questionnaire choice; style is rejected.",
                                      MaterializeChoice};

constexpr ArgumentDescriptor kNameLabel[] = {{"name", kString}, {"label", kString}};
constexpr ConstructorDescriptor kItemConstructors[] = {
    {"QuestionnaireItem", S(kNameLabel), component_shell_questionnaire_mod_ConstructItem}};
// The numbers are ItemOp kinds, not ChoiceOp ones: required 1, multiple 2, disabled 3.
constexpr MethodDescriptor kItemMethods[] = {
    {"description", Str<"description">(), "Adds supporting text under the question title.", RecordItemDescription},
    {"required", Bool<"required">(), "Requires an answer and hides Skip for this question.",
     component_shell_questionnaire_mod_RecordItemBool<1>},
    {"multiple", Bool<"multiple">(), "Accepts more than one choice for this question.",
     component_shell_questionnaire_mod_RecordItemBool<2>},
    {"disabled", S(kDisabledArguments), "Removes the question from progress, navigation and submission.",
     component_shell_questionnaire_mod_RecordItemBool<3>},
};
// The child names in this text are also those in kAllowed of the materialize function; a new kind
// of child has to be added there to be accepted.
constexpr ComponentDescriptor kItem{
    "QuestionnaireItem", S(kItemConstructors), S(kItemMethods),
    "Typed data for one question, holding QuestionnaireChoice and QuestionnaireInput children; style is rejected.",
    component_shell_questionnaire_mod_MaterializeItem};

// The state's type name must be the one used by request->State and by the store lookups in
// ResolveInput and InputsLive.
constexpr ArgumentDescriptor kStateLabel[] = {{"state", State("InputState")}, {"label", kString}};
constexpr ConstructorDescriptor kInputConstructors[] = {{"QuestionnaireInput", S(kStateLabel), ConstructInput}};
constexpr MethodDescriptor kInputMethods[] = {
    {"disabled", S(kDisabledArguments), "Keeps the freeform answer visible but not editable.", RecordInputDisabled}};
constexpr ComponentDescriptor kInput{
    "QuestionnaireInput", S(kInputConstructors), S(kInputMethods),
    "Typed freeform-answer data for a question, backed by a retained InputState; style is rejected.",
    component_shell_questionnaire_mod_MaterializeInput};

// These words are compared again in RecordShortcuts, so a new mode needs a change in both places
// and a value in the fingerprint.
constexpr const char* kShortcutModes[] = {"letters", "numbers"};
constexpr ArgumentDescriptor kShortcuts[] = {{"mode", Literal(kShortcutModes)}};
constexpr ConstructorDescriptor kQuestionnaireConstructors[] = {{"Questionnaire", S(kIdArguments), ConstructRoot}};
constexpr MethodDescriptor kQuestionnaireMethods[] = {
    {"shortcuts", S(kShortcuts), "Hands each enabled choice of the active question a letter or number shortcut.",
     RecordShortcuts}};
constexpr ComponentDescriptor kQuestionnaire{
    "Questionnaire", S(kQuestionnaireConstructors), S(kQuestionnaireMethods),
    "Native retained questionnaire keyed by a stable id: it owns answers, validation, navigation, focus and "
    "shortcuts, and renders progress, the active question and the navigation actions. Changing the questions "
    "rebuilds the flow.",
    component_shell_questionnaire_mod_MaterializeRoot};

// All four are registered together because they work as a set: choices, inputs and items yield
// carriers that have a use only under their parent.
constexpr Item kItems[] = {C(kChoice), C(kItem), C(kInput), C(kQuestionnaire)};

}  // namespace

}  // namespace vorn::component_shell::questionnaire

namespace vorn::component_shell {

bool RegisterQuestionnaire(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(questionnaire::kItems));
}

}  // namespace vorn::component_shell
