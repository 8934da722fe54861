#pragma once
// The frame driver's process state and diagnostics, for the runtime and for tests.
//
//   DrawFrameOnce ── begin (IME, clock, cancelled release, arenas, paint context reset)
//                 ── build (root entity, prompt or tooltip overlay, ids)
//                 ── layout (LayoutElIn, focus trap) ── paint (PaintEl, native surfaces)
//                 ── end (sweeps, tooltips, timing ring, benches, redraw requests)
// The three diagnostics switches come from the environment and are read once per process:
// VORN_LAYOUT_DUMP (a file that gets every frame's tree), VORN_INTERACTION_BENCH (one log line
// per frame) and VORN_FRAME_BENCH (a sample count: statistics of that many frames after 30 warm
// ones are logged, then the window closes).

#include <cstdio>

#include "vorn/runtime/window.h"

namespace vorn {

// Phases of the most recent frame of any window, in seconds.
extern double gFrameBuildSecs;
extern double gFrameLayoutSecs;
extern double gFramePaintSecs;

// One frame; headless frames bind no paint target and count as presented.
void DrawFrameOnce(Window* w, void* platformContext, int pxWidth, int pxHeight, float width, float height,
                   bool headless);

// The timing record of a frame number (its ring slot), or null for a null window.
const FrameTiming* WindowFrameTiming(const Window* w, u64 frame);

// --- Diagnostics switches (each read once per process) ---

// The layout dump file, or null when VORN_LAYOUT_DUMP is unset, empty or cannot be opened.
FILE* LayoutDumpFile();
bool InteractionBenchOn();
// The frame-bench sample count asked for; 0 or less is off.
int FrameBenchWant();
// How a VORN_FRAME_BENCH text reads: at most 15 bytes, leading blanks and control or non-ASCII
// bytes skipped, an optional sign, then decimal digits; no digit gives 0.
int FrameBenchParse(const char* text);
// How a VORN_INTERACTION_BENCH text reads: on when set, not empty and not starting with '0'.
bool InteractionBenchParse(const char* text);
// Forgets what was read, so the next query reads the environment again (tests only).
void FrameDiagnosticsForget();

// The per-frame diagnostics, run by the frame's end.
void LayoutDumpFrame(Window* w, El* root);
// Tells the layout dump's reader that a window's frames are gone from the screen.
void LayoutDumpWindowClosed(Window* w);
void InteractionBenchFrame(Window* w, const FrameTiming& t);
void FrameBenchTick(Window* w, const FrameTiming& t);

}  // namespace vorn
