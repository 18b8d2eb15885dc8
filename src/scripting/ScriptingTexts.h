// Fixed texts of the script side of the shell: log lines and script error messages.
#pragma once

namespace texts::scripting {

// Script errors of the bindings. "#f" makes tolua++ add the argument number with the given and the
// expected type.
inline constexpr char kArgumentError[] = "#ferror in function '%s'.";
inline constexpr char kInvalidSelf[] = "invalid 'self' in function '%s'";
inline constexpr char kInvalidNode[] = "invalid 'node' in function '%s'";

// Log lines.
inline constexpr char kPanic[] = "Lua panicked and quit: %s\n";
inline constexpr char kDostringError[] = "--------------------------dostring error";
inline constexpr char kDamagedScript[] =
    "MyLua::loadLua------------------%s is damaged and not run: %s";
inline constexpr char kKeyFileMissing[] = "---------------readerStringFromFile not existed %s";
inline constexpr char kOpenUrl[] = "MyLua--------------------------showTextView";
inline constexpr char kOpenUrlCalled[] = "MyLua--------------------------(key:%d,text:%s)";

}  // namespace texts::scripting
