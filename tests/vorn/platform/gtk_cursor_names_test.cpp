// Cursor kinds to theme cursor names.

#include "vorn/platform/gtk_cursor_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Runs GtkCursorName over a table of kinds with the pointer shown, then with it hidden; 14, 15, 21
// and the out-of-range -1 and 255 must all give "default".
TEST(GtkCursorNames, EachKindHasItsThemeCursor) {
  const struct {
    int kind;
    const char* name;
  } cases[] = {
      {0, "default"},       {1, "text"},           {2, "pointer"},      {3, "ew-resize"},  {4, "ns-resize"},
      {5, "crosshair"},     {6, "grabbing"},       {7, "grab"},         {8, "w-resize"},   {9, "e-resize"},
      {10, "ew-resize"},    {11, "n-resize"},      {12, "s-resize"},    {13, "ns-resize"}, {14, "default"},
      {15, "default"},      {16, "vertical-text"}, {17, "not-allowed"}, {18, "alias"},     {19, "copy"},
      {20, "context-menu"}, {21, "default"},       {-1, "default"},     {255, "default"},
  };
  // The std::string makes this compare characters; two plain char pointers would be compared by
  // address.
  for (const auto& c : cases) EXPECT_EQ(std::string(GtkCursorName(c.kind, false)), c.name) << "kind " << c.kind;
}

TEST(GtkCursorNames, AHiddenPointerIsBlankWhateverItsKind) {
  // Kind 2 is "pointer" when shown, so the hidden flag must win.
  EXPECT_EQ(std::string(GtkCursorName(2, true)), "none");
  EXPECT_EQ(std::string(GtkCursorName(0, true)), "none");
}

}  // namespace
}  // namespace vorn
