#pragma once
// Float audio at the device's rate to the 16-bit samples a recogniser asked for: a two-pole
// low-pass below 0.45 of the output rate when down-sampling, then linear interpolation between
// neighbouring input samples. The state carries over between blocks, so a stream converts the
// same however it is cut.

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/speech_plugins.h"

namespace vorn::component {

struct SpeechAudioConverter {
  f64 step = 1;   // input samples per output sample
  f64 pos = 1.0;  // position of the next output sample; 0 is `last`, k is sample k-1 of the block
  f32 last = 0;   // last (filtered) input sample of the previous block
  bool lowpass = false;
  f32 alpha = 0;
  f32 s1 = 0, s2 = 0;
  u32 channels = 1;  // each output sample is written this many times

  static SpeechAudioConverter New(u32 inputRate, AudioFormat output);
  // Appends to out. NaN and infinite samples count as silence; values beyond ±1 give ±32767.
  void Convert(const f32* samples, int count, base::Vec<i16>* out);
};

}  // namespace vorn::component
