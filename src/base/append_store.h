// A small persistent log of typed records in one folder: an index text file with one line per
// record and a data file of payloads. Records are only appended (a delete is itself a record);
// on open every record is read back and handed to the owner, payloads stay on disk and are read
// on demand. A payload lives in the data file, inline in the index after its line, or (with a
// short inline part) in a separate named file published by rename.
//
// Index line: "<location> <size> <time> <kind>[ <tail>]\n", location "_" inline (or an empty
// data-file payload), "f" named file, else the payload's offset in the data file; the tail is
// the named file's name or the metadata. An inline payload follows its line, ended by '\n'.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppendStoreRecord {
  int storage = 0;  // 0 data file, 1 inline, 2 named file
  base::Str kind;
  base::Str meta;
  base::Str fileName;    // named-file records
  int64 time = 0;        // milliseconds since 1970
  int64 id = 0;          // offset of the record's line in the index: unique, growing
  int64 dataOffset = 0;  // payload start: in the data file for storage 0, in the index otherwise
  int64 size = 0;        // payload length in bytes
};

// onRecord(record, payload, user): the payload points into memory valid only during the call;
// it is empty for data-file records read on open.
using AppendStoreOnRecord = void (*)(AppendStoreRecord* record, base::Str payload, void* user);

struct AppendStore {
  base::Str dir;
  base::Str indexName;  // empty: "index.txt"
  base::Str dataName;   // empty: "data.bin"
  int syncWrites = 0;   // 1: every append is forced to disk
  AppendStoreOnRecord onRecord = nullptr;
  void* user = nullptr;
  base::Arena* arena = nullptr;  // all records and their strings; made by open, deleted by close
  int indexFd = -1;
  int dataFd = -1;
  base::Str indexPath;
  base::Str dataPath;
  char error[512] = {};
  // 1: the folder is created owner-only (0700) and the files 0600, for stores of private text.
  int ownerOnly = 0;
  // Where the last whole record of the index ends. A crash mid-append can leave a torn tail
  // after it; open drops it and the next append cuts it off first.
  int64 indexGoodLength = 0;
  int64 indexFileLength = 0;
};

struct AppendStoreAppendOptions {
  int storage = 0;
  base::Str kind;
  base::Str meta;
  base::Str data;        // the payload of storage 0 and 1
  base::Str fileName;    // storage 2: relative to the store folder, may contain '/'
  base::Str fileData;    // storage 2: the named file's content
  base::Str inlineData;  // storage 2: the part kept in the index
  int64 time = 0;        // 0 or less: now
};

// Opens or creates the store and reports every record; false with `error` set (the store is
// then closed as by AppendStoreClose, and its files untouched).
bool AppendStoreOpen(AppendStore* store);
// Closes both descriptors and deletes the arena with every record; the folder, names and paths
// (copies in that arena) are cleared, so a reopen sets them again. A null store is allowed.
void AppendStoreClose(AppendStore* store);
bool AppendStoreAppend(AppendStore* store, const AppendStoreAppendOptions& options, AppendStoreRecord** out);
// The first n bytes of the payload (at most its size) as a heap string with a NUL after it,
// freed with str::Free; null on failure or for an empty read.
base::Str AppendStoreReadPayloadPart(AppendStore* store, const AppendStoreRecord* record, int64 n);
base::Str AppendStoreReadPayload(AppendStore* store, const AppendStoreRecord* record);
// Overwrites a data-file record's payload with zero bytes where it lies, keeping every offset:
// the text of a deleted record then leaves the disk. False (with `error`) when it cannot.
bool AppendStoreErasePayload(AppendStore* store, const AppendStoreRecord* record);
