// The widgets' fixed texts.
#pragma once

namespace tern::texts::widgets {

// Gives edit stages their fixed words, and font failures a printf-style format whose one %s needs
// a C string.
inline constexpr char kEditBegan[] = "began";
inline constexpr char kEditChanged[] = "changed";
inline constexpr char kEditEnded[] = "ended";
inline constexpr char kEditReturn[] = "return";

inline constexpr char kFontUnreadable[] = "BitmapFontLabel: cannot read the font \"%s\"";

}  // namespace tern::texts::widgets
