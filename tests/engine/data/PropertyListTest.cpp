/*
 * Checks how XML property lists are read into dictionaries, arrays and flat string tables, and how
 * they are written back. Most tests build a list as text or as a tree, pass it through a reader or
 * writer, and compare the result as text or as pairs in order. The dictionary reader serves as the
 * measure for the string table reader, which has to accept the same lists of strings and give the
 * same entries. Refused input has to give null, no value or false together with one log line, and
 * a refused write has to leave the earlier file as it was.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/base/StringTable.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "support/CapturedLog.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using testing_support::CapturedLog;
using testing_support::ScratchDirectory;

// Takes up exactly two lines, which the positions in the expected log lines count on. Written
// files have to begin with this same text.
const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string plist(const std::string& body) {
    return kHeader + std::string("<plist version=\"1.0\">\n") + body + "\n</plist>\n";
}

// One line per value, keys in order, so two trees compare as text.
std::string describe(Object* value, int depth = 0) {
    std::string indent(depth * 2, ' ');
    // The quotes make empty strings and spaces at either end visible in a comparison. A null value
    // fails each of the casts and ends up as "null" in the last branch, so a failed read can be
    // described too.
    if (auto* text = dynamic_cast<String*>(value)) return indent + "'" + text->text() + "'\n";
    std::string out;
    if (auto* dictionary = dynamic_cast<Dictionary*>(value)) {
        out = indent + "dict\n";
        // Entries are taken in the dictionary's own order, without sorting, so two descriptions
        // differ when only the order of the keys differs.
        for (const auto& entry : dictionary->entries()) {
            out += indent + " key '" + entry.key + "'\n" + describe(entry.value, depth + 1);
        }
    } else if (auto* array = dynamic_cast<Array*>(value)) {
        out = indent + "array\n";
        for (Object* element : *array) out += describe(element, depth + 1);
    } else {
        out = indent + (value ? "other\n" : "null\n");
    }
    return out;
}

// Every kind of character reference, resolved or kept, in keys and strings.
std::string referencesList() {
    // The references right after the opening dict tag stand for a space and a tab and must pass as
    // white space, not as stray text. In "named", &amp;#0; becomes the text &#0; and must not be
    // resolved a second time. The forms in "loose" are no complete numeric references or known
    // names and stay as typed, while CDATA content is never resolved.
    return plist(
        "<dict>&#32;&#x9;"
        "<key>&#x41;&#x1F3B4;</key><string>&#65;&#x42;&#x10FFFF;&#xFFFD;</string>"
        "<key>named</key><string>&lt;&gt;&amp;&quot;&apos;&amp;#0;</string>"
        "<key>kept</key><string>&#13;&#1;</string>"
        "<key>loose</key><string>&nbsp; &#12a; &#; &#x; &X &#0</string>"
        "<key>cdata</key><string><![CDATA[&#0;&#xD800;]]></string>"
        "</dict>");
}

// Returns the value it stored, with its own type, so that a container can be created, put in place
// and filled in one expression, as with "deeper" below.
template <typename T>
T* add(Dictionary* dictionary, const std::string& key, T* value) {
    dictionary->setObject(value, key);
    return value;
}

// Points the shared file utilities at a scratch directory of the test's own. The empty search path
// makes a relative name resolve directly under that root, and a file check left by other code is
// removed. The pool is declared first and so destroyed last; it takes the objects that the create
// functions and the readers hand out, which is why the tests never release them.
class PropertyListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::shared()->setResourceRoot(scratch.path());
        FileUtils::shared()->setSearchPaths({""});
        FileUtils::shared()->setFileCheck(nullptr);
    }

    AutoreleasePool pool;
    ScratchDirectory scratch;
};

TEST_F(PropertyListTest, NestedListRoundTripsWithEscapesAndUtf8) {
    Dictionary* root = Dictionary::create();
    add(root, "title", String::create("卡牌 強化 ✓ émoji 🎴"));
    // The ampersand of the last word has to be escaped as well; otherwise "&amp;" would come back
    // as a bare "&".
    add(root, "escaped", String::create("<a & b> \"quoted\" 'single' ]]> &amp;"));
    add(root, "spaced", String::create("  two spaces around  "));
    // A string of spaces only must not be mistaken for the white space between elements and
    // dropped.
    add(root, "blank", String::create("   "));
    add(root, "empty", String::create(""));
    // An XML reader turns a raw carriage return and line feed into a single line feed. This value
    // therefore survives only if the writer puts the carriage return down as a character
    // reference.
    add(root, "lines", String::create("one\ntwo\tthree\r\nfour"));
    add(root, "键 <&>", String::create("a key that needs escaping"));
    Array* list = add(root, "list", Array::create());
    list->add(String::create("first"));
    Dictionary* inner = Dictionary::create();
    add(inner, "deeper", Array::create())->add(String::create("bottom"));
    add(inner, "none", Dictionary::create());
    list->add(inner);
    list->add(Array::create());
    add(root, "z-last", String::create("order is kept"));

    std::string path = scratch.path("list.plist");
    ASSERT_TRUE(PropertyList::write(root, path));
    Dictionary* read = PropertyList::readDictionary(path);
    ASSERT_NE(read, nullptr);
    // Compares content, nesting and key order at once, including the empty dictionary and the
    // empty array.
    EXPECT_EQ(describe(read), describe(root));

    std::string xml = *FileUtils::shared()->readFile(path);
    EXPECT_NE(xml.find("<key>escaped</key>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("&lt;a &amp; b&gt;"), std::string::npos) << "escaped for any XML reader";
    // rfind with position 0 can match only at the very start, so this asks whether the file begins
    // with the header. The log checks below use the same idiom.
    EXPECT_EQ(xml.rfind(kHeader, 0), 0u) << xml;

    Array* array = Array::create();
    array->add(root);
    ASSERT_TRUE(PropertyList::write(array, path));
    Array* readArray = PropertyList::readArray(path);
    ASSERT_NE(readArray, nullptr);
    EXPECT_EQ(describe(readArray), describe(array));
}

TEST_F(PropertyListTest, ScalarKindsAreReadAsStrings) {
    // Numbers, dates and data are kept as text, not converted: the integer loses the spaces around
    // it, the real keeps its exponent form, and the data loses its inner white space but is not
    // decoded. true and false become "1" and "0".
    Dictionary* read = PropertyList::parseDictionary(plist(R"(<dict>
    <!-- comments are skipped -->
    <key>count</key> <integer> -42 </integer>
    <key>ratio</key><real>2.5e-1</real>
    <key>yes</key><true/>
    <key>no</key><false></false>
    <key>when</key><date>2014-05-01T12:00:00Z</date>
    <key>blob</key><data>
        aGVs
        bG8=
    </data>
    <key>cdata</key><string><![CDATA[<raw & text>]]></string>
    <key>empty</key><string/>
    <key>same</key><string>first</string>
    <key>same</key><string>second</string>
</dict>)"),
                                                     "scalars");
    ASSERT_NE(read, nullptr);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"count", "-42"},
        {"ratio", "2.5e-1"},
        {"yes", "1"},
        {"no", "0"},
        {"when", "2014-05-01T12:00:00Z"},
        {"blob", "aGVsbG8="},
        {"cdata", "<raw & text>"},
        {"empty", ""},
        {"same", "second"},
    };
    // The list has ten keys and the dictionary nine entries, because the second "same" replaces
    // the value of the first.
    ASSERT_EQ(read->count(), expected.size()) << describe(read);
    for (const auto& [key, text] : expected) {
        ASSERT_NE(read->stringForKey(key), nullptr) << key;
        EXPECT_EQ(read->stringForKey(key)->text(), text) << key;
    }
    EXPECT_EQ(read->stringForKey("count")->intValue(), -42);
    EXPECT_TRUE(read->stringForKey("yes")->boolValue());
    EXPECT_FALSE(read->stringForKey("no")->boolValue());
    EXPECT_EQ(read->allKeys().back(), "same") << "a repeated key keeps its first place";
}

// Gives the same 4096 bytes on each run: the seed is fixed, and unsigned arithmetic wraps around
// in a defined way. The byte is taken from bits 16 to 23 because the low bits of such a generator
// repeat after short periods.
std::string binaryGarbage() {
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245 + 12345;
        bytes += static_cast<char>(state >> 16);
    }
    return bytes;
}

TEST_F(PropertyListTest, MalformedListsGiveNullAndExactlyOneLogLine) {
    std::string good = plist("<dict>\n<key>a</key>\n<string>x</string>\n</dict>");
    // 300 arrays inside one another go past the depth at which the reader gives up, so the list is
    // refused with a message.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    // Positions count characters of the source, not of the resolved text. In the array case, dict,
    // key and the array tag take 6 + 12 + 7 = 25 characters, so "junk" is at column 26. After a
    // line end written as two characters the line number rises by one, and &lt; then takes four
    // columns, which puts the zero reference at column 5. The reference &#x100000041; would become
    // the letter A if it were cut to 32 bits.
    struct Case {
        const char* what;
        std::string data;
        const char* reason;  // part of the log line
    } cases[] = {
        {"empty", "", "No document element"},
        {"truncated", good.substr(0, good.size() - 12), "line 7"},
        {"unclosed element", plist("<dict><key>a</key><string>x</dict>"), "line 4, column 30"},
        {"wrong root element", "<html><dict></dict></html>", "<html>, not <plist>"},
        {"array where a dict belongs", plist("<array/>"), "<array>, not <dict>"},
        {"a string where a dict belongs", plist("<string>x</string>"), "<string>, not <dict>"},
        {"binary garbage", binaryGarbage(), "line "},
        {"binary list", std::string("bplist00\xd1\x01\x02", 11), "binary property list"},
        {"key without value", plist("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        {"key after key", plist("<dict><key>a</key><key>b</key><string/></dict>"),
         "key \"a\" has no value"},
        {"value without key", plist("<dict><string>x</string></dict>"), "<string> without a key"},
        {"text in a dict", plist("<dict>loose<key>a</key><true/></dict>"), "text \"loose\""},
        // The text begins with the line end after <plist version="1.0">.
        {"text in the plist", plist("junk<dict/>"),
         "line 3, column 22: text \"junk\" inside <plist>"},
        {"text in an array", plist("<dict><key>a</key><array>junk<string/></array></dict>"),
         "line 4, column 26: text \"junk\" inside <array>"},
        {"text after the last entry", plist("<dict><key>a</key><string/>tail</dict>"),
         "line 4, column 28: text \"tail\" inside <dict>"},
        {"unknown element", plist("<dict><key>a</key><colour/></dict>"), "unknown element"},
        {"bad integer", plist("<dict><key>n</key><integer>12a</integer></dict>"), "\"12a\""},
        {"empty real", plist("<dict><key>n</key><real></real></dict>"), "not a number"},
        {"content in true", plist("<dict><key>b</key><true>no</true></dict>"), "<true/> holds"},
        {"element in a string", plist("<dict><key>s</key><string>a<b/></string></dict>"),
         "<b> inside <string>"},
        {"element in a key", plist("<dict><key>a<i/></key><string/></dict>"), "<i> inside <key>"},
        {"no value", plist(""), "holds no value"},
        {"two values", plist("<dict/><dict/>"), "more than one value"},
        {"nested too deep", plist("<dict><key>d</key>" + deep + "</dict>"), "nested more than"},
        // Character references to what is no character, or to the zero byte, at their own place.
        {"surrogate reference", plist("<dict><key>a</key><string>x&#xD800;</string></dict>"),
         "line 4, column 28: the character reference \"&#xD800;\""},
        {"reference past U+10FFFF", plist("<dict><key>a</key><string>&#x110000;</string></dict>"),
         "line 4, column 27: the character reference \"&#x110000;\""},
        {"decimal reference past U+10FFFF",
         plist("<dict><key>a</key><string>&#1114112;</string></dict>"), "\"&#1114112;\""},
        {"reference that wraps around in 32 bits",
         plist("<dict><key>a</key><string>&#x100000041;</string></dict>"), "\"&#x100000041;\""},
        {"zero reference in a key", plist("<dict><key>a&#0;b</key><string/></dict>"),
         "line 4, column 13: the character reference \"&#0;\""},
        {"zero reference after an attribute holding a reference",
         plist("<dict><key id=\"&amp;\">a&#0;</key><string/></dict>"),
         "line 4, column 24: the character reference \"&#0;\""},
        {"zero reference after a line end and an entity",
         plist("<dict><key>a</key><string>&amp;\r\n&lt;&#0;</string></dict>"),
         "line 5, column 5: the character reference \"&#0;\""},
        {"surrogate reference between elements", plist("<dict>&#xDFFF;</dict>"),
         "line 4, column 7: the character reference \"&#xDFFF;\""},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count below covers only the two readers of this
        // case.
        CapturedLog log;
        EXPECT_EQ(PropertyList::parseDictionary(c.data, "fixture.plist"), nullptr) << c.what;
        // A table of strings refuses the same lists, those with nested containers for that reason.
        EXPECT_EQ(PropertyList::parseStringTable(c.data, "fixture.plist"), std::nullopt) << c.what;
        // One line from each reader: the first is the dictionary reader's, the second the table
        // reader's.
        ASSERT_EQ(log.lines().size(), 2u) << c.what;
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.rfind("PropertyList: fixture.plist: ", 0), 0u) << c.what << ": " << line;
        }
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos)
            << c.what << ": " << log.lines()[0];
        const std::string& tableLine = log.lines()[1];
        // The table reader may meet a nested container before the fault itself. In the case with
        // text in an array it may already refuse the array, so either reason will do.
        EXPECT_TRUE(tableLine.find(c.reason) != std::string::npos ||
                    tableLine.find("where a table of strings holds text") != std::string::npos)
            << c.what << ": " << tableLine;
    }
}

// What the update check reads its file lists with: the same entries as the dictionary reader, in
// the same order, for every list of strings.
TEST_F(PropertyListTest, AStringTableReadsWhatTheDictionaryReaderReads) {
    // The lists cover references, a comment that splits a key, CDATA inside a string, blank and
    // empty strings, an empty key, a repeated key, the scalar kinds and an empty dictionary. For
    // the repeated "Res/a.png" both readers have to give the later value in the first place.
    const std::string lists[] = {
        referencesList(),
        plist(
            "<dict>\n\t<key>Res/a.png</key>\n\t<string>9E107D9D372BB6826BD81D3542A419D6</string>\n"
            "\t<key>split<!-- a comment --> key</key><string>a<![CDATA[b]]>c</string>\n"
            "\t<key>empty</key><string/><key>blank</key><string> \t </string>\n"
            "\t<key>Res/a.png</key><string>again, in the first place</string>\n"
            "\t<key></key><string>empty key</string></dict>"),
        plist("<dict><key>n</key><integer> 42 </integer><key>r</key><real>.5</real>"
              "<key>t</key><true/><key>f</key><false/>"
              "<key>d</key><date> 2026-12-23T00:00:00Z </date><key>b</key><data> AA\n== </data>"
              "<key>s</key><string>&amp;</string></dict>"),
        plist("<dict/>"),
    };
    for (const std::string& list : lists) {
        Dictionary* dictionary = PropertyList::parseDictionary(list, "list");
        std::optional<StringTable> table = PropertyList::parseStringTable(list, "list");
        ASSERT_NE(dictionary, nullptr);
        ASSERT_TRUE(table);
        std::vector<std::pair<std::string, std::string>> fromDictionary, fromTable;
        for (const Dictionary::Entry& entry : dictionary->entries()) {
            // The cast is unchecked and holds only because these lists contain no nested
            // containers; a list added here must keep to that.
            fromDictionary.emplace_back(entry.key, static_cast<String*>(entry.value)->text());
        }
        for (const StringTable::Entry& entry : *table)
            fromTable.emplace_back(entry.key, entry.value);
        // Comparing the pairs as vectors checks their order too, while the loop that follows
        // checks lookup by key.
        EXPECT_EQ(fromTable, fromDictionary) << list;
        for (const Dictionary::Entry& entry : dictionary->entries()) {
            EXPECT_EQ(table->find(entry.key), static_cast<String*>(entry.value)->text());
        }
    }
}

// The fast reading of the plain form against the XML library's reading of the same bytes: where it
// reads a table, the library reads the same entries in the same order; every other input is left to
// the library, so the table reader's verdict is the library's.
TEST_F(PropertyListTest, ThePlainFormIsReadAsTheXmlLibraryReadsIt) {
    Dictionary* written = Dictionary::create();
    // An empty key, quotes and characters beyond ASCII must not keep the writer's own output from
    // being read the plain way.
    for (const char* key : {"Res/a.png", "", "quote \" '", "\xC3\xA9t\xC3\xA9"}) {
        written->setObject(String::create(std::string("value of ") + key), key);
    }
    written->setObject(String::create(""), "empty");
    // The bare lists leave out the DOCTYPE line, and most have no white space between elements.
    // Such lists count as plain, and so does one with the full header that plist() adds.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string bare = declaration + "<plist version=\"1.0\">";
    // By these cases, plain means the declaration and plist tag spelled exactly so, with key and
    // string pairs in full tags. A reference, comment, CDATA section, self-closing tag, carriage
    // return or space inside a tag leaves the list to the library, even where the library then
    // accepts it. Bytes that are not well-formed UTF-8 do not stop the plain reading.
    const struct {
        std::string list;
        bool plain;  // read without the library
    } cases[] = {
        {*PropertyList::toXml(written), true},
        {bare + "<dict><key>a</key><string>b</string></dict></plist>", true},
        {bare + "<dict>\n\t <key>a</key> \n<string>b</string>\n</dict>\n</plist>\n\n", true},
        {bare + "<dict></dict></plist>", true},
        {bare + "<dict><key>a > b ]]></key><string>\"'</string></dict></plist>", true},
        {bare + "<dict> \n</dict></plist>", true},
        {bare + "<dict><key>a</key><string>  \t</string></dict></plist>", true},
        {bare + "<dict><key>a</key><string>1</string><key>b</key><string>2</string>"
                "<key>a</key><string>3</string></dict></plist>",
         true},
        {bare + "<dict><key>\xFF\xFE</key><string>\xC3</string></dict></plist>", true},
        {bare + "<dict><key>t</key><string>\t\n</string></dict></plist>", true},
        {plist("<dict><key>a</key><string>b</string></dict>"), true},
        // Left to the library, which reads or refuses each.
        {bare + "<dict><key>a</key><string/></dict></plist>", false},
        {bare + "<dict/></plist>", false},
        {bare + "<dict><key>a&amp;b</key><string>c</string></dict></plist>", false},
        {bare + "<dict><key>a</key><string>&#65;</string></dict></plist>", false},
        {bare + "<dict><key>a</key><string><![CDATA[b]]></string></dict></plist>", false},
        {bare + "<dict><!-- c --><key>a</key><string>b</string></dict></plist>", false},
        {bare + "<dict><key>a<!-- c --></key><string>b</string></dict></plist>", false},
        {bare + "<dict>\r\n<key>a</key><string>b\r\nc</string></dict></plist>", false},
        {bare + "<dict><key>a</key><string>b\rc</string></dict></plist>", false},
        {bare + "<dict><key>a</key><string>b\x01</string></dict></plist>", false},
        {bare + std::string("<dict><key>a</key><string>b\0c</string></dict></plist>", 50), false},
        {bare + "<dict><key>a</key><integer>1</integer></dict></plist>", false},
        {bare + "<dict><key>a</key><true/></dict></plist>", false},
        {bare + "<dict><key>a</key><dict/></dict></plist>", false},
        {bare + "<dict><key>a</key></dict></plist>", false},
        {bare + "<dict><string>b</string></dict></plist>", false},
        {bare + "<dict><key>a</key><string>b</string></plist>", false},
        {bare + "<dict><key>a</key><string>b</string></dict></plist>x", false},
        {bare + "<dict><key>a</key><string>b</string></dict></plist><plist/>", false},
        {bare + "<dict><key >a</key><string>b</string></dict></plist>", false},
        {bare + "<dict><key>a</key><string>b</string ></dict></plist>", false},
        {bare + "<dict><key>a</key><string>b</string></dict>", false},
        {bare + "<dict><key>a</key><string>b", false},
        {bare + "<array><string>b</string></array></plist>", false},
        {"\xEF\xBB\xBF" + bare + "<dict></dict></plist>", false},
        {"<?xml version='1.0' encoding='UTF-8'?><plist version=\"1.0\"><dict></dict></plist>",
         false},
        {declaration + "<plist><dict></dict></plist>", false},
        {declaration + "<!DOCTYPE plist><plist version=\"1.0\"><dict></dict></plist>", false},
        {declaration + "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist version=\"1.0\"><dict><key>&e;"
                       "</key><string>b</string></dict></plist>",
         false},
        {"<plist version=\"1.0\"><dict></dict></plist>", false},
        {"", false},
    };
    CapturedLog log;
    for (const auto& [list, plain] : cases) {
        SCOPED_TRACE(list);
        std::optional<StringTable> scanned = PropertyList::scanPlainStringTable(list);
        // Checks which way a list is read, not only the result. A scanner that took too much or
        // too little fails here even if both readers agree on the entries.
        EXPECT_EQ(scanned.has_value(), plain);
        Dictionary* dictionary = PropertyList::parseDictionary(list, "list");
        std::optional<StringTable> table = PropertyList::parseStringTable(list, "list");
        // Works out the verdict expected of the table reader: it accepts a list exactly when the
        // dictionary reader accepts it and each value is a string. Integers and booleans pass,
        // since they are read as strings; one nested container turns the flag false for good.
        bool onlyStrings = dictionary != nullptr;
        std::vector<std::pair<std::string, std::string>> fromDictionary;
        if (dictionary) {
            for (const Dictionary::Entry& entry : dictionary->entries()) {
                auto* text = dynamic_cast<String*>(entry.value);
                onlyStrings = onlyStrings && text;
                if (text) fromDictionary.emplace_back(entry.key, text->text());
            }
        }
        ASSERT_EQ(table.has_value(), onlyStrings);
        if (!table) continue;
        // The table and the direct scan go through the same comparison; the scan is passed over
        // where it left the list to the library. For the keys a, b, a with values 1, 2, 3 both
        // have to give a = 3, then b = 2.
        for (const std::optional<StringTable>* read : {&table, &scanned}) {
            if (!*read) continue;
            std::vector<std::pair<std::string, std::string>> entries;
            for (const StringTable::Entry& entry : **read)
                entries.emplace_back(entry.key, entry.value);
            EXPECT_EQ(entries, fromDictionary);
            // A lookup by key has to agree with the list of entries, so an index that still
            // pointed to a replaced value would show up here.
            for (const auto& [key, value] : fromDictionary) EXPECT_EQ((*read)->find(key), value);
        }
    }
}

TEST_F(PropertyListTest, AStringTableRefusesANestedContainerNamingItsKeyAndPlace) {
    for (const char* value : {"<dict/>", "<array><string>x</string></array>"}) {
        std::string list = plist("<dict><key>a</key><string>x</string>\n<key>b</key>" +
                                 std::string(value) + "</dict>");
        // The dictionary reader accepts the list, so the refusal below is the table reader's own
        // rule and not a fault in the XML.
        ASSERT_NE(PropertyList::parseDictionary(list, "list"), nullptr) << value;
        CapturedLog log;
        EXPECT_EQ(PropertyList::parseStringTable(list, "list"), std::nullopt) << value;
        ASSERT_EQ(log.lines().size(), 1u) << value;
        // Takes the element's name out of the fixture: the search stops at the first ">" or "/".
        // For "<dict/>" that is position 5, which gives four characters from position 1; for
        // "<array>" it is position 6, which gives five.
        std::string kind = std::string(value).substr(1, std::string(value).find_first_of(">/") - 1);
        EXPECT_EQ(log.lines()[0], "PropertyList: list: line 5, column 14: key \"b\" holds <" +
                                      kind + ">, where a table of strings holds text");
    }
}

TEST_F(PropertyListTest, AStringTableIsWrittenAndReadBack) {
    StringTable table;
    table.set("Res/ui/a.png", "9E107D9D372BB6826BD81D3542A419D6");
    table.set("<&>\"'", "line\r\nend\ttab");
    table.set("\xF0\x9F\x8E\xB4", "");
    // Setting a key again replaces its value and keeps its place, so the table has three entries,
    // not four.
    table.set("Res/ui/a.png", "replaced");
    std::string path = scratch.path("localfilelist.plist");
    ASSERT_TRUE(PropertyList::write(table, path));
    std::optional<StringTable> read = PropertyList::readStringTable(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->count(), table.count());
    // Compares by index, so the order has to survive the file as well as the content.
    for (size_t i = 0; i < table.count(); ++i) {
        EXPECT_EQ(read->entry(i).key, table.entry(i).key);
        EXPECT_EQ(read->entry(i).value, table.entry(i).value);
    }
    // The file is an ordinary list, so the dictionary reader can open what the table writer wrote.
    Dictionary* dictionary = PropertyList::readDictionary(path);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->stringForKey("Res/ui/a.png")->text(), "replaced");
}

TEST_F(PropertyListTest, CharacterReferencesAreResolvedAsXmlDoes) {
    Dictionary* read = PropertyList::parseDictionary(referencesList(), "references");
    ASSERT_NE(read, nullptr);
    // The key joins a letter and a character beyond 16 bits. In its value, the four bytes F4 8F BF
    // BF are U+10FFFF, the highest code point, and EF BF BD is U+FFFD.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"A🎴", "AB\xF4\x8F\xBF\xBF\xEF\xBF\xBD"},
        {"named", "<>&\"'&#0;"},
        {"kept", "\r\x01"},  // lists written before control characters were refused hold them
        {"loose", "&nbsp; &#12a; &#; &#x; &X &#0"},
        {"cdata", "&#0;&#xD800;"},
    };
    ASSERT_EQ(read->count(), expected.size()) << describe(read);
    for (const auto& [key, text] : expected) {
        ASSERT_NE(read->stringForKey(key), nullptr) << key;
        EXPECT_EQ(read->stringForKey(key)->text(), text) << key;
    }
}

TEST_F(PropertyListTest, TextThatXmlCannotCarryIsRefusedWithTheOldFileKept) {
    // Byte positions count from 0 and give the start of the ill-formed sequence: "caf" takes bytes
    // 0 to 2, so the lone byte E9 is at 3, and a sequence cut after two of its three bytes is
    // reported at 0. Strings that contain a zero byte are built with an explicit length, as the
    // literal alone would end there.
    struct Case {
        const char* what;
        std::string key;
        std::string value;
        const char* reason;  // part of the log line
    } cases[] = {
        {"zero byte in a key", std::string("a\0b", 3), "x", "a key holds a zero byte"},
        {"zero byte in a string", "k", std::string("a\0b", 3), "a string holds a zero byte"},
        {"control character in a string", "k", "four\x01", "a string holds the character U+0001"},
        {"control character in a key", "\x1f", "x", "a key holds the character U+001F"},
        {"form feed", "k", "page\x0c", "U+000C"},
        {"non-character U+FFFE", "k", "\xEF\xBF\xBE", "U+FFFE"},
        {"non-character U+FFFF in a key", "\xEF\xBF\xBF", "x", "a key holds the character U+FFFF"},
        {"stray byte", "k", "ab\xff", "a string holds ill-formed UTF-8 at byte 2"},
        {"cut sequence in a key", "\xe4\xb8", "x", "a key holds ill-formed UTF-8 at byte 0"},
        {"encoded surrogate", "k", "\xed\xa0\x80", "ill-formed UTF-8 at byte 0"},
        {"overlong form", "k", "\xc0\xaf", "ill-formed UTF-8 at byte 0"},
        {"Latin-1 text", "k", "caf\xe9", "ill-formed UTF-8 at byte 3"},
    };
    // The path already holds a file, so that a write that fails must be seen to leave it
    // unchanged.
    std::string path = scratch.write("localfilelist.plist", "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary* root = Dictionary::create();
        // A good entry comes before the bad one, so a writer that put text into the file as it
        // went along would have overwritten the old content by the time it met the fault.
        add(root, "fine", String::create("before the fault"));
        add(root, c.key, String::create(c.value));
        Array* wrapped = Array::create();
        wrapped->add(root);

        // The same dictionary is written as the root and again inside an array, so the check has
        // to reach nested values too. The casts give both elements of the list one type.
        for (Object* list : {static_cast<Object*>(root), static_cast<Object*>(wrapped)}) {
            CapturedLog log;
            EXPECT_FALSE(PropertyList::write(list, path));
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].rfind("PropertyList: cannot write " + path + ": ", 0), 0u)
                << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find("which XML 1.0 cannot carry"), std::string::npos);
        }
        StringTable table;
        table.set("fine", "before the fault");
        table.set(c.key, c.value);
        {
            CapturedLog log;
            EXPECT_FALSE(PropertyList::write(table, path));
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        }
        EXPECT_EQ(FileUtils::shared()->readFile(path), "old");

        CapturedLog log;
        // Turning the tree into text is refused as well, with one line of its own, though no file
        // is involved.
        EXPECT_EQ(PropertyList::toXml(root), std::nullopt);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(PropertyListTest, EveryCharacterXmlAllowsIsWrittenAndReadBack) {
    Dictionary* root = Dictionary::create();
    // The string holds both sides of each gap in the range that XML 1.0 allows: tab, line feed,
    // carriage return and space, then U+007F and U+0080, U+D7FF and U+E000 around the surrogates,
    // and U+FFFD just below the two refused code points. The next one has U+10000 and U+10FFFF,
    // the first and last beyond 16 bits.
    add(root, "edges", String::create("\t\n\r \x7f\xc2\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd"));
    add(root, "planes", String::create("\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"));
    add(root, "\xef\xbf\xbd key \xf4\x8f\xbf\xbf", String::create("odd key"));

    std::string path = scratch.path("edges.plist");
    ASSERT_TRUE(PropertyList::write(root, path));
    std::string xml = *FileUtils::shared()->readFile(path);
    EXPECT_EQ(xml.find("&#1;"), std::string::npos);
    Dictionary* read = PropertyList::readDictionary(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(describe(read), describe(root));
}

TEST_F(PropertyListTest, ArrayReaderRefusesADictionary) {
    CapturedLog log;
    EXPECT_EQ(PropertyList::parseArray(plist("<dict/>"), "names"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    // The message names the element found and then the one wanted, the reverse of the dictionary
    // reader's "<array>, not <dict>".
    EXPECT_NE(log.lines()[0].find("<dict>, not <array>"), std::string::npos);
}

TEST_F(PropertyListTest, FilesAreFoundAsResourcesAndMissingOnesNamed) {
    scratch.write("plist/name.plist", plist("<dict><key>k</key><array/></dict>"));
    Dictionary* names = PropertyList::readDictionary("plist/name.plist");
    ASSERT_NE(names, nullptr);
    EXPECT_NE(dynamic_cast<Array*>(names->objectForKey("k")), nullptr);
    // The caller gets no reference of its own: the result lives until the pool is drained and has
    // to be retained to be kept longer.
    EXPECT_TRUE(pool.contains(names)) << "autoreleased";

    CapturedLog log;
    EXPECT_EQ(PropertyList::readDictionary("plist/missing.plist"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    // The log gives the full path under the resource root, not the relative name that was asked
    // for.
    EXPECT_NE(log.lines()[0].find(scratch.path("plist/missing.plist")), std::string::npos)
        << log.lines()[0];

    scratch.write("plist/cut.plist", plist("<dict><key>k</key>"));
    // Without this the line about the missing file would be counted again for the cut one.
    log.clear();
    EXPECT_EQ(PropertyList::readDictionary("plist/cut.plist"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(scratch.path("plist/cut.plist")), std::string::npos);
}

TEST_F(PropertyListTest, UnwritableValuesLeaveTheOldFileAlone) {
    std::string path = scratch.write("localfilelist.plist", "old");
    Dictionary* withObject = Dictionary::create();
    // A plain Object is neither text nor a container, so it has no form in a property list.
    withObject->setObject((new Object())->autorelease(), "plain");
    Dictionary* withZero = Dictionary::create();
    withZero->setObject(String::create(std::string("a\0b", 3)), "zero");
    Array* cycle = Array::create();
    // The array contains itself, so a writer that simply went down the tree would never come to an
    // end; it has to refuse instead.
    cycle->add(cycle);

    // The casts give the values one type, as the braced list requires. A lone string is refused
    // because the root has to be a container, and null is refused with a log line rather than
    // followed.
    for (Object* root : {static_cast<Object*>(withObject), static_cast<Object*>(withZero),
                         static_cast<Object*>(String::create("not a container")),
                         static_cast<Object*>(cycle), static_cast<Object*>(nullptr)}) {
        CapturedLog log;
        EXPECT_FALSE(PropertyList::write(root, path));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    }
    // Empties the array so that it no longer holds itself and can go with the pool.
    cycle->removeAll();
    EXPECT_EQ(FileUtils::shared()->readFile(path), "old");

    CapturedLog log;
    EXPECT_EQ(PropertyList::toXml(String::create("x")), std::nullopt);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(PropertyListTest, IntegerKeysAreWrittenInDecimal) {
    Dictionary* byNumber = Dictionary::create();
    byNumber->setObject(String::create("seven"), 7);
    byNumber->setObject(String::create("minus"), -3);
    Dictionary* read = PropertyList::parseDictionary(*PropertyList::toXml(byNumber), "memory");
    ASSERT_NE(read, nullptr);
    // The numbers come back as text keys and in the order they were added; sorted, "-3" would come
    // before "7".
    EXPECT_EQ(read->allKeys(), (std::vector<std::string>{"7", "-3"}));
}

// A megabyte-long name in a list, or a list named by one, gives a line of ordinary length.
TEST_F(PropertyListTest, HugeNamesAreQuotedCutShort) {
    const std::string huge(1 << 20, 'n');
    // The expected cut is the first 200 characters followed by an ellipsis, whose UTF-8 form is E2
    // 80 A6.
    const std::string quoted = std::string(200, 'n') + "\xE2\x80\xA6";
    // Puts the long name into each kind of message that quotes one: an unknown element, a value
    // without a key, a key without a value, an element inside a string, a wrong value and a wrong
    // root. A message that quoted the name uncut would pass a megabyte on to the log.
    const std::pair<std::string, std::string> cases[] = {
        {plist("<dict><key>a</key><" + huge + "/></dict>"), "unknown element <" + quoted + ">"},
        {plist("<dict><" + huge + "/></dict>"), "<" + quoted + "> without a key"},
        {plist("<dict><key>" + huge + "</key></dict>"), "key \"" + quoted + "\" has no value"},
        {plist("<dict><key>s</key><string>a<" + huge + "/></string></dict>"),
         "<" + quoted + "> inside <string>"},
        {plist("<" + huge + "/>"), "the list holds <" + quoted + ">, not <dict>"},
        {"<" + huge + "/>", "the root element is <" + quoted + ">"},
    };
    for (const auto& [data, reason] : cases) {
        CapturedLog log;
        EXPECT_EQ(PropertyList::parseDictionary(data, "fixture.plist"), nullptr) << reason;
        ASSERT_EQ(log.lines().size(), 1u) << reason;
        EXPECT_NE(log.lines()[0].find(reason), std::string::npos) << reason;
        // Leaves ample room for the 200 quoted characters, the list's name and the position, yet
        // fails at once if the whole name gets through.
        EXPECT_LT(log.lines()[0].size(), 1024u) << reason;
    }
    CapturedLog log;
    // Here the list itself bears the long name, which goes at the front of the line and has to be
    // cut in the same way.
    EXPECT_EQ(PropertyList::parseDictionary("<plist/>", huge), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("PropertyList: " + quoted + ": ", 0), 0u);
}

}  // namespace
}  // namespace tern
