// Background texts of theme files: a colour (a solid fill) or 'linear-gradient(direction?,
// stop, stop)' with a CSS-like direction ('to top right', '45deg') and stops of a colour and
// an optional percentage. Exactly two stops; anything else fails with the output untouched.

#include <cmath>

#include "vorn/theme/theme_color.h"
#include "vorn/theme/theme_number.h"

namespace vorn {

namespace {

// The limit is tested as !(n < kMaxNumber), a form that also turns away positive infinity and NaN.
constexpr double kMaxNumber = 1e29;  // larger numbers lose every digit that matters to a float
constexpr base::Str kGradientOpen("linear-gradient(", 16);

// Splits at commas outside parentheses; false for more than max pieces.
int SplitTopLevel(base::Str s, base::Str* pieces, int max) {
  // The end of the text acts as a last comma, so empty text gives one empty piece and "red, blue,"
  // gives three. It also closes the last piece when a parenthesis is still open. At most max
  // pieces are written; one more returns max + 1.
  int count = 0, depth = 0, start = 0;
  for (int i = 0; i <= s.len; i++) {
    char c = i < s.len ? s.s[i] : ',';
    if (c == '(') depth++;
    else if (c == ')' && depth > 0) depth--;
    if (c != ',' || (depth > 0 && i < s.len)) continue;
    if (count == max) return max + 1;
    pieces[count++] = base::StrTrimAscii(base::Str(s.s + start, i - start));
    start = i + 1;
  }
  return count;
}

// One bit per side lets words combine in either order: "top right" and "right top" both give 3,
// which is 45 degrees.
enum SideBit { kTop = 1, kRight = 2, kBottom = 4, kLeft = 8 };

int SideOf(base::Str word) {
  if (base::StrEqI(word, "top")) return kTop;
  if (base::StrEqI(word, "right")) return kRight;
  if (base::StrEqI(word, "bottom")) return kBottom;
  if (base::StrEqI(word, "left")) return kLeft;
  return 0;
}

// The angle of a set of sides; -1 for none or for opposite sides.
float AngleOfSides(int sides) {
  switch (sides) {
    case kTop:
      return 0;
    case kRight:
      return 90;
    case kBottom:
      return 180;
    case kLeft:
      return 270;
    case kTop | kRight:
      return 45;
    case kBottom | kRight:
      return 135;
    case kBottom | kLeft:
      return 225;
    case kTop | kLeft:
      return 315;
    default:
      return -1;
  }
}

bool ParseSides(base::Str words, float* angle) {
  int sides = 0;
  for (int i = 0; i < words.len;) {
    if (words.s[i] == ' ' || words.s[i] == '\t') {
      i++;
      continue;
    }
    int start = i;
    while (i < words.len && words.s[i] != ' ' && words.s[i] != '\t') i++;
    int side = SideOf(base::Str(words.s + start, i - start));
    if (!side) return false;
    sides |= side;
  }
  float a = AngleOfSides(sides);
  // No words at all, or opposite sides such as top and bottom (5), end here; a repeated word
  // changes nothing.
  if (a < 0) return false;
  *angle = a;
  return true;
}

bool ParseDirection(base::Str dir, float* angle) {
  if (dir.len > 3 && base::StrEndsWithI(dir, base::Str("deg"))) {
    double n = 0;
    if (!ThemeDecimal(base::StrTrimAscii(base::Str(dir.s, dir.len - 3)), &n) || !(n < kMaxNumber)) return false;
    // fmod keeps the sign of n, so a negative remainder needs a full turn added: 405 gives 45, -45
    // gives 315.
    double a = std::fmod(n, 360.0);
    *angle = float(a < 0 ? a + 360 : a);
    return true;
  }
  if (!base::StrStartsWithI(dir, "to ")) return false;
  return ParseSides(base::StrTrimAscii(base::Str(dir.s + 3, dir.len - 3)), angle);
}

}  // namespace

bool ParseColorStop(base::Str text, float defaultPos, ColorStop* out) {
  if (!out) return false;
  base::Str t = base::StrTrimAscii(text);
  if (!t.s || t.len < 1) return false;
  ColorStop stop;
  stop.pos = defaultPos;
  base::Str colorText = t;
  if (t.s[t.len - 1] == '%') {
    // The number starts after the last blank: "red 25%" splits into "red" and "25". Without a
    // blank the whole text is taken as the number, so "blue/40%" fails.
    int start = t.len - 1;
    while (start > 0 && t.s[start - 1] != ' ' && t.s[start - 1] != '\t') start--;
    double n = 0;
    if (!ThemeDecimal(base::Str(t.s + start, t.len - 1 - start), &n) || !(n < kMaxNumber)) return false;
    double pos = n / 100;
    // Positions are clamped, not refused: 150% becomes 1 and -20% becomes 0.
    stop.pos = float(pos < 0 ? 0 : pos > 1 ? 1 : pos);
    colorText = base::StrTrimAscii(base::Str(t.s, start));
    if (colorText.len < 1) return false;
  }
  if (!ThemeParseColor(colorText, &stop.color)) return false;
  *out = stop;
  return true;
}

bool ThemeParseBackground(base::Str text, Background* out) {
  if (!text.s || !out || text.len < 1) return false;
  Rgba color;
  if (ThemeParseColor(text, &color)) {
    *out = BackgroundSolidOf(color);
    return true;
  }
  base::Str t = base::StrTrimAscii(text);
  // The prefix ends in '(' and the text must end in ')', so a match has at least 17 characters and
  // the inner length can't be negative.
  if (t.len < kGradientOpen.len || !base::StrStartsWithI(t, kGradientOpen) || t.s[t.len - 1] != ')') return false;
  base::Str inner(t.s + kGradientOpen.len, t.len - kGradientOpen.len - 1);
  base::Str pieces[3];
  int count = SplitTopLevel(inner, pieces, 3);
  if (count != 2 && count != 3) return false;
  // Without a direction the gradient runs to the bottom, as in CSS.
  float angle = 180;
  if (count == 3 && !ParseDirection(pieces[0], &angle)) return false;
  ColorStop from, to;
  // Counting from the end finds the two stops with or without a direction before them.
  if (!ParseColorStop(pieces[count - 2], 0, &from) || !ParseColorStop(pieces[count - 1], 1, &to)) return false;
  *out = BackgroundLinear(angle, from, to);
  return true;
}

}  // namespace vorn
