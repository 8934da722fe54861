// Microphone capture against a private PulseAudio server whose default input is a pipe source
// the test feeds with a spoken phrase: the buffers, their samples, silence after stop, and the
// failed start without a server.
#include "vorn/platform/audio_input.h"

#include <gtest/gtest.h>
#include <pulse/def.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pulse_test_server.h"
#include "test_str.h"

namespace audio_input_test {

// What the capture thread delivered.
struct Captured {
  std::mutex lock;
  std::vector<float> samples;
  std::vector<int> counts;
  std::atomic<int> calls{0};
  std::atomic<bool> offThread{false};
  std::string errors;
};

void OnSamples(void* context, const float* samples, int count) {
  auto* c = (Captured*)context;
  std::lock_guard<std::mutex> g(c->lock);
  c->samples.insert(c->samples.end(), samples, samples + count);
  c->counts.push_back(count);
  c->calls++;
}

void OnError(void* context, base::Str message) {
  auto* c = (Captured*)context;
  std::lock_guard<std::mutex> g(c->lock);
  c->errors += Std(message) + "\n";
}

size_t CapturedCount(Captured& c) {
  std::lock_guard<std::mutex> g(c.lock);
  return c.samples.size();
}

// Waits until at least n samples arrived; false after 60 s.
bool WaitForSamples(Captured& c, size_t n) {
  for (int i = 0; i < 6000; i++) {
    if (CapturedCount(c) >= n) return true;
    usleep(10000);
  }
  return false;
}

TEST(AudioInput, DeliversWhatTheInputGivesInBuffersOf960AndNothingAfterStop) {
  TestPulseServer server;
  ASSERT_TRUE(server.ok()) << "the test's PulseAudio server did not start";
  TestDir dir;
  std::string phrase = TestSpokenPhrase(dir, "the quick brown fox", "f32");
  ASSERT_GT(phrase.size(), 48000u * 4 / 2) << "espeak-ng and sox made no phrase";
  Captured captured;
  vorn::AudioInputCallbacks callbacks;
  callbacks.context = &captured;
  callbacks.samples = OnSamples;
  callbacks.error = OnError;
  unsigned rate = 0;
  vorn::AudioInputError err = 9;
  char message[64] = "junk";
  vorn::AudioInputStream* stream = vorn::SysAudioInputStart(callbacks, &rate, &err, message, sizeof message);
  ASSERT_NE(stream, nullptr) << message;
  EXPECT_EQ(rate, 48000u);
  EXPECT_STREQ(message, "");

  ASSERT_TRUE(server.Feed(phrase.data(), phrase.size()));
  size_t fed = phrase.size() / 4;
  ASSERT_TRUE(WaitForSamples(captured, fed - fed % 960)) << CapturedCount(captured) << " of " << fed;
  vorn::SysAudioInputStop(stream);
  int callsAtStop = captured.calls.load();
  // More input after stop reaches nobody. (A quarter second: it fits the pipe, which the
  // server need not read once nobody records.)
  std::vector<float> silence(12000, 0.25f);
  ASSERT_TRUE(server.Feed(silence.data(), silence.size() * 4));
  usleep(300000);
  EXPECT_EQ(captured.calls.load(), callsAtStop);

  std::lock_guard<std::mutex> g(captured.lock);
  EXPECT_EQ(captured.errors, "");
  for (int count : captured.counts) ASSERT_EQ(count, 960);
  // The phrase arrives sample for sample. The input may give silence before it, and the phrase
  // itself starts with some: both are compared from their first sound on.
  const float* want = (const float*)phrase.data();
  size_t got = 0, from = 0;
  while (got < captured.samples.size() && captured.samples[got] == 0.0f) got++;
  while (from < fed && want[from] == 0.0f) from++;
  size_t n = std::min(captured.samples.size() - got, fed - from);
  ASSERT_GT(n, fed / 2);
  EXPECT_EQ(memcmp(captured.samples.data() + got, want + from, n * 4), 0);
}

TEST(AudioInput, NoServerGivesError2WithTheStatusCutToTheBuffer) {
  TestDir dir;
  const char* old = getenv("PULSE_SERVER");
  std::string saved = old ? old : "";
  setenv("PULSE_SERVER", ("unix:" + (dir / "nobody")).c_str(), 1);
  Captured captured;
  vorn::AudioInputCallbacks callbacks;
  callbacks.context = &captured;
  callbacks.samples = OnSamples;
  struct Case {
    int size;
    std::string want;
  } cases[] = {{10, "cannot st"},
               {64, "cannot start the audio input queue (" + std::to_string(PA_ERR_CONNECTIONREFUSED) + ")"},
               {1, ""}};
  for (const Case& c : cases) {
    char message[80];
    memset(message, 'x', sizeof message);
    vorn::AudioInputError err = 0;
    unsigned rate = 7;
    EXPECT_EQ(vorn::SysAudioInputStart(callbacks, &rate, &err, message, c.size), nullptr);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(rate, 7u);
    EXPECT_EQ(std::string(message), c.want) << c.size;
    EXPECT_EQ(message[c.size], 'x') << c.size;  // nothing past the buffer's size
  }
  EXPECT_EQ(vorn::SysAudioInputStart(callbacks, nullptr, nullptr, nullptr, 0), nullptr);
  if (old) setenv("PULSE_SERVER", saved.c_str(), 1);
  else unsetenv("PULSE_SERVER");
  EXPECT_EQ(captured.calls.load(), 0);
  vorn::SysAudioInputStop(nullptr);  // nothing to stop
}

}  // namespace audio_input_test
