// The Diff binding: a patch parsed once into a retained kit diff state (which keeps the rows,
// scroll, collapsed files and selection between frames, and runs its own presentation work), shown
// by the kit's diff viewer with the options the node records.

#include "component_shell/media/media_parts.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/data_view/diff_file.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_view.h"

namespace vorn::component_shell::media::diff {

namespace {

using shell::ComponentArgument;

// Indexed by the boolean op kinds themselves, so these names must stand in the order of the
// enumerators from OpLineNumber to OpSoftWrap. They only serve the failure messages: a wrong
// argument to soft_wrap is reported as "Diff.soft_wrap expects one boolean".
const char* const kBoolNames[] = {"line_number", "syntax_highlight", "header_visible", "change_background",
                                  "soft_wrap"};

// The index of the literal among the words, compared by length and bytes; -1 when none.
i32 LiteralIndex(const ComponentArgument* args, i32 count, const char* const* words, i32 n) {
  // Requires exactly one argument of literal kind, so a plain string with the same spelling gives
  // -1 like an unknown word.
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral) return -1;
  for (i32 i = 0; i < n; i++)
    if (base::StrEq(args[0].text, words[i])) return i;
  return -1;
}

}  // namespace

// Parses the patch before allocating the state value, so a bad patch fails with the parser's own
// message. Until SetFiles takes the parsed files, this function owns them, and every failing
// return after the parse has to delete each file as well as free the array that holds the
// pointers.
bool NewDiffState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentString || args[1].kind != shell::ArgumentOptional)
    return build->Fail(base::Str("DiffState expects a unified or Git patch and an optional mode"));
  component::DiffMode mode = component::DiffMode::Unified;
  // An absent mode leaves Unified in place. A present one must be a literal spelled unified or
  // split; anything else fails before the patch is parsed.
  if (const ComponentArgument* m = args[1].Some()) {
    bool split = m->kind == shell::ArgumentLiteral && base::StrEq(m->text, "split");
    bool unified = m->kind == shell::ArgumentLiteral && base::StrEq(m->text, "unified");
    if (!split && !unified) return build->Fail(base::Str("DiffState mode expects unified or split"));
    if (split) mode = component::DiffMode::Split;
  }
  base::Vec<component::DiffFile*> files;
  component::DiffParseError error;
  if (!component::DiffFile::ParseWith(args[0].text, component::DiffParseOptions{}, &files, &error)) {
    // A failed parse may already have added files to the list, so whatever it holds is deleted
    // here.
    for (component::DiffFile* f : files) delete f;
    files.Free();
    return build->Fail(error.message.len > 0 ? error.message : base::Str("invalid diff"));
  }
  DiffStateValue* value = build->New<DiffStateValue>();
  if (!value) {
    for (component::DiffFile* f : files) delete f;
    files.Free();
    return build->Fail(base::Str("DiffState could not be allocated"));
  }
  value->app = build->app;
  value->entity = EntityNew<component::DiffState>(build->app);
  component::DiffState* state = value->Get();
  // A null Get() stands for an entity that could not be created, and the parsed files still belong
  // to this function at that point.
  if (!state) {
    for (component::DiffFile* f : files) delete f;
    files.Free();
    return build->Fail(base::Str("DiffState could not be allocated"));
  }
  // The state is given the app and its own entity id before the mode and the files are set.
  state->Bind(build->app, value->entity.id);
  state->WithMode(mode);
  state->SetFiles(files.els, files.len, nullptr);
  // Frees only the array of pointers. The files themselves are now the state's, so deleting them
  // here as the failing paths do would leave it with dangling pointers.
  files.Free();
  return true;
}

bool Construct(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentState)
    return build->Fail(base::Str("Diff expects one DiffState entity"));
  // The payload is the state handle alone. Materialize reads it back under this same type, so the
  // two must change together.
  auto* copy = build->New<ComponentArgument>();
  if (!copy) return build->Fail(base::Str("Diff expects one DiffState entity"));
  *copy = args[0];
  return true;
}

template <u8 Kind>
bool RecordBool(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Keeps Kind inside kBoolNames, since the failure messages index that table with it.
  static_assert(Kind <= OpSoftWrap);
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::fmt("Diff.%s expects one boolean", kBoolNames[Kind]));
  Op* op = NewOp<Op>(build, Kind);
  if (!op) return build->Fail(base::fmt("Diff.%s expects one boolean", kBoolNames[Kind]));
  op->flag = args[0].boolean;
  return true;
}
template bool RecordBool<OpLineNumber>(shell::PayloadBuild*, const ComponentArgument*, i32);
template bool RecordBool<OpSyntaxHighlight>(shell::PayloadBuild*, const ComponentArgument*, i32);
template bool RecordBool<OpHeaderVisible>(shell::PayloadBuild*, const ComponentArgument*, i32);
template bool RecordBool<OpChangeBackground>(shell::PayloadBuild*, const ComponentArgument*, i32);
template bool RecordBool<OpSoftWrap>(shell::PayloadBuild*, const ComponentArgument*, i32);

bool RecordSeparator(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  static const char* const kWords[] = {"metadata", "line_info", "simple"};
  // The position in kWords is what the op stores and what Materialize casts to DiffHunkSeparator,
  // so the word order must follow that enum: "line_info" is stored as 1.
  i32 at = LiteralIndex(args, count, kWords, 3);
  Op* op = at >= 0 ? NewOp<Op>(build, OpHunkSeparator) : nullptr;
  if (!op) return build->Fail(base::Str("Diff.hunk_separator expects metadata, line_info or simple"));
  op->hunk_separator = (u8)at;
  return true;
}

bool RecordIndicator(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  static const char* const kWords[] = {"signs", "bars", "none"};
  // As with the separators, the index becomes a DiffChangeIndicator by a plain cast: "bars" gives
  // 1 and "none" gives 2. Reordering the words would silently change what a script gets.
  i32 at = LiteralIndex(args, count, kWords, 3);
  Op* op = at >= 0 ? NewOp<Op>(build, OpChangeIndicator) : nullptr;
  if (!op) return build->Fail(base::Str("Diff.change_indicator expects signs, bars or none"));
  op->change_indicator = (u8)at;
  return true;
}

// Resolves the handle to the retained state, builds a viewer over its entity, replays the recorded
// ops on that viewer and returns its styled element. The viewer's options come from the node each
// time, while the parsed files stay in the entity.
El* Materialize(shell::MaterializeRequest* request) {
  const ComponentArgument* handle = PayloadAs<ComponentArgument>(&request->payload);
  if (!handle) {
    request->Fail(base::Str("Diff received an incompatible payload"));
    return nullptr;
  }
  auto* value = static_cast<DiffStateValue*>(request->State(*handle, "DiffState"));
  if (!value) return nullptr;
  component::Diff* viewer = component::Diff::New(request->ctx, value->entity);
  if (!viewer) return nullptr;
  // Options with no recorded op are not touched, so the viewer keeps its own defaults for them. A
  // new op kind needs a case here, or the default branch drops it without an error.
  EachMethod<Op>(request, [&](const Op& op) {
    switch (op.kind) {
      case OpLineNumber:
        viewer->LineNumber(op.flag);
        break;
      case OpSyntaxHighlight:
        viewer->SyntaxHighlight(op.flag);
        break;
      case OpHeaderVisible:
        viewer->HeaderVisible(op.flag);
        break;
      case OpChangeBackground:
        viewer->ChangeBackground(op.flag);
        break;
      case OpSoftWrap:
        viewer->SoftWrap(op.flag);
        break;
      case OpHunkSeparator:
        viewer->HunkSeparator((component::DiffHunkSeparator)op.hunk_separator);
        break;
      case OpChangeIndicator:
        viewer->ChangeIndicator((component::DiffChangeIndicator)op.change_indicator);
        break;
      default:
        break;
    }
  });
  base::Str error;
  // Diff takes no children, so a node that has some fails with the message RequireLeaf writes
  // instead of being drawn without them.
  if (!RequireLeaf(request->ChildrenLen() > 0, &error)) {
    request->Fail(error);
    return nullptr;
  }
  return request->ApplyStyle(viewer->IntoEl());
}

}  // namespace vorn::component_shell::media::diff
