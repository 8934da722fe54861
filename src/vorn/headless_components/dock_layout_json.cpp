// The dock layout document: reading it from JSON into a DockAreaState and writing it back. The
// reader is lenient about types (a mistyped member takes its default) but strict about depth and
// number ranges, so whatever it accepts converts without undefined behaviour and writes back as
// JSON that parses again.
#include "vorn/headless_components/dock_layout_json.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/base/json.h"

namespace vorn {

void DockAreaState::Clear() {
  for (PanelStateNode& n : nodes) {
    n.children.Free();
    n.info.sizes.Free();
  }
  nodes.Free();
  hasVersion = false;
  version = 0;
  centerRoot = -1;
  left = right = bottom = DockSideState{};
}

int DockAreaState::NewNode(base::Str name) {
  PanelStateNode* n = nodes.AppendBlanks(1);
  if (!n) return -1;
  n->panelName = name;
  return nodes.len - 1;
}

const char* DockPlacementName(DockPlacement p) {
  switch (p) {
    case DockLeft:
      return "left";
    case DockBottom:
      return "bottom";
    case DockRight:
      return "right";
    default:
      return "center";
  }
}

namespace {

// --- Reading ---

struct LayoutReader {
  base::Arena* arena;
  DockAreaState* out;
  bool tooDeep;
};

// The integer part of a JSON number, 0 for anything else, a non-finite value or one outside int.
int IntOf(const JsonValue* v) {
  if (!v || v->kind != kJsonNumber) return 0;
  double d = std::trunc(v->number);
  if (!(d >= -2147483648.0 && d <= 2147483647.0)) return 0;
  return (int)d;
}

// Whether a JSON number's integer part is not 0, read from the number itself (never through an
// int, which would take 1e10 for 0); false for anything else.
bool IntegerPartNonZero(const JsonValue* v) {
  if (!v || v->kind != kJsonNumber) return false;
  double d = std::trunc(v->number);
  return d == d && d != 0;
}

// A JSON number as a float; 0 for anything else and for what a float cannot hold finitely.
f32 FloatOf(const JsonValue* v) {
  if (!v || v->kind != kJsonNumber) return 0;
  double d = v->number;
  if (!(d >= -FLT_MAX && d <= FLT_MAX)) return 0;
  return (f32)d;
}

base::Str CopyText(base::Arena* arena, base::Str s) { return base::StrDup(arena, s.s ? s : base::Str("", 0)); }

void ReadStack(const JsonValue* stack, PanelStateInfo* info) {
  info->kind = PanelKindStack;
  if (!stack || stack->kind != kJsonObject) return;
  const JsonValue* sizes = JsonGet(stack, "sizes");
  if (sizes && (sizes->kind == kJsonArray || sizes->kind == kJsonObject)) {
    for (const JsonValue* c = sizes->firstChild; c; c = c->next) info->sizes.Append(FloatOf(c));
  }
  info->axis = IntegerPartNonZero(JsonGet(stack, "axis")) ? 1 : 0;
}

// The panel's state: a string as its text, any other value but null as compact JSON.
void ReadPanelState(LayoutReader* r, const JsonValue* panel, PanelStateInfo* info) {
  if (!panel || panel->kind == kJsonNull) return;
  if (panel->kind == kJsonString) {
    info->panelState = CopyText(r->arena, panel->string);
    return;
  }
  base::StrBuilder b;
  JsonWriter w{&b};
  w.Value(nullptr, panel);
  info->panelState = CopyText(r->arena, b.AsStr());
  info->stateIsRaw = true;
}

void ReadInfo(LayoutReader* r, const JsonValue* infoValue, PanelStateInfo* info) {
  if (!infoValue || infoValue->kind != kJsonObject || !infoValue->firstChild) {
    ReadPanelState(r, JsonGet(infoValue, "panel"), info);
    return;
  }
  const JsonValue* stack = JsonGet(infoValue, "stack");
  const JsonValue* tabs = JsonGet(infoValue, "tabs");
  if (stack) {
    ReadStack(stack, info);
  } else if (tabs) {
    info->kind = PanelKindTabs;
    if (tabs->kind == kJsonObject) info->activeIndex = IntOf(JsonGet(tabs, "active_index"));
  } else if (JsonGet(infoValue, "tiles")) {
    info->kind = PanelKindTabs;
  } else {
    ReadPanelState(r, JsonGet(infoValue, "panel"), info);
  }
}

// The node's index, -1 when v is not an object (nothing is added) or nests too deep.
int ReadNode(LayoutReader* r, const JsonValue* v, int depth) {
  if (!v || v->kind != kJsonObject) return -1;
  if (depth >= kDockLayoutMaxDepth) {
    r->tooDeep = true;
    return -1;
  }
  const JsonValue* name = JsonGet(v, "panel_name");
  int ix = r->out->NewNode(name && name->kind == kJsonString ? CopyText(r->arena, name->string) : base::Str());
  if (ix < 0) return -1;
  const JsonValue* children = JsonGet(v, "children");
  if (children && (children->kind == kJsonArray || children->kind == kJsonObject)) {
    for (const JsonValue* c = children->firstChild; c; c = c->next) {
      int child = ReadNode(r, c, depth + 1);
      // the node list may have moved while the child was read
      if (child >= 0) r->out->nodes[ix].children.Append(child);
    }
  }
  ReadInfo(r, JsonGet(v, "info"), &r->out->nodes[ix].info);
  return ix;
}

DockPlacement PlacementOf(const JsonValue* v) {
  if (!v || v->kind != kJsonString) return DockCenter;
  for (DockPlacement p : {DockLeft, DockBottom, DockRight}) {
    if (base::StrEqI(v->string, DockPlacementName(p))) return p;
  }
  return DockCenter;
}

void ReadDock(LayoutReader* r, const JsonValue* v, DockPlacement ownSide, DockSideState* side) {
  if (!v || v->kind != kJsonObject) return;
  side->present = true;
  side->root = ReadNode(r, JsonGet(v, "panel"), 0);
  side->placement = ownSide;
  side->size = 0;
  side->open = true;
  if (!v->firstChild) return;
  const JsonValue* placement = JsonGet(v, "placement");
  if (placement) side->placement = PlacementOf(placement);
  side->size = FloatOf(JsonGet(v, "size"));
  const JsonValue* open = JsonGet(v, "open");
  side->open = open && open->kind == kJsonBool ? open->boolean != 0 : true;
}

// --- Writing ---

// Integral values as integers; others in the fewest significant digits (at least six) that read
// back as the same value, so that a written layout reads back to itself at any size. A value a
// float holds exactly needs only to come back as that float, which is what the reader keeps
// (at most nine digits); any other double comes back exactly (at most seventeen). What has no
// finite form is written as 0.
void LayoutNumber(JsonWriter* w, const char* key, double v) {
  char buf[64];
  if (!std::isfinite(v)) v = 0;
  if (v >= -9223372036854775808.0 && v < 9223372036854775808.0 && v == (double)(long long)v) {
    std::snprintf(buf, sizeof buf, "%lld", (long long)v);
  } else {
    bool isFloat = std::fabs(v) <= FLT_MAX && (double)(f32)v == v;
    for (int digits = 6; digits <= 17; digits++) {
      std::snprintf(buf, sizeof buf, "%.*g", digits, v);
      double back = std::strtod(buf, nullptr);
      if (isFloat ? (f32)back == (f32)v : back == v) break;
    }
  }
  w->Raw(key, base::Str(buf));
}

void WriteInfo(JsonWriter* w, const PanelStateInfo& info) {
  w->BeginObject("info");
  if (info.kind == PanelKindStack) {
    w->BeginObject("stack");
    w->BeginArray("sizes");
    for (f32 size : info.sizes) LayoutNumber(w, nullptr, size);
    w->EndArray();
    LayoutNumber(w, "axis", info.axis ? 1 : 0);
    w->EndObject();
  } else if (info.kind == PanelKindTabs) {
    w->BeginObject("tabs");
    LayoutNumber(w, "active_index", info.activeIndex);
    w->EndObject();
  } else if (!info.panelState.s) {
    w->Null("panel");
  } else if (info.stateIsRaw && info.panelState.len > 0) {
    w->Raw("panel", info.panelState);
  } else if (info.stateIsRaw) {
    w->Null("panel");  // empty raw text is no JSON value
  } else {
    w->String("panel", info.panelState);
  }
  w->EndObject();
}

struct LayoutWriter {
  JsonWriter json;
  const DockAreaState* s;
  base::Vec<u8> written;  // per node: a node listed twice, or in a cycle, is written once
};

void WriteNode(LayoutWriter* lw, const char* key, int ix, int depth) {
  const DockAreaState* s = lw->s;
  JsonWriter* w = &lw->json;
  if (ix < 0 || ix >= s->nodes.len || ix >= lw->written.len || lw->written[ix] || depth >= kDockLayoutMaxDepth) {
    w->Null(key);
    return;
  }
  lw->written[ix] = 1;
  const PanelStateNode& n = s->nodes[ix];
  w->BeginObject(key);
  w->String("panel_name", n.panelName.s ? n.panelName : base::Str("", 0));
  w->BeginArray("children");
  for (int child : n.children) WriteNode(lw, nullptr, child, depth + 1);
  w->EndArray();
  WriteInfo(w, n.info);
  w->EndObject();
}

void WriteDock(LayoutWriter* lw, const char* key, const DockSideState& side) {
  if (!side.present) return;
  JsonWriter* w = &lw->json;
  w->BeginObject(key);
  WriteNode(lw, "panel", side.root, 0);
  w->String("placement", DockPlacementName(side.placement));
  LayoutNumber(w, "size", side.size);
  w->Bool("open", side.open);
  w->EndObject();
}

}  // namespace

bool DockAreaStateParse(base::Arena* arena, base::Str text, DockAreaState* out) {
  if (!out) return false;
  out->Clear();
  if (!arena || !text.s || text.len <= 0) return false;
  base::Arena* scratch = base::ArenaNew();
  const JsonValue* top = JsonParse(scratch, text);
  bool ok = false;
  if (top && top->kind == kJsonObject) {
    LayoutReader r{arena, out, false};
    const JsonValue* version = JsonGet(top, "version");
    if (version && version->kind == kJsonNumber) {
      out->hasVersion = true;
      out->version = IntOf(version);
    }
    out->centerRoot = ReadNode(&r, JsonGet(top, "center"), 0);
    ReadDock(&r, JsonGet(top, "left_dock"), DockLeft, &out->left);
    ReadDock(&r, JsonGet(top, "right_dock"), DockRight, &out->right);
    ReadDock(&r, JsonGet(top, "bottom_dock"), DockBottom, &out->bottom);
    ok = out->centerRoot >= 0 && !r.tooDeep;
  }
  base::ArenaDelete(scratch);
  return ok;
}

void DockAreaStateWrite(const DockAreaState* s, base::StrBuilder* out) {
  if (!s || !out) return;
  LayoutWriter lw{JsonWriter{out}, s, {}};
  lw.written.AppendBlanks(s->nodes.len);
  JsonWriter* w = &lw.json;
  w->BeginObject(nullptr);
  if (s->hasVersion) LayoutNumber(w, "version", s->version);
  WriteNode(&lw, "center", s->centerRoot, 0);
  WriteDock(&lw, "left_dock", s->left);
  WriteDock(&lw, "right_dock", s->right);
  WriteDock(&lw, "bottom_dock", s->bottom);
  w->EndObject();
}

}  // namespace vorn
