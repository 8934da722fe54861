// Dictation's sample-rate converter beside libsamplerate's linear converter (SRC_LINEAR) on the
// same 60 s of 48 kHz float audio, both down to 16-bit samples at 16 kHz in the 20 ms blocks the
// microphone delivers. The converter also low-passes, which the peer does not: the quality lines
// printed after the timings show what that buys (a 1 kHz tone's signal-to-noise ratio, and what
// is left of 9 and 12 kHz tones, which fold to 7 and 4 kHz at the output rate).
#include <benchmark/benchmark.h>
#include <math.h>
#include <samplerate.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/component/speech_audio_convert.h"

namespace {

using vorn::component::AudioFormat;
using vorn::component::SpeechAudioConverter;

constexpr int kRate = 48000;
constexpr int kBlock = 960;
constexpr int kSeconds = 60;

// Speech-like test audio: a few tones whose pitch wanders, with a little deterministic noise.
const std::vector<float>& Audio() {
  static std::vector<float> audio = [] {
    std::vector<float> a((size_t)kRate * kSeconds);
    unsigned noise = 12345;
    for (size_t i = 0; i < a.size(); i++) {
      double t = (double)i / kRate;
      double f0 = 140 + 40 * sin(2 * M_PI * 0.3 * t);
      noise = noise * 1103515245u + 12345u;
      double n = ((noise >> 16) & 0x7fff) / 32768.0 - 0.5;
      a[i] = (float)(0.3 * sin(2 * M_PI * f0 * t) + 0.15 * sin(2 * M_PI * 3 * f0 * t) +
                     0.05 * sin(2 * M_PI * 2500 * t) + 0.02 * n);
    }
    return a;
  }();
  return audio;
}

// Into an output kept across runs and emptied first, as the microphone keeps its buffer.
void ConvertOursInto(const std::vector<float>& in, base::Vec<i16>* out) {
  SpeechAudioConverter c = SpeechAudioConverter::New(kRate, AudioFormat{16000, 1});
  out->Clear();
  for (size_t at = 0; at < in.size(); at += kBlock) c.Convert(in.data() + at, kBlock, out);
}

std::vector<short> ConvertOurs(const std::vector<float>& in) {
  base::Vec<i16> out;
  ConvertOursInto(in, &out);
  return std::vector<short>(out.begin(), out.end());
}

// The peer, block by block as a capture would feed it, with its own float to 16-bit conversion,
// into an output kept across runs as well.
void ConvertPeerInto(const std::vector<float>& in, std::vector<short>* out) {
  int error = 0;
  SRC_STATE* src = src_new(SRC_LINEAR, 1, &error);
  float block[kBlock];
  short shorts[kBlock];
  out->clear();
  for (size_t at = 0; at < in.size(); at += kBlock) {
    SRC_DATA d{};
    d.data_in = in.data() + at;
    d.input_frames = kBlock;
    d.data_out = block;
    d.output_frames = kBlock;
    d.src_ratio = 16000.0 / kRate;
    d.end_of_input = 0;
    src_process(src, &d);
    src_float_to_short_array(block, shorts, (int)d.output_frames_gen);
    out->insert(out->end(), shorts, shorts + d.output_frames_gen);
  }
  src_delete(src);
}

std::vector<short> ConvertPeer(const std::vector<float>& in) {
  std::vector<short> out;
  ConvertPeerInto(in, &out);
  return out;
}

void CheckLength(benchmark::State& state, size_t got) {
  size_t want = Audio().size() / 3;
  if (got + 4 < want || got > want + 4) state.SkipWithError("the conversion gave the wrong number of samples");
}

void BM_SpeechConvert(benchmark::State& state) {
  const std::vector<float>& in = Audio();
  base::Vec<i16> out;
  ConvertOursInto(in, &out);  // the output's storage is there before the timing
  for (auto _ : state) {
    ConvertOursInto(in, &out);
    benchmark::DoNotOptimize(out.els);
  }
  CheckLength(state, (size_t)out.len);
}

void BM_SrcLinear(benchmark::State& state) {
  const std::vector<float>& in = Audio();
  std::vector<short> out;
  ConvertPeerInto(in, &out);
  for (auto _ : state) {
    ConvertPeerInto(in, &out);
    benchmark::DoNotOptimize(out.data());
  }
  CheckLength(state, out.size());
}

BENCHMARK(BM_SpeechConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrcLinear)->Unit(benchmark::kMillisecond);

class RatioReporter : public CheckedReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    CheckedReporter::ReportRuns(runs);
    for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedCPUTime();
  }
};

// --- Quality ---

std::vector<float> Tone(double hz, double seconds) {
  std::vector<float> a((size_t)(kRate * seconds));
  for (size_t i = 0; i < a.size(); i++) a[i] = (float)(0.5 * sin(2 * M_PI * hz * (double)i / kRate));
  return a;
}

// The output's 1 kHz component found by least squares (any delay the filter adds is a phase),
// against everything else; the first 100 samples (the filter's start) are left out.
double SnrDb(const std::vector<short>& out, double hz) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (size_t i = 100; i < out.size(); i++) {
    double s = sin(2 * M_PI * hz * (double)i / 16000), c = cos(2 * M_PI * hz * (double)i / 16000);
    ss += s * s, sc += s * c, cc += c * c, ys += out[i] * s, yc += out[i] * c;
  }
  double det = ss * cc - sc * sc;
  double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  double signal = 0, noise = 0;
  for (size_t i = 100; i < out.size(); i++) {
    double fit = a * sin(2 * M_PI * hz * (double)i / 16000) + b * cos(2 * M_PI * hz * (double)i / 16000);
    signal += fit * fit;
    noise += (out[i] - fit) * (out[i] - fit);
  }
  return 10 * log10(signal / noise);
}

// What is left of a tone after conversion, in dB against its level going in.
double LeftDb(const std::vector<short>& out) {
  double sum = 0;
  for (size_t i = 100; i < out.size(); i++) sum += (double)out[i] * out[i];
  double rms = sqrt(sum / (double)(out.size() - 100));
  return 20 * log10(rms / (0.5 / sqrt(2.0) * 32767));
}

void PrintQuality() {
  std::vector<short> oursTone = ConvertOurs(Tone(1000, 2)), peerTone = ConvertPeer(Tone(1000, 2));
  printf("\n1 kHz tone, signal to noise:   converter %6.1f dB   SRC_LINEAR %6.1f dB\n", SnrDb(oursTone, 1000),
         SnrDb(peerTone, 1000));
  for (double hz : {9000.0, 12000.0}) {
    printf("%2.0f kHz tone, left after it:   converter %6.1f dB   SRC_LINEAR %6.1f dB\n", hz / 1000,
           LeftDb(ConvertOurs(Tone(hz, 2))), LeftDb(ConvertPeer(Tone(hz, 2))));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  double mine = reporter.ms["BM_SpeechConvert"], theirs = reporter.ms["BM_SrcLinear"];
  if (mine > 0 && theirs > 0) {
    printf("\n60 s of 48 kHz audio to 16 kHz: converter %.2f ms, SRC_LINEAR %.2f ms, ratio %.2f (at most 1.5)\n", mine,
           theirs, mine / theirs);
  }
  PrintQuality();
  benchmark::Shutdown();
  return verdict;
}
