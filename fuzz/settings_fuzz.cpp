// libFuzzer target: any bytes read as a settings text through struct reflection, written back
// over themselves as the previous text, and read again, without a crash: once with a small
// record that has every field type, once with the application's own settings schema. Built and
// run as README.md in this folder says.
#include <cstddef>
#include <cstdint>

#include "base/settings_util.h"
#include "base/str_util.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/vec.h"

namespace {

struct Inner {
  int n;
  base::Str s;
};

struct Rec {
  bool flag;
  float ratio;
  base::Str text;
  base::Vec<base::Str>* list;
  Inner inner;
  Inner* opt;
  base::Vec<Inner*>* elems;
};

const FieldInfo kInnerFields[] = {
    {offsetof(Inner, n), SettingType::Int, 5},
    {offsetof(Inner, s), SettingType::String, (intptr_t) "d"},
};
const StructInfo kInnerInfo = {sizeof(Inner), 2, kInnerFields, "n\0s\0", "\0\0", false};
const char* const kValid[] = {"a", "b", nullptr};
const FieldInfo kRecFields[] = {
    {0, SettingType::Comment, (intptr_t) "c"},
    {offsetof(Rec, flag), SettingType::Bool, 1},
    {offsetof(Rec, ratio), SettingType::Float, (intptr_t) "1.5"},
    {offsetof(Rec, text), SettingType::String, (intptr_t) "a", kValid},
    {offsetof(Rec, list), SettingType::StringArray, 0},
    {offsetof(Rec, inner), SettingType::Struct, (intptr_t)&kInnerInfo},
    {offsetof(Rec, opt), SettingType::StructPtr, (intptr_t)&kInnerInfo},
    {offsetof(Rec, elems), SettingType::Array, (intptr_t)&kInnerInfo},
};
const StructInfo kRecInfo = {sizeof(Rec), 8, kRecFields, "\0Flag\0Ratio\0Text\0List\0Inner\0Opt\0Elems\0", "", false};

void RoundTrip(const StructInfo* info, base::Str text) {
  void* rec = DeserializeStruct(info, text, nullptr);
  base::Str written = SerializeStruct(info, rec, text);
  DeserializeStruct(info, written, rec);
  str::Free(written);
  FreeStruct(info, rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  base::Str text((const char*)data, (int)size);
  RoundTrip(&kRecInfo, text);
  RoundTrip(&gSettingsInfo, text);
  base::ResetTempArena();
  return 0;
}
