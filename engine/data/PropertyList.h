// Apple XML property lists to and from the engine's containers.
//
// Reading maps <dict> to Dictionary (text keys, in file order), <array> to Array and every scalar
// to a String: <string> as it stands, <integer>, <real> and <date> as their trimmed text, <true/>
// and <false/> as "1" and "0" (so intValue and boolValue both read them), <data> as its base64 text
// without white space. Writing knows Dictionary, Array and String, so scalars come back as
// <string>. Integer dictionary keys are written in decimal. Only well-formed XML 1.0 is written: a
// key or string that is not UTF-8, or holds a character XML 1.0 has no place for (the zero byte,
// control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF), makes the
// whole write fail.
//
// A file that is not a well-formed list gives null and one log line naming the file and the fault,
// with its line and column where there is one. A character reference to the zero byte, a surrogate
// or a value past U+10FFFF is such a fault.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/StringTable.h"

namespace tern {

class PropertyList {
  public:
    // The largest list file that is read: far above the largest list the game keeps (the file list
    // of every resource). A larger file is refused before it is read; a list received from a
    // server is held to the same bound.
    static constexpr size_t kMaxFileBytes = size_t{32} << 20;

    // Autoreleased, or null. Relative paths are resources (FileUtils::readFile).
    static Dictionary* readDictionary(const std::string& path);
    static Array* readArray(const std::string& path);
    // From bytes in memory; `source` names them in the log line.
    static Dictionary* parseDictionary(std::string_view data, const std::string& source);
    static Array* parseArray(std::string_view data, const std::string& source);

    // The list as XML text; nullopt (and a log line) when the root is not a Dictionary or Array or
    // a value inside is of a kind a list cannot hold.
    static std::optional<std::string> toXml(Object* root);
    // Replaces the file at `path` (as the system sees it) atomically, through
    // FileUtils::writeFileAtomically; false and a log line on failure.
    static bool write(Object* root, const std::string& path);

    // A list whose value is a dictionary of text, kept without an object per entry: every scalar
    // reads as readDictionary reads it, and a nested dictionary or array is a fault like a
    // malformed list (nullopt and the log line).
    static std::optional<StringTable> readStringTable(const std::string& path);
    static std::optional<StringTable> parseStringTable(std::string_view data,
                                                       const std::string& source);
    static bool write(const StringTable& table, const std::string& path);

    // readStringTable in two halves, for a list read and parsed off the main thread (the log
    // belongs to it): the bytes at a path the lookup resolved (FileUtils::fullPathForFilename),
    // then a parse. Each may run on any thread, and puts its log line into `failure` instead of
    // writing it.
    static std::optional<std::string> readListFile(const std::string& fullPath,
                                                   std::string& failure);
    static std::optional<StringTable> parseStringTable(std::string_view data,
                                                       const std::string& source,
                                                       std::string& failure);

    // The fast reading parseStringTable tries first: only the plain form the writer makes, with
    // every key and string free of references, CDATA, comments and carriage returns. Nullopt, and
    // no log line, for bytes in any other form, which parseStringTable reads through the XML
    // library. Where it reads a table, the library reads the same one.
    static std::optional<StringTable> scanPlainStringTable(std::string_view data);
};

}  // namespace tern
