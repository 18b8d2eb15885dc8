#include "engine/data/PropertyList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/base/StringTable.h"
#include "engine/base/Utf8.h"
#include "engine/data/PropertyListTexts.h"
#include "engine/files/FileUtils.h"

namespace tern {

namespace {

// Deep enough for any real list, shallow enough that the recursion cannot exhaust the stack.
constexpr int kMaxDepth = 256;
constexpr char kDoctype[] =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBlank(std::string_view text) {
    for (char c : text) {
        if (!isSpace(c)) return false;
    }
    return true;
}

std::string trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// A short, printable excerpt of offending text for the log line.
std::string excerpt(std::string_view text) {
    std::string shown = trimmed(text).substr(0, 24);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return shown;
}

bool isInteger(const std::string& text) {
    size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (digits == text.size()) return false;
    for (size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

bool isReal(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// The characters an XML 1.0 document may hold (its Char production).
bool isXmlCharacter(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point of a numeric character reference's digits ("#65", "#x41"); nullopt when they are
// not digits. Values past U+10FFFF all read as 0x110000, so none can wrap around.
std::optional<char32_t> referencedCode(std::string_view reference) {
    const bool hex = reference.size() > 1 && reference[1] == 'x';
    std::string_view digits = reference.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    char32_t code = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
            digit = (c | 0x20) - 'a' + 10;
        }
        if (digit < 0) return std::nullopt;
        code = std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
    }
    return code;
}

// What a named reference ("amp") stands for, or null for a name XML does not define.
const char* namedCharacter(std::string_view name) {
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "amp") return "&";
    if (name == "apos") return "'";
    if (name == "quot") return "\"";
    return nullptr;
}

// Why `text` cannot stand in an XML 1.0 document, or empty when it can.
std::string unwritable(std::string_view text) {
    constexpr std::string_view encodedReplacement = "\xEF\xBF\xBD";
    for (const utf8::Character& c : utf8::characters(text)) {
        if (c.codePoint == utf8::kReplacement &&
            text.substr(c.offset, c.length) != encodedReplacement) {
            return format(texts::data::kIllFormedUtf8, c.offset);
        }
        if (c.codePoint == 0) return texts::data::kZeroByte;
        if (!isXmlCharacter(c.codePoint)) {
            return format(texts::data::kForbiddenCharacter, static_cast<unsigned>(c.codePoint));
        }
    }
    return {};
}

// An element's name compared in line: a list has two of them an entry.
template <size_t N>
bool isNamed(pugi::xml_node node, const char (&name)[N]) {
    const char* actual = node.name();
    for (size_t i = 0; i < N; ++i) {
        if (actual[i] != name[i]) return false;
    }
    return true;
}

// Turns a parsed document into containers, stopping at the first fault.
class Reader {
  public:
    explicit Reader(std::string_view data) : data_(data) {}

    const std::string& fault() const { return fault_; }

    // The list's value, which must be a <`wanted`>.
    Retained<Object> read(const pugi::xml_document& document, const char* wanted) {
        pugi::xml_node root = rootValue(document, wanted);
        if (!root) return {};
        Retained<Object> result = value(root, 1);
        return fault_.empty() ? result : Retained<Object>();
    }

    // A list whose value is a <dict> of <string>s, into `table`; false, having failed, otherwise.
    bool readTable(const pugi::xml_document& document, StringTable& table) {
        pugi::xml_node root = rootValue(document, "dict");
        return root && stringTable(root, table);
    }

    Retained<Object> fail(pugi::xml_node node, const std::string& message) {
        return fail(node ? node.offset_debug() : -1, message);
    }

    Retained<Object> fail(ptrdiff_t offset, const std::string& message) {
        if (!fault_.empty()) return {};
        fault_ = message;
        if (offset >= 0 && static_cast<size_t>(offset) <= data_.size()) {
            std::string_view before = data_.substr(0, static_cast<size_t>(offset));
            size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
            size_t lineStart = before.rfind('\n');
            size_t column =
                lineStart == std::string_view::npos ? before.size() + 1 : before.size() - lineStart;
            fault_ = format(texts::data::kAtPlace, line, column) + message;
        }
        return {};
    }

  private:
    Retained<Object> value(pugi::xml_node node, int depth) {
        if (depth > kMaxDepth) return fail(node, format(texts::data::kTooDeep, kMaxDepth));
        if (isNamed(node, "dict")) return dictionary(node, depth);
        if (isNamed(node, "array")) return array(node, depth);
        std::optional<std::string> text = scalarText(node);
        if (!text) return {};
        return Retained<Object>::adopt(new String(std::move(*text)));
    }

    static bool isContainer(pugi::xml_node node) {
        return isNamed(node, "dict") || isNamed(node, "array");
    }

    // What a scalar element reads as; nullopt, having failed, when it is no scalar a list holds.
    std::optional<std::string> scalarText(pugi::xml_node node) {
        std::string_view kind = node.name();
        std::optional<std::string> result;
        if (kind == "string") {
            result = text(node);
        } else if (kind == "date") {
            result = trimmed(text(node));
        } else if (kind == "data") {
            std::string packed;
            for (char c : text(node)) {
                if (!isSpace(c)) packed += c;
            }
            result = std::move(packed);
        } else if (kind == "integer" || kind == "real") {
            std::string number = trimmed(text(node));
            if (fault_.empty() && (kind == "integer" ? !isInteger(number) : !isReal(number))) {
                fail(node, format(texts::data::kNotANumber, node.name(), excerpt(number).c_str()));
            }
            result = std::move(number);
        } else if (kind == "true" || kind == "false") {
            if (!isBlank(text(node))) fail(node, format(texts::data::kNotEmpty, node.name()));
            result = kind == "true" ? "1" : "0";
        } else {
            fail(node, format(texts::data::kUnknownElement, quoteForLog(node.name()).c_str()));
        }
        if (!fault_.empty()) return std::nullopt;
        return result;
    }

    // A run of character data: a text node's, or the first one of an element, which the parser
    // keeps in the element itself.
    struct Run {
        std::string_view raw;
        ptrdiff_t offset;  // in the source, or -1
        bool cdata;
    };

    static Run runOf(pugi::xml_node text) {
        return {text.value(), text.offset_debug(), text.type() == pugi::node_cdata};
    }

    // The element's name and embedded text both lie in the parser's copy of the source, so their
    // distance places the text.
    static Run embeddedRun(pugi::xml_node element) {
        std::string_view raw = element.value();
        if (raw.empty()) return {raw, -1, false};
        ptrdiff_t offset = element.offset_debug();
        if (offset >= 0) offset += raw.data() - element.name();
        return {raw, offset, false};
    }

    // The text of a scalar element: its character data, in order.
    std::string text(pugi::xml_node node) {
        std::string content = characters(embeddedRun(node));
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                content += characters(runOf(child));
            } else if (child.type() == pugi::node_element) {
                fail(child, format(texts::data::kElementInText, quoteForLog(child.name()).c_str(),
                                   node.name()));
            }
        }
        return content;
    }

    // The same text, without a copy when the element holds it all itself, free of references;
    // else made in `scratch`. Valid until `scratch` or the document changes.
    std::string_view textView(pugi::xml_node node, std::string& scratch) {
        if (!node.first_child()) {
            std::string_view raw = node.value();
            if (raw.find('&') == std::string_view::npos) return raw;
        }
        scratch = text(node);
        return scratch;
    }

    // The list's one value, a <`wanted`>, or null having failed.
    pugi::xml_node rootValue(const pugi::xml_document& document, const char* wanted) {
        pugi::xml_node plist = document.document_element();
        if (std::strcmp(plist.name(), "plist") != 0) {
            fail(plist, format(texts::data::kNoPlistRoot, quoteForLog(plist.name()).c_str()));
            return {};
        }
        if (!isBlankText(embeddedRun(plist), "plist")) return {};
        pugi::xml_node root;
        for (pugi::xml_node child : plist.children()) {
            if (child.type() == pugi::node_element) {
                if (root) {
                    fail(child, texts::data::kSeveralValues);
                    return {};
                }
                root = child;
            } else if (!isBlankText(runOf(child), "plist")) {
                return {};
            }
        }
        if (!root) {
            fail(plist, texts::data::kNoValue);
            return {};
        }
        if (std::strcmp(root.name(), wanted) != 0) {
            fail(-1, format(texts::data::kWrongRootKind, quoteForLog(root.name()).c_str(), wanted));
            return {};
        }
        return root;
    }

    static size_t childCount(pugi::xml_node node) {
        size_t children = 0;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            ++children;
        }
        return children;
    }

    // Calls `visit(keyElement, valueElement)` for each pair of a <dict>, in order; false, having
    // failed, at the first fault (`visit` returns false for its own, having failed).
    template <typename Visit>
    bool forEachEntry(pugi::xml_node node, Visit visit) {
        if (!isBlankText(embeddedRun(node), "dict")) return false;
        pugi::xml_node pendingKey;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                if (isBlankText(runOf(child), "dict")) continue;
                return false;
            }
            bool isKey = isNamed(child, "key");
            if (!pendingKey) {
                if (!isKey) {
                    fail(child,
                         format(texts::data::kValueWithoutKey, quoteForLog(child.name()).c_str()));
                    return false;
                }
                pendingKey = child;
                continue;
            }
            if (isKey) {
                std::string key = text(pendingKey);
                fail(pendingKey, format(texts::data::kKeyWithoutValue, quoteForLog(key).c_str()));
                return false;
            }
            if (!visit(pendingKey, child)) return false;
            pendingKey = pugi::xml_node();
        }
        if (pendingKey) {
            std::string key = text(pendingKey);
            fail(pendingKey, format(texts::data::kKeyWithoutValue, quoteForLog(key).c_str()));
            return false;
        }
        return true;
    }

    Retained<Object> dictionary(pugi::xml_node node, int depth) {
        auto dictionary = Retained<Dictionary>::adopt(new Dictionary());
        dictionary->reserve(childCount(node) / 2);
        bool whole = forEachEntry(node, [&](pugi::xml_node key, pugi::xml_node element) {
            std::string name = text(key);
            if (!fault_.empty()) return false;
            Retained<Object> held = value(element, depth + 1);
            if (!held) return false;
            dictionary->setObject(held, std::move(name));
            return true;
        });
        return whole ? Retained<Object>(dictionary.get()) : Retained<Object>();
    }

    bool stringTable(pugi::xml_node node, StringTable& table) {
        StringTable::Builder builder;
        // The keys and values together are shorter than the document they stand in.
        builder.reserve(data_.size());
        std::string keyText, valueText;
        bool whole = forEachEntry(node, [&](pugi::xml_node key, pugi::xml_node element) {
            std::string_view name = textView(key, keyText);
            if (!fault_.empty()) return false;
            std::string_view string;
            if (isNamed(element, "string")) {
                string = textView(element, valueText);
            } else if (isContainer(element)) {
                fail(element, format(texts::data::kNotText, quoteForLog(name).c_str(),
                                     quoteForLog(element.name()).c_str()));
            } else if (std::optional<std::string> text = scalarText(element)) {
                valueText = std::move(*text);
                string = valueText;
            }
            if (!fault_.empty()) return false;
            builder.add(name, string);
            return true;
        });
        if (whole) table = builder.finish();
        return whole;
    }

    Retained<Object> array(pugi::xml_node node, int depth) {
        auto array = Retained<Array>::adopt(new Array());
        if (!isBlankText(embeddedRun(node), "array")) return {};
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (isBlankText(runOf(child), "array")) continue;
                return {};
            }
            Retained<Object> element = value(child, depth + 1);
            if (!element) return {};
            array->add(element);
        }
        return Retained<Object>(array.get());
    }

    // Text between the elements of `parent`: true when it is white space only; otherwise false,
    // having failed.
    bool isBlankText(const Run& run, const char* parent) {
        if (run.raw.empty()) return true;
        std::string text = characters(run);
        if (!fault_.empty()) return false;
        if (isBlank(text)) return true;
        fail(run.offset, format(texts::data::kStrayText, excerpt(text).c_str(), parent));
        return false;
    }

    // The characters of a run. The parser leaves references alone, so that one naming no
    // character (a surrogate, a value past U+10FFFF) or the zero byte, which would cut the text
    // short, is caught here rather than read as ill-formed UTF-8. Control characters stay readable,
    // as older lists hold them. A '&' that starts no complete reference stays as it stands.
    std::string characters(const Run& run) {
        std::string_view raw = run.raw;
        if (run.cdata) return std::string(raw);
        std::string text;
        text.reserve(raw.size());
        size_t ampersands = 0;
        size_t at = 0;
        // The first ';' after the current '&', kept from one '&' to the next so that a text of
        // many '&' and few ';' is still read in one pass.
        size_t end = raw.find(';');
        for (size_t ampersand; (ampersand = raw.find('&', at)) != std::string_view::npos;
             ++ampersands) {
            text.append(raw.substr(at, ampersand - at));
            at = ampersand + 1;
            if (end < ampersand) end = raw.find(';', ampersand);
            if (end == std::string_view::npos) {
                text += '&';
                continue;
            }
            const std::string_view name = raw.substr(ampersand + 1, end - ampersand - 1);
            if (const char* named = namedCharacter(name)) {
                text += named;
                at = end + 1;
                continue;
            }
            std::optional<char32_t> code;
            if (!name.empty() && name[0] == '#') code = referencedCode(name);
            if (!code) {
                text += '&';
                continue;
            }
            if (*code == 0 || (*code >= 0xD800 && *code <= 0xDFFF) || *code > 0x10FFFF) {
                fail(ampersandOffset(run.offset, ampersands),
                     format(texts::data::kBadReference,
                            excerpt(raw.substr(ampersand, end + 1 - ampersand)).c_str()));
                return {};
            }
            utf8::append(text, *code);
            at = end + 1;
        }
        text.append(raw.substr(at));
        return text;
    }

    // Where the `ordinal`-th '&' (from 0) of the run at `start` stands in the source. Line-end
    // handling may have moved the run's characters, but never a '&'.
    ptrdiff_t ampersandOffset(ptrdiff_t start, size_t ordinal) const {
        if (start < 0) return start;
        size_t at = static_cast<size_t>(start);
        for (;;) {
            at = data_.find('&', at);
            if (at == std::string_view::npos) return start;
            if (ordinal-- == 0) return static_cast<ptrdiff_t>(at);
            ++at;
        }
    }

    std::string_view data_;
    std::string fault_;
};

// Reads the plain form of a table of strings straight into the table, without a document: the
// form the writer makes and the update server serves. Every byte has to fit that form; anything
// else (a reference, CDATA, a comment, a carriage return, a control byte, other spacing or tags)
// gives nullopt, and the bytes are read through the XML library, whose verdict then stands. So
// this reading only ever agrees with the library's, and is several times faster.
class PlainTableScanner {
  public:
    explicit PlainTableScanner(std::string_view data) : data_(data) {}

    std::optional<StringTable> scan() {
        if (!take("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) return std::nullopt;
        skipSpace();
        if (take("<!DOCTYPE ")) {
            if (!take(kDoctype) || !take(">")) return std::nullopt;
            skipSpace();
        }
        if (!take("<plist version=\"1.0\">")) return std::nullopt;
        skipSpace();
        if (!take("<dict>")) return std::nullopt;
        skipSpace();
        StringTable::Builder builder;
        builder.reserve(data_.size());
        std::string_view key, value;
        while (!take("</dict>")) {
            if (!take("<key>") || !text(key) || !take("</key>")) return std::nullopt;
            skipSpace();
            if (!take("<string>") || !text(value) || !take("</string>")) return std::nullopt;
            skipSpace();
            builder.add(key, value);
        }
        skipSpace();
        if (!take("</plist>")) return std::nullopt;
        skipSpace();
        if (at_ != data_.size()) return std::nullopt;
        return builder.finish();
    }

  private:
    // With the length known here, the comparison is made in line.
    template <size_t N>
    bool take(const char (&expected)[N]) {
        constexpr size_t length = N - 1;
        if (data_.size() - at_ < length || std::memcmp(data_.data() + at_, expected, length) != 0)
            return false;
        at_ += length;
        return true;
    }

    void skipSpace() {
        while (at_ < data_.size() &&
               (data_[at_] == ' ' || data_[at_] == '\t' || data_[at_] == '\n'))
            ++at_;
    }

    // Character data up to the next '<', when it needs no translation at all.
    bool text(std::string_view& result) {
        const char* begin = data_.data() + at_;
        const auto* stop = static_cast<const char*>(std::memchr(begin, '<', data_.size() - at_));
        if (!stop) return false;
        for (const char* c = begin; c != stop; ++c) {
            if (kNeedsTranslation[static_cast<unsigned char>(*c)]) return false;
        }
        result = std::string_view(begin, static_cast<size_t>(stop - begin));
        at_ += result.size();
        return true;
    }

    // '&' and the control bytes other than tab and line feed.
    static constexpr std::array<bool, 256> kNeedsTranslation = [] {
        std::array<bool, 256> table{};
        for (int byte = 0; byte < 0x20; ++byte) table[byte] = byte != '\t' && byte != '\n';
        table['&'] = true;
        return table;
    }();

    std::string_view data_;
    size_t at_ = 0;
};

std::string readFailure(const std::string& source, const std::string& fault) {
    return format(texts::data::kReadFailed, quoteForLog(source).c_str(), fault.c_str());
}

void reportReadFailure(const std::string& source, const std::string& fault) {
    log("%s", readFailure(source, fault).c_str());
}

// Parses a list's XML into `document`; false, with the fault in `reader`, when it is not an XML
// list.
bool parseXml(std::string_view data, pugi::xml_document& document, Reader& reader) {
    if (data.substr(0, 6) == "bplist") {
        reader.fail(-1, texts::data::kBinary);
        return false;
    }
    // Keeps white space that is all a <string> holds; the reader resolves references itself.
    // Text that is an element's first child is kept in the element, which saves a node for each
    // key and string.
    unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single |
                       pugi::parse_embed_pcdata;
    pugi::xml_parse_result parsed =
        document.load_buffer(data.data(), data.size(), options, pugi::encoding_utf8);
    if (!parsed) reader.fail(parsed.offset, parsed.description());
    return static_cast<bool>(parsed);
}

// The root value of a list, or null after logging what is wrong.
Retained<Object> parse(std::string_view data, const std::string& source, const char* wanted) {
    pugi::xml_document document;
    Reader reader(data);
    Retained<Object> root;
    if (parseXml(data, document, reader)) root = reader.read(document, wanted);
    if (!root) reportReadFailure(source, reader.fault());
    return root;
}

// With `failure`, the log line goes there instead of to the log.
std::optional<StringTable> parseTable(std::string_view data, const std::string& source,
                                      std::string* failure = nullptr) {
    if (std::optional<StringTable> plain = PlainTableScanner(data).scan()) return plain;
    pugi::xml_document document;
    Reader reader(data);
    StringTable table;
    if (parseXml(data, document, reader) && reader.readTable(document, table)) return table;
    if (failure) {
        *failure = readFailure(source, reader.fault());
    } else {
        reportReadFailure(source, reader.fault());
    }
    return std::nullopt;
}

template <typename Container>
Container* parseData(std::string_view data, const std::string& source, const char* wanted) {
    Retained<Object> root = parse(data, source, wanted);
    if (!root) return nullptr;
    root->retain();
    root->autorelease();
    return static_cast<Container*>(root.get());
}

// The bytes of the list at `path` (a resource name or a path as the system sees it), or nullopt
// after logging; `fullPath` is where it was looked for.
std::optional<std::string> readList(const std::string& path, std::string& fullPath) {
    FileUtils* files = FileUtils::shared();
    fullPath = files->fullPathForFilename(path);
    std::optional<std::string> data = files->readFile(fullPath, PropertyList::kMaxFileBytes);
    if (!data) reportReadFailure(fullPath, texts::data::kUnreadable);
    return data;
}

template <typename Container>
Container* readFile(const std::string& path, const char* wanted) {
    std::string fullPath;
    std::optional<std::string> data = readList(path, fullPath);
    return data ? parseData<Container>(*data, fullPath, wanted) : nullptr;
}

// True when a key or string (`what`) can be written; otherwise false with `fault` set.
bool isWritable(std::string_view text, const char* what, std::string& fault) {
    std::string problem = unwritable(text);
    if (problem.empty()) return true;
    fault = format(texts::data::kNotXmlText, what, problem.c_str());
    return false;
}

// Builds the XML of a value under `parent`; false with `fault` set when it cannot.
bool append(pugi::xml_node parent, Object* value, int depth, std::string& fault) {
    if (depth > kMaxDepth) {
        fault = format(texts::data::kCycle, kMaxDepth);
        return false;
    }
    if (auto* text = dynamic_cast<String*>(value)) {
        if (!isWritable(text->text(), texts::data::kString, fault)) return false;
        parent.append_child("string").text().set(text->c_str());
        return true;
    }
    if (auto* dictionary = dynamic_cast<Dictionary*>(value)) {
        pugi::xml_node node = parent.append_child("dict");
        for (const Dictionary::Entry& entry : dictionary->entries()) {
            if (!isWritable(entry.key, texts::data::kKey, fault)) return false;
            node.append_child("key").text().set(entry.key.c_str());
            if (!append(node, entry.value, depth + 1, fault)) return false;
        }
        return true;
    }
    if (auto* array = dynamic_cast<Array*>(value)) {
        pugi::xml_node node = parent.append_child("array");
        for (Object* element : *array) {
            if (!append(node, element, depth + 1, fault)) return false;
        }
        return true;
    }
    fault = texts::data::kUnsupportedValue;
    return false;
}

// A list document with its declaration and doctype; values go under the returned <plist>.
pugi::xml_node startDocument(pugi::xml_document& document) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype).set_value(kDoctype);
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    return plist;
}

std::string documentText(const pugi::xml_document& document) {
    std::ostringstream xml;
    document.save(xml, "\t", pugi::format_indent | pugi::format_no_empty_element_tags,
                  pugi::encoding_utf8);
    // A raw carriage return would come back as a line feed (XML line-end handling); a character
    // reference keeps it. The writer emits none of its own.
    std::string text = xml.str();
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c == '\r') {
            kept += "&#13;";
        } else {
            kept += c;
        }
    }
    return kept;
}

std::optional<std::string> serialize(Object* root, std::string& fault) {
    if (!dynamic_cast<Dictionary*>(root) && !dynamic_cast<Array*>(root)) {
        fault = texts::data::kNotAContainer;
        return std::nullopt;
    }
    pugi::xml_document document;
    if (!append(startDocument(document), root, 1, fault)) return std::nullopt;
    return documentText(document);
}

std::optional<std::string> serialize(const StringTable& table, std::string& fault) {
    pugi::xml_document document;
    pugi::xml_node dictionary = startDocument(document).append_child("dict");
    for (const StringTable::Entry& entry : table) {
        if (!isWritable(entry.key, texts::data::kKey, fault) ||
            !isWritable(entry.value, texts::data::kString, fault)) {
            return std::nullopt;
        }
        dictionary.append_child("key").text().set(entry.key.data(), entry.key.size());
        dictionary.append_child("string").text().set(entry.value.data(), entry.value.size());
    }
    return documentText(document);
}

// Writes `root` (an Object or a StringTable) to `path`.
template <typename Root>
bool writeList(const Root& root, const std::string& path) {
    std::string fault;
    std::optional<std::string> xml = serialize(root, fault);
    if (!xml) {
        log(texts::data::kWriteFailed, path.c_str(), fault.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, *xml);
}

}  // namespace

Dictionary* PropertyList::readDictionary(const std::string& path) {
    return readFile<Dictionary>(path, "dict");
}

Array* PropertyList::readArray(const std::string& path) {
    return readFile<Array>(path, "array");
}

Dictionary* PropertyList::parseDictionary(std::string_view data, const std::string& source) {
    return parseData<Dictionary>(data, source, "dict");
}

Array* PropertyList::parseArray(std::string_view data, const std::string& source) {
    return parseData<Array>(data, source, "array");
}

std::optional<std::string> PropertyList::toXml(Object* root) {
    std::string fault;
    std::optional<std::string> xml = serialize(root, fault);
    if (!xml) log(texts::data::kWriteFailed, texts::data::kXmlText, fault.c_str());
    return xml;
}

bool PropertyList::write(Object* root, const std::string& path) {
    return writeList(root, path);
}

std::optional<StringTable> PropertyList::readStringTable(const std::string& path) {
    std::string fullPath;
    std::optional<std::string> data = readList(path, fullPath);
    return data ? parseTable(*data, fullPath) : std::nullopt;
}

std::optional<StringTable> PropertyList::parseStringTable(std::string_view data,
                                                          const std::string& source) {
    return parseTable(data, source);
}

std::optional<StringTable> PropertyList::parseStringTable(std::string_view data,
                                                          const std::string& source,
                                                          std::string& failure) {
    return parseTable(data, source, &failure);
}

std::optional<std::string> PropertyList::readListFile(const std::string& fullPath,
                                                      std::string& failure) {
    std::optional<std::string> data = FileUtils::readFileAt(fullPath, kMaxFileBytes);
    if (!data) failure = readFailure(fullPath, texts::data::kUnreadable);
    return data;
}

std::optional<StringTable> PropertyList::scanPlainStringTable(std::string_view data) {
    return PlainTableScanner(data).scan();
}

bool PropertyList::write(const StringTable& table, const std::string& path) {
    return writeList(table, path);
}

}  // namespace tern
