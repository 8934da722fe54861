// The system recogniser plug-in: its platform recogniser made once per configuration and made
// again after a locale or phrase change, what the state asks of it, and the platform's error
// codes. Needs the installed English model, as the application does.
#include "vorn/component/speech_system_recognizer.h"

#include <gtest/gtest.h>

#include <string>

#include "component_test.h"
#include "vorn/component/speech_state.h"

namespace speech_system_recognizer_test {

using namespace vorn;
using namespace vorn::component;

TEST(SpeechSystemRecognizer, TheFirstAskAfterAChangeMakesThePlatformRecognizerOnce) {
  SystemRecognizer r;
  EXPECT_TRUE(r.IsSupported());
  ASSERT_TRUE(r.tried);
  SysSpeechRecognizer* first = r.platform;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(SystemIsAvailable(&r, nullptr)) << "the recognition model is missing";
  EXPECT_EQ(r.platform, first);  // not made again
  EXPECT_EQ(SystemFormat(&r).sampleRate, 48000u);

  r.Locale(base::Str("de-DE"));
  EXPECT_FALSE(r.tried);
  EXPECT_EQ(r.platform, nullptr);
  EXPECT_TRUE(r.IsSupported());  // true on the first ask, before availability is known
  EXPECT_FALSE(SystemIsAvailable(&r, nullptr));
  r.Locale(base::Str("en-GB"));
  EXPECT_TRUE(SystemIsAvailable(&r, nullptr));

  base::Str phrases[] = {base::Str("open folder"), base::Str(), base::Str("copy")};
  r.ExpectedPhrases(phrases, 3);
  EXPECT_FALSE(r.tried);
  ASSERT_EQ(r.phrases.len, 3);
  EXPECT_EQ(std::string(r.phrases[0].s, (size_t)r.phrases[0].len), "open folder");
  EXPECT_EQ(r.phrases[1].len, 0);
  EXPECT_TRUE(SystemIsAvailable(&r, nullptr));
  r.ExpectedPhrases(nullptr, 5);
  EXPECT_EQ(r.phrases.len, 0);
  EXPECT_FALSE(r.tried);
}

TEST(SpeechSystemRecognizer, PlatformCodesBecomeTheStatesErrors) {
  struct Case {
    int code;
    u8 kind;
    const char* message;
  } cases[] = {{0, SpeechErrorKind::PermissionDenied, ""},
               {1, SpeechErrorKind::NoInputDevice, ""},
               {2, SpeechErrorKind::Unsupported, ""},
               {3, SpeechErrorKind::Recognizer, "decoder (vorn 3)"},
               {9, SpeechErrorKind::Recognizer, "decoder (vorn 3)"}};
  for (const Case& c : cases) {
    SpeechError e = SpeechErrorFromPlatform(c.code, base::Str("decoder (vorn 3)"));
    EXPECT_EQ(e.kind, c.kind) << c.code;
    EXPECT_STREQ(e.message, c.message) << c.code;
  }
}

class SpeechStateRecognizerTest : public ComponentAppTest {};

TEST_F(SpeechStateRecognizerTest, TheStateAsksItsOwnRecognizerElseTheSystemOne) {
  Entity<SpeechState> e = SpeechStateNew(app);
  SpeechState* s = EntityGet(app, e);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->input.IsSet());  // the microphone
  EXPECT_TRUE(s->HasRecognizer());
  ASSERT_NE(s->system, nullptr);
  EXPECT_TRUE(s->IsAvailable(app));
  s->system->Locale(base::Str("fr-FR"));
  EXPECT_FALSE(s->IsAvailable(app));
  EXPECT_TRUE(s->HasRecognizer());  // a recogniser was made; it cannot recognise French
  s->SystemFallback(false);
  EXPECT_FALSE(s->HasRecognizer());
  EXPECT_FALSE(s->IsAvailable(app));

  struct Answer {
    bool available;
  } answer{false};
  SpeechRecognizer own;
  own.ctx = &answer;
  own.start = [](void*, SpeechSink, App*, RecognitionSession*, SpeechError*) { return false; };
  s->Recognizer(own);
  EXPECT_TRUE(s->HasRecognizer());
  EXPECT_TRUE(s->IsAvailable(app));  // no availability function: available
  own.isAvailable = [](void* c, App*) { return ((Answer*)c)->available; };
  s->Recognizer(own);
  EXPECT_FALSE(s->IsAvailable(app));
  answer.available = true;
  EXPECT_TRUE(s->IsAvailable(app));
  s->Input(AudioInput{});
  EXPECT_FALSE(s->HasRecognizer());
  EXPECT_FALSE(s->IsAvailable(app));
}

}  // namespace speech_system_recognizer_test
