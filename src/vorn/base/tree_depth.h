#pragma once
// How deep the kit's recursive walks go. A chain of nested elements or layout nodes deeper than
// this would exhaust the thread's stack in passes that recurse once per level; every such walk
// (the layout engine's dispatcher and each pass over the element tree) stops here, and what lies
// deeper is laid out and painted as hidden. 256 levels keep the deepest walk (the layout
// engine's, several kilobytes of frames per level) far inside a thread's default 8 MB stack.

namespace vorn {

constexpr int kMaxTreeDepth = 256;

}  // namespace vorn
