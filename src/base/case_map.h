// A small case mapping of code points: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// capitals and small letters. Every other code point maps to itself. The case-insensitive
// comparisons and searches of wide strings fold both sides with RuneToLower.
#pragma once

#include <stdint.h>
#include <wchar.h>

uint32_t RuneToLower(uint32_t cp);
uint32_t RuneToUpper(uint32_t cp);
wchar_t WCharToLower(wchar_t c);
wchar_t WCharToUpper(wchar_t c);
// ASCII letters and digits, 192 to 591 except 215 and 247, and every code point from 880 on.
bool RuneIsAlnum(uint32_t cp);
