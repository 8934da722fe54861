// The Windows bundle's runtime: the release download and its checksum, the in-memory zip reader
// that takes the executable out of the release zip, the PE header patch that makes it a GUI
// program, and the per-user cache. Every read of the zip is bounds-checked against its size
// (local headers included, 30 bytes past their offset), so a damaged or hostile archive gives a
// message, never a read outside the buffer. A cached runtime is stored with its SHA-256 and
// checked against it on every use, so a file damaged on disk never lands in a bundle.
#include "vorn/shell/bundle_windows.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/http.h"
#include "vorn/base/platform.h"
#include "vorn/base/sha256.h"
#include "vorn/base/vec.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/archive_writers.h"
#include "vorn/shell/codecs.h"
#include "vorn/shell/shell_folders.h"

namespace vorn::shell {

namespace {

constexpr int kWindowsFileLimit = 67108864;  // every file read into a bundle: 64 MiB
constexpr const char* kWindowsZipTruncated = "the zip archive is truncated";

void WindowsClear(base::Str* s) {
  if (!s) return;
  base::StrFree(*s);
  *s = base::Str();
}

// Hands a heap string to the caller's slot, or frees it when there is none.
void WindowsHandOut(base::Str value, base::Str* out) {
  if (out) {
    *out = value;
  } else {
    base::StrFree(value);
  }
}

int WindowsHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True when text is the 64 hexadecimal digits (either case) of digest.
bool WindowsDigestMatches(base::Str text, const uint8_t* digest) {
  if (text.len != 64) return false;
  for (int i = 0; i < 32; i++) {
    int hi = WindowsHexValue(text.s[2 * i]), lo = WindowsHexValue(text.s[2 * i + 1]);
    if (hi < 0 || lo < 0 || (uint8_t)(hi * 16 + lo) != digest[i]) return false;
  }
  return true;
}

// The text up to its first space, tab, line feed or carriage return.
base::Str WindowsFirstWord(base::Str text) {
  int n = 0;
  while (n < text.len && text.s[n] != ' ' && text.s[n] != '\t' && text.s[n] != '\n' && text.s[n] != '\r') n++;
  return base::Str(text.s, n);
}

// --- Zip reading ---

// The offset of the end-of-central-directory record, searched backwards from 22 bytes before the
// end over the longest archive comment; -1 when there is none.
i64 WindowsFindEndRecord(const unsigned char* p, i64 size) {
  if (size < 22) return -1;
  i64 last = size - 65579 > 0 ? size - 65579 : 0;
  for (i64 at = size - 22; at >= last; at--)
    if (p[at] == 0x50 && p[at + 1] == 0x4B && p[at + 2] == 0x05 && p[at + 3] == 0x06) return at;
  return -1;
}

struct WindowsZipFound {
  u16 method = 0;
  u32 compressed = 0;
  u32 uncompressed = 0;
  u32 localOffset = 0;
};

// Walks at most count central directory entries from offset for the one named name.
bool WindowsFindCentralEntry(const unsigned char* p, i64 size, u32 offset, int count, base::Str name,
                             WindowsZipFound* found, bool* matched, base::Str* error) {
  *matched = false;
  i64 at = offset;
  for (int i = 0; i < count; i++) {
    u32 signature = 0;
    if (!U32At(p, size, at, &signature, error)) return false;
    if (signature != 0x02014B50) {
      StorageError(error, "the zip archive's directory is damaged");
      return false;
    }
    u16 nameLength = 0, extraLength = 0, commentLength = 0;
    if (!U16At(p, size, at + 10, &found->method, error) || !U32At(p, size, at + 20, &found->compressed, error) ||
        !U32At(p, size, at + 24, &found->uncompressed, error) || !U16At(p, size, at + 28, &nameLength, error) ||
        !U16At(p, size, at + 30, &extraLength, error) || !U16At(p, size, at + 32, &commentLength, error) ||
        !U32At(p, size, at + 42, &found->localOffset, error))
      return false;
    if (at + 46 + nameLength > size) {
      StorageError(error, kWindowsZipTruncated);
      return false;
    }
    if (nameLength == name.len && std::memcmp(p + at + 46, name.s, (size_t)name.len) == 0) {
      *matched = true;
      return true;
    }
    at += 46 + (i64)nameLength + extraLength + commentLength;
  }
  return true;
}

// Where the entry's data starts, after checking its local header; -1 with the error set.
i64 WindowsLocalDataStart(const unsigned char* p, i64 size, const WindowsZipFound& found, base::Str name,
                          base::Str* error) {
  i64 local = found.localOffset;
  // The whole fixed header must be there before any of its fields is read.
  if (local + 30 > size) {
    StorageError(error, kWindowsZipTruncated);
    return -1;
  }
  u32 signature = 0;
  u16 nameLength = 0, extraLength = 0;
  if (!U32At(p, size, local, &signature, error)) return -1;
  if (signature != 0x04034B50) {
    StorageError(error, base::fmt("the zip archive's entry for %s is damaged", name));
    return -1;
  }
  if (!U16At(p, size, local + 26, &nameLength, error) || !U16At(p, size, local + 28, &extraLength, error)) return -1;
  i64 start = local + 30 + nameLength + extraLength;
  if (start + (i64)found.compressed > size) {
    StorageError(error, kWindowsZipTruncated);
    return -1;
  }
  return start;
}

// --- Download ---

constexpr int kWindowsChecksumBodyLimit = 4096;  // a digest line; anything longer is not one

struct WindowsDownloadSink {
  base::StrBuilder bytes;
  bool tooLarge = false;
  bool failed = false;
};

bool WindowsCollect(void* data, const u8* bytes, int len) {
  auto* sink = (WindowsDownloadSink*)data;
  if ((i64)sink->bytes.len + len > kWindowsFileLimit) {
    sink->tooLarge = true;
    return false;
  }
  int before = sink->bytes.len;
  if (!sink->bytes.Append(base::Str((const char*)bytes, len)) || sink->bytes.len != before + len) {
    sink->failed = true;
    return false;
  }
  return true;
}

// --- Cache ---

// The cached runtime when it passes its stored digest and the PE shape; false with the error.
bool WindowsReadCached(base::Str cachePath, base::Str* executable, base::Str* error) {
  base::Str bytes;
  if (!ReadWholeFile(cachePath, kWindowsFileLimit, &bytes, error)) return false;
  if (!BundleHasPeShape(bytes)) {
    base::StrFree(bytes);
    StorageError(error, base::fmt("%s is not a Windows executable", cachePath));
    return false;
  }
  base::Str digestPath = base::StrDupTemp(base::fmt("%s.sha256", cachePath));
  base::Str stored;
  uint8_t digest[32];
  Sha256(bytes, digest);
  bool matches = ReadWholeFile(digestPath, kWindowsChecksumBodyLimit, &stored, nullptr) &&
                 WindowsDigestMatches(WindowsFirstWord(stored), digest);
  base::StrFree(stored);
  if (!matches) {
    base::StrFree(bytes);
    StorageError(
        error, base::fmt("%s does not match the checksum stored beside it; remove it to download it again", cachePath));
    return false;
  }
  WindowsHandOut(bytes, executable);
  return true;
}

// Stores the runtime with its digest beside it. The digest goes first: a run cut short between
// the two leaves no executable, which the next run downloads again, never an executable without
// the digest that vouches for it.
bool WindowsStoreRuntime(base::Str cachePath, base::Str bytes, base::Str* error) {
  base::Str folder = ParentPath(cachePath);
  DependencyMakeDirectories(folder, nullptr);  // a folder that cannot be made fails the write below
  base::StrFree(folder);
  base::Str digest = Sha256Hex(bytes);
  base::Str line = base::StrDupTemp(base::fmt("%s  vorn-shell.exe\n", digest));
  base::StrFree(digest);
  return ReplaceFile(base::fmt("%s.sha256", cachePath), line, error) && ReplaceFile(cachePath, bytes, error);
}

}  // namespace

bool U16At(const unsigned char* bytes, i64 size, i64 offset, u16* value, base::Str* error) {
  if (!bytes || offset < 0 || offset + 2 > size) {
    StorageError(error, kWindowsZipTruncated);
    return false;
  }
  *value = (u16)(bytes[offset] | (bytes[offset + 1] << 8));
  return true;
}

bool U32At(const unsigned char* bytes, i64 size, i64 offset, u32* value, base::Str* error) {
  if (!bytes || offset < 0 || offset + 4 > size) {
    StorageError(error, kWindowsZipTruncated);
    return false;
  }
  const unsigned char* p = bytes + offset;
  *value = (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
  return true;
}

bool ZlibInflateRaw(base::Str raw, base::Str* out, base::Str* error) {
  WindowsClear(out);
  if (!raw.s || raw.len <= 0 || raw.len > kCodecLimit) {
    StorageError(error, "compressed input is invalid or exceeds the 64 MiB limit");
    return false;
  }
  base::Vec<unsigned char> plain;
  int used = 0;
  if (!InflateRaw((const unsigned char*)raw.s, raw.len, &plain, &used) || used != raw.len) {
    plain.Free();
    StorageError(error, "invalid or oversized DEFLATE stream");
    return false;
  }
  base::Str copy = base::StrDup(base::Str((const char*)plain.els, plain.len));
  bool empty = plain.len == 0;
  plain.Free();
  if (!copy.s && !empty) {
    StorageError(error, "allocating decompressed data failed");
    return false;
  }
  WindowsHandOut(copy, out);
  return true;
}

bool BundleZipEntry(base::Str zip, base::Str name, base::Str* out, base::Str* error) {
  WindowsClear(out);
  const unsigned char* p = (const unsigned char*)zip.s;
  i64 size = zip.s ? zip.len : 0;
  i64 end = WindowsFindEndRecord(p, size);
  if (end < 0) {
    StorageError(error, "not a zip archive");
    return false;
  }
  u16 count = 0;
  u32 directory = 0;
  if (!U16At(p, size, end + 10, &count, error) || !U32At(p, size, end + 16, &directory, error)) return false;
  WindowsZipFound found;
  bool matched = false;
  if (count > 0 && !WindowsFindCentralEntry(p, size, directory, count, name, &found, &matched, error)) return false;
  if (!matched) {
    StorageError(error, base::fmt("the zip archive holds no %s", name));
    return false;
  }
  i64 start = WindowsLocalDataStart(p, size, found, name, error);
  if (start < 0) return false;
  base::Str data(zip.s + start, (int)found.compressed);
  base::Str bytes;
  if (found.method == 8) {
    if (!ZlibInflateRaw(data, &bytes, error)) return false;
  } else if (found.method == 0) {
    bytes = base::StrDup(data);
    if (!bytes.s && data.len > 0) {
      StorageError(error, "allocating decompressed data failed");
      return false;
    }
  } else {
    StorageError(error, base::fmt("%s is compressed with method %d, which is not supported", name, (int)found.method));
    return false;
  }
  if ((i64)bytes.len != (i64)found.uncompressed) {
    base::StrFree(bytes);
    StorageError(error, base::fmt("%s in the zip archive is damaged", name));
    return false;
  }
  WindowsHandOut(bytes, out);
  return true;
}

bool BundleHasPeShape(base::Str bytes) {
  const unsigned char* p = (const unsigned char*)bytes.s;
  if (!p || bytes.len < 64 || p[0] != 'M' || p[1] != 'Z') return false;
  u32 header = 0;
  if (!U32At(p, bytes.len, 0x3C, &header, nullptr) || (header & 0x80000000u)) return false;
  if ((i64)header + 4 > bytes.len) return false;
  return p[header] == 'P' && p[header + 1] == 'E' && p[header + 2] == 0 && p[header + 3] == 0;
}

bool BundleMarkAsGuiProgram(base::Str executable, base::Str* error) {
  if (!BundleHasPeShape(executable)) {
    StorageError(error, "not a PE executable");
    return false;
  }
  unsigned char* p = (unsigned char*)executable.s;
  u32 header = 0;
  U32At(p, executable.len, 0x3C, &header, nullptr);
  if ((i64)header + 94 > executable.len) {
    StorageError(error, "the PE optional header is truncated");
    return false;
  }
  u16 magic = 0;
  U16At(p, executable.len, (i64)header + 24, &magic, nullptr);
  if (magic != 0x10B && magic != 0x20B) {
    StorageError(error, "the PE executable has no optional header");
    return false;
  }
  p[header + 92] = 2;  // IMAGE_SUBSYSTEM_WINDOWS_GUI: no console window opens with the program
  p[header + 93] = 0;
  return true;
}

bool DownloadRelease(base::Str url, void* context, base::Str* bytes, base::Str* error) {
  (void)context;
  WindowsClear(bytes);
  // The release is collected through a sink bounded at the bundle's file limit: the client's own
  // collected bodies stop at 16 MiB, below what a runtime release may weigh.
  WindowsDownloadSink sink;
  HttpReq req;
  req.url = url;
  req.sink = WindowsCollect;
  req.sinkData = &sink;
  HttpRsp rsp;
  bool sent = HttpSendPlatform(req, &rsp);
  bool ok = sent && rsp.status >= 200 && rsp.status <= 299 && !sink.tooLarge;
  HttpRspFree(&rsp);
  if (!ok) {
    StorageError(error, base::fmt("cannot download %s", url));
    return false;
  }
  if (sink.failed) {
    StorageError(error, "allocating a download failed");
    return false;
  }
  base::Str body = sink.bytes.TakeStr();
  base::Str sumUrl = base::StrDupTemp(base::fmt("%s.sha256", url));
  HttpReq sumReq;
  sumReq.url = sumUrl;
  sumReq.maxBody = kWindowsChecksumBodyLimit;
  HttpRsp sum;
  if (!HttpSendPlatform(sumReq, &sum) || sum.status < 200 || sum.status > 299) {
    HttpRspFree(&sum);
    base::StrFree(body);
    StorageError(error, base::fmt("%s.sha256 is empty", url));
    return false;
  }
  uint8_t digest[32];
  Sha256(body, digest);
  bool matches = WindowsDigestMatches(WindowsFirstWord(base::Str((const char*)sum.body.els, sum.body.len)), digest);
  HttpRspFree(&sum);
  if (!matches) {
    base::StrFree(body);
    StorageError(error, base::fmt("%s does not match its checksum", url));
    return false;
  }
  WindowsHandOut(body, bytes);
  return true;
}

base::Str BundleWindowsReleaseUrl(base::Str base, base::Str runtimeVersion) {
  return base::StrDup(base::fmt("%s/tarnwick/vorn-kit/releases/download/v%s/vorn-shell-%s.zip", base, runtimeVersion,
                                base::Str(kBundleWindowsTarget)));
}

bool BundleWindowsRuntimeFrom(base::Str cachePath, base::Str runtimeVersion, BundleDownloadFn download, void* context,
                              base::Str* executable, base::Str* error) {
  WindowsClear(executable);
  if (cachePath.len > 0 && base::PlatFileExists(base::StrDupTemp(cachePath).s))
    return WindowsReadCached(cachePath, executable, error);
  base::Str url = BundleWindowsReleaseUrl(BundleReleaseBase(), runtimeVersion);
  base::Str zip;
  base::Str downloadError;
  bool downloaded = download && download(url, context, &zip, &downloadError);
  if (!downloaded) {
    StorageError(error, downloadError.len > 0 ? downloadError : base::Str("cannot download vorn-shell for Windows"));
    base::StrFree(downloadError);
    base::StrFree(zip);
    base::StrFree(url);
    return false;
  }
  base::StrFree(downloadError);
  base::Str entry = base::StrDupTemp(base::fmt("vorn-shell-%s/vorn-shell.exe", base::Str(kBundleWindowsTarget)));
  base::Str bytes;
  bool extracted = BundleZipEntry(zip, entry, &bytes, error);
  base::StrFree(zip);
  if (extracted && !BundleHasPeShape(bytes)) {
    StorageError(error, base::fmt("%s holds no Windows executable", url));
    extracted = false;
  }
  base::StrFree(url);
  if (!extracted) {
    base::StrFree(bytes);
    return false;
  }
  if (cachePath.len > 0 && !WindowsStoreRuntime(cachePath, bytes, error)) {
    base::StrFree(bytes);
    return false;
  }
  WindowsHandOut(bytes, executable);
  return true;
}

bool BundleWindows(BundleJob* job, base::Str* message, base::Str* error) {
  base::Str apps = ShellApplicationsDirectory();
  base::Str home = ParentPath(apps);
  base::StrFree(apps);
  base::Str cache = base::StrDup(base::fmt("%s/cache/runtime/v%s/%s/vorn-shell.exe", home, job->values.runtime_version,
                                           base::Str(kBundleWindowsTarget)));
  base::StrFree(home);
  base::Str exe;
  bool ok = BundleWindowsRuntimeFrom(cache, job->values.runtime_version, DownloadRelease, nullptr, &exe, error);
  base::StrFree(cache);
  if (!ok) return false;
  if (!BundleMarkAsGuiProgram(exe, error)) {
    base::StrFree(exe);
    return false;
  }
  const BundleNames& names = job->names;
  base::Str folder = base::StrDupTemp(base::fmt("%s-x86_64", names.stem));
  if (!job->tree.Add(base::fmt("%s/%s.exe", folder, names.file_name), exe, true, false)) {
    BundleFail(error, "the bundle is empty");
    return false;
  }
  if (!AddApplication(&job->tree, job->app_dir, base::fmt("%s/app", folder), job->out_canonical, error)) return false;
  base::Str zip;
  if (!WriteZip(&job->tree, &zip, error)) return false;
  base::Str archive = JoinDisk(job->out_dir, base::fmt("%s.zip", folder));
  ok = ReplaceFile(archive, zip, error);
  base::StrFree(zip);
  if (ok && message) {
    base::StrFree(*message);
    base::Str text =
        base::fmt("bundled %s\nUnzip it anywhere and open %s.exe; it needs no installation. It carries vorn-shell %s.",
                  archive, names.file_name, job->values.runtime_version);
    if (job->icon_pixels) text = base::fmt("%s\nThe icon is not embedded: the executable keeps vorn-shell's.", text);
    *message = base::StrDup(text);
  }
  base::StrFree(archive);
  return ok;
}

}  // namespace vorn::shell
