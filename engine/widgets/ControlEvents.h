// The events a control reports, one bit each, so a mask selects several.
#pragma once

#include <functional>

namespace tern {

class Object;

enum ControlEvent : unsigned {
    kControlEventTouchDown = 1 << 0,
    kControlEventTouchDragInside = 1 << 1,
    kControlEventTouchDragOutside = 1 << 2,
    kControlEventTouchDragEnter = 1 << 3,
    kControlEventTouchDragExit = 1 << 4,
    kControlEventTouchUpInside = 1 << 5,
    kControlEventTouchUpOutside = 1 << 6,
    kControlEventTouchCancel = 1 << 7,
    kControlEventValueChanged = 1 << 8,
};
constexpr unsigned kControlEventCount = 9;
constexpr unsigned kControlEventAll = (1u << kControlEventCount) - 1;

// The action a control calls for an event: the control as sender and the one event that happened.
using ControlAction = std::function<void(Object* sender, ControlEvent event)>;
// The action a menu item calls when it is activated, with the item as sender.
using MenuItemAction = std::function<void(Object* sender)>;

}  // namespace tern
