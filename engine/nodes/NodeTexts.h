// Log lines of the nodes.
#pragma once

namespace tern::texts::nodes {

inline constexpr char kNoSpriteFrame[] = "Sprite: no sprite frame is named %s";
// Takes the text, two floating-point sizes and an int, in that order.
inline constexpr char kLabelTooLarge[] =
    "TtfLabel: the text \"%s\" needs %.0f x %.0f pixels, more than a texture may have (%d a "
    "side); it is not drawn";
// Here the sizes are ints and come before the text.
inline constexpr char kLabelNoMemory[] =
    "TtfLabel: no memory for the %d x %d pixels of the text \"%s\"; it is not drawn";

}  // namespace tern::texts::nodes
