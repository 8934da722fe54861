// The shell's DEFLATE decoder beside zlib's: both decode the raw DEFLATE body that `gzip -9`
// writes for 64 MiB of mixed text (the most one stream may give back), the output is checked
// against the text, and the ratio of the two times is printed (the target is at most 2.5).
// The table also times the stored-block writer and CRC-32 against zlib's crc32.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <zlib.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bench_check.h"
#include "bench_temp.h"
#include "vorn/shell/codecs.h"

namespace {

// Words, numbers, runs and a little binary noise: text that finds matches of every length and
// distance, as source files and logs do.
std::string MixedText(size_t n) {
  static const char* words[] = {
      "alpha ",  "beta ",   "gamma\n", "delta, ", "epsilon; ", "zeta ", "(eta) ",
      "theta\t", "return ", "const ",  "struct ", "{\n  ",     "}\n",   "for (int i = 0; i < n; i++) "};
  std::mt19937 rng(20261216);
  std::string s;
  s.reserve(n + 512);
  while (s.size() < n) {
    unsigned r = rng();
    if (r % 7 == 0) {
      s += std::to_string(r % 100000);
    } else if (r % 53 == 0) {
      s += std::string(3 + r % 200, (char)('a' + r % 26));
    } else if (r % 97 == 0) {
      for (int i = 0; i < 24; i++) s += (char)(rng() & 0xff);
    } else {
      s += words[r % 14];
    }
  }
  s.resize(n);
  return s;
}

struct Input {
  std::string text;
  std::string body;  // the raw DEFLATE body of the gzip member
};

// The gzip tool's output for the text, without its 10-byte header (-n: no name) and 8-byte
// trailer; zlib at level 9 when the tool cannot be run.
std::string GzipNineBody(const std::string& text) {
  std::string file = BenchRunDir() + "/gzip-input";
  const char* path = file.c_str();
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::string gz;
  if (fd >= 0 && write(fd, text.data(), text.size()) == (ssize_t)text.size()) {
    FILE* p = popen(("gzip -9 -n -c < " + std::string(path)).c_str(), "r");
    char buf[1 << 16];
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) gz.append(buf, n);
    if (p && pclose(p) != 0) gz.clear();
  }
  if (fd >= 0) close(fd);
  unlink(path);
  if (gz.size() > 18) return gz.substr(10, gz.size() - 18);
  std::fprintf(stderr, "gzip could not be run: zlib level 9 writes the body instead\n");
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = (Bytef*)text.data();
  z.avail_in = (uInt)text.size();
  z.next_out = (Bytef*)out.data();
  z.avail_out = (uInt)out.size();
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

const Input& TheInput() {
  static Input input = [] {
    Input i;
    i.text = MixedText((size_t)vorn::shell::kCodecLimit);
    i.body = GzipNineBody(i.text);
    return i;
  }();
  return input;
}

// zlib's decode of the body into out (sized to the text); true when the stream ended there.
bool PeerInflate(const Input& in, std::string* out) {
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = (Bytef*)in.body.data();
  z.avail_in = (uInt)in.body.size();
  z.next_out = (Bytef*)out->data();
  z.avail_out = (uInt)out->size();
  int r = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return r == Z_STREAM_END;
}

// Both decoders write into a buffer of the text's size made once, so neither run counts the
// page faults of fresh memory, only decoding.
void BM_InflateRaw(benchmark::State& state) {
  const Input& in = TheInput();
  base::Vec<unsigned char> out;
  out.ReserveUnzeroed((int)in.text.size());
  for (auto _ : state) {
    out.len = 0;
    int used = 0;
    bool ok = vorn::shell::InflateRaw((const unsigned char*)in.body.data(), (int)in.body.size(), &out, &used);
    if (!ok || (size_t)out.len != in.text.size() || std::memcmp(out.els, in.text.data(), in.text.size()) != 0) {
      state.SkipWithError("InflateRaw did not give the text back");
      break;
    }
    benchmark::DoNotOptimize(out.els);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.text.size());
}
BENCHMARK(BM_InflateRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ZlibInflatePeer(benchmark::State& state) {
  const Input& in = TheInput();
  std::string out(in.text.size(), '\0');
  for (auto _ : state) {
    if (!PeerInflate(in, &out) || out != in.text) {
      state.SkipWithError("zlib did not give the text back");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.text.size());
}
BENCHMARK(BM_ZlibInflatePeer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ZlibDeflateStored(benchmark::State& state) {
  const Input& in = TheInput();
  for (auto _ : state) {
    base::Str out;
    if (!vorn::shell::ZlibDeflate(base::Str(in.text.data(), (int)in.text.size()), true, &out, nullptr)) {
      state.SkipWithError("ZlibDeflate failed");
      break;
    }
    base::StrFree(out);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.text.size());
}
BENCHMARK(BM_ZlibDeflateStored)->Unit(benchmark::kMillisecond);

void BM_Crc32(benchmark::State& state) {
  const Input& in = TheInput();
  u32 peer = (u32)crc32(0, (const Bytef*)in.text.data(), (uInt)in.text.size());
  for (auto _ : state) {
    if (vorn::shell::Crc32Bytes(in.text.data(), (int)in.text.size()) != peer) {
      state.SkipWithError("Crc32Bytes disagrees with zlib");
      break;
    }
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.text.size());
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);

void BM_Crc32Peer(benchmark::State& state) {
  const Input& in = TheInput();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, (const Bytef*)in.text.data(), (uInt)in.text.size()));
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.text.size());
}
BENCHMARK(BM_Crc32Peer)->Unit(benchmark::kMillisecond);

// The figure of the target: the best of five whole runs of each decoder.
void PrintRatio() {
  const Input& in = TheInput();
  base::Vec<unsigned char> ourOut;
  ourOut.ReserveUnzeroed((int)in.text.size());
  std::string peerOut(in.text.size(), '\0');
  auto time = [&](bool ours) {
    double best = 1e9;
    for (int run = 0; run < 5; run++) {
      auto start = std::chrono::steady_clock::now();
      if (ours) {
        ourOut.len = 0;
        int used = 0;
        vorn::shell::InflateRaw((const unsigned char*)in.body.data(), (int)in.body.size(), &ourOut, &used);
      } else {
        PeerInflate(in, &peerOut);
      }
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (s < best) best = s;
    }
    return best;
  };
  double ours = time(true), peer = time(false);
  std::printf(
      "\n64 MiB of mixed text, gzip -9 body of %zu bytes: InflateRaw %.3f s (%.0f MiB/s), zlib inflate %.3f s "
      "(%.0f MiB/s)\n",
      in.body.size(), ours, 64 / ours, peer, 64 / peer);
  std::printf("time ratio InflateRaw / zlib: %.2f (target at most 2.5; lower is better)\n", ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckedReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  if (verdict == 0) PrintRatio();
  return verdict;
}
