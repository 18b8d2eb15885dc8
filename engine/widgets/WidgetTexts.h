// Script type names under which widgets hand themselves to script handlers, and the widgets'
// fixed texts.
#pragma once

namespace tern::widgettext {

constexpr const char* kMenuItemType = "tern.MenuItem";
constexpr const char* kMenuItemSpriteType = "tern.MenuItemSprite";
constexpr const char* kMenuItemImageType = "tern.MenuItemImage";
constexpr const char* kMenuItemLabelType = "tern.MenuItemLabel";
constexpr const char* kMenuItemFontType = "tern.MenuItemFont";
constexpr const char* kMenuItemAtlasFontType = "tern.MenuItemAtlasFont";
constexpr const char* kMenuItemToggleType = "tern.MenuItemToggle";
constexpr const char* kControlType = "tern.Control";
constexpr const char* kControlButtonType = "tern.ControlButton";
constexpr const char* kEditBoxType = "tern.EditBox";

constexpr const char* kEditBegan = "began";
constexpr const char* kEditChanged = "changed";
constexpr const char* kEditEnded = "ended";
constexpr const char* kEditReturn = "return";

constexpr const char* kFontUnreadable = "BitmapFontLabel: cannot read the font \"%s\"";

}  // namespace tern::widgettext
