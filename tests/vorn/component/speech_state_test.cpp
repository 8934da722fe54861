// The dictation session state over a scripted recogniser and input: the session's phases and
// events, the transcript, the stop time-out, when reports are applied (posted drain, at once, or
// after the running operation), stale sessions, errors, and the state dropped mid-session.
#include "vorn/component/speech_state.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "component_test.h"
#include "vorn/runtime/window.h"

namespace speech_state_test {

using namespace vorn;
using namespace vorn::component;

// A recogniser whose start, push, finish and drop are counted, and which can report through
// its sink from inside start or finish (as a recogniser that answers at once would).
struct ScriptedRecognizer {
  bool failStart = false;
  SpeechError startError;
  // Read when Plug is called: with it false the plug has no format function at all. Set it before
  // plugging, or plug again afterwards. The other flags are read when start or finish runs, so
  // they may change after the plug was handed over.
  bool withFormat = false;
  AudioFormat format;
  bool readyInStart = false;
  bool finishInFinish = false;  // a last phrase and the finish, reported from inside finish
  int starts = 0, finishes = 0, drops = 0;
  std::vector<i16> pushed;
  // Kept from the last start that did not fail. The tests report through it to play the
  // recogniser's part, and a copy of it still names its session after that session ended.
  SpeechSink sink;
  App* app = nullptr;

  // The callbacks capture nothing and find this object through ctx, so it has to stay at its
  // address while a state holds the plug. Assigning a fresh ScriptedRecognizer to the same
  // variable clears the flags and counters without breaking a plug already handed out.
  SpeechRecognizer Plug() {
    SpeechRecognizer r;
    r.ctx = this;
    if (withFormat) r.format = [](void* c) { return ((ScriptedRecognizer*)c)->format; };
    r.start = [](void* c, SpeechSink sink, App* app, RecognitionSession* session, SpeechError* error) {
      auto* self = (ScriptedRecognizer*)c;
      self->starts++;
      // A refusal leaves the session record unfilled, so there is no drop function to call
      // afterwards; FailedStartsReportTheirErrorAndLeaveNothingRunning expects 0 drops for it.
      if (self->failStart) {
        *error = self->startError;
        return false;
      }
      self->sink = sink;
      self->app = app;
      session->ctx = self;
      session->push = [](void* c, const i16* s, int n, App*) {
        auto* r = (ScriptedRecognizer*)c;
        r->pushed.insert(r->pushed.end(), s, s + n);
      };
      session->finish = [](void* c, App* app) {
        auto* r = (ScriptedRecognizer*)c;
        r->finishes++;
        // Without the flag the request to finish goes unanswered, and the session stays in
        // Stopping until the test reports Finish itself or a time-out ends it.
        if (!r->finishInFinish) return;
        r->sink.Phrase(base::Str(" last"), app);
        r->sink.Finish(app);
      };
      session->drop = [](void* c) { ((ScriptedRecognizer*)c)->drops++; };
      // These reports arrive while the state is still inside its own Start, with the session
      // record already filled in. The state has to hold them back, or the transcript would be
      // heard before "started".
      if (self->readyInStart) {
        sink.Ready(app);
        sink.Hypothesis(base::Str("early"), app);
      }
      return true;
    };
    return r;
  }
};

// The input's counterpart: it counts starts and stops and keeps the sink, through which the tests
// push samples or report an error as a device would.
struct ScriptedInput {
  bool failStart = false;
  SpeechError startError;
  int starts = 0, stops = 0;
  AudioFormat asked;
  AudioSink sink;

  AudioInput Plug() {
    AudioInput in;
    in.ctx = this;
    in.start = [](void* c, AudioFormat format, AudioSink sink, App*, AudioCapture* capture, SpeechError* error) {
      auto* self = (ScriptedInput*)c;
      self->starts++;
      // Noted before the refusal below, so the requested format can be read even from a start that
      // fails.
      self->asked = format;
      if (self->failStart) {
        *error = self->startError;
        return false;
      }
      self->sink = sink;
      capture->ctx = self;
      capture->stop = [](void* c) { ((ScriptedInput*)c)->stops++; };
      return true;
    };
    return in;
  }
};

// The events, one line each: "started", "transcript:TEXT", "finished:TEXT", "cancelled",
// "error:KIND:MESSAGE".
struct Heard {
  std::vector<std::string> lines;
  static void On(Heard* h, Ctx*, const SpeechEvent* e) {
    // An event without text may carry a null pointer or a length of zero; both become an empty
    // string here, since building a std::string from null is undefined.
    std::string text(e->text.s ? e->text.s : "", (size_t)(e->text.len > 0 ? e->text.len : 0));
    switch (e->kind) {
      case SpeechEventKind::Started:
        h->lines.push_back("started");
        break;
      case SpeechEventKind::Transcript:
        h->lines.push_back("transcript:" + text);
        break;
      case SpeechEventKind::Finished:
        h->lines.push_back("finished:" + text);
        break;
      case SpeechEventKind::Cancelled:
        // Text is appended although none is expected: a cancelled event that still carried a
        // transcript would give a longer line and fail the comparison.
        h->lines.push_back("cancelled" + text);
        break;
      case SpeechEventKind::Error:
        h->lines.push_back("error:" + std::to_string(e->error.kind) + ":" + e->error.message);
        break;
    }
  }
  // Joins the lines with " | " and empties the list, so an expectation covers just what was heard
  // since the previous call: "started" then "transcript:hel" gives "started | transcript:hel". An
  // empty result means that no event came.
  std::string Take() {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : " | ") + l;
    lines.clear();
    return out;
  }
};

class SpeechStateTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = SpeechStateNew(app);
    s = EntityGet(app, state);
    ASSERT_NE(s, nullptr);
    s->Recognizer(rec.Plug())->Input(in.Plug());
    heardEntity = EntityNewState<Heard>(app);
    heard = EntityGet(app, heardEntity);
    EntitySubscribeRaw(app, state.id, AppGlobalKey<SpeechEvent>(), Listen(heardEntity, &Heard::On));
    ctx.self = state.id;
  }
  // Calling this before Start chooses how the state works: with a window, reports queue for a
  // posted drain and Stop arms the time-out; without one, reports apply at once and no timer is
  // armed.
  void OpenWindow() {
    window = TestWindowOpen(app, kNoEntity, 200, 100, 1);
    ASSERT_NE(window, nullptr);
    ComponentUseWindow(window);
  }
  std::string Transcript() {
    base::Str t = s->TranscriptTemp();
    return std::string(t.s ? t.s : "", (size_t)(t.len > 0 ? t.len : 0));
  }

  ScriptedRecognizer rec;
  ScriptedInput in;
  Entity<SpeechState> state;
  // A raw pointer into the entity, fetched in SetUp. It is no longer valid once the entity is
  // dropped; ask EntityGet with the handle instead, which then gives null.
  SpeechState* s = nullptr;
  Entity<Heard> heardEntity;
  Heard* heard = nullptr;
  Window* window = nullptr;
};

TEST_F(SpeechStateTest, ASessionRunsFromStartThroughPartialAndFinalResultsToFinished) {
  OpenWindow();
  s->Stop(&ctx);  // idle: nothing to stop
  EXPECT_EQ(in.starts, 0);
  s->Start(&ctx);
  EXPECT_EQ(heard->Take(), "started");
  EXPECT_EQ(s->phase, SpeechPhase::Starting);
  EXPECT_EQ(in.asked.sampleRate, 16000u);  // no format function: 16 kHz mono
  EXPECT_EQ(in.asked.channels, 1);
  // 80 ms of 16 kHz mono: 16000 x 0.08 = 1280 samples.
  EXPECT_EQ(s->meter.window, 1280u);
  s->Start(&ctx);  // not idle: nothing happens
  EXPECT_EQ(rec.starts, 1);

  // With a window open, reports wait for the one posted drain.
  rec.sink.Ready(app);
  rec.sink.Hypothesis(base::Str("hel"), app);
  // Both reports sit in the queue and the phase has not moved yet; the single drain then applies
  // them in order, Ready first.
  EXPECT_EQ(s->pending.len, 2);
  EXPECT_TRUE(s->drainPosted);
  EXPECT_EQ(s->phase, SpeechPhase::Starting);
  TestRunUntilParked(app);
  EXPECT_EQ(s->phase, SpeechPhase::Listening);
  EXPECT_EQ(heard->Take(), "transcript:hel");

  // A phrase is settled text and takes the place of the current hypothesis: "hel" gives way to
  // "hello". The next hypothesis is shown after the settled part, and since the state adds no
  // space of its own, " wor" brings one along to make "hello wor".
  rec.sink.Phrase(base::Str("hello"), app);
  rec.sink.Hypothesis(base::Str(" wor"), app);
  TestRunUntilParked(app);
  EXPECT_EQ(heard->Take(), "transcript:hello | transcript:hello wor");
  EXPECT_EQ(Transcript(), "hello wor");

  s->Stop(&ctx);
  EXPECT_EQ(s->phase, SpeechPhase::Stopping);
  EXPECT_EQ(in.stops, 1);
  EXPECT_EQ(rec.finishes, 1);
  s->Stop(&ctx);  // stopping: nothing more
  EXPECT_EQ(rec.finishes, 1);
  // Reports are still accepted while stopping, so the last words replace the open " wor" before
  // Finish closes the session.
  rec.sink.Phrase(base::Str(" world"), app);
  rec.sink.Finish(app);
  TestRunUntilParked(app);
  EXPECT_EQ(heard->Take(), "transcript:hello world | finished:hello world");
  EXPECT_EQ(s->phase, SpeechPhase::Idle);
  EXPECT_EQ(rec.drops, 1);
  EXPECT_EQ(s->stopTimer, 0u);
  EXPECT_EQ(s->meter.window, 1280u);
  // The cancelled stop timer never fires.
  TestAdvanceClock(app, 5000);
  EXPECT_EQ(heard->Take(), "");
}

TEST_F(SpeechStateTest, TheStopTimeOutFinishesWithWhatWasHeardAndALateFinishIsDropped) {
  OpenWindow();
  s->StopTimeout(3000);
  s->Start(&ctx);
  rec.sink.Phrase(base::Str("one"), app);
  rec.sink.Hypothesis(base::Str(" two"), app);
  TestRunUntilParked(app);
  heard->Take();
  s->Stop(&ctx);
  // One millisecond short of the 3000 set above nothing may happen; the next single millisecond
  // reaches the limit exactly.
  TestAdvanceClock(app, 2999);
  EXPECT_EQ(s->phase, SpeechPhase::Stopping);
  EXPECT_EQ(heard->Take(), "");
  TestAdvanceClock(app, 1);
  // " two" was never settled by a phrase, yet the time-out keeps it in the final text.
  EXPECT_EQ(heard->Take(), "finished:one two");
  EXPECT_EQ(s->phase, SpeechPhase::Idle);
  rec.sink.Phrase(base::Str("three"), app);
  rec.sink.Finish(app);
  TestRunUntilParked(app);
  EXPECT_EQ(heard->Take(), "");
  // The late reports were taken out of the queue as well as ignored, so nothing of the ended
  // session waits for the next one.
  EXPECT_EQ(s->pending.len, 0);
}

TEST_F(SpeechStateTest, TimeOutsOf0And1ArmOneMillisecond) {
  OpenWindow();
  // Zero and negative values act as 1 ms: half a millisecond after Stop the session is still
  // stopping, and the second half ends it. The timer is therefore armed even for 0, and Stop
  // itself never finishes the session here.
  for (int ms : {0, 1, -5}) {
    s->StopTimeout(ms);
    s->Start(&ctx);
    s->Stop(&ctx);
    ASSERT_NE(s->stopTimer, 0u) << ms;
    TestAdvanceClock(app, 0.5);
    EXPECT_EQ(s->phase, SpeechPhase::Stopping) << ms;
    TestAdvanceClock(app, 0.5);
    EXPECT_EQ(s->phase, SpeechPhase::Idle) << ms;
    heard->Take();
  }
}

TEST_F(SpeechStateTest, WithoutAWindowReportsApplyAtOnceExceptInsideTheStatesOwnOperations) {
  // Inside Start: the recogniser's ready and partial text come after Started.
  rec.readyInStart = true;
  // Both flags can be set after SetUp has plugged the recogniser, because start and finish look
  // them up when they run.
  rec.finishInFinish = true;
  s->Start(&ctx);
  EXPECT_EQ(heard->Take(), "started | transcript:early");
  EXPECT_EQ(s->phase, SpeechPhase::Listening);
  // Outside: at once.
  rec.sink.Phrase(base::Str("first"), app);
  EXPECT_EQ(heard->Take(), "transcript:first");
  EXPECT_EQ(s->pending.len, 0);
  // Inside Stop: the last phrase and the finish settle when Stop is done; no window, no timer.
  s->Stop(&ctx);
  // The phrase " last" came from inside finish, while Stop was still running; it is joined to
  // "first" and heard before the finish, in the order reported.
  EXPECT_EQ(heard->Take(), "transcript:first last | finished:first last");
  EXPECT_EQ(s->phase, SpeechPhase::Idle);
  EXPECT_EQ(s->stopTimer, 0u);
}

TEST_F(SpeechStateTest, WithoutAWindowOnlyTheRecognizerEndsAStoppingSession) {
  // A time-out this short would end the session almost at once if a timer were armed; the ten
  // seconds below show that none is.
  s->StopTimeout(1);
  s->Toggle(&ctx);  // idle: starts
  EXPECT_EQ(s->phase, SpeechPhase::Starting);
  SpeechState::OnToggle(s, &ctx, nullptr);  // a click on the button: stops
  EXPECT_EQ(s->phase, SpeechPhase::Stopping);
  EXPECT_EQ(rec.finishes, 1);
  EXPECT_EQ(s->stopTimer, 0u);
  TestAdvanceClock(app, 10000);
  EXPECT_EQ(s->phase, SpeechPhase::Stopping);
  rec.sink.Finish(app);
  EXPECT_EQ(s->phase, SpeechPhase::Idle);
  EXPECT_EQ(heard->Take(), "started | finished:");
}

TEST_F(SpeechStateTest, ReportsOfAnEndedSessionAreIgnored) {
  s->Start(&ctx);
  SpeechSink old = rec.sink;
  AudioSink oldAudio = in.sink;
  s->Cancel(&ctx);
  EXPECT_EQ(heard->Take(), "started | cancelled");
  s->Start(&ctx);
  // Session numbers grow by one from one session to the next, and a sink carries the number it was
  // made for. That is how the state tells the old sinks below from the current ones.
  EXPECT_EQ(s->session, old.session + 1);
  heard->Take();
  i16 samples[1280] = {};
  old.Hypothesis(base::Str("stale"), app);
  old.Finish(app);
  old.Error(SpeechError::Recognizer(base::Str("stale")), app);
  oldAudio.Push(samples, 1280, app);
  EXPECT_EQ(heard->Take(), "");
  EXPECT_EQ(s->phase, SpeechPhase::Starting);
  EXPECT_TRUE(rec.pushed.empty());
  // The current sink still gets through, even before the recogniser has reported Ready.
  rec.sink.Hypothesis(base::Str("fresh"), app);
  EXPECT_EQ(heard->Take(), "transcript:fresh");
}

TEST_F(SpeechStateTest, AudioFeedsTheRecognizerAndTheMeterOnlyWhileListening) {
  rec.withFormat = true;
  rec.format = AudioFormat{48000, 2};
  // SetUp's plug was made while withFormat was false and has no format function, so a new one must
  // be handed over before Start.
  s->Recognizer(rec.Plug());
  s->Start(&ctx);
  EXPECT_EQ(in.asked.sampleRate, 48000u);
  EXPECT_EQ(in.asked.channels, 2);
  // Samples are counted over both channels: 48000 x 2 x 0.08 = 7680.
  EXPECT_EQ(s->meter.window, 7680u);
  // One full window and 100 samples more, so the meter closes one window and keeps 100 in the open
  // one.
  std::vector<i16> loud(7680 + 100, 20000);
  // Ready has not been reported, yet the samples already go to the recogniser and the meter:
  // speech from before that moment is not lost.
  in.sink.Push(loud.data(), (int)loud.size(), app);
  in.sink.Push(nullptr, 10, app);
  in.sink.Push(loud.data(), 0, app);
  EXPECT_EQ(rec.pushed.size(), loud.size());
  EXPECT_EQ(s->meter.windows, 1u);
  // 20000 of 32768 is about -4.3 dBFS, or 0.91 on the meter's scale from -50 dB to 0; a first
  // window rises by 0.85 of that, to about 0.78.
  EXPECT_GT(s->meter.level, 0.5f);
  s->Stop(&ctx);
  in.sink.Push(loud.data(), (int)loud.size(), app);
  EXPECT_EQ(rec.pushed.size(), loud.size());
  // Had the meter taken the push after Stop, another window would have closed and 200 samples
  // would be left open.
  EXPECT_EQ(s->meter.filled, 100);
}

// The recogniser is started before the input. If it refuses, the input is never asked; if the
// input refuses, the recogniser's session already exists and must be dropped, which is the one
// case with a drop.
TEST_F(SpeechStateTest, FailedStartsReportTheirErrorAndLeaveNothingRunning) {
  struct Case {
    const char* name;
    bool recognizerFails, inputFails, noRecognizer, noInput;
    std::string want;
    int drops;
  } cases[] = {
      {"recogniser refuses", true, false, false, false, "error:4:model missing", 0},
      {"input refuses", false, true, false, false, "error:1:", 1},
      {"no recogniser and no fallback", false, false, true, false, "error:2:", 0},
      {"no input", false, false, false, true, "error:2:", 0},
  };
  for (const Case& c : cases) {
    // Counters and flags start afresh for the case. The plugs are made again below because they
    // are built from these objects.
    rec = ScriptedRecognizer{};
    in = ScriptedInput{};
    rec.failStart = c.recognizerFails;
    rec.startError = SpeechError::Recognizer(base::Str("model missing"));
    in.failStart = c.inputFails;
    in.startError = SpeechError::NoInputDevice();
    s->Recognizer(c.noRecognizer ? SpeechRecognizer{} : rec.Plug())->Input(c.noInput ? AudioInput{} : in.Plug());
    // With the fallback on, an empty recogniser plug could be filled by the system's recogniser,
    // and the missing one would go unreported.
    s->SystemFallback(false);
    s->Start(&ctx);
    EXPECT_EQ(heard->Take(), c.want) << c.name;
    EXPECT_EQ(s->phase, SpeechPhase::Idle) << c.name;
    EXPECT_FALSE(s->active) << c.name;
    EXPECT_EQ(rec.drops, c.drops) << c.name;
    EXPECT_EQ(in.starts, c.recognizerFails || c.noRecognizer || c.noInput ? 0 : 1) << c.name;
  }
  EXPECT_FALSE(s->HasRecognizer());
  EXPECT_FALSE(s->IsAvailable(app));
}

TEST_F(SpeechStateTest, AnErrorReportEndsTheSessionAndCancelClearsTheTranscript) {
  s->Start(&ctx);
  rec.sink.Hypothesis(base::Str("abc"), app);
  in.sink.Error(SpeechError::Input(base::Str("the audio input queue failed (5)")), app);
  EXPECT_EQ(heard->Take(), "started | transcript:abc | error:3:the audio input queue failed (5)");
  EXPECT_EQ(s->phase, SpeechPhase::Idle);
  // Either side's failure ends both: the input's error stops the capture and also drops the
  // recogniser's session.
  EXPECT_EQ(in.stops, 1);
  EXPECT_EQ(rec.drops, 1);

  s->Start(&ctx);
  rec.sink.Phrase(base::Str("keep"), app);
  s->Cancel(&ctx);
  EXPECT_EQ(heard->Take(), "started | transcript:keep | cancelled");
  // Cancel discards settled phrases too, not just an open hypothesis.
  EXPECT_EQ(Transcript(), "");
  EXPECT_EQ(in.stops, 2);
  EXPECT_EQ(rec.drops, 2);
  s->Cancel(&ctx);  // idle: nothing
  EXPECT_EQ(heard->Take(), "");
}

// The fixture's ctx still names its own state entity, which the listener is subscribed to. An
// event sent under that identity by mistake would therefore show up in the final check.
TEST_F(SpeechStateTest, AStateThatIsNoEntityRunsSessionsWithoutEventsOrNotifications) {
  SpeechState plain;
  plain.Recognizer(rec.Plug())->Input(in.Plug());
  plain.Start(&ctx);
  EXPECT_EQ(plain.phase, SpeechPhase::Starting);
  plain.Stop(&ctx);
  EXPECT_EQ(plain.phase, SpeechPhase::Stopping);
  EXPECT_EQ(plain.stopTimer, 0u);  // a timer could never reach it
  plain.Cancel(&ctx);
  EXPECT_EQ(plain.phase, SpeechPhase::Idle);
  EXPECT_EQ(heard->Take(), "");
  EXPECT_EQ(rec.drops, 1);
}

TEST_F(SpeechStateTest, DroppingTheStateMidSessionStopsEverythingSilentlyAndFreesQueuedReports) {
  OpenWindow();
  s->Start(&ctx);
  heard->Take();
  i16 samples[640] = {};
  in.sink.Push(samples, 640, app);
  rec.sink.Hypothesis(base::Str("queued"), app);
  // Stopping first puts the drop at its hardest moment: the capture is already stopped, the
  // recogniser is not yet dropped, and the audio and the hypothesis are still queued.
  s->Stop(&ctx);
  EXPECT_EQ(s->pending.len, 2);
  SpeechSink sink = rec.sink;
  EntityDrop(app, state.id);
  // Stop had already ended the capture, so dropping the state must not stop it a second time.
  EXPECT_EQ(in.stops, 1);
  EXPECT_EQ(rec.drops, 1);
  sink.Finish(app);  // for a state that no longer exists: freed at once
  TestAdvanceClock(app, 5000);
  TestRunUntilParked(app);
  EXPECT_EQ(heard->Take(), "");
}

// A subscriber that drops the state when it hears a given event (a panel closing on "finished",
// say): nothing may touch the state after that, and the reports still queued are freed with it.
struct DropOn {
  std::string line;  // the Heard line that makes it drop the state
  EntityId state;
  int drops = 0;
  Heard seen;
  static void On(DropOn* d, Ctx* ctx, const SpeechEvent* e) {
    Heard::On(&d->seen, ctx, e);
    // The line was recorded just above, so the last entry is the event being handled. The count
    // keeps a repeat of the same line from dropping the state again.
    if (d->seen.lines.back() != d->line || d->drops > 0) return;
    d->drops++;
    // This runs while the state is still delivering the event, so its own code continues further
    // up the call stack after the entity is gone.
    EntityDrop(ctx->app, d->state);
  }
};

TEST_F(SpeechStateTest, ASubscriberMayDropTheStateInsideAnyEvent) {
  using T = std::remove_pointer_t<decltype(this)>;  // the lambdas reach the fixture's members
  struct Case {
    const char* line;  // dropped on this event
    bool window;       // reports wait for the posted drain, else apply at once
    // A plain function pointer, which a lambda converts to only without captures; hence the
    // fixture comes in as an argument. The sink is copied out through kept so that reports can be
    // sent after the state is gone.
    void (*run)(T* t, SpeechSink* kept);
    // That subscriber was added in SetUp, ahead of the dropping one, and so its list includes the
    // event that caused the drop.
    const char* heard;  // what the first subscriber heard in all
  };
  const Case cases[] = {
      {"started", true, [](T* t, SpeechSink*) { t->s->Start(&t->ctx); }, "started"},
      // Dropped on the first of three queued reports: the drain stops there.
      {"transcript:a", true,
       [](T* t, SpeechSink* kept) {
         t->s->Start(&t->ctx);
         *kept = t->rec.sink;
         t->rec.sink.Hypothesis(base::Str("a"), t->app);
         t->rec.sink.Phrase(base::Str("ab"), t->app);
         t->rec.sink.Finish(t->app);
         TestRunUntilParked(t->app);
       },
       "started | transcript:a"},
      {"transcript:a", false,
       [](T* t, SpeechSink* kept) {
         t->s->Start(&t->ctx);
         *kept = t->rec.sink;
         t->rec.sink.Hypothesis(base::Str("a"), t->app);
       },
       "started | transcript:a"},
      // Inside Stop without a window: the recogniser's finish reports settle when Stop is done.
      {"transcript: last", false,
       [](T* t, SpeechSink* kept) {
         t->rec.finishInFinish = true;
         t->s->Start(&t->ctx);
         *kept = t->rec.sink;
         t->s->Stop(&t->ctx);
       },
       "started | transcript: last"},
      {"finished:", true,
       [](T* t, SpeechSink* kept) {
         t->s->StopTimeout(5);
         t->s->Start(&t->ctx);
         *kept = t->rec.sink;
         t->s->Stop(&t->ctx);
         // Here the drop happens inside the stop timer's own callback, at the 5 ms set above.
         TestAdvanceClock(t->app, 5);
       },
       "started | finished:"},
      {"cancelled", true,
       [](T* t, SpeechSink* kept) {
         t->s->Start(&t->ctx);
         *kept = t->rec.sink;
         t->s->Cancel(&t->ctx);
       },
       "started | cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The cases each need a new app and state. Calling TearDown first and SetUp after it stays
    // balanced with the framework's own pair around the test. The scripted plugs are reset in
    // between, so that what the teardown counts does not leak into the next case and SetUp plugs
    // the fresh ones.
    TearDown();
    rec = ScriptedRecognizer();
    in = ScriptedInput();
    window = nullptr;
    SetUp();
    if (c.window) OpenWindow();
    Entity<DropOn> dropper = EntityNewState<DropOn>(app);
    DropOn* d = EntityGet(app, dropper);
    d->line = c.line;
    d->state = state.id;
    EntitySubscribeRaw(app, state.id, AppGlobalKey<SpeechEvent>(), Listen(dropper, &DropOn::On));
    // The "started" case leaves this as it is, because the state is gone before Start returns; its
    // late reports go through a default sink, which must cope with them as well.
    SpeechSink kept;
    c.run(this, &kept);
    EXPECT_EQ(d->drops, 1);
    EXPECT_EQ(EntityGet(app, state), nullptr);
    EXPECT_EQ(heard->Take(), c.heard);
    EXPECT_EQ(rec.drops, 1) << "the session ended once";
    // A capture that was started is stopped once, including where Stop or Cancel had begun ending
    // the session before the drop.
    EXPECT_EQ(in.stops, in.starts);
    // Reports for the state that is gone are freed at once, and no timer or drain wakes it.
    kept.Phrase(base::Str("late"), app);
    kept.Finish(app);
    TestAdvanceClock(app, 10000);
    TestRunUntilParked(app);
    EXPECT_EQ(heard->Take(), "");
  }
}

TEST(SpeechError, MakersTextsAndMessagesCutAtACharacterBoundary) {
  struct Case {
    SpeechError error;
    const char* display;
  } cases[] = {
      {SpeechError{}, "speech input is not supported"},
      {SpeechError::PermissionDenied(), "microphone access was denied"},
      {SpeechError::NoInputDevice(), "no audio input device is available"},
      {SpeechError::Unsupported(), "speech input is not supported"},
      {SpeechError::Input(base::Str("pipe broke")), "audio input failed: pipe broke"},
      {SpeechError::Recognizer(base::Str("no model")), "speech recognition failed: no model"},
  };
  for (const Case& c : cases) {
    base::Str d = c.error.Display(nullptr);
    EXPECT_EQ(std::string(d.s, (size_t)d.len), c.display);
    // The kinds from Input upwards build their text from the message, and the caller has to free
    // it. The lower kinds return fixed text, which must not be freed.
    if (c.error.kind >= SpeechErrorKind::Input) base::StrFree(d);
  }
  SpeechError odd;
  // No maker gives this kind; Display answers with an empty string instead of reading beyond the
  // kinds it knows.
  odd.kind = 9;
  EXPECT_EQ(odd.Display(nullptr).len, 0);
  // 158 ASCII bytes then a three-byte character: it does not fit whole and is left out.
  std::string longText(158, 'a');
  // 158 + 3 = 161 bytes is over the limit of 159. Cutting at 159 would keep one byte of the
  // character and leave invalid UTF-8, so the cut moves back to 158.
  longText += "\xE2\x82\xAC tail";
  struct Cut {
    std::string in;
    size_t want;
  } cuts[] = {{longText, 158},
              {std::string(200, 'b'), 159},
              {std::string(159, 'c'), 159},
              {"", 0},
              {std::string(157, 'd') + "\xC3\xA9", 159}};
  for (const Cut& c : cuts) {
    // The length is passed along with the pointer, so the cut depends on the given size and not on
    // a terminator in the input.
    SpeechError e = SpeechError::Recognizer(base::Str(c.in.data(), (int)c.in.size()));
    // The stored message is null-terminated even when it was cut. In the last row, 157 bytes and a
    // two-byte character make exactly 159 and are kept whole.
    EXPECT_EQ(strlen(e.message), c.want);
    EXPECT_EQ(std::string(e.message), c.in.substr(0, c.want));
  }
}

}  // namespace speech_state_test
