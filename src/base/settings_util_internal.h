// Shared by the reader and the writer of described records: walking field names and reaching
// a field's storage. Not for other callers.
#pragma once

#include "base/settings_util.h"

namespace settings_internal {

base::Str FieldName(const StructInfo* info, int index);
char* FieldPtr(void* record, const FieldInfo& f);
const StructInfo* SubInfo(const FieldInfo& f);
const char* DefaultText(const FieldInfo& f);
void* NewRecord(const StructInfo* info);
// The element's kept block (null when none or the type keeps none).
SquareTreeNode** SourceSlot(const StructInfo* info, void* record);

}  // namespace settings_internal
