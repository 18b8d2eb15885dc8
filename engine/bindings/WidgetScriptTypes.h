// The script type of each widget and layout class, for the binding templates that push and check
// natives by their C++ type (ScriptType<ControlButton>::name is "tern.ControlButton").
#pragma once

#include "engine/bindings/EngineScriptTypes.h"

namespace tern {

// Ties each forward-declared class to its script type at compile time by specialising ScriptType,
// so that binding templates can go from a C++ type to its script name. Declarations are enough,
// because the classes serve just as template arguments, and including this header does not pull in
// theirs.
class MenuItem;
class MenuItemSprite;
class MenuItemImage;
class MenuItemLabel;
class MenuItemFont;
class MenuItemAtlasFont;
class MenuItemToggle;
class Menu;
class Control;
class ControlButton;
class EditBox;
class NinePatchSprite;
class ScrollView;
class TableView;
class TableViewCell;
class BitmapFontLabel;
class LabelAtlas;
class ParticleSystemQuad;
class TextInputNode;
class LayoutReader;
class LayoutAnimationManager;
class LayoutFileNode;
class NodeLoaderLibrary;
class NodeLoader;

namespace lua {

// The one argument names both the C++ class and the constant in scripttype, so the two must be
// spelled alike: MenuItem gives ScriptType<MenuItem> deriving from TypeName<scripttype::MenuItem>.
#define TERN_SCRIPT_TYPE(Class) \
    template <>                 \
    struct ScriptType<Class> : TypeName<scripttype::Class> {};

// A specialisation must be visible before its first use, and listing a class twice is a
// redefinition error.
TERN_SCRIPT_TYPE(MenuItem)
TERN_SCRIPT_TYPE(MenuItemSprite)
TERN_SCRIPT_TYPE(MenuItemImage)
TERN_SCRIPT_TYPE(MenuItemLabel)
TERN_SCRIPT_TYPE(MenuItemFont)
TERN_SCRIPT_TYPE(MenuItemAtlasFont)
TERN_SCRIPT_TYPE(MenuItemToggle)
TERN_SCRIPT_TYPE(Menu)
TERN_SCRIPT_TYPE(Control)
TERN_SCRIPT_TYPE(ControlButton)
TERN_SCRIPT_TYPE(EditBox)
TERN_SCRIPT_TYPE(NinePatchSprite)
TERN_SCRIPT_TYPE(ScrollView)
TERN_SCRIPT_TYPE(TableView)
TERN_SCRIPT_TYPE(TableViewCell)
TERN_SCRIPT_TYPE(BitmapFontLabel)
TERN_SCRIPT_TYPE(LabelAtlas)
TERN_SCRIPT_TYPE(ParticleSystemQuad)
TERN_SCRIPT_TYPE(TextInputNode)
TERN_SCRIPT_TYPE(LayoutReader)
TERN_SCRIPT_TYPE(LayoutAnimationManager)
TERN_SCRIPT_TYPE(LayoutFileNode)
TERN_SCRIPT_TYPE(NodeLoaderLibrary)
TERN_SCRIPT_TYPE(NodeLoader)

#undef TERN_SCRIPT_TYPE

}  // namespace lua

}  // namespace tern
