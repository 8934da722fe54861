// Struct reflection for settings: plain records read from and written to SquareTree text by a
// static description of each record type. Writing keeps, after the described fields, every key
// of the previous text that the description does not define, exactly as it was written.
//
// Storage of the field types inside a record:
//   Struct      an embedded record              StructPtr  Record* (heap; null = absent)
//   Array       base::Vec<Record*>* (new/delete; records on the heap)
//   Bool        bool    Float  float    Int  int
//   String      base::Str (heap, freed with str::Free)
//   StringArray base::Vec<base::Str>* (new/delete; strings on the heap)
//   Comment     no storage: a "# " comment line (or an empty line) in the written text
#pragma once

#include <cstddef>
#include <cstdint>

#include "vorn/base/str.h"

enum class SettingType : uint8_t {
  Struct,
  StructPtr,
  Array,
  Bool,
  Float,
  Int,
  String,
  StringArray,
  Comment,
};

struct StructInfo;

struct FieldInfo {
  uint32_t offset;  // within the record; unused for Comment rows
  SettingType type;
  // By type: the element's StructInfo* (Struct, StructPtr, Array); the default as an integer
  // (Bool: non-zero is true; Int); the default as const char* text (String, Float; null means
  // empty or 0); the comment text (Comment; null for an empty line).
  intptr_t value;
  const char* const* validValues = nullptr;  // String only: null-terminated accepted values
  bool allowEmpty = false;                   // with validValues: an empty value is kept
  bool isSecret = false;                     // account keys, tokens, passwords
};

struct StructInfo {
  uint32_t size;  // of the record
  int fieldCount;
  const FieldInfo* fields;
  const char* fieldNames;  // one NUL-terminated name per field, end to end ("" for comments)
  const char* fieldDocs;   // one NUL-terminated line per field, same layout
  bool temporaryElements;  // Array elements whose Bool "IsTemporary" is true are not written
};

// Parses text and fills record. A null record is allocated (zeroed, heap) and every field the
// text lacks takes its default; a given record changes only where the text has the field.
// Never fails: a missing or unreadable text gives defaults. Returns the record.
void* DeserializeStruct(const StructInfo* info, base::Str text, void* record);

// The full text for record, with previousText's undescribed keys carried over (at the top level
// and inside Struct blocks). A heap string freed with str::Free.
base::Str SerializeStruct(const StructInfo* info, const void* record, base::Str previousText);

// Frees everything the record owns (recursively) and the record itself; nothing for null.
void FreeStruct(const StructInfo* info, void* record);
