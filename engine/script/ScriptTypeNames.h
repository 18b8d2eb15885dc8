// The script type names of the engine's classes and values, in one place so that bindings, pushes
// and handler arguments refer to them by constant. docs/script-types.md lists them with their
// bases.
#pragma once

namespace tern::scripttype {

// The type name that the function-argument check reports ("expected 'LUA_FUNCTION'").
inline constexpr char Function[] = "LUA_FUNCTION";

// The module table under which the engine's classes and constructors are registered.
inline constexpr char Module[] = "tern";

// Objects (reference counted).
inline constexpr char Object[] = "tern.Object";
inline constexpr char String[] = "tern.String";
inline constexpr char Array[] = "tern.Array";
inline constexpr char Dictionary[] = "tern.Dictionary";

// Nodes.
inline constexpr char Node[] = "tern.Node";
inline constexpr char Scene[] = "tern.Scene";
inline constexpr char Layer[] = "tern.Layer";
inline constexpr char LayerColour[] = "tern.LayerColour";
inline constexpr char LayerGradient[] = "tern.LayerGradient";
inline constexpr char Sprite[] = "tern.Sprite";
inline constexpr char TtfLabel[] = "tern.TtfLabel";
inline constexpr char ProgressTimer[] = "tern.ProgressTimer";

// Actions.
inline constexpr char Action[] = "tern.Action";
inline constexpr char FiniteTimeAction[] = "tern.FiniteTimeAction";
inline constexpr char ActionInterval[] = "tern.ActionInterval";
inline constexpr char ActionInstant[] = "tern.ActionInstant";
inline constexpr char CallFunc[] = "tern.CallFunc";
inline constexpr char Sequence[] = "tern.Sequence";
inline constexpr char Repeat[] = "tern.Repeat";
inline constexpr char RepeatForever[] = "tern.RepeatForever";
inline constexpr char DelayTime[] = "tern.DelayTime";
inline constexpr char MoveTo[] = "tern.MoveTo";
inline constexpr char MoveBy[] = "tern.MoveBy";
inline constexpr char ScaleTo[] = "tern.ScaleTo";
inline constexpr char RotateTo[] = "tern.RotateTo";
inline constexpr char FadeTo[] = "tern.FadeTo";
inline constexpr char FadeIn[] = "tern.FadeIn";
inline constexpr char FadeOut[] = "tern.FadeOut";
inline constexpr char ProgressTo[] = "tern.ProgressTo";

// Other engine objects.
inline constexpr char Touch[] = "tern.Touch";
inline constexpr char Texture[] = "tern.Texture";
inline constexpr char SpriteFrame[] = "tern.SpriteFrame";
inline constexpr char HttpRequest[] = "tern.HttpRequest";
inline constexpr char AbsFileCheck[] = "tern.AbsFileCheck";

// Services (not reference counted; they live as long as the process).
inline constexpr char Director[] = "tern.Director";
inline constexpr char GLView[] = "tern.GLView";
inline constexpr char Scheduler[] = "tern.Scheduler";
inline constexpr char ActionManager[] = "tern.ActionManager";
inline constexpr char TouchDispatcher[] = "tern.TouchDispatcher";
inline constexpr char KeypadDispatcher[] = "tern.KeypadDispatcher";
inline constexpr char ImeDispatcher[] = "tern.ImeDispatcher";
inline constexpr char TextureCache[] = "tern.TextureCache";
inline constexpr char SpriteFrameCache[] = "tern.SpriteFrameCache";
inline constexpr char FileUtils[] = "tern.FileUtils";
inline constexpr char AudioEngine[] = "tern.AudioEngine";
inline constexpr char NotificationCenter[] = "tern.NotificationCenter";
inline constexpr char HttpClient[] = "tern.HttpClient";

// Interfaces that script-visible classes implement (bases of other bindings' classes).
inline constexpr char TouchDelegate[] = "tern.TouchDelegate";
inline constexpr char KeypadDelegate[] = "tern.KeypadDelegate";
inline constexpr char ImeDelegate[] = "tern.ImeDelegate";
inline constexpr char AudioDelegate[] = "tern.AudioDelegate";
inline constexpr char HttpRequestDelegate[] = "tern.HttpRequestDelegate";
inline constexpr char LabelProtocol[] = "tern.LabelProtocol";

// Values (copied into script-owned userdata with a collector).
inline constexpr char Point[] = "tern.Point";
inline constexpr char Size[] = "tern.Size";
inline constexpr char Rect[] = "tern.Rect";
inline constexpr char AffineTransform[] = "tern.AffineTransform";
inline constexpr char Rgb[] = "tern.Rgb";
inline constexpr char Rgba[] = "tern.Rgba";
inline constexpr char BezierConfig[] = "tern.BezierConfig";

// Widgets (engine/widgets) and the layout reader (engine/layout).
inline constexpr char MenuItem[] = "tern.MenuItem";
inline constexpr char MenuItemSprite[] = "tern.MenuItemSprite";
inline constexpr char MenuItemImage[] = "tern.MenuItemImage";
inline constexpr char MenuItemLabel[] = "tern.MenuItemLabel";
inline constexpr char MenuItemFont[] = "tern.MenuItemFont";
inline constexpr char MenuItemAtlasFont[] = "tern.MenuItemAtlasFont";
inline constexpr char MenuItemToggle[] = "tern.MenuItemToggle";
inline constexpr char Menu[] = "tern.Menu";
inline constexpr char Control[] = "tern.Control";
inline constexpr char ControlButton[] = "tern.ControlButton";
inline constexpr char EditBox[] = "tern.EditBox";
inline constexpr char NinePatchSprite[] = "tern.NinePatchSprite";
inline constexpr char ScrollView[] = "tern.ScrollView";
inline constexpr char TableView[] = "tern.TableView";
inline constexpr char TableViewCell[] = "tern.TableViewCell";
inline constexpr char BitmapFontLabel[] = "tern.BitmapFontLabel";
inline constexpr char LabelAtlas[] = "tern.LabelAtlas";
inline constexpr char ParticleSystemQuad[] = "tern.ParticleSystemQuad";
inline constexpr char TextInputNode[] = "tern.TextInputNode";
inline constexpr char LayoutReader[] = "tern.LayoutReader";
inline constexpr char LayoutAnimationManager[] = "tern.LayoutAnimationManager";
inline constexpr char LayoutFileNode[] = "tern.LayoutFileNode";
inline constexpr char NodeLoaderLibrary[] = "tern.NodeLoaderLibrary";
inline constexpr char NodeLoader[] = "tern.NodeLoader";

}  // namespace tern::scripttype
