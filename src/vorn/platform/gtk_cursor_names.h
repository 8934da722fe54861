#pragma once
// The desktop cursor theme's names for the kit's cursor kinds, as plain data (no GTK header), so
// the table can be checked without a display.

namespace vorn {

// The theme name of a cursor kind ("none" while the pointer is hidden); "default" for the arrow
// and for kinds without a cursor of their own.
const char* GtkCursorName(int kind, bool hidden);

}  // namespace vorn
