// Fixed texts of the script side of the shell: log lines and script error messages.
#pragma once

namespace texts::scripting {

// Script errors of the bindings. "#f" makes tolua++ add the argument number with the given and the
// expected type.
inline constexpr char kArgumentError[] = "#ferror in function '%s'.";
inline constexpr char kInvalidSelf[] = "invalid 'self' in function '%s'";
inline constexpr char kInvalidNode[] = "invalid 'node' in function '%s'";
inline constexpr char kUnlockedReferences[] = "unlocked references are obsolete";

// Names under which the event handler's classes report failed checks.
inline constexpr char kCreateAppHandlerName[] = "LuaEventHandler.createAppHandler";
inline constexpr char kCallFuncIntervalCreateName[] = "LuaCallFuncInterval.create";

// What a script event function hears first: the table view's questions and events, and the start
// of a script-driven interval action.
inline constexpr char kEventCellSize[] = "cellSize";
inline constexpr char kEventCellAtIndex[] = "cellAtIndex";
inline constexpr char kEventNumberOfCells[] = "numberOfCells";
inline constexpr char kEventCellTouched[] = "cellTouched";
inline constexpr char kEventCellTouchBegan[] = "cellTouchBegan";
inline constexpr char kEventCellTouchEnded[] = "cellTouchEnded";
inline constexpr char kEventCellHighlight[] = "cellHighlight";
inline constexpr char kEventCellUnhighlight[] = "cellUnhighlight";
inline constexpr char kEventCellWillRecycle[] = "cellWillRecycle";
inline constexpr char kEventScroll[] = "scroll";
inline constexpr char kEventZoom[] = "zoom";
inline constexpr char kEventStart[] = "start";

// Log lines.
inline constexpr char kPanic[] = "Lua panicked and quit: %s\n";
inline constexpr char kDostringError[] = "--------------------------dostring error";
inline constexpr char kDamagedScript[] =
    "MyLua::loadLua------------------%s is damaged and not run: %s";
inline constexpr char kScriptError[] = "MyLua::loadLua------------------%s";
inline constexpr char kLoadsTooDeep[] =
    "MyLua::loadLua------------------%s is not run: scripts are loaded more than %d deep (one "
    "loading itself?)";
inline constexpr char kKeyFileMissing[] = "---------------readerStringFromFile not existed %s";
inline constexpr char kKeyRefused[] =
    "MyLua------------------------------key \"%s\" refused: a key is a plain file name";
inline constexpr char kNoWritableRoot[] =
    "MyLua------------------------------no writable directory: getPhonePath gave no absolute path";
inline constexpr char kGetInstance[] = "MyLua* MyLua::getInstance()";
inline constexpr char kSingletonDelete[] =
    "%s::delete------------------------------refused: the one instance lives as long as the "
    "process";
inline constexpr char kDeleteRefused[] =
    "%s::delete------------------------------refused: the scripts own no reference to it (it was "
    "deleted before, or came from elsewhere)";
inline constexpr char kNotAnAnimationManager[] =
    "MyLua------------------------------setAnimationDelegate: not a layout animation manager";
inline constexpr char kNoAnimationManager[] =
    "MyLua------------------------------runAnimationsForSequenceNamedTweenDuration: the node has "
    "no layout animation manager";
inline constexpr char kNotASprite[] = "MyLua------------------------------%s: not a sprite";

// What "callLuaFunction" reports for an argument array with an element that is not a string.
inline constexpr char kStringArray[] = "tern.Array of tern.String";

// The global script functions that native code calls.
namespace callback {
inline constexpr char kCallLuaFromC[] = "callLuaFromC";
inline constexpr char kCallAnimationDelegate[] = "callAnimationDelegate";
inline constexpr char kCallLuaFuncBack[] = "callLuaFuncBack";
inline constexpr char kCallLuaFuncBackN[] = "callLuaFuncBackN";
inline constexpr char kCallLuaFuncBackF[] = "callLuaFuncBackF";
inline constexpr char kScrolledToPage[] = "callScrollLayerScrolledToPageNumber";
inline constexpr char kScrolledToPageFrom[] = "callScrollLayerScrolledToPageNumber_from";
inline constexpr char kScrollingLayer[] = "callScrollingLayer";
inline constexpr char kScrollingMoveEnded[] = "callScrollingMoveEnded";
inline constexpr char kOnScrollingLayer[] = "callOnScrollingLayer";
inline constexpr char kOnSelectedPage[] = "callOnSelectedPage";
inline constexpr char kDownloadFinished[] = "callDownloadFinished";
// Raised when one of them is not defined, in the interpreter's words for a script's own call.
inline constexpr char kNotAFunction[] = "attempt to call global '%s' (a %s value)";
}  // namespace callback

inline constexpr char kOpenUrl[] = "MyLua--------------------------showTextView";
inline constexpr char kOpenUrlCalled[] = "MyLua--------------------------(key:%d,text:%s)";

}  // namespace texts::scripting
