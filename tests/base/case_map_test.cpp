// Case mapping of code points, worked out from the letter pairs of each block.
#include "base/case_map.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseMap, LowerAndUpperOfEachRange) {
  const struct {
    uint32_t cp, lower, upper;
  } cases[] = {
      {'A', 'a', 'A'},
      {'z', 'z', 'Z'},
      {'5', '5', '5'},
      {192, 224, 192},
      {222, 254, 222},
      {254, 254, 222},
      {215, 215, 215},
      {247, 247, 247},
      {223, 223, 223},  // times, divide, sharp s
      {255, 255, 376},
      {376, 255, 376},  // y with diaeresis
      {256, 257, 256},
      {257, 257, 256},
      {302, 303, 302},
      {303, 303, 302},
      {304, 105, 304},
      {305, 305, 305},  // dotted and dotless I
      {306, 307, 306},
      {311, 311, 310},
      {312, 312, 312},
      {313, 314, 313},
      {328, 328, 327},
      {329, 329, 329},
      {330, 331, 330},
      {375, 375, 374},
      {377, 378, 377},
      {382, 382, 381},
      {383, 383, 383},
      {913, 945, 913},
      {929, 961, 929},
      {930, 930, 930},
      {931, 963, 931},
      {962, 962, 931},
      {963, 963, 931},
      {971, 971, 939},
      {1024, 1104, 1024},
      {1119, 1119, 1039},
      {1040, 1072, 1040},
      {1103, 1103, 1071},
      {0x1F600, 0x1F600, 0x1F600},
  };
  for (auto& c : cases) {
    EXPECT_EQ(RuneToLower(c.cp), c.lower) << c.cp;
    EXPECT_EQ(RuneToUpper(c.cp), c.upper) << c.cp;
    EXPECT_EQ((uint32_t)WCharToLower((wchar_t)c.cp), c.lower) << c.cp;
    EXPECT_EQ((uint32_t)WCharToUpper((wchar_t)c.cp), c.upper) << c.cp;
  }
}

TEST(CaseMap, Alphanumerics) {
  const struct {
    uint32_t cp;
    bool alnum;
  } cases[] = {{'0', true},  {'Z', true},  {'q', true}, {'_', false}, {' ', false}, {191, false}, {192, true},
               {215, false}, {247, false}, {591, true}, {592, false}, {879, false}, {880, true},  {0x4E2D, true}};
  for (auto& c : cases) EXPECT_EQ(RuneIsAlnum(c.cp), c.alnum) << c.cp;
}

}  // namespace
