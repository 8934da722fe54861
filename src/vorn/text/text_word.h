#pragma once
// Words of a text for double-click selection and word queries: a word is a run of word
// characters (letters, digits and underscore as the kit's character kinds count them).

#include "vorn/base/str.h"

namespace vorn {

// The word that contains the byte offset or ends at it: true with its byte range; false when
// neither the character at the offset nor the one before it is a word character.
bool TextWordRangeAt(base::Str text, int offset, int* start, int* end);

}  // namespace vorn
