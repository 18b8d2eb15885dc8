// Script bindings of the widgets: menus and items, controls, scroll and table views, labels, the
// particle stand-in and the text input node.
#include <lua.hpp>

#include "engine/bindings/BindingTexts.h"
#include "engine/bindings/EngineBindings.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/lua/ScriptTypes.h"
#include "engine/widgets/BitmapFontLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/LabelAtlas.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemLabel.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/MenuItemToggle.h"
#include "engine/widgets/NinePatchSprite.h"
#include "engine/widgets/ParticleSystemQuad.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TextInputNode.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// tern.TableView:create(handler, viewSize) -> a table view that asks the handler (an engine
// object that is a table view data source, such as a script event handler) for its cells, and
// tells it of touches and scrolls when it is a table view delegate too
int tableCreate(lua_State* L) {
    // Position 1 is the class table, 2 the handler and 3 the view size. This check proves just
    // that the handler is an engine object; whether it can feed a table is found out by the cast
    // below.
    ArgCheck(L)
        .classTable(type::TableView)
        .requiredObject(type::Object)
        .value(type::Size)
        .require();
    auto* handler = toObject<Object>(L, 2);
    // dynamic_cast looks at the real object behind the Object pointer, so it finds the data source
    // interface wherever the handler's class inherits it, and gives null when it does not. A
    // static_cast could not make that test.
    auto* source = dynamic_cast<TableViewDataSource*>(handler);
    // luaL_error leaves the function, so no table view is created for a handler that cannot supply
    // cells.
    if (!source) return luaL_error(L, "%s", texts::bindings::kNotATableSource);
    TableView* table = TableView::create(source, toValue<Size>(L, 3));
    // The delegate role is optional. A handler that is just a data source still gets a working
    // table, with no delegate set by this function.
    if (auto* delegate = dynamic_cast<TableViewDelegate*>(handler)) table->setDelegate(delegate);
    push(L, table);
    return 1;
}

// table:dequeueCell() -> a cell that left sight, or nil
int tableDequeueCell(lua_State* L) {
    // When the result is nil, a script can make a fresh cell with tern.TableViewCell:create,
    // registered below.
    TableView* table = ArgCheck(L).object(type::TableView).requireSelf<TableView>();
    push(L, table->dequeueCell());
    return 1;
}

// box:setMaxLength(characters) (0: no limit)
int editBoxSetMaxLength(lua_State* L) {
    EditBox* box = ArgCheck(L).object(type::EditBox).number().requireSelf<EditBox>();
    int length = toInt(L, 2);
    // Negative numbers are turned into 0 before the cast, because size_t is unsigned and -1 would
    // become a huge limit. So 12 sets a limit of 12, while 0 and -5 both mean no limit.
    box->setMaxLength(length > 0 ? static_cast<size_t>(length) : 0);
    return 0;
}

// node:charCount() -> characters typed
int textInputCharCount(lua_State* L) {
    TextInputNode* node = ArgCheck(L).object(type::TextInputNode).requireSelf<TextInputNode>();
    // The cast fixes the number type handed to push, whatever integer type charCount returns.
    push(L, static_cast<unsigned long>(node->charCount()));
    return 1;
}

// node:attachWithIme() -> whether the keyboard opened for it; detachWithIme likewise.
int textInputAttach(lua_State* L) {
    // The outcome of attachWithIme goes back to the script as a result, so a keyboard that did not
    // open does not raise an error here; a script that depends on it has to test the value.
    TextInputNode* node = ArgCheck(L).object(type::TextInputNode).requireSelf<TextInputNode>();
    push(L, node->attachWithIme());
    return 1;
}

// Written like textInputAttach because the script gets the outcome here too, which the entries
// bound with action<> are not used for.
int textInputDetach(lua_State* L) {
    TextInputNode* node = ArgCheck(L).object(type::TextInputNode).requireSelf<TextInputNode>();
    push(L, node->detachWithIme());
    return 1;
}

// tern.TextInputNode:create(placeholder, fontName, fontSize) -> the node, or nil
int textInputCreate(lua_State* L) {
    // The class table takes position 1, so the placeholder, font name and font size are read from
    // 2, 3 and 4.
    ArgCheck(L).classTable(type::TextInputNode).string().string().number().require();
    push(L, TextInputNode::create(toString(L, 2), toString(L, 3), toFloat(L, 4)));
    return 1;
}

// tern.ControlButton:create([title, fontName, fontSize]) -> the button, or nil
int controlButtonCreate(lua_State* L) {
    // Used as a test and not as a demand: end() holds when nothing follows the class table, and a
    // mismatch falls through to the longer form instead of raising an error.
    if (ArgCheck(L).classTable(type::ControlButton).end()) {
        push(L, ControlButton::create());
        return 1;
    }
    // A new ArgCheck starts again at position 1. Since the empty form is already handled, three
    // more arguments are required here: create("OK", font, 24) passes, while create("OK") is
    // refused.
    ArgCheck(L).classTable(type::ControlButton).string().string().number().require();
    push(L, ControlButton::create(toString(L, 2), toString(L, 3), toFloat(L, 4)));
    return 1;
}

// control:sendActionsForControlEvents(mask)
int controlSendActions(lua_State* L) {
    Control* control = ArgCheck(L).object(type::Control).number().requireSelf<Control>();
    // The mask is read as an int and then cast to unsigned, which keeps its bits. Several events
    // are combined by adding their separate bits: bits 1 and 4 together are the mask 5.
    control->sendActionsForControlEvents(static_cast<unsigned>(toInt(L, 2)));
    return 0;
}

}  // namespace

// The same widget types go through three lists: registerObjectClasses, declareTypes and one
// registerClass call each. A new widget belongs in all three. The object classes come first, and
// the names are declared before the classes that use them. No class here is given a collector:
// nullptr stands in that place throughout.
void openWidgetBindings(lua_State* L) {
    registerObjectClasses<MenuItem, MenuItemSprite, MenuItemImage, MenuItemLabel, MenuItemFont,
                          MenuItemAtlasFont, MenuItemToggle, Menu, Control, ControlButton, EditBox,
                          NinePatchSprite, ScrollView, TableView, TableViewCell, BitmapFontLabel,
                          LabelAtlas, ParticleSystemQuad, TextInputNode>();
    // The last six names, from Node to Rgb, have no class registered in this function. Point, Size
    // and Rgb get theirs in openValueBindings, and declaring them again here is harmless
    // repetition of a name.
    declareTypes(
        L,
        {type::MenuItem,     type::MenuItemSprite,     type::MenuItemImage,  type::MenuItemLabel,
         type::MenuItemFont, type::MenuItemAtlasFont,  type::MenuItemToggle, type::Menu,
         type::Control,      type::ControlButton,      type::EditBox,        type::NinePatchSprite,
         type::ScrollView,   type::TableView,          type::TableViewCell,  type::BitmapFontLabel,
         type::LabelAtlas,   type::ParticleSystemQuad, type::TextInputNode,  type::Node,
         type::Layer,        type::TtfLabel,           type::Point,          type::Size,
         type::Rgb});
    // Shows how the templates are shared out below: action<> for calls without an argument or
    // result, getter<> for reads, and setter<> for calls that take one argument.
    registerClass<MenuItem>(L, nullptr,
                            {{"activate", action<&MenuItem::activate>},
                             {"isEnabled", getter<&MenuItem::isEnabled>},
                             {"setEnabled", setter<&MenuItem::setEnabled>},
                             {"isSelected", getter<&MenuItem::isSelected>}});
    registerClass<MenuItemSprite>(L, nullptr,
                                  {{"normalImage", getter<&MenuItemSprite::normalImage>},
                                   {"selectedImage", getter<&MenuItemSprite::selectedImage>},
                                   {"disabledImage", getter<&MenuItemSprite::disabledImage>}});
    // The empty list still registers the class, so its objects have a class of their own; the same
    // goes for MenuItemFont and MenuItemAtlasFont below.
    registerClass<MenuItemImage>(L, nullptr, {});
    registerClass<MenuItemLabel>(L, nullptr,
                                 {{"label", getter<&MenuItemLabel::label>},
                                  {"setString", setter<&MenuItemLabel::setString>}});
    registerClass<MenuItemFont>(L, nullptr, {});
    registerClass<MenuItemAtlasFont>(L, nullptr, {});
    registerClass<MenuItemToggle>(L, nullptr,
                                  {{"selectedItem", getter<&MenuItemToggle::selectedItem>}});
    // The static_cast names the form of Menu::create that takes no arguments. A template argument
    // must be one definite function, so an overloaded name cannot be passed by itself.
    registerClass<Menu>(L, nullptr,
                        {{"create", factoryFunction<static_cast<Menu* (*)()>(&Menu::create)>},
                         {"isEnabled", getter<&Menu::isEnabled>},
                         {"setEnabled", setter<&Menu::setEnabled>},
                         {"alignItemsVertically", setter<&Menu::alignItemsVertically>},
                         {"alignItemsHorizontally", setter<&Menu::alignItemsHorizontally>}});
    // sendActionsForControlEvents has its own function because the script's number must be turned
    // into an unsigned mask.
    registerClass<Control>(L, nullptr,
                           {{"isEnabled", getter<&Control::isEnabled>},
                            {"setEnabled", setter<&Control::setEnabled>},
                            {"isSelected", getter<&Control::isSelected>},
                            {"setSelected", setter<&Control::setSelected>},
                            {"isHighlighted", getter<&Control::isHighlighted>},
                            {"sendActionsForControlEvents", controlSendActions}});
    // create is written by hand because it accepts two argument lists, none or title, font name
    // and font size; factoryFunction<> is given a single C++ function.
    registerClass<ControlButton>(L, nullptr,
                                 {{"create", controlButtonCreate},
                                  {"title", getter<&ControlButton::title>},
                                  {"setTitle", setter<&ControlButton::setTitle>},
                                  {"titleLabel", getter<&ControlButton::titleLabel>},
                                  {"setTitleColour", setter<&ControlButton::setTitleColour>},
                                  {"preferredSize", getter<&ControlButton::preferredSize>},
                                  {"setPreferredSize", setter<&ControlButton::setPreferredSize>},
                                  {"isPushed", getter<&ControlButton::isPushed>}});
    // setMaxLength is the one entry here that does not use a template, because negative lengths
    // must be turned into 0 before they reach the box.
    registerClass<EditBox>(L, nullptr,
                           {{"text", getter<&EditBox::text>},
                            {"setText", setter<&EditBox::setText>},
                            {"placeHolder", getter<&EditBox::placeHolder>},
                            {"setPlaceHolder", setter<&EditBox::setPlaceHolder>},
                            {"setMaxLength", editBoxSetMaxLength}});
    registerClass<NinePatchSprite>(
        L, nullptr,
        {{"preferredSize", getter<&NinePatchSprite::preferredSize>},
         {"setPreferredSize", setter<&NinePatchSprite::setPreferredSize>},
         {"originalSize", getter<&NinePatchSprite::originalSize>}});
    // What contentOffset returns is the script's own copy. Changing it scrolls nothing until it is
    // handed back through setContentOffset.
    registerClass<ScrollView>(L, nullptr,
                              {{"viewSize", getter<&ScrollView::viewSize>},
                               {"setViewSize", setter<&ScrollView::setViewSize>},
                               {"container", getter<&ScrollView::container>},
                               {"contentOffset", getter<&ScrollView::contentOffset>},
                               {"setContentOffset", setter<&ScrollView::setContentOffset>},
                               {"zoomScale", getter<&ScrollView::zoomScale>},
                               {"setZoomScale", setter<&ScrollView::setZoomScale>},
                               {"isDragging", getter<&ScrollView::isDragging>}});
    // cellAtIndex uses query<>, as it takes an argument and also gives a result. updateCellAtIndex
    // takes an index but returns nothing, so setter<> fits it despite its name.
    registerClass<TableView>(L, nullptr,
                             {{"create", tableCreate},
                              {"reloadData", action<&TableView::reloadData>},
                              {"cellAtIndex", query<&TableView::cellAtIndex>},
                              {"dequeueCell", tableDequeueCell},
                              {"updateCellAtIndex", setter<&TableView::updateCellAtIndex>}});
    // idx has a getter and no setter in this list, so scripts can read a cell's index here but not
    // assign it.
    registerClass<TableViewCell>(L, nullptr,
                                 {{"create", factoryFunction<&TableViewCell::create>},
                                  {"idx", getter<&TableViewCell::idx>}});
    // BitmapFontLabel and LabelAtlas offer the same two names, string and setString, so script
    // code that sets a text can work with either.
    registerClass<BitmapFontLabel>(L, nullptr,
                                   {{"string", getter<&BitmapFontLabel::string>},
                                    {"setString", setter<&BitmapFontLabel::setString>}});
    registerClass<LabelAtlas>(
        L, nullptr,
        {{"string", getter<&LabelAtlas::string>}, {"setString", setter<&LabelAtlas::setString>}});
    // stopSystem and resetSystem return nothing to the script; isActive is the entry that reports
    // the state.
    registerClass<ParticleSystemQuad>(L, nullptr,
                                      {{"isActive", getter<&ParticleSystemQuad::isActive>},
                                       {"stopSystem", action<&ParticleSystemQuad::stopSystem>},
                                       {"resetSystem", action<&ParticleSystemQuad::resetSystem>}});
    // Four entries are written by hand: create checks three arguments, charCount converts its
    // number, and attachWithIme and detachWithIme return their outcome.
    registerClass<TextInputNode>(L, nullptr,
                                 {{"create", textInputCreate},
                                  {"string", getter<&TextInputNode::string>},
                                  {"setString", setter<&TextInputNode::setString>},
                                  {"charCount", textInputCharCount},
                                  {"placeholder", getter<&TextInputNode::placeholder>},
                                  {"setPlaceholder", setter<&TextInputNode::setPlaceholder>},
                                  {"attachWithIme", textInputAttach},
                                  {"detachWithIme", textInputDetach}});
}

}  // namespace tern::lua
