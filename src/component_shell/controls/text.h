#pragma once
// The text controls of the controls family: Label, Link, Kbd and LiveRegion. Each export records
// its payload (a text, the parsed keystroke, or an id and text), each method one op applied in
// call order when the node is drawn.
//
//   Label(text) ── StringPayload ── secondary / masked / highlights ── LabelOp
//     materialize ── Div wrapper ── component::Label ── node children after it (node style)
//   Link(id) ── StringPayload ── href ── LinkOp (an http(s) URL with a host)
//     materialize ── component::Link ── on_click via the open listener ── children
//       ── opener on the element's own click (only while enabled)
//   Kbd(keystroke) ── component::Keystroke ── appearance / outline ── KbdOp
//     materialize ── KbdFormatStr ── Div wrapper ── component::Kbd ── children
//   LiveRegion(id, text) ── LiveRegionPayload ── assertive (bool op) ── component::LiveRegion

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::component_shell::controls::text {

struct StringPayload {
  base::Str text;  // the argument's own text, untrimmed
};

struct LiveRegionPayload {
  base::Str id;
  base::Str text;
};

struct LabelOp {
  enum Kind : u8 { Secondary = 0, Masked = 1, Highlights = 2 };
  u8 kind = Secondary;
  base::Str text;
  u8 flag = 0;
};

struct LinkOp {
  base::Str href;
};

struct KbdOp {
  enum Kind : u8 { Appearance = 0, Outline = 1 };
  u8 kind = Appearance;
  u8 value = 0;  // the appearance flag; 1 for outline
};

extern const shell::ComponentDescriptor kLabel;
extern const shell::ComponentDescriptor kLink;
extern const shell::ComponentDescriptor kKbd;
extern const shell::ComponentDescriptor kLiveRegion;

}  // namespace vorn::component_shell::controls::text
