// Log lines of the scene graph: the application and the director, the nodes, the actions.
#pragma once

namespace tern::texts::scene {

inline constexpr char kSecondApplication[] = "Application: a second application replaces the first";
inline constexpr char kRunWithSceneTwice[] =
    "Director: runWithScene with a scene already running; replacing it";
inline constexpr char kNoSpriteFrame[] = "Sprite: no sprite frame is named %s";
inline constexpr char kLabelTooLarge[] =
    "TtfLabel: the text \"%s\" needs %.0f x %.0f pixels, more than a texture may have (%d a "
    "side); it is not drawn";
inline constexpr char kLabelNoMemory[] =
    "TtfLabel: no memory for the %d x %d pixels of the text \"%s\"; it is not drawn";
inline constexpr char kActionAlreadyRunning[] =
    "ActionManager: the action is already running; not added again";

}  // namespace tern::texts::scene
