// Log lines of the nodes.
#pragma once

namespace tern::texts::nodes {

inline constexpr char kNoSpriteFrame[] = "Sprite: no sprite frame is named %s";

}  // namespace tern::texts::nodes
