// Reference counting of script policies: the last release frees the record.

#include "vorn/shell/policy.h"

#include <new>

namespace vorn {

Policy* PolicyNew() { return new (std::nothrow) Policy(); }

void PolicyRetain(Policy* policy) {
  if (policy) policy->refs.fetch_add(1, std::memory_order_relaxed);
}

void PolicyRelease(Policy* policy) {
  if (policy && policy->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete policy;
}

}  // namespace vorn
