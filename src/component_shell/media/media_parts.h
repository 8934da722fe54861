#pragma once
// The media family's construct, record, state and materialize functions, and the records their
// nodes and states keep. A DiffState owns a kit diff state entity, an EditorState the retained
// text state its editor draws, an Image only its checked asset path; a WebViewState (webview.h)
// owns a native page.
//
//   DiffState(patch, mode) ── DiffFile::ParseWith ── kit DiffState entity ── Diff ── kit viewer
//   EditorState(text, language) ── TextStateEntity (code editor input) ── Editor ── kit editor
//   Image(path) ── AssetPath ── ImageEl

#include "component_shell/support/entity_state.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/text_state.h"

namespace vorn::component {
struct DiffState;
}  // namespace vorn::component

namespace vorn::component_shell::media {

namespace diff {

// The kit diff state entity; releasing the value drops it.
using DiffStateValue = EntityState<component::DiffState>;

enum OpKind : u8 {
  OpLineNumber = 0,
  OpSyntaxHighlight = 1,
  OpHeaderVisible = 2,
  OpChangeBackground = 3,
  OpSoftWrap = 4,
  OpHunkSeparator = 5,
  OpChangeIndicator = 6,
};

struct Op {
  u8 kind = OpLineNumber;
  bool flag = false;
  u8 hunk_separator = 0;    // metadata 0, line_info 1, simple 2
  u8 change_indicator = 0;  // signs 0, bars 1, none 2
};

bool NewDiffState(shell::StateBuild* build, const shell::ComponentArgument* args, i32 count);
bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
template <u8 Kind>
bool RecordBool(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordSeparator(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordIndicator(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
El* Materialize(shell::MaterializeRequest* request);

}  // namespace diff

namespace editor {

// The retained text first, so that the text state's own lookups from its input state hold.
struct EditorStateValue {
  shell::TextStateEntity text;
  const char* language = nullptr;  // "rust", "json" or none
};

bool NewEditorState(shell::StateBuild* build, const shell::ComponentArgument* args, i32 count);
bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
template <u8 Kind>
bool RecordBool(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordAriaLabel(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
El* Materialize(shell::MaterializeRequest* request);

}  // namespace editor

namespace image {

struct Payload {
  base::Str path;  // trimmed
};

bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
El* Materialize(shell::MaterializeRequest* request);

}  // namespace image

}  // namespace vorn::component_shell::media
