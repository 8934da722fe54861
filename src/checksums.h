#pragma once
// Checksums and their verification.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// A checksum algorithm: 0 none, 1 MD5, 2 SHA-1, 3 SHA-256.
using ChecksumAlgo = u8;
// The algorithm a checksum file's extension names, ASCII case ignored: ".md5" 1, ".sha1" and
// ".sha" 2, ".sha256" 3; 0 for any other name.
ChecksumAlgo HashAlgoForName(base::Str name);

// The verify tool while it is open; null otherwise.
vorn::El* RenderVerifyTool(AppView* view, vorn::Ctx* ctx);
// Stops and frees the view's verification job when the window view is destroyed.
void VerifyFreeView(AppView* view);

// --- Feature timer ---

// The verification job's tick.
void VerifyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's verification job has a worker.
bool VerifyTickWanted(AppView* view);
