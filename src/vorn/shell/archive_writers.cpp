// The tar (ustar, gzip-wrapped) and zip writers of bundles and the readers that check them. Both
// archives are built whole in memory; every entry carries the same time, the moment of writing.
// A zip has no ZIP64 records, so more than 65,535 entries, a name of 65,536 bytes or an archive
// that would outgrow what one in-memory buffer holds (below the 4 GiB of its offsets) is refused.
#include "vorn/shell/archive_writers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "vorn/base/platform.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/codecs.h"

namespace vorn::shell {

namespace {

void ClearArchiveOut(base::Str* out) {
  if (!out) return;
  base::StrFree(*out);
  *out = base::Str();
}

void FillTarHeader(char* h, base::Str name, const BundleEntry& e, long long mtime) {
  std::memset(h, 0, 512);
  std::memcpy(h, name.s, (size_t)name.len);
  std::memcpy(h + 100, e.executable || e.directory ? "0000755" : "0000644", 8);
  std::memcpy(h + 108, "0000000", 8);
  std::memcpy(h + 116, "0000000", 8);
  std::snprintf(h + 124, 12, "%011llo", e.directory ? 0LL : (long long)e.data.len);
  std::snprintf(h + 136, 12, "%011llo", mtime);
  std::memset(h + 148, ' ', 8);  // the checksum counts its own field as spaces
  h[156] = e.directory ? '5' : '0';
  std::memcpy(h + 257, "ustar", 6);
  h[263] = '0';
  h[264] = '0';
  unsigned sum = 0;
  for (int i = 0; i < 512; i++) sum += (unsigned char)h[i];
  std::snprintf(h + 148, 8, "%06o", sum);
  h[155] = ' ';
}

u16 Le16(const unsigned char* p) { return (u16)(p[0] | (p[1] << 8)); }

}  // namespace

bool RawDeflate(base::Str bytes, base::Str* out, base::Str* error) {
  ClearArchiveOut(out);
  base::Str z;
  if (!ZlibDeflate(bytes, false, &z, error)) return false;
  if (z.len <= 5) {
    base::StrFree(z);
    StorageError(error, "deflate produced an empty stream");
    return false;
  }
  base::Str raw = base::StrDup(base::Str(z.s + 2, z.len - 6));
  base::StrFree(z);
  if (!raw.s) {
    StorageError(error, "allocating a zip entry failed");
    return false;
  }
  if (out) {
    *out = raw;
  } else {
    base::StrFree(raw);
  }
  return true;
}

// --- Tar ---

bool WriteTar(const BundleTree* tree, base::Str* out, base::Str* error) {
  ClearArchiveOut(out);
  long long mtime = (long long)time(nullptr);
  // The size first, so that the archive is written once into a buffer of its final size.
  long long size = 1024;
  for (const BundleEntry& e : tree->entries) {
    if (e.path.len + (e.directory ? 1 : 0) > 100) {
      StorageError(error, "a bundled path is too long for a tar archive");
      return false;
    }
    // The gzip step refuses a tar over 64 MiB; refusing here keeps the buffer bounded.
    size += 512 + (e.directory ? 0 : ((long long)e.data.len + 511) / 512 * 512);
    if (size > kCodecLimit) {
      StorageError(error, "compression input exceeds the 64 MiB limit");
      return false;
    }
  }
  char* tar = (char*)base::PlatHeapAllocLarge((size_t)size);
  if (!tar) {
    StorageError(error, "allocating a tar archive failed");
    return false;
  }
  char* at = tar;
  for (const BundleEntry& e : tree->entries) {
    char name[101];
    std::memcpy(name, e.path.s, (size_t)e.path.len);
    if (e.directory) name[e.path.len] = '/';
    FillTarHeader(at, base::Str(name, e.path.len + (e.directory ? 1 : 0)), e, mtime);
    at += 512;
    if (!e.directory && e.data.len > 0) {
      std::memcpy(at, e.data.s, (size_t)e.data.len);
      int pad = (512 - e.data.len % 512) % 512;
      std::memset(at + e.data.len, 0, (size_t)pad);
      at += e.data.len + pad;
    }
  }
  std::memset(at, 0, 1024);
  bool ok = ZlibDeflate(base::Str(tar, (int)size), true, out, error);
  std::free(tar);
  return ok;
}

// --- Zip ---

void ZipDosTime(long long seconds, u16* time, u16* date) {
  *time = 0;
  *date = 33;  // 1 January 1980, the first day the format can name
  time_t t = (time_t)seconds;
  struct tm tm;
  if (!gmtime_r(&t, &tm) || tm.tm_year + 1900 < 1980 || tm.tm_year + 1900 > 2107) return;
  *time = (u16)(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
  *date = (u16)((tm.tm_year + 1900 - 1980) * 512 + (tm.tm_mon + 1) * 32 + tm.tm_mday);
}

namespace {

struct ZipRecord {
  u16 method, time, date;
  u32 crc, compressed, size;
};

char* PutZip16(char* at, unsigned value) {
  at[0] = (char)(value & 0xff);
  at[1] = (char)((value >> 8) & 0xff);
  return at + 2;
}

char* PutZip32(char* at, u32 value) {
  for (int i = 0; i < 4; i++) at[i] = (char)((value >> (8 * i)) & 0xff);
  return at + 4;
}

// The fields the local and central headers share, from "version needed" to "extra length".
char* PutZipFields(char* at, const ZipRecord& r, int nameLength) {
  at = PutZip16(at, 20);      // version needed: 2.0
  at = PutZip16(at, 0x0800);  // names are UTF-8
  at = PutZip16(at, r.method);
  at = PutZip16(at, r.time);
  at = PutZip16(at, r.date);
  at = PutZip32(at, r.crc);
  at = PutZip32(at, r.compressed);
  at = PutZip32(at, r.size);
  at = PutZip16(at, (unsigned)nameLength);
  return PutZip16(at, 0);  // no extra field
}

// The entry's archive name, a folder's with "/" after it.
char* PutZipName(char* at, const BundleEntry& e) {
  std::memcpy(at, e.path.s, (size_t)e.path.len);
  at += e.path.len;
  if (e.directory) *at++ = '/';
  return at;
}

u32 ZipExternalAttributes(const BundleEntry& e) {
  if (e.directory) return 0x41ED0010u;  // folder, rwxr-xr-x, MS-DOS directory bit
  return e.executable ? 0x81ED0000u : 0x81A40000u;
}

// The largest archive one buffer holds; below the 4 GiB that the 32-bit offsets can name.
constexpr long long kZipMaxBytes = INT_MAX - 1024;

}  // namespace

bool WriteZip(const BundleTree* tree, base::Str* out, base::Str* error) {
  ClearArchiveOut(out);
  if (tree->entries.len > 65535) {
    StorageError(error, "the bundle is too large for a zip archive");
    return false;
  }
  // The sizes first, so that the archive is written once into a buffer of its final size: the
  // local records with their stored blocks, then the central directory, then the end record.
  long long locals = 0, centrals = 0;
  for (const BundleEntry& e : tree->entries) {
    int nameLength = e.path.len + (e.directory ? 1 : 0);
    if (nameLength >= 65536) {
      StorageError(error, "the bundle is too large for a zip archive");
      return false;
    }
    if (!e.directory && e.data.len > kCodecLimit) {
      StorageError(error, "compression input exceeds the 64 MiB limit");
      return false;
    }
    locals += 30LL + nameLength + (e.directory ? 0 : StoredBlocksSize(e.data.len));
    centrals += 46LL + nameLength;
    if (locals + centrals + 22 > kZipMaxBytes) {
      StorageError(error, "the bundle is too large for a zip archive");
      return false;
    }
  }
  long long total = locals + centrals + 22;
  char* zip = (char*)base::PlatHeapAllocLarge((size_t)total + 1);
  if (!zip) {
    StorageError(error, "allocating a zip entry failed");
    return false;
  }
  u16 dosTime = 0, dosDate = 0;
  ZipDosTime((long long)time(nullptr), &dosTime, &dosDate);
  char* local = zip;
  char* central = zip + locals;
  for (const BundleEntry& e : tree->entries) {
    int nameLength = e.path.len + (e.directory ? 1 : 0);
    ZipRecord r{0, dosTime, dosDate, 0, 0, 0};
    if (!e.directory) r = ZipRecord{8, dosTime, dosDate, 0, (u32)StoredBlocksSize(e.data.len), (u32)e.data.len};
    u32 offset = (u32)(local - zip);
    std::memcpy(local, "PK\x03\x04", 4);
    char* fields = local + 4;
    local = PutZipName(PutZipFields(fields, r, nameLength), e);
    if (!e.directory) {
      // The CRC is summed as the data is copied; the local header gets it afterwards.
      local = WriteStoredBlocks(local, e.data, &r.crc);
      PutZip32(fields + 10, r.crc);
    }
    std::memcpy(central, "PK\x01\x02", 4);
    central = PutZip16(central + 4, 0x0314);  // made by: Unix, 2.0
    central = PutZipFields(central, r, nameLength);
    central = PutZip16(central, 0);  // comment length
    central = PutZip16(central, 0);  // disk number start
    central = PutZip16(central, 0);  // internal attributes
    central = PutZip32(central, ZipExternalAttributes(e));
    central = PutZip32(central, offset);
    central = PutZipName(central, e);
  }
  std::memcpy(central, "PK\x05\x06", 4);
  char* end = PutZip16(central + 4, 0);
  end = PutZip16(end, 0);
  end = PutZip16(end, (unsigned)tree->entries.len & 0xffff);
  end = PutZip16(end, (unsigned)tree->entries.len & 0xffff);
  end = PutZip32(end, (u32)centrals);
  end = PutZip32(end, (u32)locals);
  end = PutZip16(end, 0);
  *end = 0;
  if (out) {
    *out = base::Str(zip, (int)total);
  } else {
    std::free(zip);
  }
  return true;
}

// --- Readers ---

namespace {

// The run of octal digits at the start of a field (at most width of them); 0 when none.
long long OctalField(const unsigned char* p, int width) {
  long long v = 0;
  for (int i = 0; i < width && p[i] >= '0' && p[i] <= '7'; i++) v = v * 8 + (p[i] - '0');
  return v;
}

}  // namespace

bool BundleTarMode(base::Str path, base::Str entryName, u32* mode, base::Str* error) {
  base::Str file, tar;
  if (!ReadWholeFile(path, kCodecLimit, &file, error)) return false;
  bool ok = ZlibInflate(file, true, &tar, error);
  base::StrFree(file);
  if (!ok) return false;
  const unsigned char* p = (const unsigned char*)tar.s;
  long long n = tar.len;
  bool found = false;
  for (long long at = 0; at + 512 <= n && p[at] != 0;) {
    int nameLength = 0;
    while (nameLength < 100 && p[at + nameLength]) nameLength++;
    if (nameLength == entryName.len && base::StrEqRest(base::Str((const char*)p + at, nameLength), entryName)) {
      if (mode) *mode = (u32)OctalField(p + at + 100, 8);
      found = true;
      break;
    }
    at += 512 + (OctalField(p + at + 124, 12) + 511) / 512 * 512;
  }
  base::StrFree(tar);
  if (!found) {
    base::Str msg = base::fmt("tar holds no %s", entryName);
    StorageError(error, msg.s ? msg : base::Str("tar holds no such entry"));
  }
  return found;
}

bool BundleZipEntryCount(base::Str path, int* count, base::Str* error) {
  base::Str file;
  if (!ReadWholeFile(path, kCodecLimit, &file, error)) return false;
  const unsigned char* end = (const unsigned char*)file.s + file.len - 22;
  bool ok = file.len >= 22 && std::memcmp(end, "PK\x05\x06", 4) == 0;
  if (ok && count) *count = Le16(end + 10);
  base::StrFree(file);
  if (!ok) StorageError(error, "not a zip archive");
  return ok;
}

bool BundleReleaseZip(base::Str executable, base::Str* zip, base::Str* error) {
  const char* target = "x86_64-pc-windows-msvc";
  BundleTree tree;
  base::Str readme = base::fmt("vorn-shell-%s/README.md", base::Str(target));
  bool ok = tree.Add(readme, base::StrDup(base::Str("readme")), false, false);
  base::Str exe = base::fmt("vorn-shell-%s/vorn-shell.exe", base::Str(target));
  ok = ok && tree.Add(exe, base::StrDup(executable), true, false);
  if (!ok) {
    tree.Free();
    ClearArchiveOut(zip);
    StorageError(error, "allocating a zip entry failed");
    return false;
  }
  ok = WriteZip(&tree, zip, error);
  tree.Free();
  return ok;
}

bool BundleWriteSampleArchives(base::Str folder, base::Str* error) {
  BundleTree tree;
  base::StrBuilder js;
  for (int i = 0; i < 100; i++) js.Append("export {}");
  bool ok = tree.Add("top/run", base::StrDup(base::Str("#!/bin/sh\n")), true, false) &&
            tree.Add("top/app/main.js", js.TakeStr(), false, false);
  base::Str tar, zip;
  if (!ok) StorageError(error, "allocating a tar archive failed");
  ok = ok && WriteTar(&tree, &tar, error) && WriteZip(&tree, &zip, error);
  ok = ok && WriteWholeFile(base::fmt("%s/bundle.tar.gz", folder), tar, error) &&
       WriteWholeFile(base::fmt("%s/bundle.zip", folder), zip, error);
  base::StrFree(tar);
  base::StrFree(zip);
  tree.Free();
  return ok;
}

}  // namespace vorn::shell
