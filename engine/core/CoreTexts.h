// Log lines of the director and the application.
#pragma once

namespace tern::texts::core {

inline constexpr char kSecondApplication[] = "Application: a second application replaces the first";
inline constexpr char kRunWithSceneTwice[] =
    "Director: runWithScene with a scene already running; replacing it";

}  // namespace tern::texts::core
