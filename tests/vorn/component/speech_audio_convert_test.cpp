// The dictation sample-rate converter: its set-up for 48 to 16 kHz, hand-worked interpolation
// when up-sampling, the 16-bit scale at its ends, channel copies, what the low-pass keeps and
// damps, and streams that convert the same however they are cut, NaN and Inf included.
#include "vorn/component/speech_audio_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace speech_audio_convert_test {

using vorn::component::AudioFormat;
using vorn::component::SpeechAudioConverter;

std::vector<i16> ConvertIn(SpeechAudioConverter c, const std::vector<float>& in, const std::vector<int>& cuts) {
  base::Vec<i16> out;
  size_t at = 0;
  for (int n : cuts) {
    c.Convert(in.data() + at, n, &out);
    at += (size_t)n;
  }
  std::vector<i16> v(out.begin(), out.end());
  out.Free();
  return v;
}

std::vector<float> Tone(double hz, int rate, int count, double amplitude) {
  std::vector<float> s((size_t)count);
  for (int i = 0; i < count; i++) s[(size_t)i] = (float)(amplitude * std::sin(2 * M_PI * hz * i / rate));
  return s;
}

double Rms(const i16* s, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; i++) sum += (double)s[i] * s[i];
  return std::sqrt(sum / (double)n);
}

TEST(SpeechAudioConvert, From48To16kHzStepsBy3WithTheLowPassAndEndsEachBlockBackAtOne) {
  SpeechAudioConverter c = SpeechAudioConverter::New(48000, AudioFormat{16000, 1});
  EXPECT_EQ(c.step, 3.0);
  EXPECT_TRUE(c.lowpass);
  EXPECT_NEAR(c.alpha, 0.610, 0.001);
  EXPECT_EQ(c.pos, 1.0);
  std::vector<float> block = Tone(440, 48000, 960, 0.5);
  base::Vec<i16> out;
  for (int round = 1; round <= 3; round++) {
    c.Convert(block.data(), 960, &out);
    EXPECT_EQ(out.len, 320 * round);
    EXPECT_EQ(c.pos, 1.0);
  }
  out.Free();
  // Neither filter nor interpolation when the rates are equal or rising.
  EXPECT_FALSE(SpeechAudioConverter::New(16000, AudioFormat{16000, 1}).lowpass);
  SpeechAudioConverter up = SpeechAudioConverter::New(8000, AudioFormat{16000, 0});
  EXPECT_FALSE(up.lowpass);
  EXPECT_EQ(up.alpha, 0.0f);
  EXPECT_EQ(up.channels, 1u);
  EXPECT_EQ(SpeechAudioConverter::New(0, AudioFormat{0, 1}).step, 1.0);
}

TEST(SpeechAudioConvert, UpSamplingInterpolatesBetweenNeighboursAcrossBlocks) {
  SpeechAudioConverter c = SpeechAudioConverter::New(8000, AudioFormat{16000, 1});
  std::vector<float> in = {0.5f, -0.5f, 0.25f, 1.0f};
  // Outputs at input positions 1, 1.5, 2, 2.5, 3 of the first block, then 0.5 (between its last
  // sample and the next block's first) and 1.
  std::vector<i16> want = {16383, 0, -16383, -4095, 8191, 20479, 32767};
  EXPECT_EQ(ConvertIn(c, in, {3, 1}), want);
  EXPECT_EQ(ConvertIn(c, in, {1, 1, 1, 1}), want);
}

TEST(SpeechAudioConvert, ScaleEndsAreSymmetricAndNanOrInfIsSilence) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float in;
    i16 want;
  } cases[] = {{1.5f, 32767},       {-1.5f, -32767}, {1.0f, 32767}, {-1.0f, -32767}, {-2.0f, -32767}, {0.99999f, 32766},
               {-0.99999f, -32766}, {0.0f, 0},       {nan, 0},      {inf, 0},        {-inf, 0},       {-nan, 0}};
  for (const Case& c : cases) {
    SpeechAudioConverter conv = SpeechAudioConverter::New(16000, AudioFormat{16000, 1});
    std::vector<i16> got = ConvertIn(conv, {c.in}, {1});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.want) << c.in;
  }
}

TEST(SpeechAudioConvert, TwoChannelsWriteEverySampleTwice) {
  SpeechAudioConverter c = SpeechAudioConverter::New(16000, AudioFormat{16000, 2});
  EXPECT_EQ(ConvertIn(c, {0.5f, -0.25f}, {2}), (std::vector<i16>{16383, 16383, -8191, -8191}));
  SpeechAudioConverter down = SpeechAudioConverter::New(48000, AudioFormat{16000, 2});
  std::vector<i16> stereo = ConvertIn(down, Tone(300, 48000, 960, 0.3), {960});
  ASSERT_EQ(stereo.size(), 640u);
  for (size_t i = 0; i < stereo.size(); i += 2) ASSERT_EQ(stereo[i], stereo[i + 1]) << i;
}

TEST(SpeechAudioConvert, LowPassKeepsSpeechAndDampsWhatWouldFold) {
  // Two one-pole stages with alpha 0.61 at 48 kHz, worked by hand: |H| is about 0.98 at 1 kHz,
  // 0.32 at 12 kHz and 0.20 at 20 kHz.
  struct Case {
    double hz;
    double minGain, maxGain;
  } cases[] = {{300, 0.97, 1.01}, {1000, 0.96, 1.0}, {12000, 0.29, 0.35}, {20000, 0.18, 0.22}};
  for (const Case& c : cases) {
    SpeechAudioConverter conv = SpeechAudioConverter::New(48000, AudioFormat{16000, 1});
    std::vector<i16> out = ConvertIn(conv, Tone(c.hz, 48000, 48000, 0.5), {48000});
    ASSERT_EQ(out.size(), 16000u);
    double gain = Rms(out.data() + 100, 15800) / (0.5 / std::sqrt(2.0) * 32767);  // past the filter's start
    EXPECT_GE(gain, c.minGain) << c.hz;
    EXPECT_LE(gain, c.maxGain) << c.hz;
  }
}

// Random cuts of one stream, with NaN and infinities sprinkled in: the same output as the whole
// stream in one block, and the same as the stream with those samples set to 0.
TEST(SpeechAudioConvert, AnyCuttingGivesTheWholeBlocksOutputAndNanNeverPoisonsTheFilter) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 rng(2026);
  AudioFormat formats[] = {{16000, 1}, {16000, 2}, {24000, 1}, {96000, 1}};
  for (int run = 0; run < 40; run++) {
    AudioFormat f = formats[run % 4];
    std::vector<float> clean = Tone(200 + 97 * run, 48000, 20000 + (int)(rng() % 5000), 1.2);
    std::vector<float> dirty = clean;
    for (int k = 0; k < 30; k++) {
      size_t at = rng() % dirty.size();
      float bad = k % 3 == 0 ? nan : (k % 3 == 1 ? inf : -inf);
      dirty[at] = bad;
      clean[at] = 0;
    }
    std::vector<int> cuts;
    for (int left = (int)dirty.size(); left > 0;) {
      int n = std::min(left, 1 + (int)(rng() % 3000));
      cuts.push_back(n);
      left -= n;
    }
    SpeechAudioConverter c = SpeechAudioConverter::New(48000, f);
    std::vector<i16> whole = ConvertIn(c, clean, {(int)clean.size()});
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(ConvertIn(c, dirty, cuts), whole) << run;
    EXPECT_EQ(ConvertIn(c, dirty, {(int)dirty.size()}), whole) << run;
  }
}

TEST(SpeechAudioConvert, NothingForNullOrEmptyInput) {
  SpeechAudioConverter c = SpeechAudioConverter::New(48000, AudioFormat{16000, 1});
  base::Vec<i16> out;
  float one = 0.5f;
  c.Convert(nullptr, 10, &out);
  c.Convert(&one, 0, &out);
  c.Convert(&one, -3, &out);
  EXPECT_EQ(out.len, 0);
  EXPECT_EQ(c.pos, 1.0);
  EXPECT_EQ(c.s1, 0.0f);
}

}  // namespace speech_audio_convert_test
