// The boxes of the last frame that one window of a running program drew, told apart from the
// frames of its other windows by the start of the view size in the frame's header line ("900x"
// finds "view=900x680": the window manager may take some of a window's height).
#pragma once

#include <string>
#include <vector>

#include "gtk/layout_boxes.h"

// The newest whole frame of an open window whose view size starts with `view`; empty when none yet.
inline std::vector<LayoutBox> LastFrameOfView(const std::string& path, const std::string& view) {
  for (LayoutFrame& frame : LastLayoutFrames(path)) {
    if (frame.header.find("view=" + view) != std::string::npos) return std::move(frame.boxes);
  }
  return {};
}

// Whether a box's text ends with the suffix.
inline bool AnyTextEndsWith(const std::vector<LayoutBox>& boxes, const std::string& suffix) {
  for (const LayoutBox& b : boxes) {
    if (b.text.size() >= suffix.size() && b.text.compare(b.text.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

// Whether a box's text starts with the prefix (the dump keeps a text's first 40 bytes).
inline bool AnyTextStartsWith(const std::vector<LayoutBox>& boxes, const std::string& prefix) {
  for (const LayoutBox& b : boxes) {
    if (b.text.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}
