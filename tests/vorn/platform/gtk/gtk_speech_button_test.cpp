// Dictation in a real window on a private X server, as a person would use it: a speech button
// beside a text field that shows the transcript of every Transcript event. The test's own
// PulseAudio server plays a phrase spoken by espeak-ng into its pipe source; a click (xdotool)
// starts dictation and the button shows moving bars, the field fills with words, a second click
// stops it and the field keeps a word of the phrase. Without a server the button stays idle and
// the error is logged. Screenshots of each step are kept among the test artefacts in speech_smoke/.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "gtk_fixture.h"
#include "headless_frame.h"
#include "test_files.h"
#include "vorn/base/arena.h"
#include "vorn/component/input.h"
#include "vorn/component/speech_button.h"
#include "vorn/component/speech_indicator.h"
#include "vorn/component/speech_state.h"
#include "vorn/elements/element.h"
#include "vorn/platform/pulse_test_server.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

using component::SpeechEvent;
using component::SpeechEventKind;
using component::SpeechPhase;
using component::SpeechState;

constexpr ScreenBounds kSpeechWindow{100, 50, 520, 140};

struct SpeechScene {
  Entity<SpeechState> speech;
  InputState field;
  Bounds buttonBox, fieldBox;
  El* button = nullptr;  // this frame's, read between frames
  int frames = 0, transcripts = 0;
  std::vector<std::string> log;

  static void OnSpeech(SpeechScene* s, Ctx* ctx, const SpeechEvent* e) {
    std::string text(e->text.s ? e->text.s : "", (size_t)(e->text.len > 0 ? e->text.len : 0));
    if (e->kind == SpeechEventKind::Transcript || (e->kind == SpeechEventKind::Finished && !text.empty())) {
      TextReplaceWhole(&s->field, base::Str(text.c_str(), (int)text.size()));
      s->transcripts += e->kind == SpeechEventKind::Transcript;
      Notify(ctx);
    }
    if (e->kind == SpeechEventKind::Error) {
      base::Str shown = e->error.Display(base::GetTempArena());
      std::string line = "dictation: " + std::string(shown.s ? shown.s : "", (size_t)shown.len);
      std::fprintf(stderr, "%s\n", line.c_str());
      s->log.push_back(line);
    }
  }

  static El* Render(SpeechScene* s, Ctx* ctx) {
    s->frames++;
    const Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"))->Pad(24);
    El* row = Div(ctx->arena)->FlexRow()->ItemsCenter()->Gap(12);
    s->button = component::SpeechButton::New(ctx, s->speech)
                    ->WithSize(UiSize::Large())
                    ->ShowWhenUnsupported(true)
                    ->IntoEl()
                    ->BoundsOut(&s->buttonBox);
    row->Child(s->button);
    El* field = Div(ctx->arena)->W(400)->BoundsOut(&s->fieldBox);
    field->Child(component::Input::New(ctx, "transcript", &s->field)->IntoEl());
    return root->Child(row->Child(field));
  }
};

class GtkSpeechButtonTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    ThemeStateOf(app);
    scene = EntityNew<SpeechScene>(app);
    S().speech = component::SpeechStateNew(app);
    // The final result of a loaded sanitizer build can take longer than the default 3 s wait
    // after a stop; cut short, the field would keep an early partial text.
    Speech()->StopTimeout(60000);
    EntitySubscribeRaw(app, S().speech.id, AppGlobalKey<SpeechEvent>(), Listen(scene, &SpeechScene::OnSpeech));
    w = Open(scene.id, kSpeechWindow);
    ASSERT_NE(w, nullptr);
  }
  SpeechScene& S() { return *EntityGet(app, scene); }
  SpeechState* Speech() { return EntityGet(app, S().speech); }
  // A click at the middle of a box of the window, then the pointer moves on to the window's empty
  // corner, so the indicator is not hovered (hovered, it shows its stop square instead of bars).
  void ClickBox(Bounds b) {
    char cmd[240];
    std::snprintf(cmd, sizeof cmd, "xdotool mousemove --sync %d %d click 1 mousemove --sync %d %d >/dev/null 2>&1",
                  int(kSpeechWindow.x + b.x + b.w / 2), int(kSpeechWindow.y + b.y + b.h / 2),
                  kSpeechWindow.x + kSpeechWindow.w - 20, kSpeechWindow.y + kSpeechWindow.h - 20);
    EXPECT_EQ(std::system(cmd), 0) << cmd;
  }
  static void Shot(const char* name) {
    std::string cmd = "import -window root png:" + ArtefactPath("speech_smoke", name) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Dark pixels inside the button, in a fresh screenshot (the bars are drawn in the text colour).
  int InkInButton() {
    int sw = 0, sh = 0;
    std::string shot = Screenshot(&sw, &sh);
    const Bounds& b = S().buttonBox;
    int n = 0;
    for (int y = int(b.y); y < int(b.y + b.h); y++)
      for (int x = int(b.x); x < int(b.x + b.w); x++) {
        Rgb p = PixelAt(shot, sw, kSpeechWindow.x + x, kSpeechWindow.y + y);
        n += p.r < 90 && p.g < 90 && p.b < 90;
      }
    return n;
  }
  // The bar heights the indicator inside the button painted in the last frame; null while the
  // button shows no indicator.
  static const f32* IndicatorHeights(El* el) {
    if (!el) return nullptr;
    if (el->PaintHookGet() == &component::PaintIndicator) return static_cast<const f32*>(el->HookCtxGet());
    for (El* c = el->firstChild; c; c = c->next)
      if (const f32* h = IndicatorHeights(c)) return h;
    return nullptr;
  }

  Entity<SpeechScene> scene;
  Window* w = nullptr;
};

bool SpeechSharesAWord(const std::string& text, const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if ((" " + text + " ").find(" " + word + " ") != std::string::npos) return true;
  return false;
}

TEST_F(GtkSpeechButtonTest, AClickDictatesAPhraseIntoTheFieldAndASecondClickStops) {
  TestPulseServer server;
  ASSERT_TRUE(server.ok()) << "the test's PulseAudio server did not start";
  TestDir dir;
  std::string phrase = TestSpokenPhrase(dir, "hello world, open the window", "f32");
  ASSERT_GT(phrase.size(), 48000u * 4 / 2) << "espeak-ng and sox made no phrase";
  std::atomic<bool> fed{false};
  std::thread feeder;
  int step = 0, barMoves = 0, buttonInk = -1;
  f32 tallBars = 0;
  std::string lastHeights, textWhileListening, textAtStop;
  double at = 0;
  u8 phaseAfterStop = 255;
  int code = RunScript(
      [&](double t) {
        SpeechState* s = Speech();
        if (S().frames == 0 || t < 0.5 || !s) return true;
        switch (step) {
          case 0:  // idle: the microphone; click it
            Shot("1_idle.png");
            ClickBox(S().buttonBox);
            step = 1, at = t;
            return true;
          case 1:  // listening once the recogniser is ready (its model loads first); speak
            if (s->phase != SpeechPhase::Listening) {
              bool startedNothing = s->phase == SpeechPhase::Idle && t - at > 5;
              return !startedNothing && t - at < 120;
            }
            // The pipe source takes whatever is written at once: the phrase is played as a
            // speaker would say it, 20 ms at a time, then a second and a half of silence.
            feeder = std::thread([&] {
              std::string audio = phrase + std::string(72000 * 4, '\0');  // zero bytes are 0.0f
              const size_t chunk = 960 * 4;
              auto due = std::chrono::steady_clock::now();
              for (size_t at = 0; at < audio.size(); at += chunk) {
                if (!server.Feed(audio.data() + at, std::min(chunk, audio.size() - at))) break;
                due += std::chrono::milliseconds(20);
                std::this_thread::sleep_until(due);
              }
              fed = true;
            });
            step = 2, at = t;
            return true;
          case 2: {  // the bars move with the phrase; a look once they stand tall
            const f32* h = IndicatorHeights(S().button);
            if (!h) return t - at < 150;
            std::string now((const char*)h, sizeof(f32) * 4);
            f32 tallest = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
            if (now != lastHeights) barMoves++, lastHeights = now;
            if (barMoves < 3 || tallest < 0.3f) return t - at < 150;
            tallBars = tallest;
            buttonInk = InkInButton();
            Shot("2_listening.png");
            step = 4, at = t;
            return true;
          }
          case 4:  // words reach the field; once everything is played, stop
            if (S().transcripts > 0 && textWhileListening.empty()) {
              textWhileListening = InputCStr(&S().field);
              Shot("3_words.png");
            }
            if (!fed || textWhileListening.empty()) return t - at < 120;
            textAtStop = InputCStr(&S().field);
            ClickBox(S().buttonBox);
            step = 5, at = t;
            return true;
          default:  // stopping, until the final result or the stop time-out ended the session
            if (s->phase != SpeechPhase::Idle) return t - at < 30;
            if (t - at < 0.5) return true;  // let the idle button reach the screen
            phaseAfterStop = s->phase;
            Shot("4_stopped.png");
            return false;
        }
      },
      300);  // a sanitizer build decodes slowly on a loaded two-core machine
  if (feeder.joinable()) feeder.join();
  EXPECT_EQ(code, 0);
  EXPECT_GE(step, 5) << "the session never listened, or no words came";
  EXPECT_GE(barMoves, 3) << "the bars did not move";
  EXPECT_GE(tallBars, 0.3f);
  EXPECT_GT(buttonInk, 30) << "no tall bars on the screen";
  EXPECT_FALSE(textWhileListening.empty());
  EXPECT_EQ(phaseAfterStop, SpeechPhase::Idle);
  std::string kept = InputCStr(&S().field);
  EXPECT_TRUE(SpeechSharesAWord(kept, {"hello", "world", "open", "window"})) << kept;
  EXPECT_TRUE(S().log.empty()) << S().log.front();
}

// A sound server address where none listens, set before the window's toolkit starts its threads:
// they read the environment, and changing it under them is a race.
class GtkSpeechNoServerTest : public GtkSpeechButtonTest {
 protected:
  void SetUp() override {
    const char* old = getenv("PULSE_SERVER");
    hadServer = old != nullptr;
    saved = old ? old : "";
    setenv("PULSE_SERVER", ("unix:" + (dir / "nobody")).c_str(), 1);
    GtkSpeechButtonTest::SetUp();
  }
  void TearDown() override {
    GtkSpeechButtonTest::TearDown();
    if (hadServer) {
      setenv("PULSE_SERVER", saved.c_str(), 1);
    } else {
      unsetenv("PULSE_SERVER");
    }
  }
  TestDir dir;
  std::string saved;
  bool hadServer = false;
};

TEST_F(GtkSpeechNoServerTest, WithoutASoundServerTheButtonStaysIdleAndTheErrorIsLogged) {
  int step = 0;
  double at = 0;
  bool sawLive = false;
  int code = RunScript(
      [&](double t) {
        SpeechState* s = Speech();
        if (S().frames == 0 || t < 0.5 || !s) return true;
        if (s->phase != SpeechPhase::Idle) sawLive = true;
        if (step == 0) {
          Shot("5_no_server_idle.png");
          ClickBox(S().buttonBox);
          step = 1, at = t;
          return true;
        }
        if (S().log.empty()) return t - at < 30;
        if (t - at < 0.5) return true;
        Shot("6_no_server_after_click.png");
        return false;
      },
      60);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(S().log.size(), 1u);
  EXPECT_EQ(S().log[0], "dictation: no audio input device is available");
  EXPECT_FALSE(sawLive);
  EXPECT_EQ(Speech()->phase, SpeechPhase::Idle);
  EXPECT_TRUE(std::string(InputCStr(&S().field)).empty());
}

}  // namespace
}  // namespace vorn
