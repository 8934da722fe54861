#pragma once
// What painting may use of the styled components: translated texts (the table is
// translations.h's).

#include "vorn/base/str.h"

namespace vorn {
namespace component {

// The text of a key in the current locale, else English, else the key; empty for an empty key.
base::Str Tr(const char* key);

}  // namespace component
}  // namespace vorn
