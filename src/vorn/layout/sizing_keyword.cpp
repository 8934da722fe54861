// Sizing keywords to measurement spaces. Pure function.
#include "vorn/layout/sizing_keyword.h"

namespace taffy {

bool SizingKeywordSpace(CompactLength len, float basis, float fitContent, CalcResolver calc, AvailableSpace unresolved,
                        AvailableSpace* out) {
  float v = Unset();
  switch (len.Class()) {
    case kTagMinContent:
      *out = AvailableSpace::MinContent();
      return true;
    case kTagMaxContent:
      *out = AvailableSpace::MaxContent();
      return true;
    case kTagFitContentLength:
      v = len.Number();
      break;
    case kTagFitContentPercent:
      // With `basis` unset, v stays unset; a basis of 200 and a stored 0.5 give Definite(100).
      if (IsSet(basis)) v = basis * len.Number();
      break;
    case kTagFitContent:
      v = fitContent;
      break;
    case kTagSizingCalc:
      // Unlike the percentage case, the callback is asked even when `basis` is unset.
      if (calc.fn) v = calc.fn(len.CalcHandle(), calc.context, basis);
      break;
    default:
      return false;
  }
  // One check for the four cases that break: an infinite length or an unset `fitContent` also ends
  // as `unresolved`.
  v = FiniteOrUnset(v);
  *out = IsSet(v) ? AvailableSpace::Definite(v) : unresolved;
  return true;
}

}  // namespace taffy
