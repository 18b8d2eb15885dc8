// Fixed texts of the graphics module.
#pragma once

namespace tern::texts::graphics {

inline constexpr char kImageMissing[] = "TextureCache: cannot read the image %s";
inline constexpr char kImageUnknown[] = "TextureCache: %s is not a PNG or JPEG image";
inline constexpr char kReloadFailed[] = "TextureCache: cannot reload %s; it keeps its old size";

}  // namespace tern::texts::graphics
