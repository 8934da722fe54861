// The pocketsphinx engine: decimation from 48 to 16 kHz, and whole sessions on the real
// recogniser with a phrase spoken by espeak-ng at 48 kHz, fed in 20 ms chunks, and with silence.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pulse_test_server.h"
#include "speech_test_events.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/platform/speech_internal.h"

namespace speech_sphinx_test {

// The amplitude has to stay within the range of a short, as the rounded value is cast without
// clamping. The tests use 10000 and 20000.
std::vector<short> Tone(double hz, int count, double amplitude) {
  std::vector<short> s((size_t)count);
  for (int i = 0; i < count; i++) s[(size_t)i] = (short)std::lround(amplitude * std::sin(2 * M_PI * hz * i / 48000.0));
  return s;
}

double Rms(const short* s, int n) {
  double sum = 0;
  for (int i = 0; i < n; i++) sum += (double)s[i] * s[i];
  return std::sqrt(sum / n);
}

// One decimator serves all chunks, because it carries the filter history and the position within
// each group of three samples from call to call. The last chunk may be shorter.
std::vector<short> Decimated(const std::vector<short>& in, int chunk) {
  vorn::SpeechDecimator d;
  base::Vec<short> out;
  for (size_t at = 0; at < in.size(); at += (size_t)chunk) {
    int n = (int)std::min((size_t)chunk, in.size() - at);
    vorn::SpeechDecimate(&d, in.data() + at, n, &out);
  }
  return std::vector<short>(out.begin(), out.end());
}

// At 16 kHz, tones of 12000 and 20000 Hz would both fold to 4000 Hz, in the middle of speech, so
// their gain may be 0.02 at most. Levels are compared over outputs 100 to 15899.
TEST(SpeechDecimate, KeepsSpeechBandsDampsWhatWouldFoldAndIgnoresChunking) {
  struct Case {
    double hz;
    double minGain, maxGain;
  } cases[] = {{300, 0.97, 1.03}, {1000, 0.97, 1.03}, {3000, 0.95, 1.05}, {12000, 0, 0.02}, {20000, 0, 0.02}};
  for (const Case& c : cases) {
    std::vector<short> in = Tone(c.hz, 48000, 10000);
    std::vector<short> out = Decimated(in, 48000);
    ASSERT_EQ(out.size(), 16000u) << c.hz;
    // Past the filter's start-up, against the input's level.
    double gain = Rms(out.data() + 100, 15800) / Rms(in.data(), 48000);
    EXPECT_GE(gain, c.minGain) << c.hz;
    EXPECT_LE(gain, c.maxGain) << c.hz;
  }
  std::vector<short> speechLike = Tone(440, 30001, 20000);
  std::vector<short> whole = Decimated(speechLike, 30001);
  // Chunks of 1, 7 and 4096 samples are no multiples of three, so they break the groups at
  // different places; the output must still match sample for sample.
  for (int chunk : {1, 7, 960, 4096}) EXPECT_EQ(Decimated(speechLike, chunk), whole) << chunk;
  // 30001 / 3 leaves one sample over, and it yields an output too: the count rounds up.
  EXPECT_EQ(whole.size(), 10001u);
}

class SpeechSphinx : public ::testing::Test {
 protected:
  SpeechEventLog heard;
  vorn::SysSpeechRecognizer* recognizer = nullptr;
  void SetUp() override {
    vorn::ExecInit();
    vorn::ExecSetWake(base::Func0{});
    recognizer = vorn::SysSpeechRecognizerNew(base::Str("en-US"), nullptr, 0);
    ASSERT_TRUE(vorn::SysSpeechRecognizerAvailable(recognizer)) << "the model is missing";
  }
  void TearDown() override {
    vorn::SysSpeechRecognizerFree(recognizer);
    vorn::ExecShutdown();
  }
  // Feeds the samples in 20 ms chunks, finishes, and runs the main queue until the session ended
  // (at most two minutes: a loaded machine decodes slowly).
  void Recognise(const std::vector<short>& samples) {
    vorn::SysSpeechError err = 9;
    vorn::SysSpeechSession* s = vorn::SysSpeechSessionStart(recognizer, heard.Events(), &err, nullptr, 0);
    ASSERT_NE(s, nullptr);
    for (size_t at = 0; at < samples.size(); at += 960) {
      vorn::SysSpeechSessionPushAudio(s, samples.data() + at, (int)std::min((size_t)960, samples.size() - at));
      // Lets the grant and early results run while audio is still being fed, so later chunks can
      // go straight to the engine.
      vorn::ExecDrain();
    }
    vorn::SysSpeechSessionFinish(s);
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // An error line ends the wait as well as a finish. On a timeout the session is dropped all the
    // same, and the caller's checks on the log fail.
    while (!heard.Has("finish") && heard.With("error:").empty() && std::chrono::steady_clock::now() < end) {
      // Sleeps 10 ms only when no message was waiting, so a burst of results is handled without
      // delay.
      if (vorn::ExecDrain() == 0) usleep(10000);
    }
    vorn::SysSpeechSessionDrop(s);
  }
};

// The spaces around both strings make it match whole words, including the first and last: "open"
// is not found in "opened".
bool SharesAWord(const std::string& heardText, const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    if ((" " + heardText + " ").find(" " + w + " ") != std::string::npos) return true;
  }
  return false;
}

TEST_F(SpeechSphinx, ASpokenPhraseGivesHypothesesAPhraseAndFinish) {
  TestDir dir;
  std::string raw = TestSpokenPhrase(dir, "hello world, open the window", "s16");
  // The size is in bytes: 48000 bytes are 24000 samples, half a second at 48 kHz.
  ASSERT_GT(raw.size(), 48000u) << "espeak-ng and sox made no phrase";
  std::vector<short> samples(raw.size() / 2);
  memcpy(samples.data(), raw.data(), samples.size() * 2);
  std::vector<short> pause(48000, 0);  // a second of silence after it
  samples.insert(samples.end(), pause.begin(), pause.end());
  Recognise(samples);
  ASSERT_FALSE(heard.lines.empty());
  EXPECT_EQ(heard.lines.front(), "ready");
  EXPECT_EQ(heard.lines.back(), "finish");
  EXPECT_FALSE(heard.With("hyp:").empty());
  std::string all;
  // Joined without a separator because a later phrase brings its own leading space where one is
  // needed.
  for (const std::string& p : heard.With("phrase:")) all += p;
  // One recognised word is enough, so the test does not depend on an exact transcript.
  EXPECT_TRUE(SharesAWord(all, {"hello", "world", "open", "window"})) << all;
}

// Two seconds of zeros. Having heard nothing must end as a normal finish, not as an error.
TEST_F(SpeechSphinx, SilenceFinishesWithoutAPhrase) {
  Recognise(std::vector<short>(48000 * 2, 0));
  ASSERT_FALSE(heard.lines.empty());
  EXPECT_EQ(heard.lines.front(), "ready");
  EXPECT_EQ(heard.lines.back(), "finish");
  EXPECT_TRUE(heard.With("phrase:").empty());
  EXPECT_TRUE(heard.With("error:").empty());
}

}  // namespace speech_sphinx_test
