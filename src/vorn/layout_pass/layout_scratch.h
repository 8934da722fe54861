#pragma once
// The process-wide scratch layout cache used by detached measuring passes (declared with the
// other layout caches).

#include "vorn/layout_pass/layout_cache.h"
