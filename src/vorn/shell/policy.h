#pragma once
// The grants of a script context, shared by reference count. This record carries only its count
// so far: the spec arena holds a reference for every node that names a policy. The capabilities,
// host modules and storage that a policy also holds come with the script policy itself, which
// replaces these bodies under the same names.

#include <atomic>

#include "vorn/base/types.h"

namespace vorn {

struct Policy {
  std::atomic<i32> refs{1};
};

// A new policy with one reference; null when memory runs out.
Policy* PolicyNew();
// Adds one reference; nothing for null.
void PolicyRetain(Policy* policy);
// Drops one reference; the last frees the policy. Nothing for null.
void PolicyRelease(Policy* policy);

}  // namespace vorn
