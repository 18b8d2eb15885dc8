// Faulty layout files: each gives one clear line naming the file and the node, and either no
// result or the rest of the file without the faulty node, as docs/layout-format.md says.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/TtfLabel.h"
#include "engine/widgets/ControlButton.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/ScratchDirectory.h"

namespace tern {
namespace {

using namespace layouttest;
using testing_support::CapturedLog;
using testing_support::ScratchDirectory;

// One row of the table below: a layout to read, the single line it must log, and what must be
// left. A fault that costs the whole document pairs with loads false; a fault in one child pairs
// with loads true.
struct Malformed {
    const char* file;
    // Compared whole, so wording, quoting and node path all count. For a missing nested file the
    // line opens with the nested name and puts the outer file in brackets.
    const char* line;
    bool loads;           // the read gives a root
    // Checked only when a root came back, so rows with loads false just hold 0. It counts direct
    // children after the faulty one is dropped: 1 means a sibling survived, 0 means the faulty
    // node was the only one left to count.
    size_t rootChildren;  // what is left of the root's children
};

// Reads each file with a fresh log and a fresh owner, so the count of one line and the empty
// member list belong to that file alone. The reader must come back normally from each fault for
// the loop to reach the next row.
TEST(MalformedLayout, EachFaultGivesOneClearLineAndNoCrash) {
    useFixtures();
    const Malformed cases[] = {
        {"Res/bad/Absent.ccbi",
         "layout \"Res/bad/Absent.ccbi\": cannot read the file; nothing loaded", false, 0},
        {"", "layout \"\": cannot read the file; nothing loaded", false, 0},
        {"Res/bad/Syntax.ccbi",
         "layout \"Res/bad/Syntax.ccbi\": line 4, column 9: syntax error while parsing object - "
         "unexpected string literal; expected '}'; nothing loaded",
         false, 0},
        {"Res/bad/Binary.ccbi",
         "layout \"Res/bad/Binary.ccbi\": line 1, column 1: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal; nothing loaded",
         false, 0},
        {"Res/bad/BadRoot.ccbi",
         "layout \"Res/bad/BadRoot.ccbi\", node root (Nod): unknown class \"Nod\"; nothing loaded",
         false, 0},
        {"Res/bad/UnknownClass.ccbi",
         "layout \"Res/bad/UnknownClass.ccbi\", node root.children[0] (Spirte \"logo\"): unknown "
         "class \"Spirte\"; node skipped",
         true, 1},
        {"Res/bad/WrongType.ccbi",
         "layout \"Res/bad/WrongType.ccbi\", node root.children[0] (Sprite \"logo\"): \"position\" "
         "must be a point [x, y]; node skipped",
         true, 1},
        {"Res/bad/UnknownProperty.ccbi",
         "layout \"Res/bad/UnknownProperty.ccbi\", node root.children[0] (Sprite): \"positon\" is "
         "not a property of Sprite; node skipped",
         true, 0},
        {"Res/bad/TapOnSprite.ccbi",
         "layout \"Res/bad/TapOnSprite.ccbi\", node root.children[0] (Sprite): \"onTap\" is for "
         "menu items only; node skipped",
         true, 0},
        {"Res/bad/MissingNested.ccbi",
         "layout \"Res/bad/Nowhere.ccbi\" (nested in \"Res/bad/MissingNested.ccbi\" at "
         "root.children[0] (LayoutFileNode \"unit\")): cannot read the file; the LayoutFileNode "
         "is skipped",
         true, 1},
        {"Res/bad/NestsItself.ccbi",
         "layout \"Res/bad/NestsItself.ccbi\", node root.children[0] (LayoutFileNode): the nested "
         "file \"Res/bad/NestsItself.ccbi\" is already being read; node skipped",
         true, 0},
    };
    for (const Malformed& c : cases) {
        CapturedLog log;
        auto owner = Retained<RecordingOwner>::adopt(new RecordingOwner());
        Retained<Node> root =
            LayoutReader::create(NodeLoaderLibrary::shared())->readNodeGraphFromFile(c.file, owner);
        // ASSERT rather than EXPECT, because the next line indexes the first entry. A failure here
        // leaves the test, and the rows after it are not tried.
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_EQ(log.lines()[0], c.line);
        EXPECT_EQ(static_cast<bool>(root), c.loads) << c.file;
        // The check above does not stop the test, so a root that is missing against expectation
        // still gets here and must not be dereferenced.
        if (root) {
            EXPECT_EQ(root->childrenCount(), c.rootChildren) << c.file;
        }
        // A skipped node reaches nobody.
        EXPECT_TRUE(owner->members.empty()) << c.file;
    }
}

// Joins the opening text, the inner text and the closing text, with the outer two repeated the
// same number of times: nested("[", "", "]", 3) gives [[[]]]. It loops instead of recursing, so
// 100000 levels cost the test no stack of its own.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += open;
    text += inner;
    for (int i = 0; i < times; ++i) text += close;
    return text;
}

// Documents written to hurt (a number beyond a double, values nested to exhaust the stack,
// ill-formed UTF-8): each is refused with one line, and nothing escapes the reader.
TEST(MalformedLayout, HostileDocumentsAreRefusedWithOneLine) {
    useFixtures();
    // Each pair is a document and the whole line it must log. The two deep documents are
    // well-formed JSON, so they are refused for the type of the value, not for syntax. In the last
    // one, column 41 is the \xff byte: 40 characters come before it, the opening quote of the text
    // included. The log shows that byte as the replacement character, so the line itself stays
    // valid UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"root": {"class": "Node", "position": [1e400, 0]}})",
         "layout \"hostile.ccbi\": number overflow parsing '1e400'; nothing loaded"},
        {R"({"root": {"class": "Node", "position": )" + nested("[", "", "]", 100000) + "}}",
         "layout \"hostile.ccbi\", node root (Node): \"position\" must be a point [x, y]; nothing "
         "loaded"},
        {R"({"root": {"class": "Node", "custom": {"a": )" + nested("{\"a\": ", "1", "}", 100000) +
             "}}}",
         "layout \"hostile.ccbi\", node root (Node): custom property \"a\" must be an integer, a "
         "number, true or false, or a text; nothing loaded"},
        {"{\"root\": {\"class\": \"TtfLabel\", \"text\": \"\xff\xfe\"}}",
         "layout \"hostile.ccbi\": line 1, column 41: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte; last read: '\"\xef\xbf\xbd'; nothing loaded"},
    };
    for (const auto& [text, line] : cases) {
        CapturedLog log;
        auto owner = Retained<RecordingOwner>::adopt(new RecordingOwner());
        Retained<Node> root = LayoutReader::create(NodeLoaderLibrary::shared())
                                  ->readNodeGraphFromText(text, "hostile.ccbi", owner);
        EXPECT_FALSE(root);
        // The failure message carries the expected line and not the document, which runs to
        // 700,000 characters for the nested custom property.
        ASSERT_EQ(log.lines().size(), 1u) << line;
        EXPECT_EQ(log.lines()[0], line);
        EXPECT_TRUE(owner->members.empty());
    }
}

// A megabyte of outside input wherever a line quotes it: the line quotes its first 200 bytes and
// marks the cut.
TEST(MalformedLayout, HugeNamesAreQuotedCutShort) {
    useFixtures();
    const std::string huge(1 << 20, 'x');
    // 200 bytes of the name and then the ellipsis character, which takes three bytes in UTF-8: 203
    // bytes in all.
    const std::string quoted = std::string(200, 'x') + "\xE2\x80\xA6";
    // The second string is a fragment to find in the first line logged, not the whole line. The
    // rows put the long text in different places: class, member, property, top-level key, custom
    // property, selector, file name, sequence name, and twice in text the parser itself rejects.
    // The last row is a 1 followed by 1,048,576 zeros and e400, so the number is both too long to
    // quote and too large for a double.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"root": {"class": ")" + huge + R"("}})",
         "root (" + quoted + "): unknown class \"" + quoted},
        {R"({"root": {"class": "Nod", "member": ")" + huge + R"("}})",
         "root (Nod \"" + quoted + "\"): unknown class \"Nod\""},
        {R"({"root": {"class": "Node", ")" + huge + R"(": 1}})",
         "\"" + quoted + "\" is not a property of Node"},
        {R"({")" + huge + R"(": 1, "root": {"class": "Node"}})", "unknown key \"" + quoted + "\""},
        {R"({"root": {"class": "Node", "custom": {")" + huge + R"(": []}}})",
         "custom property \"" + quoted + "\" must be"},
        {R"({"root": {"class": "MenuItemImage", "onTap": ")" + huge + R"("}})",
         "nothing resolves the selector \"" + quoted + "\""},
        {R"({"root": {"class": "Node", "children": [{"class": "LayoutFileNode", "file": ")" + huge +
             R"("}]}})",
         "layout \"" + quoted + "\" (nested in \"hostile.ccbi\" at root.children[0]"},
        {R"({"sequences": [{"name": ")" + huge + R"(", "duration": 1, "next": "y"}], "root": 1})",
         "sequence \"" + quoted + "\" continues with"},
        {R"({"root": ")" + huge + "\xff", "last read: '\"xxx"},
        {R"({"root": 1)" + std::string(1 << 20, '0') + "e400}", "number overflow parsing '1000"},
    };
    for (const auto& [text, fragment] : cases) {
        CapturedLog log;
        Retained<Node> root = LayoutReader::create(NodeLoaderLibrary::shared())
                                  ->readNodeGraphFromText(text, "hostile.ccbi");
        // More than one line is allowed here, unlike in the tests above; the loop below therefore
        // holds all of them to the size limit, not just the first.
        ASSERT_FALSE(log.lines().empty()) << fragment;
        // On failure just the first 600 bytes are printed, since a line that was not cut could be
        // over a megabyte long.
        EXPECT_NE(log.lines()[0].find(fragment), std::string::npos)
            << log.lines()[0].substr(0, 600);
        for (const std::string& line : log.lines()) {
            // A name quoted in full would alone make the line over a million bytes. The limit
            // leaves room for the 203 quoted bytes, the file name, the node path and the message.
            EXPECT_LT(line.size(), 1024u) << fragment;
            EXPECT_NE(line.find("\xE2\x80\xA6"), std::string::npos) << fragment;
        }
    }
}

// A picture that cannot be loaded is milder than the faults above: the sprite stays in the tree,
// found by its tag, and just goes without its image.
TEST(MalformedLayout, AMissingPictureLeavesTheNodeWithoutIt) {
    useFixtures();
    CapturedLog log;
    Retained<Node> root = LayoutReader::create(NodeLoaderLibrary::shared())
                              ->readNodeGraphFromFile("Res/bad/MissingPicture.ccbi");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->childByTag(3));
    // Looks at the last line because the picture cache may log a line of its own before the layout
    // names the node.
    EXPECT_EQ(log.lines().back(),
              "layout \"Res/bad/MissingPicture.ccbi\", node root.children[0] "
              "(Sprite): the picture \"Res/none.png\" cannot be loaded");
}

// A document whose root holds the nodes, each written as given.
std::string rootWith(const std::vector<std::string>& children) {
    std::string text = R"({"root": {"class": "Node", "children": [)";
    // The comma goes before each child but the first, so two children give [a,b] and an empty list
    // gives [], which is still valid JSON.
    for (size_t i = 0; i < children.size(); ++i) text += (i ? "," : "") + children[i];
    return text + "]}}";
}

// The name goes into the JSON as it is, without escaping, so it must not hold quotes or
// backslashes.
std::string nestedFile(const std::string& file) {
    return R"({"class": "LayoutFileNode", "file": ")" + file + R"("})";
}

// A file that names itself in another spelling is still the file being read.
// Sizes that would take gigabytes to render: the value is not applied, one line names the file
// and the node, and the rest of the file loads. At the bounds everything is applied.
TEST(MalformedLayout, OversizedLabelsAndPicturesAreNotMadeWithOneLineNamingFileAndNode) {
    useFixtures();
    ScratchDirectory scratch;
    // The explicit length keeps the zero bytes. Without it the string would end at the first one,
    // straight after the eight signature bytes, and the file would declare no size at all.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0",
                     29);
    scratch.write("Res/huge.png", huge + std::string(4, '\0'));  // declares 100000 x 100000
    // The empty path stays first so that ordinary lookups go on as before; the scratch directory
    // is added so that Res/huge.png can be found.
    FileUtils::shared()->setSearchPaths({"", scratch.path()});
    const std::string where = "layout \"Res/CheckFile.ccbi\", node root.children[0] ";
    // The rows try values far beyond the bound, values just past it (2049 and 256.5) and values
    // exactly on it (2048 and 256). Those on the bound have a null line, so a check that refused
    // them would show up as an unexpected log line.
    struct Case {
        const char* node;  // the first child of the root
        const char* line;  // the last line logged; null: nothing logged
    } cases[] = {
        {R"("class": "TtfLabel", "text": "W", "dimensions": [100000, 100000])",
         "(TtfLabel): \"dimensions\" [100000, 100000] is more than a layout may make (2048 x 2048 "
         "points); not applied"},
        {R"("class": "TtfLabel", "dimensions": [16000, 16000])",
         "(TtfLabel): \"dimensions\" [16000, 16000] is more than a layout may make (2048 x 2048 "
         "points); not applied"},
        {R"("class": "TtfLabel", "dimensions": [2049, 10])",
         "(TtfLabel): \"dimensions\" [2049, 10] is more than a layout may make (2048 x 2048 "
         "points); not applied"},
        {R"("class": "TtfLabel", "text": "W", "fontSize": 20000)",
         "(TtfLabel): \"fontSize\" 20000 is more than a layout may make (256 points); not applied"},
        {R"("class": "ControlButton", "title": "W", "fontSize": 256.5)",
         "(ControlButton): \"fontSize\" 256.5 is more than a layout may make (256 points); not "
         "applied"},
        {R"("class": "Sprite", "image": "Res/huge.png")",
         "(Sprite): the picture \"Res/huge.png\" cannot be loaded"},
        {R"("class": "TtfLabel", "text": "W", "dimensions": [2048, 2048], "fontSize": 256)",
         nullptr},
        {R"("class": "ControlButton", "title": "W", "fontSize": 256)", nullptr},
    };
    for (const Case& c : cases) {
        // The row's text has no braces of its own, so the tag can be added to the same object. Tag
        // 3 finds the node under test; tag 4 is a plain sibling after it, which shows that reading
        // went on past the refused value.
        std::string text = std::string(R"({"root": {"class": "Node", "children": [{)") + c.node +
                           R"(, "tag": 3}, {"class": "Node", "tag": 4}]}})";
        CapturedLog log;
        Retained<Node> root = LayoutReader::create(NodeLoaderLibrary::shared())
                                  ->readNodeGraphFromText(text, "Res/CheckFile.ccbi", nullptr);
        ASSERT_TRUE(root) << c.node;
        Node* made = root->childByTag(3);
        ASSERT_TRUE(made) << c.node;
        EXPECT_TRUE(root->childByTag(4)) << c.node;
        if (!c.line) {
            EXPECT_TRUE(log.lines().empty()) << c.node;
        } else {
            ASSERT_FALSE(log.lines().empty()) << c.node;
            EXPECT_EQ(log.lines().back(), where + c.line);
            // Besides the cache's own line about the picture, the layout says it once.
            EXPECT_LE(log.lines().size(), 2u) << c.node;
        }
        // The casts choose the checks by the type that was made; a sprite matches neither and is
        // judged by its log lines alone. The limits are read back from the node, so a value that
        // was reported but applied all the same would still fail.
        if (auto* label = dynamic_cast<TtfLabel*>(made)) {
            EXPECT_LE(label->dimensions().width, 2048) << c.node;
            EXPECT_LE(label->dimensions().height, 2048) << c.node;
            EXPECT_LE(label->fontSize(), 256) << c.node;
            EXPECT_LE(label->contentSize().width, 2048) << c.node;
        }
        if (auto* button = dynamic_cast<ControlButton*>(made)) {
            EXPECT_LE(button->titleLabel()->fontSize(), 256) << c.node;
        }
    }
    // The search paths belong to the shared FileUtils and would otherwise carry over into later
    // tests in the same process.
    FileUtils::shared()->setSearchPaths({""});
}

// As plain text none of these spellings equals Res/Self.ccbi, yet each leads to it, so the reader
// has to compare what the names lead to. The file nests itself twice: both entries must go,
// leaving no children and two lines, and each line quotes the name as the file spells it.
TEST(MalformedLayout, AFileNestingItselfUnderAnotherNameIsRefusedAtOnce) {
    useFixtures();
    ScratchDirectory scratch;
    FileUtils::shared()->setResourceRoot(scratch.path());
    for (const char* spelling :
         {"./Res/Self.ccbi", ".//Res/Self.ccbi", "Res/../Res/Self.ccbi", "Res//./Self.ccbi"}) {
        scratch.write("Res/Self.ccbi", rootWith({nestedFile(spelling), nestedFile(spelling)}));
        CapturedLog log;
        Retained<Node> root = LayoutReader::create(NodeLoaderLibrary::shared())
                                  ->readNodeGraphFromFile("Res/Self.ccbi");
        ASSERT_TRUE(root) << spelling;
        EXPECT_EQ(root->childrenCount(), 0u) << spelling;
        ASSERT_EQ(log.lines().size(), 2u) << spelling;
        EXPECT_EQ(log.lines()[0], std::string("layout \"Res/Self.ccbi\", node root.children[0] "
                                              "(LayoutFileNode): the nested file \"") +
                                      spelling + "\" is already being read; node skipped");
    }
}

// Counts the nested files that were really read: a LayoutFileNode without a root adds nothing. It
// descends through children() alone, so files nested deeper count because a file's root hangs
// below its LayoutFileNode. The outermost file is not counted, as its root is a plain Node.
size_t nestedRoots(Node* node) {
    size_t count = 0;
    if (auto* file = dynamic_cast<LayoutFileNode*>(node)) count += file->fileRoot() ? 1 : 0;
    for (Node* child : node->children()) count += nestedRoots(child);
    return count;
}

// Nine small files, each nesting the next four times, would read 87,380 files within the depth
// limit; the read stops at its budget with one line and keeps what it made.
TEST(MalformedLayout, FilesThatMultiplyStopAtTheNestedReadBudget) {
    useFixtures();
    ScratchDirectory scratch;
    FileUtils::shared()->setResourceRoot(scratch.path());
    // F0 to F7 each name the next file four times and F8 has no children, which ends the chain.
    // That makes 4 + 16 + ... + 65,536 = 87,380 nested reads if nothing stops them.
    for (int i = 0; i < 9; ++i) {
        std::string next = nestedFile("F" + std::to_string(i + 1) + ".ccbi");
        scratch.write("F" + std::to_string(i) + ".ccbi",
                      i == 8 ? rootWith({}) : rootWith({next, next, next, next}));
    }
    CapturedLog log;
    Retained<Node> root =
        LayoutReader::create(NodeLoaderLibrary::shared())->readNodeGraphFromFile("F0.ccbi");
    ASSERT_TRUE(root);
    // Exactly the budget: F0 itself is not part of the 256. Many more entries are refused after
    // that, yet the next check allows one line for all of them.
    EXPECT_EQ(nestedRoots(root), 256u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("(LayoutFileNode): more than 256 nested files read in one "
                                  "read; node skipped"),
              std::string::npos)
        << log.lines()[0];
}

TEST(MalformedLayout, AReadStopsAtTheNodeBudgetWithOneLine) {
    useFixtures();
    ScratchDirectory scratch;
    FileUtils::shared()->setResourceRoot(scratch.path());
    // 12,000 nodes in a file read twice: the second copy runs out.
    scratch.write("Many.ccbi", rootWith(std::vector<std::string>(11999, R"({"class": "Node"})")));
    // Twice.ccbi has three nodes of its own: the root and two LayoutFileNodes.
    scratch.write("Twice.ccbi", rootWith({nestedFile("Many.ccbi"), nestedFile("Many.ccbi")}));
    CapturedLog log;
    Retained<Node> root =
        LayoutReader::create(NodeLoaderLibrary::shared())->readNodeGraphFromFile("Twice.ccbi");
    ASSERT_TRUE(root);
    // The second copy has 4,003 children beyond the budget (11,999 less the 7,996 made), and they
    // share this one line.
    ASSERT_EQ(log.lines().size(), 1u);
    // 3 nodes of Twice.ccbi and 12,000 of the first copy leave 7,997 for the second.
    EXPECT_EQ(log.lines()[0],
              "layout \"Many.ccbi\" (nested in \"Twice.ccbi\" at root.children[1] "
              "(LayoutFileNode)), node root.children[7996] (Node): more than 20000 nodes in one "
              "read, nested files included; node skipped");
    auto* second = dynamic_cast<LayoutFileNode*>(root->children()[1]);
    // Both must hold before the count below: the second LayoutFileNode exists, and it keeps its
    // partly read file instead of dropping it.
    ASSERT_TRUE(second && second->fileRoot());
    // Of the 7,997 nodes left, one is the root of the second copy, so 7,996 children fit, at
    // indexes 0 to 7995. The first one refused is therefore children[7996], as the line says.
    EXPECT_EQ(second->fileRoot()->childrenCount(), 7996u);
}

}  // namespace
}  // namespace tern
