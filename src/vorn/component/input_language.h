#pragma once
// The editing rules of the languages the library's text fields know: plain text, JSON and
// Python, registered for the text model from one table by InputLanguageInit and by the
// library's start-up.

#include "vorn/runtime/app.h"
#include "vorn/text/language_config.h"

namespace vorn::component {

// The JSON configuration's bracket pairs ({ } and [ ]) and auto-closed pairs ({ }, [ ] and
// quotes, none of them inside strings or comments).
extern const BracketPair kJsonBrackets[2];
extern const AutoClosingPair kJsonPairs[3];

// Registers "text", "json" and "python"; nothing without an application. Repeating it replaces
// the same three registrations.
void InputLanguageInit(App* app);

}  // namespace vorn::component
