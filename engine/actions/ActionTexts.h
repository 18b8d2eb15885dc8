// Log lines of the actions.
#pragma once

namespace tern::texts {

inline constexpr char kActionAlreadyRunning[] =
    "ActionManager: the action is already running; not added again";

}  // namespace tern::texts
