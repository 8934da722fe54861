// The microphone input of dictation: the capture record's hand-over to the main thread driven
// through its capture-thread entry points (the queue's limit, errors, a stop while a drain is
// queued), then whole sessions on a private PulseAudio server whose pipe source is described as
// "Test microphone": its name, a spoken phrase through the system recogniser, silence, an
// unsupported locale, and no server at all.
#include "vorn/component/speech_microphone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "component_test.h"
#include "vorn/base/exec.h"
#include "vorn/component/speech_state.h"
#include "vorn/component/speech_system_recognizer.h"
#include "vorn/platform/audio_input.h"
#include "vorn/platform/pulse_test_server.h"

namespace speech_microphone_test {

using namespace vorn;
using namespace vorn::component;

// A recogniser that keeps what it is given, and the events of the state, one line each.
struct Kept {
  AudioFormat format;
  std::vector<i16> pushed;
  int drops = 0;
  SpeechRecognizer Plug(AudioFormat asked) {
    format = asked;
    SpeechRecognizer r;
    r.ctx = this;
    r.format = [](void* c) { return ((Kept*)c)->format; };
    r.start = [](void* c, SpeechSink, App*, RecognitionSession* session, SpeechError*) {
      session->ctx = c;
      session->push = [](void* c, const i16* s, int n, App*) {
        auto* k = (Kept*)c;
        k->pushed.insert(k->pushed.end(), s, s + n);
      };
      session->drop = [](void* c) { ((Kept*)c)->drops++; };
      return true;
    };
    return r;
  }
};

struct Events {
  std::vector<std::string> lines;
  static void On(Events* h, Ctx*, const SpeechEvent* e) {
    std::string text(e->text.s ? e->text.s : "", (size_t)(e->text.len > 0 ? e->text.len : 0));
    const char* names[] = {"started", "transcript", "finished", "cancelled", "error"};
    std::string line = names[e->kind < 5 ? e->kind : 4];
    if (e->kind == SpeechEventKind::Error) line += ":" + std::to_string(e->error.kind) + ":" + e->error.message;
    if (e->kind == SpeechEventKind::Transcript || e->kind == SpeechEventKind::Finished) line += ":" + text;
    h->lines.push_back(line);
  }
  bool Ended() const {
    for (const std::string& l : lines) {
      if (l.rfind("finished", 0) == 0 || l.rfind("error", 0) == 0 || l == "cancelled") return true;
    }
    return false;
  }
};

class SpeechMicrophoneTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = SpeechStateNew(app);
    s = EntityGet(app, state);
    events = EntityNewState<Events>(app);
    EntitySubscribeRaw(app, state.id, AppGlobalKey<SpeechEvent>(), Listen(events, &Events::On));
    ctx.self = state.id;
  }
  Events* Heard() { return EntityGet(app, events); }
  // A capture record as MicStart makes it, without a platform stream: the test plays the
  // capture thread.
  MicCapture* Record(AudioFormat format) {
    auto* m = new MicCapture();
    m->converter = SpeechAudioConverter::New(48000, format);
    m->sink = AudioSink{state, s->session};
    m->app = app;
    return m;
  }
  // Runs the main queue until the session ended; at most three minutes (a loaded machine
  // decodes slowly).
  bool RunUntilEnded() {
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!Heard()->Ended() && std::chrono::steady_clock::now() < end) {
      if (ExecDrain() == 0) usleep(10000);
    }
    return Heard()->Ended();
  }

  Entity<SpeechState> state;
  SpeechState* s = nullptr;
  Entity<Events> events;
};

TEST_F(SpeechMicrophoneTest, TheQueueKeepsTheNewestTenSecondsAndOneDrainReportsThem) {
  Kept kept;
  s->Recognizer(kept.Plug(AudioFormat{48000, 1}))
      ->Input(
          AudioInput{nullptr, [](void*, AudioFormat, AudioSink, App*, AudioCapture*, SpeechError*) { return true; }});
  s->Start(&ctx);
  MicCapture* m = Record(AudioFormat{48000, 1});
  // 12.5 s arrive while the main thread is held: the first 2.5 s are dropped. Each sample's value
  // tells its place in the stream: k / 32768 (exact in a float) converts to k - 1, or 0 for 0.
  const int total = 600000;
  std::vector<float> stream(total);
  for (int i = 0; i < total; i++) stream[(size_t)i] = (float)(i % 30000) / 32768.0f;
  int queued = ExecQueued();
  for (int at = 0; at < total; at += 960) MicSamples(m, stream.data() + at, 960);
  EXPECT_EQ(ExecQueued(), queued + 1);  // one drain for the whole burst
  EXPECT_EQ(m->pendingSamples.len, kMicMaxPendingSamples);
  TestRunUntilParked(app);
  ASSERT_EQ(kept.pushed.size(), (size_t)kMicMaxPendingSamples);
  for (int k = 0; k < kMicMaxPendingSamples; k += 4999) {
    int value = (total - kMicMaxPendingSamples + k) % 30000;
    ASSERT_EQ(kept.pushed[(size_t)k], (i16)(value > 0 ? value - 1 : 0)) << k;
  }
  // An error after more samples: the samples, then the error that ends the session.
  MicSamples(m, stream.data(), 960);
  std::string longMessage(300, 'x');
  MicError(m, base::Str(longMessage.c_str()));
  TestRunUntilParked(app);
  EXPECT_EQ(kept.pushed.size(), (size_t)kMicMaxPendingSamples + 960);
  ASSERT_FALSE(Heard()->lines.empty());
  EXPECT_EQ(Heard()->lines.back(), "error:3:" + std::string(159, 'x'));
  MicStop(m);  // no drain queued: freed here (ASan tells)
}

TEST_F(SpeechMicrophoneTest, AStopWhileADrainIsQueuedLeavesTheFreeingToTheDrainWhichReportsNothing) {
  Kept kept;
  s->Recognizer(kept.Plug(AudioFormat{16000, 1}))
      ->Input(
          AudioInput{nullptr, [](void*, AudioFormat, AudioSink, App*, AudioCapture*, SpeechError*) { return true; }});
  s->Start(&ctx);
  MicCapture* m = Record(AudioFormat{16000, 1});
  std::vector<float> samples(960, 0.5f);
  int queued = ExecQueued();
  MicSamples(m, samples.data(), 960);
  MicError(m, base::Str("late"));
  ASSERT_EQ(ExecQueued(), queued + 1);
  MicStop(m);
  TestRunUntilParked(app);  // the drain frees the record (ASan tells of a leak or a second free)
  EXPECT_TRUE(kept.pushed.empty());
  EXPECT_EQ(Heard()->lines, std::vector<std::string>{"started"});
}

// --- Real devices ---

TEST_F(SpeechMicrophoneTest, DeviceNameReadsTheServersDefaultInput) {
  TestPulseServer server;
  ASSERT_TRUE(server.ok()) << "the test's PulseAudio server did not start";
  EXPECT_TRUE(Microphone::IsSupported());
  base::Str name = Microphone::DeviceNameTemp();
  EXPECT_EQ(std::string(name.s ? name.s : "", (size_t)name.len), "Test microphone");
  char small[5];
  EXPECT_TRUE(SysAudioInputDeviceName(small, (int)sizeof small));
  EXPECT_STREQ(small, "Test");
  EXPECT_FALSE(SysAudioInputDeviceName(small, 0));
  EXPECT_FALSE(SysAudioInputDeviceName(nullptr, 10));
}

TEST_F(SpeechMicrophoneTest, ASpokenPhraseThroughTheMicrophoneIsRecognised) {
  TestPulseServer server;
  ASSERT_TRUE(server.ok()) << "the test's PulseAudio server did not start";
  TestDir dir;
  std::string phrase = TestSpokenPhrase(dir, "hello world, open the window", "f32");
  ASSERT_GT(phrase.size(), 48000u * 4 / 2) << "espeak-ng and sox made no phrase";
  std::vector<float> pause(48000, 0.0f);  // a second of silence after it
  ASSERT_TRUE(s->HasRecognizer()) << "the recognition model is missing";
  s->Start(&ctx);
  ASSERT_EQ(s->phase, SpeechPhase::Starting) << (Heard()->lines.empty() ? "" : Heard()->lines.back());
  ASSERT_TRUE(server.Feed(phrase.data(), phrase.size()));
  ASSERT_TRUE(server.Feed(pause.data(), pause.size() * 4));
  // Everything fed has been captured, converted and pushed once the meter saw its length.
  const u64 windows = (phrase.size() / 4 + pause.size()) / SpeechLevelWindowFor(48000, 1) - 1;
  auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (s->meter.windows < windows && std::chrono::steady_clock::now() < end) {
    if (ExecDrain() == 0) usleep(10000);
  }
  EXPECT_GE(s->meter.windows, windows);
  s->Stop(&ctx);
  ASSERT_TRUE(RunUntilEnded());
  std::vector<std::string>& lines = Heard()->lines;
  EXPECT_EQ(lines.front(), "started");
  ASSERT_EQ(lines.back().rfind("finished:", 0), 0u) << lines.back();
  std::string text = " " + lines.back().substr(9) + " ";
  bool shared = false;
  for (const char* w : {"hello", "world", "open", "window"})
    shared |= text.find(std::string(" ") + w + " ") != std::string::npos;
  EXPECT_TRUE(shared) << text;
  int transcripts = 0;
  for (const std::string& l : lines) transcripts += l.rfind("transcript:", 0) == 0;
  EXPECT_GT(transcripts, 0);
}

TEST_F(SpeechMicrophoneTest, SilenceEndsWithAnEmptyFinished) {
  TestPulseServer server;
  ASSERT_TRUE(server.ok()) << "the test's PulseAudio server did not start";
  s->Start(&ctx);
  ASSERT_EQ(s->phase, SpeechPhase::Starting) << (Heard()->lines.empty() ? "" : Heard()->lines.back());
  std::vector<float> silence(48000 * 2, 0.0f);
  ASSERT_TRUE(server.Feed(silence.data(), silence.size() * 4));
  auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (s->meter.windows < 20 && std::chrono::steady_clock::now() < end) {
    if (ExecDrain() == 0) usleep(10000);
  }
  s->Stop(&ctx);
  ASSERT_TRUE(RunUntilEnded());
  std::vector<std::string>& lines = Heard()->lines;
  EXPECT_EQ(lines.front(), "started");
  EXPECT_EQ(lines.back(), "finished:");
}

TEST_F(SpeechMicrophoneTest, AnUnsupportedLocaleAndAMissingServerFailTheStart) {
  TestPulseServer server;
  ASSERT_TRUE(server.ok()) << "the test's PulseAudio server did not start";
  SystemRecognizer german;
  german.Locale(base::Str("de-DE"));
  EXPECT_TRUE(german.IsSupported());  // made, not yet asked
  EXPECT_FALSE(SystemIsAvailable(&german, app));
  s->Recognizer(german.AsRecognizer());
  s->Start(&ctx);
  EXPECT_EQ(Heard()->lines, std::vector<std::string>{"error:2:"});
  Heard()->lines.clear();

  TestDir dir;
  const char* old = getenv("PULSE_SERVER");
  std::string saved = old ? old : "";
  setenv("PULSE_SERVER", ("unix:" + (dir / "nobody")).c_str(), 1);
  s->Recognizer(SpeechRecognizer{});
  s->Start(&ctx);
  EXPECT_EQ(Heard()->lines, std::vector<std::string>{"error:1:"});
  EXPECT_EQ(s->phase, SpeechPhase::Idle);
  EXPECT_EQ(Microphone::DeviceNameTemp().len, 0);
  setenv("PULSE_SERVER", saved.c_str(), 1);
}

}  // namespace speech_microphone_test
