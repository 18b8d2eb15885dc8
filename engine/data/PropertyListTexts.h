// Fixed texts of the property-list reader and writer.
#pragma once

namespace tern::texts::data {

// Source (file or caller's name), then what is wrong.
inline constexpr char kReadFailed[] = "PropertyList: %s: %s";
inline constexpr char kWriteFailed[] = "PropertyList: cannot write %s: %s";

inline constexpr char kUnreadable[] = "the file cannot be read";
inline constexpr char kBinary[] = "a binary property list; only XML lists are read";
inline constexpr char kNoPlistRoot[] = "the root element is <%s>, not <plist>";
inline constexpr char kNoValue[] = "<plist> holds no value";
inline constexpr char kSeveralValues[] = "<plist> holds more than one value";
inline constexpr char kWrongRootKind[] = "the list holds <%s>, not <%s>";
inline constexpr char kTooDeep[] = "values are nested more than %d deep";
inline constexpr char kStrayText[] = "text \"%s\" inside <%s>";
inline constexpr char kValueWithoutKey[] = "<%s> without a key in <dict>";
inline constexpr char kKeyWithoutValue[] = "key \"%s\" has no value";
inline constexpr char kNotText[] = "key \"%s\" holds <%s>, where a table of strings holds text";
inline constexpr char kElementInText[] = "<%s> inside <%s>, which holds text only";
inline constexpr char kNotEmpty[] = "<%s/> holds content";
inline constexpr char kNotANumber[] = "<%s> holds \"%s\", which is not a number";
inline constexpr char kUnknownElement[] = "unknown element <%s>";
inline constexpr char kBadReference[] =
    "the character reference \"%s\" stands for no character a list can hold";

inline constexpr char kNotAContainer[] = "the root is neither a dictionary nor an array";
inline constexpr char kUnsupportedValue[] = "a value that is not a dictionary, array or string";
// What a key or string holds ("a key", "a string"), then the offending text.
inline constexpr char kNotXmlText[] = "%s holds %s, which XML 1.0 cannot carry";
inline constexpr char kKey[] = "a key";
inline constexpr char kString[] = "a string";
inline constexpr char kZeroByte[] = "a zero byte";
inline constexpr char kForbiddenCharacter[] = "the character U+%04X";
inline constexpr char kIllFormedUtf8[] = "ill-formed UTF-8 at byte %zu";
inline constexpr char kCycle[] = "containers are nested more than %d deep (one inside itself?)";

// Where a fault lies in the text, before its message.
inline constexpr char kAtPlace[] = "line %zu, column %zu: ";
// The name a list written to text rather than to a file goes by in the write-failure line.
inline constexpr char kXmlText[] = "XML text";

}  // namespace tern::texts::data
