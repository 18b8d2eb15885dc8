// The native side of the bridge between the shell and the game's scripts. Every operation is
// class-level; the one instance exists to be handed to the scripts. The operations live in files
// by concern: MyLua.cpp (the instance), MyLuaRegistry.cpp (the object registry),
// MyLuaCallbacks.cpp (calls of the scripts' global callbacks), MyAnimationManagerDelegate.cpp
// (layout animations), MyLuaLoader.cpp (script loading, restart, directories), MyLuaPanic.cpp (the
// panic handler), MyLuaKeyFiles.cpp (stored values), MyLuaUtilities.cpp (the scripts' small
// services).
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/Retained.h"

struct lua_State;

namespace tern {
class Array;
class Layer;
class LayoutAnimationManager;
class Node;
class ProgressTimer;
}  // namespace tern

class MyLua : public tern::Object {
  public:
    class MyAnimationManagerDelegate;

    // The one instance, created on first use (which seeds the id generator with the time); it
    // lives until the process ends. Logs a line on every call.
    static MyLua* getInstance();

    // --- the object registry: scripts hold native objects by id ---

    // Keeps the object under a fresh id (a non-negative 31-bit number never handed out before in
    // this run) and returns it; the registry holds a reference for the rest of the run. An object
    // registered twice has two ids.
    static int setDelegateObject(tern::Object* object);
    // Null for an id never handed out.
    static tern::Object* getDelegateObject(int id);
    // Test seam: the generator the ids are drawn from (lrand48 by default; null restores it).
    static void setIdGeneratorForTesting(long (*generator)());

    // --- calls of the scripts' global functions (unprotected: see callLuaFunction) ---

    // Calls the global `functionName` of L with the texts of `args` (string objects; any other
    // element is passed as nil) and drops its results; a null name calls nothing. Unprotected: a
    // missing global or a script error travels to the enclosing protected call, or ends the process
    // through the panic handler when there is none. `fileName` is not used.
    static void callLuaFunction(lua_State* L, const char* fileName, const char* functionName,
                                tern::Array* args);
    // Calls the global `functionName` of the engine's script state with texts, as callLuaFunction
    // does.
    static void callGlobal(const char* functionName, std::initializer_list<std::string> args);
    // Announces a node to the scripts: "callLuaFromC" (name, fresh id of the node).
    static void addNodeIntoMap(const char* name, tern::Node* node);
    // Always null: the scripts keep the node table that "callLuaFromC" fills.
    static tern::Node* getNodeFromMap(const char* name);
    static void callLuaFuncBack(int handler);
    static void callLuaFuncBackN(int handler, tern::Node* node);
    static void callLuaFuncBackF(int handler, float value);
    static void scrollLayerScrolledToPageNumber(tern::Object* target, tern::Layer* layer, int page);
    static void scrollLayerScrolledToPageNumber(tern::Object* target, tern::Layer* layer, int page,
                                                int second);
    static void scrollingLayer(tern::Object* target, tern::Layer* layer);
    static void scrollLayerMoveEnded(tern::Object* target, tern::Layer* layer);
    static void onScrollingLayer(tern::Object* target, tern::Layer* layer);
    static void onSelectedPage(tern::Object* target, tern::Layer* layer);
    static void fileDownloadOK(tern::Object* target, const char* path);
    // A float as the scripts receive it: six significant digits, as %g writes them.
    static std::string floatText(float value);

    // --- layout animations ---

    // The object itself when it is a layout animation manager, else null.
    static tern::LayoutAnimationManager* changeObjectToAnimationManager(tern::Object* object);
    // Completions of the manager's sequences call "callAnimationDelegate" (a fresh id of target,
    // sequence name); nothing for a null target. The manager owns the delegate made for it.
    static void setAnimationDelegate(tern::Object* manager, tern::Object* target);
    // The same with "callLuaFuncBack" (handler, sequence name).
    static void setAnimationDelegate(tern::Object* manager, int handler);
    // Runs a sequence of the animation manager that the layout reader keeps as the node's user
    // object.
    static void runAnimationsForSequenceNamedTweenDuration(tern::Node* node, const char* name,
                                                           float duration);

    // Compiles and runs the encrypted file of a script: every "lua" in the name becomes "lcp"
    // ("scripts/main.lua" is read from "scripts/main.lcp"), looked up through the engine's file
    // utilities. Errors are reported, never raised; a missing file runs nothing.
    static void loadLua(const char* name);
    // The loader's compile step: decrypts an encrypted script file's content in place and compiles
    // its text (up to the first NUL) as the chunk "@name", leaving the chunk or the compile error
    // on the stack; no file (null) is an empty script. `status` is luaL_loadbuffer's, or a
    // (negative) AesStatus for a damaged file, which leaves nothing on the stack; `text` is what
    // was compiled.
    struct CompiledScript {
        int status;
        std::string_view text;
    };
    static CompiledScript compileScript(lua_State* L, std::string* file, const char* name);
    // Loads a script once per process (".lua" is added when the name holds none). The mark is set
    // before loading, so a failed or self-importing script is not loaded again.
    static void import(const char* name);
    // Starts the game again from the first scene, at the start of the next frame; the script
    // state and `stdmap` stay.
    static void restart();
    // Creates every missing directory on the way to a file path ("a/b/c.png" makes "a" and "a/b");
    // '/' and '\\' both separate. True when this call created at least one.
    static bool CreateDir(const char* path);
    // Creates one directory with permissions 0777 whatever the file-mode mask; always true.
    static bool createDirectory(const char* path);

    // The script engine's panic handler: logs the error on top of the stack and ends the process
    // with status 1.
    [[noreturn]] static int getLuaLog(lua_State* L);

    // --- key files: small stored values, one file per key in "userdatas/" of the writable
    // directory. A key must be a plain file name (not empty, no '/', '\\' or NUL, not "." or
    // ".."); another is refused with a log line ---

    // The stored value, valid until the end of the frame; null, and a log line, when it cannot be
    // read.
    static const char* readerStringFromFile(const char* key);
    // Replaces the stored value whole (never half written: a temporary file is renamed over it).
    static void writeStringtoFile_string(const char* key, const char* value);
    // Whether a key may name a key file; logs a refused one.
    static bool isKeyFileName(std::string_view key);

    // --- the scripts' small services ---

    static const char* appVersion();  // the build setting GAME_APP_VERSION ("1.14")
    static const char* platform();    // "android"
    // From 0 up to, not including, 1; the registry's generator.
    static double random();
    // UTF-8 characters up to the first NUL.
    static int luaLen(const char* text);
    // `to - from` bytes from byte `from`; the rest of the text when that runs past the end or `to`
    // is below `from`; "" when `from` is negative or beyond the end.
    static std::string luaSub_from_to(const char* text, int from, int to);
    // The text after the last '.' (all of it without one).
    static std::string fileExt(const char* path);
    // The text after the last '/' without its last '.' and what follows.
    static std::string fileName(const char* path);
    // The array under key in "plist/name.plist", or null. The file is read at every call (an
    // updated list is seen at once) and every dictionary read is kept for the rest of the run, so
    // every array handed out stays valid.
    static tern::Array* getNameListWithKey(const char* key);
    static tern::Rect rectx_y_w_h(float x, float y, float w, float h);
    static tern::Rect cgRectZeroWithSize(const tern::Size& size);
    static tern::BezierConfig bezier_p1_p2(const tern::Point& end, const tern::Point& control1,
                                           const tern::Point& control2);
    // A bar (filling from the left) or radial (reversed) timer showing the sprite, put in its
    // place under its parent with its z-order and tag. Null, and a log line, for a node that is
    // not a sprite.
    static tern::ProgressTimer* createProgressTimerWithSprite(tern::Node* sprite);
    static tern::ProgressTimer* createRadialProgressTimeWithSprite(tern::Node* sprite);

    // Device services through the Java activity (MyLuaDevice.cpp). A service the activity lacks
    // does nothing; a missing text answer is "". A null link asks for nothing.
    static std::string uniqueInstallationIdentifier();
    static const char* wkaddr();
    static const char* deviceToken();
    static void callWebView(const char* url, int x, int y, int width, int height);
    static void removeWebView();
    static void openURL(const char* url);
    static void callEditView(int x, int y);
    static void removeEditView();
    static std::string getEditText();
    static void setEditText(const char* text);
    static void setEditHint(const char* hint);

    // Script names imported so far (value 1); never cleared, not even by a restart.
    static std::map<std::string, int> stdmap;

  private:
    MyLua();

    static MyLua* singleTon;
    // The object registry, id to object.
    static std::unordered_map<int, tern::Retained<tern::Object>>& delegateMap();
};
