// Dictation sessions through the messages an engine posts, with a recording engine in place of
// the recogniser: samples kept until recognition starts and their cap, an early finish, spacing
// between phrases, start-overs, the end-of-audio "no speech" path, refusal, errors, unavailable
// recognisers, and a drop while messages are in flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech_test_events.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/base/log.h"
#include "vorn/platform/speech_internal.h"

namespace speech_session_test {

// The recording engine.
struct Engine {
  std::vector<int> appends;  // sample counts, one per call
  int ends = 0;
};
// Set by EngineStart and cleared by EngineStop, so a test may read it only between starting a
// session and dropping it. A second start would overwrite the pointer, which is why these tests
// run one session at a time.
Engine* gEngine = nullptr;
int gStops = 0;
bool gRefuseStart = false;

// A null return is how an engine refuses to start; SysSpeechSessionStart then returns null with
// error 3. The session argument goes unused because the tests post the engine's messages
// themselves.
void* EngineStart(vorn::SysSpeechSession*) {
  if (gRefuseStart) return nullptr;
  gEngine = new Engine;
  return gEngine;
}
void EngineAppend(void* e, const short*, int count) { ((Engine*)e)->appends.push_back(count); }
void EngineEnd(void* e) { ((Engine*)e)->ends++; }
// The engine is deleted here, so the count of stops has to live outside it to be readable after a
// drop.
void EngineStop(void* e) {
  gStops++;
  delete (Engine*)e;
  gEngine = nullptr;
}
const vorn::SpeechEngineOps kOps = {EngineStart, EngineAppend, EngineEnd, EngineStop};

class SpeechSession : public ::testing::Test {
 protected:
  SpeechEventLog log;
  vorn::SysSpeechRecognizer* recognizer = nullptr;
  // The queue comes first because sessions post their messages to it. The empty wake hook means
  // that nothing runs a message until a test drains the queue by hand.
  void SetUp() override {
    vorn::ExecInit();
    vorn::ExecSetWake(base::Func0{});
    vorn::SpeechSetEngine(&kOps);
    gStops = 0;
    gRefuseStart = false;
    recognizer = vorn::SysSpeechRecognizerNew(base::Str("en-US"), nullptr, 0);
  }
  void TearDown() override {
    vorn::SysSpeechRecognizerFree(recognizer);
    vorn::SpeechSetEngine(nullptr);
    vorn::ExecShutdown();
  }
  // Uses EXPECT because a gtest ASSERT cannot leave a function that returns a value; after a
  // failure the test goes on with a null session.
  vorn::SysSpeechSession* Start() {
    vorn::SysSpeechError err = 9;
    vorn::SysSpeechSession* s = vorn::SysSpeechSessionStart(recognizer, log.Events(), &err, nullptr, 0);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Repeats until a pass runs nothing, so messages queued by other messages run too.
  void Drain() {
    while (vorn::ExecDrain() > 0) {}
  }
  void Push(vorn::SysSpeechSession* s, int count) {
    std::vector<short> samples((size_t)count, 1);
    vorn::SysSpeechSessionPushAudio(s, samples.data(), count);
  }
  // A phrase committed the way a recogniser does it: an utterance with metadata, then one that
  // starts over.
  void Partial(vorn::SysSpeechSession* s, const char* text, bool metadata = false) {
    // The two flags are final and metadata. Metadata makes the text a candidate phrase, which a
    // later result can commit. The call only queues, so a test sees the effect after Drain.
    vorn::SpeechPostResult(s, base::Str(text), false, metadata);
  }
};

// The cap applies to the sum kept before recognition starts. 1000 + 2000 leaves 3000; 478000 more
// would pass 480000 and is refused without closing the buffer, so the smaller 477000 still fits.
TEST_F(SpeechSession, EarlyPushesArriveInOneBufferAndAPushPastTheCapIsDropped) {
  vorn::SysSpeechSession* s = Start();
  Push(s, 1000);
  Push(s, 2000);
  Push(s, 478000);  // 481,000 in all: dropped whole
  Push(s, 477000);  // exactly 480,000
  Push(s, 0);
  ASSERT_NE(gEngine, nullptr);
  EXPECT_TRUE(gEngine->appends.empty());
  // Queues the grant and nothing more: the kept samples reach the engine when Drain runs the
  // message, joined into a single append.
  vorn::SpeechPostGranted(s, true);
  Drain();
  EXPECT_EQ(gEngine->appends, std::vector<int>{480000});
  // Once recognition has started, a push goes straight to the engine, with no drain in between.
  Push(s, 960);
  EXPECT_EQ(gEngine->appends, (std::vector<int>{480000, 960}));
  EXPECT_EQ(log.lines, std::vector<std::string>{"ready"});
  vorn::SysSpeechSessionDrop(s);
  EXPECT_EQ(gStops, 1);
}

// A finish before the grant is remembered. The engine gets the 100 kept samples and one end when
// the grant runs, although Finish was called twice, and the 200 samples pushed in between are
// lost.
TEST_F(SpeechSession, AnEarlyFinishEndsTheAudioWhenRecognitionStarts) {
  vorn::SysSpeechSession* s = Start();
  Push(s, 100);
  vorn::SysSpeechSessionFinish(s);
  Push(s, 200);  // after the end: ignored
  vorn::SysSpeechSessionFinish(s);
  EXPECT_EQ(gEngine->ends, 0);
  vorn::SpeechPostGranted(s, true);
  Drain();
  EXPECT_EQ(gEngine->appends, std::vector<int>{100});
  EXPECT_EQ(gEngine->ends, 1);
  vorn::SysSpeechSessionDrop(s);
}

// The joining space belongs to the later text and already shows in its hypothesis. It is left out
// after a Chinese character, before a comma and where the first phrase ends in a space itself.
TEST_F(SpeechSession, PhrasesAreJoinedWithASpaceOnlyBetweenWords) {
  struct Case {
    const char* first;
    const char* next;
    const char* hypothesis;
  } cases[] = {
      {"hello", "world", "hyp: world"},
      {"你好", "world", "hyp:world"},
      {"hello", ", then", "hyp:, then"},
      {"hello ", "world", "hyp:world"},
  };
  for (const Case& c : cases) {
    log.lines.clear();
    vorn::SysSpeechSession* s = Start();
    vorn::SpeechPostGranted(s, true);
    // The first text carries metadata and so becomes the candidate; the next shares no beginning
    // with it, which commits it.
    Partial(s, c.first, true);
    Partial(s, c.next);
    Drain();
    // The phrase line comes before the hypothesis that caused the commit.
    std::vector<std::string> want = {"ready", std::string("hyp:") + c.first, std::string("phrase:") + c.first,
                                     c.hypothesis};
    EXPECT_EQ(log.lines, want) << c.first << " | " << c.next;
    vorn::SysSpeechSessionDrop(s);
  }
}

// The committed text is the candidate, not the latest hypothesis. "zz" shares nothing with
// "abcdXY", yet commits nothing because "abcdXY" came without metadata. The last hypothesis starts
// with a space since "abcdef" has become a phrase by then.
TEST_F(SpeechSession, AResultSharingLessThanHalfCommitsTheCandidate) {
  vorn::SysSpeechSession* s = Start();
  vorn::SpeechPostGranted(s, true);
  Partial(s, "abcdef", true);
  Partial(s, "abcdXY");  // four of six in common: the same utterance
  Partial(s, "zz");      // no candidate left: nothing to commit
  Partial(s, "abcdef", true);
  Partial(s, "abXYZW");  // two of six: started over
  Drain();
  std::vector<std::string> want = {"ready",      "hyp:abcdef",    "hyp:abcdXY", "hyp:zz",
                                   "hyp:abcdef", "phrase:abcdef", "hyp: abXYZW"};
  EXPECT_EQ(log.lines, want);
  vorn::SysSpeechSessionDrop(s);
}

TEST_F(SpeechSession, TheFinalResultCommitsAndFinishes) {
  vorn::SysSpeechSession* s = Start();
  vorn::SpeechPostGranted(s, true);
  Partial(s, "one two", true);
  // A final result that starts over commits the waiting candidate first, then its own text, then
  // finishes. It logs no hypothesis of its own.
  vorn::SpeechPostResult(s, base::Str("three"), true, false);
  Partial(s, "late");  // after finish: nothing
  Drain();
  std::vector<std::string> want = {"ready", "hyp:one two", "phrase:one two", "phrase: three", "finish"};
  EXPECT_EQ(log.lines, want);
  vorn::SysSpeechSessionDrop(s);
}

// After Finish, this domain and code mean that the audio simply ran out, so the last hypothesis
// becomes a phrase even without metadata.
TEST_F(SpeechSession, NoSpeechAfterARequestedEndFinishesWithTheLastHypothesis) {
  base::Str domain(vorn::kSpeechNoSpeechDomain);
  vorn::SysSpeechSession* s = Start();
  vorn::SpeechPostGranted(s, true);
  Partial(s, "almost there");
  // Runs the grant before Finish, so that the engine is told of the end at once instead of at a
  // later drain.
  Drain();
  vorn::SysSpeechSessionFinish(s);
  EXPECT_EQ(gEngine->ends, 1);
  vorn::SpeechPostError(s, domain, 1110, base::Str("No speech detected"));
  Drain();
  std::vector<std::string> want = {"ready", "hyp:almost there", "phrase:almost there", "finish"};
  EXPECT_EQ(log.lines, want);
  vorn::SysSpeechSessionDrop(s);

  // Without a requested end, or another code or domain, it is an error.
  struct Case {
    const char* domain;
    int code;
    const char* line;
  } cases[] = {
      {vorn::kSpeechNoSpeechDomain, 1110, "error:3:No speech detected (kAFAssistantErrorDomain 1110)"},
      {"pocketsphinx", 1110, "error:3:No speech detected (pocketsphinx 1110)"},
  };
  // Finish is not called in this loop, so the same message is reported as error 3, its text
  // followed by the domain and code in brackets. The error ends the session, and the partial
  // posted after it logs nothing.
  for (const Case& c : cases) {
    log.lines.clear();
    s = Start();
    vorn::SpeechPostGranted(s, true);
    vorn::SpeechPostError(s, base::Str(c.domain), c.code, base::Str("No speech detected"));
    Partial(s, "after the error");
    Drain();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ready", c.line}));
    vorn::SysSpeechSessionDrop(s);
  }
}

// The engine is created in Start, before the answer on permission. It therefore exists here but
// never receives the 10 kept samples.
TEST_F(SpeechSession, RefusedAuthorisationIsError0) {
  vorn::SysSpeechSession* s = Start();
  Push(s, 10);
  vorn::SpeechPostGranted(s, false);
  Drain();
  EXPECT_EQ(log.lines, std::vector<std::string>{"error:0:"});
  EXPECT_TRUE(gEngine->appends.empty());
  vorn::SysSpeechSessionDrop(s);
}

TEST_F(SpeechSession, DropWithMessagesInFlightCallsNothingAndStopsTheEngineFirst) {
  vorn::SysSpeechSession* s = Start();
  vorn::SpeechPostGranted(s, true);
  Partial(s, "one", true);
  vorn::SpeechPostResult(s, base::Str("two"), true, false);
  // The grant, the partial and the final result, all still waiting.
  EXPECT_EQ(vorn::ExecQueued(), 3);
  // Drop stops the engine at once rather than through the queue. The three messages still run in
  // the drain below, but none of them calls an event.
  vorn::SysSpeechSessionDrop(s);
  EXPECT_EQ(gStops, 1);
  Drain();  // the messages hold the record until they ran (a sanitizer build checks the rest)
  EXPECT_TRUE(log.lines.empty());
  // All three calls accept a null session, even with a sample count of 5 and no samples.
  vorn::SysSpeechSessionDrop(nullptr);
  vorn::SysSpeechSessionFinish(nullptr);
  vorn::SysSpeechSessionPushAudio(nullptr, nullptr, 5);
}

// Global because the log sink is a plain function with no context to carry a list.
std::vector<std::string> gLogged;
void KeepLine(base::Str line) { gLogged.push_back(Std(line)); }

TEST_F(SpeechSession, UnavailableRecognisersAndEnginesThatCannotStart) {
  TestDir empty;
  vorn::SpeechSetModelDir(empty.path.c_str());
  gLogged.clear();
  base::LogSink old = base::LogSetSink(&KeepLine);
  // The empty locale is accepted when the model is there, so the missing model is the one reason
  // for this failure. It stays unavailable after the folder is reset below: availability is
  // settled on creation.
  vorn::SysSpeechRecognizer* noModel = vorn::SysSpeechRecognizerNew(base::Str(""), nullptr, 0);
  vorn::SpeechSetModelDir(nullptr);
  vorn::SysSpeechRecognizer* french = vorn::SysSpeechRecognizerNew(base::Str("fr"), nullptr, 0);
  // Put back before the checks, so that later log lines do not end up in gLogged.
  base::LogSetSink(old);
  EXPECT_EQ(gLogged,
            (std::vector<std::string>{"speech recognition is unavailable: the recognition model is not installed\n",
                                      "speech recognition is unavailable: no recognizer for the locale\n"}));
  vorn::SysSpeechRecognizerFree(french);
  EXPECT_FALSE(vorn::SysSpeechRecognizerAvailable(noModel));
  vorn::SysSpeechError err = 9;
  EXPECT_EQ(vorn::SysSpeechSessionStart(noModel, vorn::SysSpeechEvents{}, &err, nullptr, 0), nullptr);
  EXPECT_EQ(err, 2);
  vorn::SysSpeechRecognizerFree(noModel);

  // The language part decides, in either case and with "-" or "_" after it: "EN_us" counts as
  // "en". A longer word that merely starts with "en", such as "eng", does not match.
  struct Locale {
    const char* name;
    bool available;
  } locales[] = {{"", true}, {"en", true}, {"en-GB", true}, {"EN_us", true}, {"fr-FR", false}, {"eng", false}};
  for (const Locale& l : locales) {
    vorn::SysSpeechRecognizer* r = vorn::SysSpeechRecognizerNew(base::Str(l.name), nullptr, 0);
    EXPECT_EQ(vorn::SysSpeechRecognizerAvailable(r), l.available) << l.name;
    vorn::SysSpeechRecognizerFree(r);
  }
  EXPECT_FALSE(vorn::SysSpeechRecognizerAvailable(nullptr));

  gRefuseStart = true;
  char message[40] = "junk";
  err = 9;
  EXPECT_EQ(vorn::SysSpeechSessionStart(recognizer, vorn::SysSpeechEvents{}, &err, message, sizeof message), nullptr);
  EXPECT_EQ(err, 3);
  EXPECT_STREQ(message, "cannot start the speech recognizer");
  // The message needs 35 bytes with its terminator, so it fits in 40 but not in 10. A buffer that
  // is too small gets an empty string, not a cut-off message, and the old "junk" is gone either
  // way.
  char small[10] = "junk";
  EXPECT_EQ(vorn::SysSpeechSessionStart(recognizer, vorn::SysSpeechEvents{}, &err, small, sizeof small), nullptr);
  EXPECT_STREQ(small, "");
}

}  // namespace speech_session_test

// The acoustic model is a folder and the language model and dictionary are files: a model folder
// where any of them has the other kind is not installed.
TEST(SpeechModel, InstalledOnlyWithEachPieceOfItsKind) {
  struct Case {
    // The first row has the right kinds and the others flip one piece each, so a failure points at
    // that piece.
    bool hmmIsDir, lmIsDir, dictIsDir, installed;
  } cases[] = {
      {true, false, false, true}, {false, false, false, false}, {true, true, false, false}, {true, false, true, false}};
  for (const Case& c : cases) {
    TestDir dir;
    std::string model = dir / "en-us";
    ASSERT_EQ(mkdir(model.c_str(), 0755), 0);
    // One byte is enough for a file and an empty folder for the acoustic model, since the check
    // looks at the kind and not at the content.
    auto make = [&](const char* name, bool isDir) {
      std::string p = model + "/" + name;
      if (isDir) ASSERT_EQ(mkdir(p.c_str(), 0755), 0);
      else std::ofstream(p) << "x";
    };
    // The acoustic folder has the same name as the model folder around it, giving en-us/en-us
    // below the directory that is set.
    make("en-us", c.hmmIsDir);
    make("en-us.lm.bin", c.lmIsDir);
    make("cmudict-en-us.dict", c.dictIsDir);
    vorn::SpeechSetModelDir(dir.path.c_str());
    EXPECT_EQ(vorn::SpeechModelInstalled(), c.installed) << c.hmmIsDir << c.lmIsDir << c.dictIsDir;
    // The model directory is global; it is reset before the temporary folder goes out of scope.
    vorn::SpeechSetModelDir(nullptr);
  }
}
