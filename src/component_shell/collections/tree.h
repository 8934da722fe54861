#pragma once
// The tree's binding functions and the records that travel between its nodes and the window-keyed
// host that owns the native tree state. A TreeItem materializes into a carrier of its node; the
// Tree flattens the nodes it takes back into the kit's item list, and hands it to the native
// state only when the item fingerprints changed since the last frame.
//
//   TreeItem ── Node (carrier) ── Tree ── duplicate check ── Flatten ── items + fingerprints
//     ── Host (per window and tree id) ── Matches? keep : PreserveExpansion ── TreeSetItems
//     ── TreeList::New (Row) ── the list element

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/tree.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::collections::tree {

struct ItemPayload {
  base::Str id;
  base::Str label;
};

struct TreePayload {
  base::Str id;
};

struct ExpandedOp {
  bool expanded = false;
};

struct Node {
  base::Str id;
  base::Str label;
  bool expanded = false;
  bool disabled = false;
  Node** children = nullptr;
  i32 child_count = 0;
};

struct Fingerprint {
  base::Str id;
  base::Str label;
  bool expanded = false;
  bool disabled = false;
  i32 depth = 0;
};

// The native side of one tree id in one window.
struct Host {
  App* app = nullptr;
  Entity<TreeState> state{kNoEntity};
  base::Vec<Fingerprint> remembered;
  base::Arena* arena = nullptr;  // the remembered texts

  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  bool Matches(const Fingerprint* prints, i32 count) const;
  void Remember(const Fingerprint* prints, i32 count);
};

bool ConstructItem(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool ConstructTree(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordExpanded(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
El* MaterializeItem(shell::MaterializeRequest* request);
El* MaterializeTree(shell::MaterializeRequest* request);

// The first id that appears twice among the nodes and their descendants, in pre-order; false
// when every id is unique. Ids compare by length and bytes.
bool FindDuplicate(Node* const* roots, i32 count, base::Arena* arena, base::Str* duplicate);
// Every node of the trees, pre-order, as the kit's items (parents by index) and fingerprints;
// both arrays hold `total` entries.
void Flatten(Node* const* roots, i32 count, TreeItem* items, Fingerprint* prints, i32 total);
i32 CountNodes(Node* const* roots, i32 count);
// Gives each new item whose id the state holds the state's expansion of that id.
void PreserveExpansion(const TreeState* state, TreeItem* items, i32 count);
// The kit row of one visible entry.
El* Row(void* user, Ctx* ctx, int row, TreeEntry entry, TreeEntryState state);

}  // namespace vorn::component_shell::collections::tree
