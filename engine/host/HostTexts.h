// Log lines of the JNI support and the renderer's native methods.
#pragma once

namespace tern::texts::host {

inline constexpr char kTouchArraysDiffer[] =
    "EngineRenderer: %s with %d ids, %d x and %d y values; ignored";
inline constexpr char kLifecycleWithoutApplication[] =
    "EngineRenderer: %s before the application exists; ignored";

}  // namespace tern::texts::host
