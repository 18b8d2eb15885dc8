// Fixed texts of the graphics module.
#pragma once

namespace tern::texts::graphics {

// Keeps the log messages and the window title of the graphics code together; the messages are
// printf-style formats, so a caller must pass arguments matching the placeholders in number, order
// and type, with a C string for %s and an int for %d.
inline constexpr char kImageMissing[] = "TextureCache: cannot read the image %s";
inline constexpr char kImageUnknown[] = "TextureCache: %s is not a PNG or JPEG image";
inline constexpr char kImageTooLarge[] =
    "TextureCache: %s is %d x %d pixels, more than a texture may have (%d a side); it is not "
    "loaded";
inline constexpr char kReloadFailed[] = "TextureCache: cannot reload %s; it keeps its old size";
inline constexpr char kNoContext[] = "RenderContext: no GL context (%s); drawing is off";
inline constexpr char kNoDisplay[] = "X11Window: cannot open the display '%s'";
inline constexpr char kWindowTitle[] = "Zarv";
inline constexpr char kShaderFailed[] = "GLState: the %s program does not build: %s";
inline constexpr char kSnapshotFailed[] = "Snapshot: cannot write %s";

}  // namespace tern::texts::graphics
