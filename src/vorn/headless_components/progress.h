#pragma once
// The unstyled progress indicator: an element with the progress-indicator role over the range
// 0 to 100. The styled bar and circle (component/progress.h) build on it.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"

namespace vorn {

// The value within 0 ... 100; a value that is no number counts as 0.
float ProgressClampValue(float value);

struct Progress {
  // The value is clamped to 0..100 and given to assistive technology only while determinate;
  // a value that is no number counts as 0. Element id "progress" when none is given.
  static El* New(Ctx* ctx, base::Str id, float value, bool indeterminate, base::Str label);
};

// Plain elements the caller styles as the bar's track and its filled part.
struct ProgressTrack {
  static El* New(Ctx* ctx);
};
struct ProgressIndicator {
  static El* New(Ctx* ctx);
};

}  // namespace vorn
