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
//
// What the user wrote beyond the description survives a rewrite: undescribed keys and comment
// lines at every level, inside Array elements too (an element record keeps its parse node, see
// StructInfo::sourceOffset).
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
struct SquareTreeNode;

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
  // Int and Float: the accepted range, both ends included; a number outside it (or text that is
  // no number) reads as the default. No range when minValue > maxValue.
  int32_t minValue = 0;
  int32_t maxValue = -1;
};

struct StructInfo {
  uint32_t size;  // of the record
  int fieldCount;
  const FieldInfo* fields;
  const char* fieldNames;  // one NUL-terminated name per field, end to end ("" for comments)
  const char* fieldDocs;   // one NUL-terminated line per field, same layout
  bool temporaryElements;  // Array elements whose Bool "IsTemporary" is true are not written
  // Array elements: the offset of a SquareTreeNode* in the record that keeps the element's block
  // as read (owned; null for an element made by the program), so its undescribed keys and
  // comments are written back. -1 for none.
  int sourceOffset = -1;
};

// Parses text and fills record. A null record is allocated (zeroed, heap) and every field the
// text lacks takes its default; a given record changes only where the text has the field.
// Never fails: a missing or unreadable text gives defaults. Returns the record. *discarded
// (when given) tells whether the parser had to drop part of the text (ignored lines, text past
// a NUL or the nesting limit), which a rewrite would lose.
void* DeserializeStruct(const StructInfo* info, base::Str text, void* record, bool* discarded = nullptr);

// The full text for record, with previousText's undescribed keys and its comment lines carried
// over (at every level; inside elements from their kept blocks). A heap string freed with
// str::Free.
base::Str SerializeStruct(const StructInfo* info, const void* record, base::Str previousText);

// The text of the record's field at index (a row of the description) alone, as SerializeStruct
// writes it but without comment lines or anything carried over: a heap string freed with
// str::Free, null for a comment row or a field whose value is not written. Texts of one field
// compare equal exactly when the field would be written the same.
base::Str SerializeStructField(const StructInfo* info, const void* record, int index);

// Frees everything the record owns (recursively) and the record itself; nothing for null.
void FreeStruct(const StructInfo* info, void* record);
