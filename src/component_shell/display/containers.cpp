// The display family's containers: the group box, the three-region status bar, the window's title
// bar and the toolbar, each filled with the node's ordinary children.

#include "component_shell/display/containers.h"

#include "component_shell/display/display.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/component/empty_state.h"
#include "vorn/component/toolbar.h"
#include "vorn/component/window_chrome.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::component_shell::display {

namespace {

using namespace catalogue;

// These payload types are empty, so nothing is allocated and construction cannot fail. The address
// of the type's tag is the only thing recorded, and the materialize functions recognise their node
// by it.
template <class T>
bool ConstructTag(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<T>::tag;
  return true;
}
// Each instantiation points at the tag of its own payload type, which is what keeps a StatusBar
// node from being accepted by the GroupBox or TitleBar materialize function.
constexpr auto component_shell_display_group_box_Construct = ConstructTag<GroupBoxPayload>;
constexpr auto component_shell_display_status_bar_Construct = ConstructTag<StatusBarPayload>;
constexpr auto component_shell_display_title_bar_Construct = ConstructTag<TitleBarPayload>;

// Toolbar needs a real payload because it has an id to carry. The id is checked before the
// allocation, and a missing argument goes through the same check as an empty string.
bool component_shell_display_toolbar_Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                               i32 count) {
  base::Str id = args && count > 0 ? args[0].text : base::Str();
  if (!common::NonEmptyId(build, "Toolbar", id)) return false;
  ToolbarPayload* payload = build->New<ToolbarPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = id;
  return true;
}

// The op is recorded even when the title is missing or empty, and that still counts as having a
// title once the box is materialized.
bool component_shell_display_group_box_RecordTitle(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                                   i32 count) {
  GroupBoxOp* op = build->New<GroupBoxOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = GroupBoxOp::Title;
  if (args && count > 0) op->title = args[0].text;
  return true;
}

bool component_shell_display_group_box_RecordVariant(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                                     i32 count) {
  GroupBoxOp* op = build->New<GroupBoxOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = GroupBoxOp::Variant;
  base::Str text = args && count > 0 ? args[0].text : base::Str();
  // Any text other than "fill" or "outline" is recorded as normal, including "normal" itself and a
  // missing argument. These strings have to match kGroupBoxVariants below.
  op->variant = base::StrEq(text, "fill")      ? component::GroupBoxFill
                : base::StrEq(text, "outline") ? component::GroupBoxOutline
                                               : component::GroupBoxNormal;
  return true;
}

// Only the element argument is stored; the element is built later, when the bar is materialized. K
// comes from the method table and decides which edge it goes to.
template <StatusBarOp::Kind K>
bool RecordContent(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  StatusBarOp* op = build->New<StatusBarOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = K;
  if (args && count > 0) op->element = args[0];
  return true;
}

// TitleBarOp has no kind, since on_close_window is the only method that records one. A second
// method would need a kind, and a test for it in the materialize loop.
bool RecordClose(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  TitleBarOp* op = build->New<TitleBarOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  if (args && count > 0) op->callback = args[0];
  return true;
}

// Compares addresses and never looks at the payload pointer, which ConstructTag leaves null. A
// test for a non-null payload would turn away every GroupBox, StatusBar and TitleBar.
bool Tagged(const shell::MaterializeRequest* request, const void* tag) { return request->payload.tag == tag; }

// Builds the box in three steps: replay title and variant, add the children, then style the
// finished element. An early null ends the work before the children are taken.
El* component_shell_display_group_box_Materialize(shell::MaterializeRequest* request) {
  if (!Tagged(request, &shell::PayloadTagOf<GroupBoxPayload>::tag))
    return request->Fail(base::Str("GroupBox received an incompatible payload")), nullptr;
  component::GroupBox* box = component::GroupBox::New(request->ctx);
  if (!box) return nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const GroupBoxOp* op = PayloadAs<GroupBoxOp>(request->Method(i).payload);
    if (!op) continue;
    if (op->kind == GroupBoxOp::Title) {
      // The three fields are set together, so the text takes the place of any title element and
      // the box counts as titled even when the text is empty. With several title calls the last
      // one stands.
      box->titleText = FrameText(request, op->title);
      box->titleEl = nullptr;
      box->hasTitle = true;
    } else if (op->kind == GroupBoxOp::Variant) {
      // The cast back from u8 is in range because RecordVariant stores nothing but the three enum
      // values.
      box->WithVariant((component::GroupBoxVariant)op->variant);
    }
  }
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++) box->Child(children[i]);
  return request->ApplyStyle(box->IntoEl());
}

// Fills the edges from the recorded calls first and the center from the ordinary children
// afterwards. When an edge element fails, the function returns before the children are taken.
El* component_shell_display_status_bar_Materialize(shell::MaterializeRequest* request) {
  if (!Tagged(request, &shell::PayloadTagOf<StatusBarPayload>::tag))
    return request->Fail(base::Str("StatusBar received an incompatible payload")), nullptr;
  component::StatusBar* bar = component::StatusBar::New(request->ctx);
  if (!bar) return nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const StatusBarOp* op = PayloadAs<StatusBarOp>(request->Method(i).payload);
    if (!op) continue;
    // An element whose component fails draws the materializer's placeholder: the bar fails
    // with that element's failure instead, and the elements of later calls are not built.
    u64 failures = request->runtime ? request->runtime->ComponentFailureCount() : 0;
    El* el = request->ResolveElement(op->element);
    // The returned element alone cannot show a failure, so the runtime's failure count is compared
    // with the one read just before. If it was 4 and is now 5, the element failed while being
    // built, and the bar takes over that failure's text.
    if (request->runtime && request->runtime->ComponentFailureCount() != failures) {
      request->Fail(request->runtime->LastComponentFailure());
      return nullptr;
    }
    // Covers a null element that did not raise the failure count, so the bar still fails with a
    // message of its own.
    if (!el) return request->Fail(base::Str("no element")), nullptr;
    // Elements are added in call order, so two left_content calls put the first call's element in
    // before the second's.
    if (op->kind == StatusBarOp::Left) bar->Left(el);
    else bar->Right(el);
  }
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++) bar->Center(children[i]);
  return request->ApplyStyle(bar->IntoEl());
}

El* component_shell_display_title_bar_Materialize(shell::MaterializeRequest* request) {
  if (!Tagged(request, &shell::PayloadTagOf<TitleBarPayload>::tag))
    return request->Fail(base::Str("TitleBar received an incompatible payload")), nullptr;
  component::TitleBar* bar = component::TitleBar::New(request->ctx);
  if (!bar) return nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const TitleBarOp* op = PayloadAs<TitleBarOp>(request->Method(i).payload);
    if (!op) continue;
    // Every on_close_window call is resolved and handed to the bar in order, so the last callback
    // is the last one set. The runtime passed to the listener is what RunClose casts back from the
    // binding's data.
    shell::ComponentCallback callback{request->ResolveCallback(op->callback)};
    bar->OnCloseWindow(shell::ComponentListener(request->ctx, RunClose, callback, request->runtime, 0));
  }
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  // Null entries are skipped, so the bar only receives real elements; their order is otherwise
  // unchanged.
  for (i32 i = 0; i < count; i++)
    if (children[i]) bar->Child(children[i]);
  // Here the style goes on the bar's root before IntoEl, and the returned element is the one from
  // IntoEl. The other containers style the result of IntoEl and return what ApplyStyle gives them,
  // so the two forms are not interchangeable.
  request->ApplyStyle(bar->root);
  return bar->IntoEl();
}

// The payload is looked up by type here, not by tag alone, because the id inside it is needed to
// make the toolbar. There are no methods, so no calls are replayed.
El* component_shell_display_toolbar_Materialize(shell::MaterializeRequest* request) {
  const ToolbarPayload* payload = PayloadAs<ToolbarPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Toolbar received an incompatible payload")), nullptr;
  component::Toolbar* toolbar = component::Toolbar::New(request->ctx, FrameText(request, payload->id));
  if (!toolbar) return nullptr;
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (children[i]) toolbar->Content(children[i]);
  return request->ApplyStyle(toolbar->IntoEl());
}

// The words offered for the variant argument. A word added here without a matching comparison in
// RecordVariant would be recorded as normal.
constexpr const char* kGroupBoxVariants[] = {"normal", "fill", "outline"};
constexpr ArgumentDescriptor kGroupBoxVariant[] = {{"variant", Literal(kGroupBoxVariants)}};
constexpr ConstructorDescriptor kGroupBoxConstructors[] = {
    {"GroupBox", {}, component_shell_display_group_box_Construct}};
constexpr MethodDescriptor kGroupBoxMethods[] = {
    {"title", Str<"title">(), "Sets the group title.", component_shell_display_group_box_RecordTitle},
    {"variant", S(kGroupBoxVariant), "Sets the normal, fill, or outline presentation.",
     component_shell_display_group_box_RecordVariant},
};

constexpr ConstructorDescriptor kStatusBarConstructors[] = {
    {"StatusBar", {}, component_shell_display_status_bar_Construct}};
// Both rows share one recorder and differ only in the template argument; swapping the two
// arguments would swap the edges.
constexpr MethodDescriptor kStatusBarMethods[] = {
    {"left_content", Elem<"element">(), "Appends content to the leading region.", RecordContent<StatusBarOp::Left>},
    {"right_content", Elem<"element">(), "Appends content to the trailing region.", RecordContent<StatusBarOp::Right>},
};

constexpr ConstructorDescriptor kTitleBarConstructors[] = {
    {"TitleBar", {}, component_shell_display_title_bar_Construct}};
constexpr MethodDescriptor kTitleBarMethods[] = {
    {"on_close_window", S(kCxCallbackArguments),
     "Runs the callback instead of closing the window when the title bar's own close button is clicked. Only Linux "
     "draws that button; elsewhere the system owns closing.",
     RecordClose},
};

constexpr ConstructorDescriptor kToolbarConstructors[] = {
    {"Toolbar", S(kIdArguments), component_shell_display_toolbar_Construct}};

// The four descriptors are private to this file, unlike those in components.cpp, which the header
// declares. The registration functions at the end are the way to reach them.
constexpr shell::ComponentDescriptor kGroupBox{"GroupBox", S(kGroupBoxConstructors), S(kGroupBoxMethods),
                                               "A titled container for grouping related content.",
                                               component_shell_display_group_box_Materialize};

constexpr shell::ComponentDescriptor kStatusBar{
    "StatusBar", S(kStatusBarConstructors), S(kStatusBarMethods),
    "A three-region status bar; ordinary children fill the center and named left/right slots pin content to each "
    "edge.",
    component_shell_display_status_bar_Materialize};

constexpr shell::ComponentDescriptor kTitleBar{
    "TitleBar", S(kTitleBarConstructors), S(kTitleBarMethods),
    "The window title bar, rendered as the first child of the application's root view. It draws the window "
    "controls, drags and zooms the window, and lays its children out between the leading edge and the controls; "
    "stop mouse-down propagation on interactive children so pressing them does not start a window move.",
    component_shell_display_title_bar_Materialize};

constexpr shell::ComponentDescriptor kToolbar{
    "Toolbar",
    S(kToolbarConstructors),
    {},
    "A transparent, sizable toolbar container whose controls render in source order.",
    component_shell_display_toolbar_Materialize};

}  // namespace

// Runs in place of closing the window. Both pointers are required because ctx->window and ctx->app
// are read directly. The callback gets no values of its own, hence the null pointer and the count
// of 0.
void RunClose(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void*) {
  if (!binding || !ctx) return;
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data),
                                    "TitleBar.on_close_window callback failed", nullptr, 0, ctx->window, ctx->app);
}

}  // namespace vorn::component_shell::display

namespace vorn::component_shell {

// Returns false for a null registry without touching e. Otherwise the registry is given the
// address of a constexpr descriptor with static storage, which stays valid for the whole run of
// the program.
bool RegisterDisplayGroupBox(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::kGroupBox, e);
}
bool RegisterDisplayStatusBar(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::kStatusBar, e);
}
bool RegisterDisplayTitleBar(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::kTitleBar, e);
}
bool RegisterDisplayToolbar(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::kToolbar, e);
}

}  // namespace vorn::component_shell
