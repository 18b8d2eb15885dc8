// The script types of the engine, one row per class or value: its C++ name in tern, from which its
// script name ("Node") and type name ("tern.Node") are made, and for a class its script base (void
// for none). The rows feed the name constants here (scripttype::Node, for code below the script
// runtime that names types: widgets, timers), the C++ type of each with its base (ScriptType<Node>,
// engine/lua/ScriptTypes.h) and so each class's registration (registerClass<Node>).
// docs/script-types.md lists them with their functions.
#pragma once

// Lists the script-visible types as macro rows, so that one table can be expanded into different
// declarations. A user passes a macro as X, which receives the type and its script base for each
// class, or the type alone for each value. Every base other than void stands on an earlier row, so
// an expansion that needs its bases declared first can go from top to bottom; keep that order when
// adding a row. The notes between rows must stay block comments, because the backslashes join the
// lines and a line comment would swallow all the rows after it.
#define TERN_SCRIPT_CLASSES(X)                                                                 \
    /* Objects (reference counted). */                                                         \
    X(Object, void)                                                                            \
    X(String, Object)                                                                          \
    X(Array, Object)                                                                           \
    X(Dictionary, Object)                                                                      \
    /* Nodes. */                                                                               \
    X(Node, Object)                                                                            \
    X(Scene, Node)                                                                             \
    X(Layer, Node)                                                                             \
    X(LayerColour, Layer)                                                                      \
    X(LayerGradient, LayerColour)                                                              \
    X(Sprite, Node)                                                                            \
    X(TtfLabel, Sprite)                                                                        \
    X(ProgressTimer, Node)                                                                     \
    /* Actions. */                                                                             \
    X(Action, Object)                                                                          \
    X(FiniteTimeAction, Action)                                                                \
    X(ActionInterval, FiniteTimeAction)                                                        \
    X(ActionInstant, FiniteTimeAction)                                                         \
    X(CallFunc, ActionInstant)                                                                 \
    X(Sequence, ActionInterval)                                                                \
    X(Repeat, ActionInterval)                                                                  \
    X(RepeatForever, Action)                                                                   \
    X(DelayTime, ActionInterval)                                                               \
    X(MoveTo, ActionInterval)                                                                  \
    X(MoveBy, ActionInterval)                                                                  \
    X(ScaleTo, ActionInterval)                                                                 \
    X(RotateTo, ActionInterval)                                                                \
    X(FadeTo, ActionInterval)                                                                  \
    X(FadeIn, FadeTo)                                                                          \
    X(FadeOut, FadeTo)                                                                         \
    X(ProgressTo, ActionInterval)                                                              \
    /* Other engine objects. */                                                                \
    X(Touch, Object)                                                                           \
    X(Texture, Object)                                                                         \
    X(SpriteFrame, Object)                                                                     \
    X(HttpRequest, Object)                                                                     \
    X(AbsFileCheck, Object)                                                                    \
    /* Services (not reference counted; they live as long as the process). */                  \
    X(Director, void)                                                                          \
    X(GLView, void)                                                                            \
    X(Scheduler, void)                                                                         \
    X(ActionManager, void)                                                                     \
    X(TouchDispatcher, void)                                                                   \
    X(KeypadDispatcher, void)                                                                  \
    X(ImeDispatcher, void)                                                                     \
    X(TextureCache, void)                                                                      \
    X(SpriteFrameCache, void)                                                                  \
    X(FileUtils, void)                                                                         \
    X(AudioEngine, void)                                                                       \
    X(NotificationCenter, void)                                                                \
    X(HttpClient, void)                                                                        \
    /* Interfaces that script-visible classes implement (bases of other bindings' classes). */ \
    X(TouchDelegate, void)                                                                     \
    X(KeypadDelegate, void)                                                                    \
    X(ImeDelegate, void)                                                                       \
    X(AudioDelegate, void)                                                                     \
    X(HttpRequestDelegate, void)                                                               \
    X(LabelProtocol, void)                                                                     \
    /* Widgets (engine/widgets) and the layout reader (engine/layout). */                      \
    X(MenuItem, Node)                                                                          \
    X(MenuItemSprite, MenuItem)                                                                \
    X(MenuItemImage, MenuItemSprite)                                                           \
    X(MenuItemLabel, MenuItem)                                                                 \
    X(MenuItemFont, MenuItemLabel)                                                             \
    X(MenuItemAtlasFont, MenuItemLabel)                                                        \
    X(MenuItemToggle, MenuItem)                                                                \
    X(Menu, Layer)                                                                             \
    X(Control, Layer)                                                                          \
    X(ControlButton, Control)                                                                  \
    X(EditBox, ControlButton)                                                                  \
    X(NinePatchSprite, Node)                                                                   \
    X(ScrollView, Layer)                                                                       \
    X(TableView, ScrollView)                                                                   \
    X(TableViewCell, Node)                                                                     \
    X(BitmapFontLabel, Node)                                                                   \
    X(LabelAtlas, Node)                                                                        \
    X(ParticleSystemQuad, Node)                                                                \
    X(TextInputNode, TtfLabel)                                                                 \
    X(LayoutReader, Object)                                                                    \
    X(LayoutAnimationManager, Object)                                                          \
    X(LayoutFileNode, Node)                                                                    \
    X(NodeLoaderLibrary, Object)                                                               \
    X(NodeLoader, Object)

// These rows have one argument because values have no script base, so a macro used for both lists
// must accept a missing second argument. They are kept apart from the classes because scripts
// receive copies instead of references to a shared object. A new row yields only the name constant
// here: pushValue() in LuaBinding.h also needs a ValueType specialisation naming that constant,
// and it accepts only types that are trivially destructible and aligned no more strictly than a
// pointer, since the copy lives inside its userdata.
#define TERN_SCRIPT_VALUES(X)                                          \
    /* Values (copied into script-owned userdata with a collector). */ \
    X(Point)                                                           \
    X(Size)                                                            \
    X(Rect)                                                            \
    X(AffineTransform)                                                 \
    X(Rgb)                                                             \
    X(Rgba)                                                            \
    X(BezierConfig)

namespace tern::scripttype {

// The type name that the function-argument check reports ("expected 'LUA_FUNCTION'").
inline constexpr char Function[] = "LUA_FUNCTION";

// The module table under which the engine's classes and constructors are registered.
inline constexpr char Module[] = "tern";

// The # operator turns the row's type into a string literal and the compiler joins it to the
// prefix, so X(Node, Object) becomes a constant Node holding "tern.Node". The ellipsis takes the
// base of a class row, which is not used here, and lets the same macro serve the value rows. Being
// inline, each constant is one object across all sources that include the header. The constants
// share a namespace with Function and Module above, so a row with either name, or a type listed
// twice, fails to compile as a redefinition.
#define TERN_SCRIPT_TYPE_NAME(Type, ...) inline constexpr char Type[] = "tern." #Type;
// Both lists are expanded while the helper macro exists; it is then undefined, whereas the lists
// stay available for other expansions. No semicolons follow because each expansion brings its own.
// The resulting strings are lookup keys, not just labels: pushObjectIdentity() finds a class's
// metatable by this name and pushes nil when none is registered under it, and specialise() looks
// for the same name among a type's ancestors. Renaming a row therefore changes the key as well as
// the constant, and registration and scripts that spell out the old name have to change with it.
TERN_SCRIPT_CLASSES(TERN_SCRIPT_TYPE_NAME)
TERN_SCRIPT_VALUES(TERN_SCRIPT_TYPE_NAME)
#undef TERN_SCRIPT_TYPE_NAME

}  // namespace tern::scripttype
