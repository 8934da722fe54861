// Dragging files out of a window.

#include "transfer/drag_out.h"

bool AppStartFileDrag(AppView*, vorn::Window*, int) { return false; }
