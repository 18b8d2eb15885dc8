// Log lines of the actions.
#pragma once

namespace tern::texts::actions {

inline constexpr char kActionAlreadyRunning[] =
    "ActionManager: the action is already running; not added again";

}  // namespace tern::texts::actions
