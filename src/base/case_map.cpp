// Case mapping of code points by ranges. Pairs of Latin Extended-A letters sit side by side:
// in 256-311 and 330-375 the capital is even, in 313-328 and 377-382 it is odd. 304 (capital
// I with dot) lowers to plain i; 255 and 376 (y with diaeresis) pair across blocks; the final
// sigma 962 uppers to 931.
#include "base/case_map.h"

static bool In(uint32_t cp, uint32_t lo, uint32_t hi) { return cp >= lo && cp <= hi; }

uint32_t RuneToLower(uint32_t cp) {
  if (In(cp, 65, 90)) return cp + 32;
  if (In(cp, 192, 222) && cp != 215) return cp + 32;
  if (cp == 376) return 255;
  if (cp == 304) return 105;
  bool evenPair = In(cp, 256, 302) || In(cp, 306, 310) || In(cp, 330, 374);
  if (evenPair && (cp & 1) == 0) return cp | 1;
  bool oddPair = In(cp, 313, 327) || In(cp, 377, 381);
  if (oddPair && (cp & 1) == 1) return cp + 1;
  if (In(cp, 913, 929) || In(cp, 931, 939)) return cp + 32;
  if (In(cp, 1024, 1039)) return cp + 80;
  if (In(cp, 1040, 1071)) return cp + 32;
  return cp;
}

uint32_t RuneToUpper(uint32_t cp) {
  if (In(cp, 97, 122)) return cp - 32;
  if (In(cp, 224, 254) && cp != 247) return cp - 32;
  if (cp == 255) return 376;
  bool evenPair = In(cp, 257, 303) || In(cp, 307, 311) || In(cp, 331, 375);
  if (evenPair && (cp & 1) == 1) return cp & ~1u;
  bool oddPair = In(cp, 314, 328) || In(cp, 378, 382);
  if (oddPair && (cp & 1) == 0) return cp - 1;
  if (cp == 962) return 931;
  if (In(cp, 945, 961) || In(cp, 963, 971)) return cp - 32;
  if (In(cp, 1104, 1119)) return cp - 80;
  if (In(cp, 1072, 1103)) return cp - 32;
  return cp;
}

wchar_t WCharToLower(wchar_t c) { return c < 0 ? c : (wchar_t)RuneToLower((uint32_t)c); }

wchar_t WCharToUpper(wchar_t c) { return c < 0 ? c : (wchar_t)RuneToUpper((uint32_t)c); }

bool RuneIsAlnum(uint32_t cp) {
  if (In(cp, '0', '9') || In(cp, 'A', 'Z') || In(cp, 'a', 'z')) return true;
  if (In(cp, 192, 591)) return cp != 215 && cp != 247;
  return cp >= 880;
}
