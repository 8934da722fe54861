#pragma once
// A script action name that reaches a chosen kit action's id, for the tests of the refusals of
// such names: an FNV-1a step can be undone, so the name is found by meeting in the middle.

#include <string>
#include <unordered_map>

#include "vorn/base/hash.h"
#include "vorn/base/types.h"

namespace vorn::kit_action_names {

namespace detail {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
constexpr int kLetters = 64;

inline u32 Step(u32 h, char c) { return (h ^ u8(c)) * base::kFnv32Prime; }

}  // namespace detail

// A six-letter script name whose "shell::" id is target. An FNV-1a step can be undone (the prime
// is odd, so it has an inverse modulo 2^32): the states three letters past "shell::" meet the
// states three letters back from the target. 2^18 states on each side give about sixteen meetings
// in the 2^32 ids, so a name is found for any target.
inline std::string ShellNameFor(u32 target) {
  using namespace detail;
  u32 inverse = base::kFnv32Prime;
  for (int i = 0; i < 5; i++) inverse *= 2u - base::kFnv32Prime * inverse;
  const u32 start = base::Fnv1a32(base::kFnv32Offset, "shell::", 7);
  std::unordered_map<u32, u32> forward;
  forward.reserve(kLetters * kLetters * kLetters);
  for (u32 a = 0; a < kLetters; a++)
    for (u32 b = 0; b < kLetters; b++)
      for (u32 c = 0; c < kLetters; c++)
        forward.emplace(Step(Step(Step(start, kAlphabet[a]), kAlphabet[b]), kAlphabet[c]), (a << 12) | (b << 6) | c);
  for (u32 z = 0; z < kLetters; z++)
    for (u32 y = 0; y < kLetters; y++)
      for (u32 x = 0; x < kLetters; x++) {
        u32 h = ((target * inverse) ^ u8(kAlphabet[z]));
        h = (h * inverse) ^ u8(kAlphabet[y]);
        h = (h * inverse) ^ u8(kAlphabet[x]);
        auto found = forward.find(h);
        if (found == forward.end()) continue;
        u32 abc = found->second;
        return std::string{kAlphabet[abc >> 12], kAlphabet[(abc >> 6) & 63],
                           kAlphabet[abc & 63],  kAlphabet[x],
                           kAlphabet[y],         kAlphabet[z]};
      }
  return "";
}

}  // namespace vorn::kit_action_names
