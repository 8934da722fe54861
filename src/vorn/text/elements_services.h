#pragma once
// What the element layer may use of the text layer: binding a text input to an element takes
// the input's focus id and mode and registers the input's key bindings once. The input record
// and its calls are input_state.h, where the text editing model keeps them.

#include "vorn/text/input_state.h"
