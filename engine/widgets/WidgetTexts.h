// The widgets' fixed texts.
#pragma once

namespace tern::widgettext {

constexpr const char* kEditBegan = "began";
constexpr const char* kEditChanged = "changed";
constexpr const char* kEditEnded = "ended";
constexpr const char* kEditReturn = "return";

constexpr const char* kFontUnreadable = "BitmapFontLabel: cannot read the font \"%s\"";

}  // namespace tern::widgettext
