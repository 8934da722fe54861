#pragma once
// What the theme may call of the component library: the syntax family (languages, the lexer
// and the token colours), which the text-view defaults' code-block highlighter colours fenced
// code with.

#include "vorn/component/syntax.h"
