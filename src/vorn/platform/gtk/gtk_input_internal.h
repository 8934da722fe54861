#pragma once
// The input half of a gtk window: the state its handlers keep per content view (the input-method
// context, held keys, gesture trackers and the drag over the view) and the drag-destination
// setup that gtk_input_drop.cpp adds to the view.

#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/platform/gtk_input_window.h"
#include "vorn/platform/gtk_keys_window.h"

namespace vorn {

struct GtkInput {
  GtkWin* gw = nullptr;
  GtkIMContext* im = nullptr;  // owned; its signals call back with this record
  int imPurpose = -1;          // the GtkInputPurpose last given to the input method
  int imHints = -1;            // the GtkInputHints last given to it
  // The caret rectangle last given to the input method (view coordinates) and how many were
  // given: a changed rectangle only is given again.
  GdkRectangle imCursor{0, 0, 0, 0};
  bool imCursorSet = false;
  int imCursorCount = 0;
  // The content type the focused field asked for, and that field: a type applies to the field
  // that gave it and to no other.
  const InputState* typedField = nullptr;
  int typedPurpose = 0;  // GTK_INPUT_PURPOSE_FREE_FORM
  int typedHints = 0;    // GTK_INPUT_HINT_NONE
  HeldKeys held;
  ScrollPhaseTracker scroll;
  PinchTracker pinch;
  // The drag from another application now over the view.
  GtkDropState drop;
  bool dragInside = false;   // a drag-motion came since the last leave
  bool dragEntered = false;  // the enter (with its data) went to the kit
  bool dropping = false;     // the data being read is for the drop itself
  guint leaveSource = 0;     // pending idle that reports a leave not followed by a drop
  f32 dragX = 0, dragY = 0;
};

// The record that a signal of the content view or its input method carries as its data.
inline GtkInput* GtkInputOf(gpointer data) { return static_cast<GtkInput*>(data); }

// The kit window of the record, or null once the native window has gone.
inline Window* GtkInputWindow(GtkInput* in) { return in && in->gw ? in->gw->kit : nullptr; }

// Makes the view a drag destination for URI lists and text and connects its drag signals.
void GtkInputConnectDrop(GtkInput* in);
// Ends what the drag part keeps (its pending idle) before the record is freed.
void GtkInputDropFree(GtkInput* in);

}  // namespace vorn
