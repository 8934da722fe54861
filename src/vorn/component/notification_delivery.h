#pragma once
// How a pushed notification reaches the user. A notification that names none takes the
// default of the active theme (Theme::notification_delivery holds one of these values).

#include "vorn/base/types.h"

namespace vorn::component {

enum NotificationDelivery : u8 {
  NotificationDeliveryWindow = 0,  // inside the window
  NotificationDeliverySystem = 1,  // through the desktop's notification service
  NotificationDeliveryBoth = 2,
};

}  // namespace vorn::component
