// The script types of the engine, one row per class or value: its C++ name in tern, from which its
// script type name is "tern." and the same name. The rows feed the name constants here
// (scripttype::Node, for code below the script runtime that names types: widgets, timers) and the
// C++ type of each (ScriptType<Node>, engine/lua/ScriptTypes.h). docs/script-types.md lists them
// with their bases.
#pragma once

#define TERN_SCRIPT_CLASSES(X)                                                                 \
    /* Objects (reference counted). */                                                         \
    X(Object)                                                                                  \
    X(String)                                                                                  \
    X(Array)                                                                                   \
    X(Dictionary)                                                                              \
    /* Nodes. */                                                                               \
    X(Node)                                                                                    \
    X(Scene)                                                                                   \
    X(Layer)                                                                                   \
    X(LayerColour)                                                                             \
    X(LayerGradient)                                                                           \
    X(Sprite)                                                                                  \
    X(TtfLabel)                                                                                \
    X(ProgressTimer)                                                                           \
    /* Actions. */                                                                             \
    X(Action)                                                                                  \
    X(FiniteTimeAction)                                                                        \
    X(ActionInterval)                                                                          \
    X(ActionInstant)                                                                           \
    X(CallFunc)                                                                                \
    X(Sequence)                                                                                \
    X(Repeat)                                                                                  \
    X(RepeatForever)                                                                           \
    X(DelayTime)                                                                               \
    X(MoveTo)                                                                                  \
    X(MoveBy)                                                                                  \
    X(ScaleTo)                                                                                 \
    X(RotateTo)                                                                                \
    X(FadeTo)                                                                                  \
    X(FadeIn)                                                                                  \
    X(FadeOut)                                                                                 \
    X(ProgressTo)                                                                              \
    /* Other engine objects. */                                                                \
    X(Touch)                                                                                   \
    X(Texture)                                                                                 \
    X(SpriteFrame)                                                                             \
    X(HttpRequest)                                                                             \
    X(AbsFileCheck)                                                                            \
    /* Services (not reference counted; they live as long as the process). */                  \
    X(Director)                                                                                \
    X(GLView)                                                                                  \
    X(Scheduler)                                                                               \
    X(ActionManager)                                                                           \
    X(TouchDispatcher)                                                                         \
    X(KeypadDispatcher)                                                                        \
    X(ImeDispatcher)                                                                           \
    X(TextureCache)                                                                            \
    X(SpriteFrameCache)                                                                        \
    X(FileUtils)                                                                               \
    X(AudioEngine)                                                                             \
    X(NotificationCenter)                                                                      \
    X(HttpClient)                                                                              \
    /* Interfaces that script-visible classes implement (bases of other bindings' classes). */ \
    X(TouchDelegate)                                                                           \
    X(KeypadDelegate)                                                                          \
    X(ImeDelegate)                                                                             \
    X(AudioDelegate)                                                                           \
    X(HttpRequestDelegate)                                                                     \
    X(LabelProtocol)                                                                           \
    /* Widgets (engine/widgets) and the layout reader (engine/layout). */                      \
    X(MenuItem)                                                                                \
    X(MenuItemSprite)                                                                          \
    X(MenuItemImage)                                                                           \
    X(MenuItemLabel)                                                                           \
    X(MenuItemFont)                                                                            \
    X(MenuItemAtlasFont)                                                                       \
    X(MenuItemToggle)                                                                          \
    X(Menu)                                                                                    \
    X(Control)                                                                                 \
    X(ControlButton)                                                                           \
    X(EditBox)                                                                                 \
    X(NinePatchSprite)                                                                         \
    X(ScrollView)                                                                              \
    X(TableView)                                                                               \
    X(TableViewCell)                                                                           \
    X(BitmapFontLabel)                                                                         \
    X(LabelAtlas)                                                                              \
    X(ParticleSystemQuad)                                                                      \
    X(TextInputNode)                                                                           \
    X(LayoutReader)                                                                            \
    X(LayoutAnimationManager)                                                                  \
    X(LayoutFileNode)                                                                          \
    X(NodeLoaderLibrary)                                                                       \
    X(NodeLoader)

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

#define TERN_SCRIPT_TYPE_NAME(Type) inline constexpr char Type[] = "tern." #Type;
TERN_SCRIPT_CLASSES(TERN_SCRIPT_TYPE_NAME)
TERN_SCRIPT_VALUES(TERN_SCRIPT_TYPE_NAME)
#undef TERN_SCRIPT_TYPE_NAME

}  // namespace tern::scripttype
