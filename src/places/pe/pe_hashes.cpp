// The PE hash jobs: one detached thread per file version reads the file again and computes every
// digest in one pass each over its own copy; the main thread only looks at the done flag under the
// job's mutex and reads the results once it saw them done (they never change afterwards). Also
// the import hash and the Hashes page.

#include "places/pe/pe_hashes.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/op_count.h"
#include "base/temp_arena_scope.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"
#include "transfer/digests.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"

// Hashes a whole PE image off the main thread and shows the digests as a two-column table.
// HashJobEnsure finds a job by path and time, or copies what the worker needs into a new one and
// starts HashWorker on it. The worker reads the file, lets ComputeResults fill a local array, then
// publishes the array and the done flag under the job's mutex. The job list has no lock of its own
// and belongs to the main thread. A job is deleted by the list once done, or by its worker if it
// was abandoned first.
struct PeHashJob {
  std::string path;
  u64 modifiedTime = 0;
  u64 checksumOffset = 0;
  u64 securityEntryOffset = 0;
  // The bytes from hashedEnd to certificateEnd are the certificate table that Authenticode leaves
  // out; both equal the image length when there is none.
  u64 hashedEnd = 0;
  u64 certificateEnd = 0;
  bool authenticodeUsable = false;
  std::mutex mutex;
  bool done = false;
  bool abandoned = false;  // the list let go of a running job: the worker frees it
  std::string results[kPeHashResultCount];
};

namespace {

constexpr size_t kJobsKept = 8;  // finished jobs beyond this many are trimmed from the front

std::vector<PeHashJob*> gHashJobs;
PeHashThreadStarter gHashStart = &base::PlatThreadRun;

// The lengths are compared first, so StrEqIRest is given two texts of equal length.
bool JobPathEq(const std::string& a, base::Str b) {
  return a.size() == size_t(b.len) && base::StrEqIRest(base::Str(a.data(), int(a.size())), b);
}

// The worker holds this mutex just to copy its results, so asking does not wait for the hashing.
bool JobDone(PeHashJob* job) {
  std::lock_guard<std::mutex> lock(job->mutex);
  return job->done;
}

// Removes finished jobs from the front until fewer than kJobsKept remain; running ones stay.
void TrimJobs() {
  // An erase moves the next job into slot i, so i advances only past a running job. Deleting a job
  // ends the life of pointers that HashJobEnsure returned for it earlier.
  for (size_t i = 0; i < gHashJobs.size() && gHashJobs.size() >= kJobsKept;) {
    if (JobDone(gHashJobs[i])) {
      delete gHashJobs[i];
      gHashJobs.erase(gHashJobs.begin() + long(i));
    } else {
      i++;
    }
  }
}

// Copies the path and offsets out of the PeFile, so the worker never needs the PeFile, which may
// go away while it runs.
PeHashJob* NewJob(const PeFile* f) {
  auto* job = new PeHashJob();
  job->path.assign(f->path.s ? f->path.s : "", size_t(f->path.len));
  job->modifiedTime = f->modifiedTime;
  job->checksumOffset = f->optionalHeaderOffset + 64;
  // The data directories begin 96 bytes into a PE32 optional header and 112 into a PE32+ one;
  // entry 4 lies 4 * 8 = 32 bytes further. With the header at 0x98 the entry is at 0x118 or 0x128,
  // and CheckSum is at 0xD8 in both.
  job->securityEntryOffset = f->optionalHeaderOffset + (f->pe32Plus ? 112 : 96) + 32;
  u64 len = f->imageLen;
  const PeDirectory& sec = f->directories[4];
  // The security directory's address is a file offset, not an RVA, so it is compared with the
  // image length directly.
  if (f->directoryCount > 4 && sec.virtualAddress != 0 && sec.virtualAddress <= len) {
    job->hashedEnd = sec.virtualAddress;
    job->certificateEnd = std::min(job->hashedEnd + sec.size, len);
  } else {
    job->hashedEnd = len;
    job->certificateEnd = len;
  }
  // AuthenticodeHex subtracts these offsets to get piece lengths, so they must be in ascending
  // order and inside the image. Otherwise the two Authenticode results stay empty.
  job->authenticodeUsable = job->securityEntryOffset + 8 <= len &&
                            job->checksumOffset + 4 <= job->securityEntryOffset &&
                            job->securityEntryOffset + 8 <= job->hashedEnd;
  return job;
}

void RunWorker(PeHashJob* job) { HashWorker(job); }

}  // namespace

PeHashJob* HashJobEnsure(PeFile* f, bool* pending) {
  if (!f) return nullptr;
  for (PeHashJob* job : gHashJobs) {
    if (job->modifiedTime == f->modifiedTime && JobPathEq(job->path, f->path)) {
      if (pending) *pending = !JobDone(job);
      return job;
    }
  }
  TrimJobs();
  PeHashJob* job = NewJob(f);
  gHashJobs.push_back(job);
  // Comes before the start because the worker calls AppOpEnd and could finish before this thread
  // runs on.
  AppOpBegin();  // wakes the windows' progress animation
  // With no worker, the job is marked done here with empty results and the operation is ended in
  // its place. It stays in the list, so the same file version is not tried again while it is
  // there.
  if (!gHashStart(base::MakeFunc0(&RunWorker, job))) {
    std::lock_guard<std::mutex> lock(job->mutex);
    job->done = true;
    AppOpEnd();
  }
  // Asked again instead of assumed true: the start may have failed, or a replaced starter may have
  // run the job at once.
  if (pending) *pending = !JobDone(job);
  return job;
}

bool PeHashesPending(base::Str path) {
  for (PeHashJob* job : gHashJobs)
    if (JobPathEq(job->path, path) && !JobDone(job)) return true;
  return false;
}

bool PeHashJobRunning(base::Str path, u64 modifiedTime) {
  for (PeHashJob* job : gHashJobs)
    if (job->modifiedTime == modifiedTime && JobPathEq(job->path, path)) return !JobDone(job);
  return false;
}

bool PeHashJobDone(PeHashJob* job) { return job && JobDone(job); }

// The text points into the job, so it must be used or copied before the job is trimmed or cleared.
base::Str PeHashJobResult(PeHashJob* job, int index) {
  if (!job || index < 0 || index >= kPeHashResultCount || !JobDone(job)) return base::Str();
  const std::string& r = job->results[index];
  return base::Str(r.data(), int(r.size()));
}

int PeHashJobCount() { return int(gHashJobs.size()); }

void PeHashJobsClear() {
  for (PeHashJob* job : gHashJobs) {
    bool free = false;
    {
      // The lock decides who frees the job: either done is already set and it is freed here, or
      // the worker will see abandoned when it sets done.
      std::lock_guard<std::mutex> lock(job->mutex);
      if (job->done) free = true;
      else job->abandoned = true;
    }
    if (free) delete job;
  }
  gHashJobs.clear();
}

PeHashThreadStarter PeHashSetThreadStarter(PeHashThreadStarter start) {
  PeHashThreadStarter old = gHashStart;
  gHashStart = start ? start : &base::PlatThreadRun;
  return old;
}

// --- The digests ---

u32 PeImageChecksum(const u8* data, u64 len, u64 checksumOffset) {
  u64 sum = 0;
  for (u64 i = 0; i + 1 < len; i += 2) {
    // The two 16-bit words of the CheckSum field are skipped, since the stored sum cannot be part
    // of its own input.
    if (i == checksumOffset || i == checksumOffset + 2) continue;
    sum += u32(data[i]) | (u32(data[i + 1]) << 8);
    // Folds the carry back into the low 16 bits: 0xFFFF + 0x0002 = 0x10001 becomes 1 + 1 = 2.
    sum = (sum >> 16) + (sum & 0xFFFF);
  }
  // An odd last byte counts as a word whose high byte is zero.
  if (len & 1) {
    sum += data[len - 1];
    sum = (sum >> 16) + (sum & 0xFFFF);
  }
  // The file length is added after the last fold and is not folded itself, so the result can
  // exceed 16 bits.
  return u32((sum >> 16) + (sum & 0xFFFF) + len);
}

u32 Crc32(const u8* data, u64 len) {
  static u32 table[256];
  static std::once_flag once;
  // Several jobs can reach this on different threads at once; call_once lets one build the table
  // while the others wait.
  std::call_once(once, [] {
    for (u32 i = 0; i < 256; i++) {
      u32 c = i;
      for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  });
  // Starts from all ones and inverts at the end, as the common reflected CRC-32 does; empty input
  // gives 0.
  u32 crc = 0xFFFFFFFFu;
  for (u64 i = 0; i < len; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

namespace {

std::string Upper(base::Str s) {
  std::string out(s.s ? s.s : "", size_t(std::max(0, s.len)));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::string HexOf(ChecksumAlgo algo, const base::Str* pieces, int count) {
  // The hex text lives in the temp arena, so Upper copies it into a std::string before the scope
  // releases it.
  TempArenaScope scope;
  return Upper(HashPiecesHexTemp(algo, pieces, count));
}

std::string Md5LikeHex(ChecksumAlgo algo, const u8* data, u64 len) {
  base::Str whole((const char*)data, int(len));
  return HexOf(algo, &whole, 1);
}

std::string Sha512Hex(const u8* data, u64 len, bool sha384) {
  TempArenaScope scope;
  return Upper(Sha512HexTemp(base::Str((const char*)data, int(len)), sha384));
}

// The four Authenticode ranges: the file without the CheckSum field, the security directory
// entry and the certificate table.
std::string AuthenticodeHex(const PeHashJob* job, ChecksumAlgo algo, const u8* data, u64 len) {
  auto piece = [&](u64 from, u64 to) { return base::Str((const char*)data + from, int(to - from)); };
  // Without a certificate table the last piece is empty, because certificateEnd equals the length.
  const base::Str pieces[4] = {piece(0, job->checksumOffset), piece(job->checksumOffset + 4, job->securityEntryOffset),
                               piece(job->securityEntryOffset + 8, job->hashedEnd), piece(job->certificateEnd, len)};
  return HexOf(algo, pieces, 4);
}

// Each digest is one pass over the copy; they are independent, so they run side by side on the
// machine's cores (each pass on one thread), which keeps a job on a large file near the time of
// its slowest digest.
void ComputeResults(PeHashJob* job, const u8* data, u64 len, std::string* out) {
  // The file is read anew and may have become shorter than when the offsets were taken; the length
  // is checked again before the pieces are cut.
  bool authenticode = job->authenticodeUsable && len >= job->certificateEnd;
  // The tasks write to different elements of out, so they need no lock between them.
  std::vector<std::function<void()>> tasks = {
      [&] {
        char buf[32];
        snprintf(buf, sizeof buf, "%.6f", PeEntropy(data, len));
        out[kPeEntropy] = buf;
        snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)PeImageChecksum(data, len, job->checksumOffset));
        out[kPeRealChecksum] = buf;
        snprintf(buf, sizeof buf, "%08X", Crc32(data, len));
        out[kPeCrc32] = buf;
      },
      [&] { out[kPeMd5] = Md5LikeHex(kChecksumMd5, data, len); },
      [&] { out[kPeSha1] = Md5LikeHex(kChecksumSha1, data, len); },
      [&] { out[kPeSha256] = Md5LikeHex(kChecksumSha256, data, len); },
      [&] { out[kPeSha384] = Sha512Hex(data, len, true); },
      [&] { out[kPeSha512] = Sha512Hex(data, len, false); },
  };
  if (authenticode) {
    tasks.push_back([&] { out[kPeAuthSha1] = AuthenticodeHex(job, kChecksumSha1, data, len); });
    tasks.push_back([&] { out[kPeAuthSha256] = AuthenticodeHex(job, kChecksumSha256, data, len); });
  }
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // The calling thread works too, hence the minus one: 8 tasks on 4 cores use 3 helpers.
  // hardware_concurrency may report 0, which counts as one core and gives no helpers.
  size_t helpers = std::min<size_t>(tasks.size(), cores) - 1;
  std::atomic<size_t> next{0};
  auto drain = [&] {
    // The atomic counter hands out each index once, so a thread that finishes early takes the next
    // waiting task.
    for (size_t i = next++; i < tasks.size(); i = next++) tasks[i]();
  };
  std::vector<std::thread> threads;
  for (size_t i = 0; i < helpers; i++) {
    threads.emplace_back([&] {
      drain();
      // The digests use the thread's own temp arena, which has to be released before the thread
      // ends.
      base::DestroyTempArena();
    });
  }
  drain();
  // The tasks refer to locals of this function and to the caller's buffer, so no helper may
  // outlive the call.
  for (std::thread& t : threads) t.join();
}

}  // namespace

void HashWorker(PeHashJob* job) {
  // Filled without the lock, so the main thread can ask for the done flag during the long
  // computation.
  std::string results[kPeHashResultCount];
  u8* data = nullptr;
  u64 len = 0;
  // When the read fails the results stay empty, but the job still becomes done and the page stops
  // waiting.
  if (ReadFileAll(base::Str(job->path.data(), int(job->path.size())), &data, &len, nullptr)) {
    ComputeResults(job, data, len, results);
  }
  free(data);
  bool abandoned = false;
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    for (int i = 0; i < kPeHashResultCount; i++) job->results[i] = results[i];
    job->done = true;
    abandoned = job->abandoned;
  }
  // Done after the lock is released, since the mutex is a member of the job being deleted.
  if (abandoned) delete job;
  AppOpEnd();
}

// --- The import hash and the Hashes page ---

std::string PeImphash(const PeFile* f) {
  std::vector<PeImport> imports;
  ReadImports(f, &imports, false);
  if (imports.empty()) return std::string();
  std::string text;
  for (const PeImport& imp : imports) {
    std::string dll(imp.dll.s ? imp.dll.s : "", size_t(imp.dll.len));
    for (char& c : dll) c = char(tolower((unsigned char)c));
    for (const char* ext : {".dll", ".ocx", ".sys"}) {
      // At most one extension is cut: "a.sys.dll" becomes "a.sys".
      if (dll.size() >= 4 && dll.compare(dll.size() - 4, 4, ext) == 0) {
        dll.resize(dll.size() - 4);
        break;
      }
    }
    std::string function;
    if (imp.ordinal >= 0) {
      base::Str named;
      // Ordinals get names for these three libraries alone; elsewhere ordinal 12 is written
      // "ord12". Changing the set would change the hash and break comparison with other tools.
      if (dll == "ws2_32" || dll == "wsock32" || dll == "oleaut32") named = OrdinalName(imp.dll, imp.ordinal);
      function = named.len > 0 ? std::string(named.s, size_t(named.len)) : "ord" + std::to_string(imp.ordinal);
    } else {
      function.assign(imp.name.s ? imp.name.s : "", size_t(imp.name.len));
    }
    for (char& c : function) c = char(tolower((unsigned char)c));
    if (!text.empty()) text += ',';
    // ExitProcess from KERNEL32.dll gives "kernel32.exitprocess". The order of the imports is
    // kept, so it affects the hash.
    text += dll + "." + function;
  }
  base::Str piece(text.data(), int(std::min<size_t>(text.size(), 0x7FFFFFFF)));
  return HexOf(kChecksumMd5, &piece, 1);
}

PeTableData* BuildHashes(PeFile* f, bool* pending) {
  bool running = false;
  // The state is read once for the page, so its rows show either all placeholders or all results,
  // even if the job ends meanwhile.
  PeHashJob* job = HashJobEnsure(f, &running);
  if (pending) *pending = running;
  PeTableData* t = NewTable(f, "Name|Hash");
  base::Str computing("Computing...");
  auto result = [&](int index) { return running ? computing : PeHashJobResult(job, index); };
  PeTableAddHeading(t, "File hashes");
  AddKV(t, "CRC32", result(kPeCrc32));
  AddKV(t, "MD5", result(kPeMd5));
  AddKV(t, "SHA-1", result(kPeSha1));
  AddKV(t, "SHA-256", result(kPeSha256));
  AddKV(t, "SHA-384", result(kPeSha384));
  AddKV(t, "SHA-512", result(kPeSha512));
  // Computed during the build, not by the job, so it is shown while the other digests are still
  // pending.
  std::string imphash = PeImphash(f);
  if (!imphash.empty()) {
    PeTableAddHeading(t, "Import hashes");
    AddKV(t, "Imphash", base::Str(imphash.data(), int(imphash.size())));
  }
  PeTableAddHeading(t, "Authenticode hashes");
  AddKV(t, "Authentihash (SHA-1)", result(kPeAuthSha1));
  AddKV(t, "Authentihash (SHA-256)", result(kPeAuthSha256));
  return t;
}
