// Reading a text file of about 256 MiB for the text tab (ReadFileText: read, detect, convert to
// UTF-8, detect and rewrite line breaks), in UTF-8, UTF-16 LE with its mark and Latin-1, beside
// the C library's iconv converting the same file's bytes to UTF-8 in the same run. Each file is
// made in a temporary folder, read once to warm the page cache, and removed after its rows.
// Prints milliseconds per read (best of a few runs), MB/s, and the ratio to iconv.
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "text_tab/text_encoding.h"

namespace {

constexpr size_t kTarget = 256u << 20;  // the largest file the text tab reads
constexpr int kRuns = 3;

double NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Mostly ASCII code with accented words and a little CJK, as a large source or log file is.
std::string Utf8Text() {
  const std::string line =
      "  const int r\xC3\xA9sultat = compute(na\xC3\xAFve, \"Stra\xC3\x9F"
      "e\", 42);  // \xE6\x97\xA5\xE6\x9C\xAC "
      "price 10\xE2\x82\xAC\n";
  std::string s;
  s.reserve(kTarget);
  while (s.size() + line.size() <= kTarget) s += line;
  return s;
}

std::string Utf16LeOf(const std::string& utf8) {
  base::Str out = Utf8ToFileBytes(base::Str(utf8.data(), (int)utf8.size()), kTextUtf16Le);
  std::string s(out.s, (size_t)out.len);
  base::StrFree(out);
  if (s.size() > kTarget) s.resize(kTarget - (kTarget % 2));
  return s;
}

std::string Latin1Text() {
  const std::string line =
      "Gr\xFC\xDF"
      "e aus K\xF6ln, \xE7"
      "a va? Caf\xE9 \xE0 10 \xB0"
      "C, na\xEF"
      "ve.\n";
  std::string s;
  s.reserve(kTarget);
  while (s.size() + line.size() <= kTarget) s += line;
  return s;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

// Our read: the whole path of the text tab, optionally with the round-trip answer.
double TimeReadFileText(const std::string& path, bool roundTrip) {
  double best = 1e18;
  for (int i = 0; i < kRuns; i++) {
    base::Str text;
    TextEncoding encoding;
    LineEnding ending;
    bool same = false;
    double t0 = NowMs();
    bool ok = ReadFileText(base::Str(path.data(), (int)path.size()), &text, &encoding, &ending, -1,
                           roundTrip ? &same : nullptr);
    double t = NowMs() - t0;
    if (!ok) {
      fprintf(stderr, "ReadFileText failed on %s\n", path.c_str());
      exit(1);
    }
    base::StrFree(text);
    if (t < best) best = t;
  }
  return best;
}

// iconv's read: the whole file into memory, then one conversion to UTF-8.
double TimeIconv(const std::string& path, const char* from, size_t bytes) {
  double best = 1e18;
  for (int i = 0; i < kRuns; i++) {
    double t0 = NowMs();
    FILE* f = fopen(path.c_str(), "rb");
    char* in = (char*)malloc(bytes);
    size_t got = f && in ? fread(in, 1, bytes, f) : 0;
    if (f) fclose(f);
    size_t outSize = got * 2 + 16;
    char* out = (char*)malloc(outSize);
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == (iconv_t)-1 || !in || !out || got != bytes) {
      fprintf(stderr, "iconv setup failed for %s\n", from);
      exit(1);
    }
    char* ip = in;
    char* op = out;
    size_t inLeft = got, outLeft = outSize;
    size_t r = iconv(cd, &ip, &inLeft, &op, &outLeft);
    double t = NowMs() - t0;
    if (r == (size_t)-1) {
      fprintf(stderr, "iconv failed for %s: %s\n", from, strerror(errno));
      exit(1);
    }
    iconv_close(cd);
    free(in);
    free(out);
    if (t < best) best = t;
  }
  return best;
}

void Row(const char* name, const std::string& dir, const std::string& bytes, const char* iconvFrom) {
  std::string path = dir + "/text";
  if (!WriteFile(path, bytes)) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(1);
  }
  TimeIconv(path, iconvFrom, bytes.size());  // warms the page cache
  double ours = TimeReadFileText(path, false);
  double oursRoundTrip = TimeReadFileText(path, true);
  double theirs = TimeIconv(path, iconvFrom, bytes.size());
  double mb = bytes.size() / 1e6;
  printf(
      "%-10s %6.1f MB  ReadFileText %7.1f ms (%6.0f MB/s)  with round trip %7.1f ms (%6.0f MB/s)  iconv %7.1f ms "
      "(%6.0f MB/s)  ratio ReadFileText/iconv %.2f, with round trip %.2f\n",
      name, mb, ours, mb / (ours / 1e3), oursRoundTrip, mb / (oursRoundTrip / 1e3), theirs, mb / (theirs / 1e3),
      ours / theirs, oursRoundTrip / theirs);
  fflush(stdout);
  unlink(path.c_str());
}

}  // namespace

int main() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/text_file_read_XXXXXX";
  char* made = mkdtemp(pattern.data());
  if (!made) {
    fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  std::string dir = made;
  {
    std::string utf8 = Utf8Text();
    Row("UTF-8", dir, utf8, "UTF-8");
    std::string utf16 = Utf16LeOf(utf8);
    utf8.clear();
    utf8.shrink_to_fit();
    Row("UTF-16 LE", dir, utf16, "UTF-16");
  }
  Row("Latin-1", dir, Latin1Text(), "ISO-8859-1");
  rmdir(dir.c_str());
  return 0;
}
