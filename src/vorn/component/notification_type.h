#pragma once
// The kind of a notification: decides its icon and colours wherever it is shown.

#include "vorn/base/types.h"

namespace vorn::component {

enum NotificationType : u8 {
  NotificationInfo = 0,
  NotificationSuccess = 1,
  NotificationWarning = 2,
  NotificationError = 3,
};

}  // namespace vorn::component
