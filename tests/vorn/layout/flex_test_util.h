// A small tree builder for flexbox tests: containers from styles, leaves with a fixed content size
// (measured through leaf layout, so padding, border, min and max still apply).
#pragma once

#include <deque>

#include "vorn/layout/layout.h"

namespace flextest {

using namespace taffy;

inline CompactLength Px(float v) { return CompactLength::Length(v); }
inline CompactLength Pct(float v) { return CompactLength::Percent(v); }

// calls doubles as the marker for the first measurement, so firstKnown is written once while
// lastKnown and lastAvail hold whatever the latest call passed.
struct Content {
  base::SizeF size;
  base::SizeF firstKnown{Unset(), Unset()};
  base::SizeF lastKnown{Unset(), Unset()};
  SizeAvail lastAvail;
  int calls = 0;
};

// A known axis overrides the content size on that axis alone: a 30 by 20 leaf asked with a known
// width of 50 reports 50 by 20.
inline base::SizeF ContentMeasure(base::SizeF known, SizeAvail avail, void* context) {
  Content* c = (Content*)context;
  if (c->calls == 0) c->firstKnown = known;
  c->lastKnown = known;
  c->lastAvail = avail;
  c->calls++;
  return {IsSet(known.w) ? known.w : c->size.w, IsSet(known.h) ? known.h : c->size.h};
}

inline LayoutOutput TreeMeasure(const LayoutInput& in, NodeId, void* context, const Style& style, void* data) {
  TaffyTree* tree = (TaffyTree*)data;
  return ComputeLeafLayout(in, style, tree->calc, context ? ContentMeasure : nullptr, context);
}

struct Builder {
  TaffyTree tree;
  // Nodes keep raw pointers to these elements. A deque's push_back leaves existing elements where
  // they are; a vector could reallocate and leave earlier leaves' contexts dangling.
  std::deque<Content> contents;

  Builder() { tree.Init(0); }
  ~Builder() { tree.Free(); }

  NodeId Leaf(float w, float h, Style s = Style()) {
    contents.push_back(Content{{w, h}});
    return tree.NewLeafWithContext(s, &contents.back());
  }
  NodeId Box(const Style& s, std::initializer_list<NodeId> kids) {
    return tree.NewWithChildren(s, kids.begin(), (int)kids.size());
  }
  // An omitted size means max-content on that axis. The tree is passed as the callback data
  // because TreeMeasure casts that pointer back to reach calc. Rounding is turned off so that
  // fractional results can be compared exactly.
  void Lay(NodeId root, float w = Unset(), float h = Unset()) {
    SizeAvail avail{IsSet(w) ? AvailableSpace::Definite(w) : AvailableSpace::MaxContent(),
                    IsSet(h) ? AvailableSpace::Definite(h) : AvailableSpace::MaxContent()};
    tree.useRounding = false;
    tree.ComputeLayoutWithMeasure(root, avail, TreeMeasure, &tree);
  }
  const Layout& L(NodeId n) { return tree.UnroundedLayout(n); }
};

inline Style Row(float w = Unset(), float h = Unset()) {
  Style s;
  if (IsSet(w)) s.size.width = Px(w);
  if (IsSet(h)) s.size.height = Px(h);
  return s;
}

// The arguments stay physical width and height; only the main axis changes.
inline Style Column(float w = Unset(), float h = Unset()) {
  Style s = Row(w, h);
  s.flexDirection = FlexDirection::Column;
  return s;
}

}  // namespace flextest
