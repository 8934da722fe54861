// The dictation level meter: window sizes, the level scale with its gate and smoothing, the
// history ring, and the clock estimate under steady, drifting and random arrivals.
#include "vorn/component/speech_level_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace speech_level_meter_test {

using vorn::component::LevelMeter;

// One window's worth of a sine at the given level in dBFS (peak = rms x sqrt 2).
std::vector<i16> SineAtDb(double db, int count) {
  double peak = std::pow(10.0, db / 20.0) * std::sqrt(2.0) * 32767.0;
  std::vector<i16> s((size_t)count);
  for (int i = 0; i < count; i++) s[(size_t)i] = (i16)std::lround(peak * std::sin(2 * M_PI * 440.0 * i / 16000.0));
  return s;
}

TEST(SpeechLevelMeter, WindowIs80msOfTheFormatAndAtLeastOneSample) {
  struct Case {
    u32 rate;
    u16 channels;
    u32 want;
  } cases[] = {{16000, 1, 1280}, {48000, 2, 7680}, {16000, 0, 1280}, {44100, 1, 3528},
               {12, 1, 1},       {6, 2, 1},        {13, 1, 1},       {0, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(vorn::component::SpeechLevelWindowFor(c.rate, c.channels), c.want) << c.rate << "x" << c.channels;
    LevelMeter m;
    m.Reset(c.rate, c.channels);
    EXPECT_EQ(m.window, c.want);
  }
}

TEST(SpeechLevelMeter, LevelScaleRunsFromMinus50DbToFullScale) {
  struct Case {
    double rms;
    float want;
  } cases[] = {{0, 0},
               {-1, 0},
               {NAN, 0},
               {std::pow(10.0, -50 / 20.0), 0},
               {std::pow(10.0, -60 / 20.0), 0},
               {std::pow(10.0, -25 / 20.0), 0.5f},
               {1, 1},
               {4, 1}};
  for (const Case& c : cases) EXPECT_NEAR(vorn::component::SpeechLevelOfRms(c.rms), c.want, 1e-5) << c.rms;
  EXPECT_FLOAT_EQ(vorn::component::SpeechLevelSmooth(0, 1), 0.85f);  // rising: fast
  EXPECT_FLOAT_EQ(vorn::component::SpeechLevelSmooth(1, 0), 0.7f);   // falling: slow
  EXPECT_FLOAT_EQ(vorn::component::SpeechLevelSmooth(0.5f, 0.5f), 0.5f);
}

TEST(SpeechLevelMeter, SilenceQuietAndGatedWindowsReadZeroAFullScaleSquareReadsOne) {
  std::vector<i16> square(1280);
  for (size_t i = 0; i < square.size(); i++) square[i] = i % 2 ? 32767 : -32767;
  struct Case {
    const char* name;
    std::vector<i16> window;
    float want;  // the first window's level: 0.85 of what the window reads
  } cases[] = {{"silence", std::vector<i16>(1280, 0), 0},
               {"-50 dBFS", SineAtDb(-50, 1280), 0},
               {"-48 dBFS: 0.04, under the gate", SineAtDb(-48, 1280), 0},
               {"-45 dBFS: 0.1", SineAtDb(-45, 1280), 0.85f * 0.1f},
               {"full-scale square", square, 0.85f}};
  for (const Case& c : cases) {
    LevelMeter m;
    m.Reset(16000, 1);
    EXPECT_TRUE(m.PushAt(c.window.data(), (int)c.window.size(), 5.0)) << c.name;
    EXPECT_EQ(m.windows, 1u) << c.name;
    EXPECT_NEAR(m.level, c.want, 0.004) << c.name;
    EXPECT_NEAR(m.HistoryAt(0), c.want, 0.004) << c.name;
  }
  // Held, the square climbs to full scale.
  LevelMeter m;
  for (int i = 0; i < 20; i++) m.PushAt(square.data(), 1280, 5.0 + i * 0.08);
  EXPECT_NEAR(m.level, 1.0f, 1e-5);
}

TEST(SpeechLevelMeter, OpenWindowCarriesOverAndTheHistoryKeepsTheNewest256) {
  LevelMeter m;
  m.Reset(16000, 1);
  std::vector<i16> loud = SineAtDb(-10, 1280);
  EXPECT_FALSE(m.PushAt(loud.data(), 1000, 1.0));
  EXPECT_EQ(m.filled, 1000);
  EXPECT_TRUE(m.PushAt(loud.data() + 1000, 280, 1.1));
  EXPECT_EQ(m.windows, 1u);
  EXPECT_EQ(m.filled, 0);
  EXPECT_FALSE(m.PushAt(nullptr, 5, 1.2));
  EXPECT_FALSE(m.PushAt(loud.data(), 0, 1.2));

  // A window of one sample: every sample is a level. The ring must hold the last 256 of them.
  m.Reset(12, 1);
  std::mt19937 rng(7);
  std::vector<float> seen;
  for (int i = 0; i < 300; i++) {
    i16 s = (i16)(rng() % 65535 - 32767);
    EXPECT_TRUE(m.PushAt(&s, 1, 2.0 + i * 0.08));
    seen.push_back(m.level);
  }
  EXPECT_EQ(m.windows, 300u);
  ASSERT_EQ(m.ringCount, 256);
  for (int k = 0; k < 256; k++) ASSERT_EQ(m.HistoryAt(k), seen[(size_t)(300 - 256 + k)]) << k;
}

TEST(SpeechLevelMeter, SteadyArrivalsKeepThePeriodAndTheLeadAt175Windows) {
  LevelMeter m;
  m.Reset(16000, 1);
  float lead = -7;
  EXPECT_FALSE(m.LeadAt(3.0, &lead));
  EXPECT_EQ(lead, -7);
  std::vector<i16> window(1280, 100);
  for (int n = 1; n <= 50; n++) {
    double t = 3.0 + (n - 1) * 0.08;
    m.PushAt(window.data(), 1280, t);
    ASSERT_TRUE(m.LeadAt(t, &lead));
    EXPECT_NEAR(lead, 1.75, 1e-6) << n;
  }
  EXPECT_NEAR(m.period, 0.08, 1e-9);
  // Arrivals every 0.1 s: the estimate follows the drift.
  for (int n = 0; n < 1500; n++) m.PushAt(window.data(), 1280, 7.0 + n * 0.1);
  EXPECT_NEAR(m.period, 0.1, 0.005);
}

TEST(SpeechLevelMeter, RandomArrivalsKeepThePeriodIn004To016AndTheLeadIn0To3) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> gap(0.0, 1.0), chance(0.0, 1.0);
  for (int run = 0; run < 20; run++) {
    LevelMeter m;
    m.Reset(16000, 1);
    double t = 100.0 * (run + 1);
    std::vector<i16> samples(12000, 3000);
    for (int burst = 0; burst < 300; burst++) {
      // Bursts of any size, arriving at once, after long stalls or in quick succession.
      double r = chance(rng);
      t += r < 0.3 ? 0.0 : (r < 0.9 ? gap(rng) * 0.2 : gap(rng) * 5.0);
      int n = burst == 0 ? 1280 : 1 + (int)(rng() % 12000);
      m.PushAt(samples.data(), n, t);
      if (burst % 7 == 0) m.AlignPlayhead(t + gap(rng));
      ASSERT_GE(m.period, 0.04) << run << " " << burst;
      ASSERT_LE(m.period, 0.16) << run << " " << burst;
      float lead = -1;
      double probe = t + (chance(rng) - 0.5) * 20.0;
      ASSERT_TRUE(m.LeadAt(probe, &lead));
      ASSERT_GE(lead, 0.0f);
      ASSERT_LE(lead, 3.0f);
    }
  }
}

}  // namespace speech_level_meter_test
