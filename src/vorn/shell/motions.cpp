// Element motions: after a node's styles are final, each animated property (opacity, width,
// height, left, top) that the node sets with a parameterised style and names in a `transition` or
// `spring` op is replaced by its motion value, keyed by the node's motion scope and the property,
// so later target changes animate in the kit without the script. A motion starts from the first
// value seen under its key; an anonymous node's key follows its index.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "vorn/elements/element.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

namespace {

// Kinds (ComponentName's table) whose motions run under the id they were created with.
constexpr u8 kKindsById[] = {5,  6,  7,  8,  9,  10, 28, 29, 30, 38, 39, 40, 41, 42,
                             43, 44, 45, 46, 47, 48, 49, 50, 53, 54, 55, 56, 57, 58};

// Kinds whose motions run under their retained state handle.
constexpr struct {
  u8 kind;
  const char* format;
} kKindsByHandle[] = {{11, "vorn-shell-input:%llu"},           {12, "vorn-shell-textarea:%llu"},
                      {13, "vorn-shell-number-input:%llu"},    {14, "vorn-shell-otp-input:%llu"},
                      {34, "vorn-shell-slider:%llu"},          {35, "vorn-shell-slider-track:%llu"},
                      {36, "vorn-shell-slider-indicator:%llu"}};

enum Property : u8 { PropOpacity, PropWidth, PropHeight, PropLeft, PropTop, kPropertyCount };
constexpr const char* kPropertyNames[kPropertyCount] = {"opacity", "width", "height", "left", "top"};

base::Str ScopeInArena(Ctx* ctx, base::Str text) {
  return base::StrDup(ctx && ctx->arena ? ctx->arena : base::GetTempArena(), text);
}

base::Str KindScope(const Component& c) {
  for (u8 k : kKindsById)
    if (c.kind == k) return c.id;
  if ((c.kind == SpecVVirtualList || c.kind == SpecHVirtualList) && c.virtual_list) return c.virtual_list->id;
  if ((c.kind == SpecList || c.kind == SpecUniformList) && c.lazy_list) return c.lazy_list->id;
  return base::Str();
}

// The last `transition` or `spring` op for a property; null when there is none.
const SpecOp* MotionOpFor(const SpecNode& node, const char* property) {
  const SpecOp* found = nullptr;
  for (const SpecOp& op : node.ops) {
    if (op.kind != SpecOpCall || !(base::StrEq(op.name, "transition") || base::StrEq(op.name, "spring"))) continue;
    if (op.arg_count < 1 || !op.args || op.args[0].kind != BridgedString) continue;
    if (base::StrEq(op.args[0].string, property)) found = &op;
  }
  return found;
}

// Whether the node sets the property itself with a parameterised style (a keyword never animates).
bool SetsWithParam(const SpecNode& node, Property p) {
  for (const SpecOp& op : node.ops) {
    if (op.kind != SpecOpStyle) continue;
    switch (p) {
      case PropOpacity:
        if (base::StrEq(op.name, "opacity")) return true;
        break;
      case PropWidth:
        if (base::StrEq(op.name, "w") || base::StrEq(op.name, "size")) return true;
        break;
      case PropHeight:
        if (base::StrEq(op.name, "h") || base::StrEq(op.name, "size")) return true;
        break;
      case PropLeft:
        if (base::StrEq(op.name, "left")) return true;
        break;
      default:
        if (base::StrEq(op.name, "top")) return true;
        break;
    }
  }
  return false;
}

// The style value a property animates, null when it is no definite value.
f32* TargetField(El* el, Property p) {
  ElStyle& s = el->style;
  switch (p) {
    case PropOpacity:
      return &s.opacity;
    case PropWidth:
      return (s.w >= 0 && s.wFrac == 0) ? &s.w : nullptr;
    case PropHeight:
      return s.h >= 0 ? &s.h : nullptr;
    case PropLeft:
    case PropTop: {
      ElCold* cold = el->cold;
      if (!cold) return nullptr;
      f32* offset = p == PropLeft ? &cold->insets.left : &cold->insets.top;
      f32 rel = p == PropLeft ? cold->insets.leftRel : cold->insets.topRel;
      return (*offset != -1 && rel == 0) ? offset : nullptr;
    }
    default:
      return nullptr;
  }
}

f32 MotionNumberOr(const SpecOp& op, int index, f32 fallback) {
  if (!op.args || index >= op.arg_count || op.args[index].kind != BridgedNumber) return fallback;
  f64 v = op.args[index].number;
  return std::isfinite(v) ? (f32)v : fallback;
}

Easing EasingNamed(const SpecOp& op) {
  Easing e;
  base::Str name = op.args && op.arg_count > 3 && op.args[3].kind == BridgedString ? op.args[3].string : base::Str();
  if (base::StrEq(name, "linear")) {
    e.kind = EasingLinear;
    return e;
  }
  e.kind = EasingFunction;
  e.function = base::StrEq(name, "ease-in")       ? EaseInCubic
               : base::StrEq(name, "ease-in-out") ? EaseInOutCubic
                                                  : EaseOutCubic;
  return e;
}

f32 MotionValue(Ctx* ctx, u32 key, f32 target, const SpecOp& op) {
  if (base::StrEq(op.name, "spring")) {
    Spring spring;
    spring.periodMs = MotionNumberOr(op, 1, 250);
    spring.dampingRatio = MotionNumberOr(op, 2, 1);
    spring.epsilon = MotionNumberOr(op, 3, 0.001f);
    return SpringValue(ctx, key, target, spring);
  }
  motion::Transition t;
  t.duration = MotionNumberOr(op, 1, 0);
  t.delay = MotionNumberOr(op, 2, 0);
  t.easing = EasingNamed(op);
  return MotionValueWithStatus<f32>(ctx, key, target, t).value;
}

}  // namespace

u32 MotionKeyOf(base::Str scope, base::Str property) { return MotionId(property) + 31u * MotionId(scope); }

base::Str MotionScopeOf(Ctx* ctx, const SpecNode& node, u32 index, const MaterialBehavior& behavior) {
  if (behavior.id.len > 0) return ScopeInArena(ctx, behavior.id);
  const Component& c = node.component;
  for (const auto& k : kKindsByHandle) {
    if (c.kind != k.kind) continue;
    char text[64];
    int len = std::snprintf(text, sizeof(text), k.format, (unsigned long long)c.handle);
    return ScopeInArena(ctx, base::Str(text, len));
  }
  base::Str id = KindScope(c);
  if (id.s && id.len > 0) return ScopeInArena(ctx, id);
  return SpecNodeId(ctx ? ctx->arena : nullptr, index);
}

void ApplyMotions(Ctx* ctx, const SpecNode& node, u32 index, const MaterialBehavior& behavior, El* element) {
  if (!element) return;
  // Most nodes animate nothing: one pass decides before the per-property scans.
  bool any = false;
  for (const SpecOp& op : node.ops) {
    if (op.kind == SpecOpCall && (base::StrEq(op.name, "transition") || base::StrEq(op.name, "spring"))) {
      any = true;
      break;
    }
  }
  if (!any) return;
  base::Str scope;
  for (int p = 0; p < kPropertyCount; p++) {
    const SpecOp* op = MotionOpFor(node, kPropertyNames[p]);
    if (!op || !SetsWithParam(node, (Property)p)) continue;
    f32* field = TargetField(element, (Property)p);
    if (!field) continue;
    if (!scope.s) scope = MotionScopeOf(ctx, node, index, behavior);
    *field = MotionValue(ctx, MotionKeyOf(scope, base::Str(kPropertyNames[p])), *field, *op);
  }
}

}  // namespace vorn::shell
