// Power, taskbar, jump list and audio playback on Linux: none of these desktop services is
// offered, so transfers never hold the machine awake, nothing shows taskbar progress, there is
// no jump list, and the preview plays no audio.
#include "transfer/power_posix.h"
#include "base/op_count.h"
#include "settings/settings.h"
#include "window/app_view.h"

void PowerTransfersChanged(int) {}

void PowerSync() {}

void JumpListUpdate() {}

void TaskbarSetProgress(vorn::Window*, TaskbarState, int) {}

bool AudioPreviewExt(base::Str) { return false; }

base::Str PreviewAudioInfo(base::Str) { return base::Str(); }

base::Str AudioDurationTemp(double) { return base::Str(); }

void AudioPlayerToggle(base::Str) {}

void AudioPlayerSeek(base::Str, double) {}

AudioPlayerState AudioPlayerStateFor(base::Str) { return AudioPlayerState{}; }

bool AudioPlayerActive() { return false; }

void AudioPlayerOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

void AudioPlayerShutdown() {}

// --- Registration ---

namespace {

// The power service hears of every change of the background operations' count.
const bool kPowerListens = (AppOpSetListener(&PowerSync), true);

// The jump list follows every change of the favourites.
const bool kJumpListListens = (FavoritesSetListener(&JumpListUpdate), true);

// The feature's row of the window views' feature table.
const bool kAudioPlayerRegistered = AppFeatureRegister(
    AppFeature{kFeatAudioPlayer, 250, &ScopedTick<AudioPlayerOnTick>, [](AppView*) { return AudioPlayerActive(); }});

}  // namespace
