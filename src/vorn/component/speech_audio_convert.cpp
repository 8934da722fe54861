// The dictation sample-rate converter. Each input sample is filtered as it is read and the
// outputs between it and the one before are interpolated at once, so no block-sized scratch is
// needed and a block split anywhere gives the same outputs as the whole. A NaN or infinite sample
// is silence before the filter: one of them would otherwise stay in the filter's state for the
// rest of the session, and converting NaN to an integer is undefined.
#include "vorn/component/speech_audio_convert.h"

#include <math.h>

namespace vorn::component {

namespace {

constexpr f64 kCutoff = 0.45;  // of the output rate: under its Nyquist frequency, with room for the slope

inline i16 ToSample(f64 v) {
  if (v < -1.0) return -32767;  // never -32768: the scale is symmetric
  if (v > 1.0) v = 1.0;
  return (i16)(v * 32767.0);  // truncates toward zero
}

}  // namespace

SpeechAudioConverter SpeechAudioConverter::New(u32 inputRate, AudioFormat output) {
  u32 in = inputRate < 2 ? 1 : inputRate;
  u32 out = output.sampleRate < 2 ? 1 : output.sampleRate;
  SpeechAudioConverter c;
  c.step = (f64)in / (f64)out;
  c.channels = output.channels < 2 ? 1 : output.channels;
  c.lowpass = in > out;
  c.alpha = c.lowpass ? (f32)(1.0 - exp(-2.0 * M_PI * kCutoff * (f64)out / (f64)in)) : 0.0f;
  return c;
}

void SpeechAudioConverter::Convert(const f32* samples, int count, base::Vec<i16>* out) {
  if (!samples || count <= 0) return;
  // Room for every output of the block; when it cannot be had the block's outputs are dropped,
  // and the position and filter still move on so the stream stays in step.
  int most = (int)((f64)count / step) + 2;
  i16* at = nullptr;
  if (out && out->Reserve(out->len + most * (int)channels)) at = out->els + out->len;
  i16* begin = at;
  // The filter state lives in registers for the block. Each stage is written as s * (1 - alpha)
  // + alpha * x, the same value as s + alpha * (x - s), so that only one multiply and one add
  // wait on the previous sample: the filter's chain, not the interpolation, bounds the speed.
  const f32 a = alpha, keep = 1.0f - alpha;
  const f64 st = step;
  const u32 copies = channels;
  const bool filter = lowpass;
  f32 f1 = s1, f2 = s2, prev = last;
  f64 p = pos;
  for (int k = 1; k <= count; k++) {
    f32 x = samples[k - 1];
    if (!isfinite(x)) x = 0;
    if (filter) {
      f1 = f1 * keep + a * x;
      f2 = f2 * keep + a * f1;
      x = f2;
    }
    // Outputs at positions in (k-1, k]: between the previous sample and this one.
    for (; p <= (f64)k; p += st) {
      f64 f = p - (f64)(k - 1);
      i16 v = ToSample(prev * (1.0 - f) + x * f);
      if (!at) continue;
      *at++ = v;
      for (u32 c = 1; c < copies; c++) *at++ = v;
    }
    prev = x;
  }
  s1 = f1;
  s2 = f2;
  pos = p - count;
  last = prev;
  if (at) out->len += (int)(at - begin);
}

}  // namespace vorn::component
