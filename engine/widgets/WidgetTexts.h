// Script type names under which widgets hand themselves to script handlers, and the widgets'
// fixed texts.
#pragma once

namespace tern::widgettext {

constexpr const char* kMenuItemType = "MenuItem";
constexpr const char* kMenuItemSpriteType = "MenuItemSprite";
constexpr const char* kMenuItemImageType = "MenuItemImage";
constexpr const char* kMenuItemLabelType = "MenuItemLabel";
constexpr const char* kMenuItemFontType = "MenuItemFont";
constexpr const char* kMenuItemAtlasFontType = "MenuItemAtlasFont";
constexpr const char* kMenuItemToggleType = "MenuItemToggle";
constexpr const char* kControlType = "Control";
constexpr const char* kControlButtonType = "ControlButton";
constexpr const char* kEditBoxType = "EditBox";

constexpr const char* kEditBegan = "began";
constexpr const char* kEditChanged = "changed";
constexpr const char* kEditEnded = "ended";
constexpr const char* kEditReturn = "return";

constexpr const char* kFontUnreadable = "BitmapFontLabel: cannot read the font \"%s\"";

}  // namespace tern::widgettext
