#pragma once
// The terminal tab.

struct TerminalView;

// Closes a terminal and frees it (null is allowed).
void TerminalFree(TerminalView* terminal);
