// Desktop-shell services around running work: keeping the machine awake while transfers run,
// the taskbar's progress, the jump list of favourite folders, and audio playback for the
// preview. This platform has none of them: every operation does nothing and the queries answer
// "none"; callers rely on these fixed results.
#pragma once

#include "vorn/base/str.h"

namespace vorn {
struct Window;
struct Ctx;
struct TickEvent;
}  // namespace vorn

struct AppView;

// The progress state shown for running transfers.
enum TaskbarState : int {
  TaskbarNone = 0,
  TaskbarNormal = 1,
  TaskbarIndeterminate = 2,  // every transfer is still scanning
  TaskbarPaused = 3,         // a transfer waits for an answer
  TaskbarError = 4,          // a transfer has failures
};

// What the audio player knows about one file.
struct AudioPlayerState {
  bool loaded = false;
  bool playing = false;
  bool failed = false;
  double position = 0;  // seconds
  double duration = 0;  // seconds
};

void PowerTransfersChanged(int runningTransfers);
void PowerSync();

// Refreshes the desktop's jump list of favourite folders after a favourite was added, removed
// or moved: nothing, there is no such list.
void JumpListUpdate();

void TaskbarSetProgress(vorn::Window* window, TaskbarState state, int progress);

// False: no extension has an audio preview.
bool AudioPreviewExt(base::Str extension);
// Empty: no audio facts.
base::Str PreviewAudioInfo(base::Str path);
// Empty: no duration text.
base::Str AudioDurationTemp(double seconds);
void AudioPlayerToggle(base::Str path);
void AudioPlayerSeek(base::Str path, double position);
// The all-zero state: nothing loaded, playing or failed.
AudioPlayerState AudioPlayerStateFor(base::Str path);
// False: nothing plays.
bool AudioPlayerActive();
void AudioPlayerOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* event);
void AudioPlayerShutdown();
