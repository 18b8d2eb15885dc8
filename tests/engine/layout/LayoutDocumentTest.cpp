/*
 * Parses layout text into a description of sequences and nodes and compares both the result and
 * the exact log lines. Two grades of fault are told apart: one in the document itself yields no
 * document, while one in a node drops that node with its children and keeps the rest. In both
 * cases a single line names the place. The tests hold a CapturedLog while they parse, since the
 * messages are read from there, and the fault tables pair an input with the line it must produce.
 * The last tests cover the nesting limit and the wording for files read from within other files.
 */
#include <gtest/gtest.h>

#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutReport.h"
#include "tests/support/CapturedLog.h"

namespace tern {
namespace {

using testing_support::CapturedLog;

// The log argument is not read: capturing starts when a CapturedLog is constructed, so asking for
// one makes the caller have it alive before the parser can report anything.
std::optional<LayoutDocument> parse(const std::string& text, CapturedLog& log) {
    return parseLayoutDocument(text, LayoutReport("Res/Test.ccbi"));
}

TEST(LayoutDocument, ReadsEveryPartOfANodeInFileOrder) {
    CapturedLog log;
    auto document = parse(R"({
      // comments are welcome
      "version": 1,
      "sequences": [ { "name": "start", "duration": 2, "autoPlay": true },
                     { "name": "loop", "duration": 0.5, "next": "loop" } ],
      "root": {
        "class": "Layer",
        "size": [320, 480],
        "position": [1, 2],   /* kept in the order written */
        "member": "screen",
        "children": [
          { "class": "MenuItemImage", "onTap": "onHelp",
            "member": { "name": "help", "target": "root" } },
          { "class": "ControlButton",
            "onControl": [ "onPress",
                           { "selector": "onDrag", "target": "root",
                             "events": ["dragInside", "dragExit"] },
                           { "selector": "onMask", "events": 65 } ],
            "custom": { "strokeCorRgb": 65280, "strokeCorAlpha": 128, "strokeSize": 1.0,
                        "sound": "click", "loud": false } },
          { "class": "Sprite",
            "animation": { "start": { "position": [[0, [20, 38]], [2, [270, 38], "easeOut"]],
                                      "visible": [[1, false]] } } }
        ]
      }
    })",
                          log);
    // On failure the first logged line explains why; the check for an empty log is needed because
    // front() on an empty vector is undefined.
    ASSERT_TRUE(document) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_TRUE(log.lines().empty());

    ASSERT_EQ(document->sequences.size(), 2u);
    EXPECT_EQ(document->sequences[0].name, "start");
    EXPECT_FLOAT_EQ(document->sequences[0].duration, 2);
    EXPECT_TRUE(document->sequences[0].autoPlay);
    EXPECT_EQ(document->sequences[1].next, "loop");
    EXPECT_FALSE(document->sequences[1].autoPlay);

    const NodeDescription& root = document->root;
    EXPECT_EQ(root.className, "Layer");
    // Just "size" and "position" count as properties, in the order written. The keys "class",
    // "member" and "children" go to fields of their own.
    ASSERT_EQ(root.properties.size(), 2u);
    EXPECT_EQ(root.properties[0].name, "size");
    EXPECT_EQ(root.properties[1].name, "position");
    ASSERT_TRUE(root.member);
    EXPECT_EQ(root.member->name, "screen");
    // A member given as plain text is bound to the owner; the object form used by the menu item
    // below can choose the root instead.
    EXPECT_EQ(root.member->target, BindingTarget::Owner);
    ASSERT_EQ(root.children.size(), 3u);

    const NodeDescription& item = root.children[0];
    // Paths start at "root" and count children from 0, the same form the log lines use to name a
    // node.
    EXPECT_EQ(item.path, "root.children[0]");
    ASSERT_TRUE(item.tap);
    EXPECT_EQ(item.tap->selector, "onHelp");
    // "onTap" was given as plain text, so its target falls back to the owner, as for members.
    EXPECT_EQ(item.tap->target, BindingTarget::Owner);
    EXPECT_EQ(item.member->name, "help");
    EXPECT_EQ(item.member->target, BindingTarget::Root);
    EXPECT_TRUE(item.properties.empty());

    const NodeDescription& button = root.children[1];
    // The array mixes a plain name with two objects; each entry becomes one control binding, in
    // order.
    ASSERT_EQ(button.controls.size(), 3u);
    EXPECT_EQ(button.controls[0].selector, "onPress");
    // A plain selector name gets the mask 32, the event of a touch lifted inside the control.
    EXPECT_EQ(button.controls[0].events, 32u);
    EXPECT_EQ(button.controls[1].target, BindingTarget::Root);
    // Event names are combined into one mask by OR: dragInside is 2 and dragExit is 16, giving 18.
    EXPECT_EQ(button.controls[1].events, 2u | 16u);
    // A number is taken as a ready-made mask, unchanged.
    EXPECT_EQ(button.controls[2].events, 65u);
    ASSERT_EQ(button.customProperties.size(), 5u);
    EXPECT_EQ(button.customProperties[0].first, "strokeCorRgb");
    // The type follows the way the value is written: 65280 stays an integer, while 1.0 further
    // down becomes a number although it is whole.
    EXPECT_EQ(button.customProperties[0].second, LayoutValue::integer(65280));
    EXPECT_EQ(button.customProperties[1].second, LayoutValue::integer(128));
    EXPECT_EQ(button.customProperties[2].first, "strokeSize");
    EXPECT_EQ(button.customProperties[2].second, LayoutValue::number(1.0f));
    EXPECT_EQ(button.customProperties[3].second, LayoutValue::text("click"));
    EXPECT_EQ(button.customProperties[4].second, LayoutValue::boolean(false));

    const NodeDescription& sprite = root.children[2];
    // One track is made for each animated property of a sequence, so "position" and "visible"
    // under "start" give two tracks.
    ASSERT_EQ(sprite.tracks.size(), 2u);
    const AnimationTrack& position = sprite.tracks[0];
    EXPECT_EQ(position.sequence, "start");
    EXPECT_EQ(position.property, AnimatedProperty::Position);
    ASSERT_EQ(position.keyframes.size(), 2u);
    // std::get throws when the keyframe holds another type, so this line also checks that a
    // position is stored as a Point.
    EXPECT_EQ(std::get<Point>(position.keyframes[1].value), Point(270, 38));
    EXPECT_EQ(position.keyframes[1].easing, Easing::EaseOut);
    // Without a written easing a position keyframe is linear, whereas a visibility keyframe is
    // instant, since there is nothing between shown and hidden.
    EXPECT_EQ(position.keyframes[0].easing, Easing::Linear);
    EXPECT_EQ(sprite.tracks[1].keyframes[0].easing, Easing::Instant);
}

TEST(LayoutDocument, CustomValuesConvertForReceiversThatReadAnotherType) {
    // The fraction is cut off towards zero, not rounded or floored: 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(LayoutValue::number(2.9f).intValue(), 2);
    EXPECT_EQ(LayoutValue::number(-2.9f).intValue(), -2);
    EXPECT_FLOAT_EQ(LayoutValue::integer(3).floatValue(), 3.0f);
    EXPECT_EQ(LayoutValue::boolean(true).intValue(), 1);
    EXPECT_EQ(LayoutValue::text("12").intValue(), 12);
    EXPECT_TRUE(LayoutValue::text("true").boolValue());
    EXPECT_FALSE(LayoutValue::text("no").boolValue());
    EXPECT_EQ(LayoutValue::number(1.5f).stringValue(), "1.5");
    // 1e30 does not fit an int, and a plain cast of it would be undefined behaviour in C++; the
    // conversion answers 0 instead.
    EXPECT_EQ(LayoutValue::number(1e30f).intValue(), 0);
}

// A whole document and the one complete log line it must cause, compared character by character.
struct DocumentFault {
    const char* text;
    const char* line;
};

TEST(LayoutDocument, ADocumentFaultGivesNothingAndOneLine) {
    // The rows go from broken JSON syntax through wrong top-level keys and sequence rules to a
    // faulty root. A root fault belongs here because no node is left to load without it, so its
    // line also ends in "nothing loaded" and not in "node skipped". Sequences are counted from 0
    // in the messages: in the row with durations 1 and -1 the second one is at fault and is called
    // sequence 1.
    const DocumentFault faults[] = {
        {"{\n  \"root\": { \"class\": \"Node\", }\n}",
         "layout \"Res/Test.ccbi\": line 2, column 30: syntax error while parsing object key - "
         "unexpected '}'; expected string literal; nothing loaded"},
        {"",
         "layout \"Res/Test.ccbi\": line 1, column 1: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal; nothing loaded"},
        {"[1, 2]", "layout \"Res/Test.ccbi\": the document must be a JSON object; nothing loaded"},
        {R"({"root": {"class": "Node"}, "sequence": []})",
         "layout \"Res/Test.ccbi\": unknown key \"sequence\" (the keys are version, sequences, "
         "root); nothing loaded"},
        {R"({"version": 1})",
         "layout \"Res/Test.ccbi\": the document has no \"root\" node; "
         "nothing loaded"},
        {R"({"version": 2, "root": {"class": "Node"}})",
         "layout \"Res/Test.ccbi\": version must be 1; nothing loaded"},
        {R"({"sequences": {}, "root": {"class": "Node"}})",
         "layout \"Res/Test.ccbi\": \"sequences\" must be an array; nothing loaded"},
        {R"({"sequences": [{"name": "a", "duration": 1}, {"name": "b", "duration": -1}],
             "root": {"class": "Node"}})",
         "layout \"Res/Test.ccbi\": sequence 1 must be {\"name\": text, \"duration\": seconds not "
         "below 0, \"autoPlay\": true or false, \"next\": text}; nothing loaded"},
        {R"({"sequences": [{"name": "a", "duration": 1, "loop": true}], "root": {"class": "Node"}})",
         "layout \"Res/Test.ccbi\": sequence 0 must be {\"name\": text, \"duration\": seconds not "
         "below 0, \"autoPlay\": true or false, \"next\": text}; nothing loaded"},
        {R"({"sequences": [{"name": "a", "duration": 1}, {"name": "a", "duration": 2}],
             "root": {"class": "Node"}})",
         "layout \"Res/Test.ccbi\": two sequences are named \"a\"; nothing loaded"},
        {R"({"sequences": [{"name": "a", "duration": 1, "autoPlay": true},
                           {"name": "b", "duration": 2, "autoPlay": true}],
             "root": {"class": "Node"}})",
         "layout \"Res/Test.ccbi\": more than one sequence plays automatically; nothing loaded"},
        {R"({"sequences": [{"name": "a", "duration": 1, "next": "c"}], "root": {"class": "Node"}})",
         "layout \"Res/Test.ccbi\": sequence \"a\" continues with the unknown sequence \"c\"; "
         "nothing loaded"},
        {R"({"root": {"klass": "Node"}})",
         "layout \"Res/Test.ccbi\", node root: a node needs \"class\", a text; nothing loaded"},
        {R"({"root": ["Node"]})",
         "layout \"Res/Test.ccbi\", node root: a node must be a JSON object; nothing loaded"},
    };
    for (const DocumentFault& fault : faults) {
        // A new log for each row, so that the count of one line below concerns this row alone.
        CapturedLog log;
        EXPECT_FALSE(parse(fault.text, log)) << fault.text;
        // Has to be an ASSERT: with no line captured, the access to element 0 below would run past
        // the end of the vector.
        ASSERT_EQ(log.lines().size(), 1u) << fault.text;
        EXPECT_EQ(log.lines()[0], fault.line);
    }
}

// The line leaves out the layout name in front and "; node skipped" at the end, which are the same
// for the whole table and are added when comparing.
struct NodeFault {
    const char* node;  // the second child of the root
    const char* line;
};

TEST(LayoutDocument, AFaultyNodeIsLeftOutWithItsChildrenAndNamedByItsPath) {
    // Some rows sit right at a limit. Nine event names fill the bits up to 256, so 512 is the
    // first bit beyond them; 4294967296 is 2 to the power 32 and does not fit 32 bits; "#12345" is
    // one digit short. Keyframe times may not fall, so 0.5 followed by 0.2 is refused. Where the
    // class could be read the message gives it in brackets after the path, and the member name too
    // when that was read, as in MenuItemImage "help".
    const NodeFault faults[] = {
        {R"("child")", "node root.children[1]: a node must be a JSON object"},
        {R"({"class": 7})", "node root.children[1]: a node needs \"class\", a text"},
        {R"({"class": "Node", "children": {}})",
         "node root.children[1] (Node): \"children\" must be an array of nodes"},
        {R"({"class": "Node", "member": 3})",
         "node root.children[1] (Node): \"member\" must be a name or {\"name\": text, \"target\": "
         "\"owner\" or \"root\"}"},
        {R"({"class": "Node", "member": {"name": "x", "target": "parent"}})",
         "node root.children[1] (Node): \"member\" must be a name or {\"name\": text, \"target\": "
         "\"owner\" or \"root\"}"},
        {R"({"class": "MenuItemImage", "member": "help", "onTap": ""})",
         "node root.children[1] (MenuItemImage \"help\"): \"onTap\" must be a selector name or "
         "{\"selector\": text, \"target\": \"owner\" or \"root\"}"},
        {R"({"class": "ControlButton", "onControl": []})",
         "node root.children[1] (ControlButton): \"onControl\" must be a selector name, "
         "{\"selector\": text, \"target\": \"owner\" or \"root\", \"events\": ...} or an array of "
         "them"},
        {R"({"class": "ControlButton", "onControl": {"selector": "a", "events": ["tap"]}})",
         "node root.children[1] (ControlButton): \"events\" must be an array of event names "
         "(touchDown, dragInside, dragOutside, dragEnter, dragExit, touchUpInside, "
         "touchUpOutside, touchCancel, valueChanged) or a mask of them"},
        {R"({"class": "ControlButton", "onControl": {"selector": "a", "events": 512}})",
         "node root.children[1] (ControlButton): \"events\" must be an array of event names "
         "(touchDown, dragInside, dragOutside, dragEnter, dragExit, touchUpInside, "
         "touchUpOutside, touchCancel, valueChanged) or a mask of them"},
        {R"({"class": "Node", "custom": [1]})",
         "node root.children[1] (Node): \"custom\" must be an object"},
        {R"({"class": "Node", "custom": {"size": [1, 2]}})",
         "node root.children[1] (Node): custom property \"size\" must be an integer, a number, "
         "true or false, or a text"},
        {R"({"class": "Node", "custom": {"big": 4294967296}})",
         "node root.children[1] (Node): custom property \"big\" must be an integer, a number, "
         "true or false, or a text"},
        {R"({"class": "Node", "animation": {"intro": {}}})",
         "node root.children[1] (Node): \"animation\" names the unknown sequence \"intro\""},
        {R"({"class": "Node", "animation": {"start": {"skew": [[0, 1]]}}})",
         "node root.children[1] (Node): \"skew\" cannot be animated (position, scale, rotation, "
         "opacity, colour, visible)"},
        {R"({"class": "Node", "animation": {"start": {"position": []}}})",
         "node root.children[1] (Node): \"position\" in \"start\" must be an array of keyframes "
         "[time, value] or [time, value, easing]"},
        {R"({"class": "Node", "animation": {"start": {"rotation": [[0.5, 1], [0.2, 3]]}}})",
         "node root.children[1] (Node): a keyframe of \"rotation\" in \"start\" must have a time "
         "from 0 to 1, not before the one above"},
        {R"({"class": "Node", "animation": {"start": {"rotation": [[2, 1]]}}})",
         "node root.children[1] (Node): a keyframe of \"rotation\" in \"start\" must have a time "
         "from 0 to 1, not before the one above"},
        {R"({"class": "Node", "animation": {"start": {"opacity": [[0, 300]]}}})",
         "node root.children[1] (Node): a keyframe value of \"opacity\" in \"start\" must be an "
         "integer 0-255"},
        {R"({"class": "Node", "animation": {"start": {"colour": [[0, "#12345"]]}}})",
         "node root.children[1] (Node): a keyframe value of \"colour\" in \"start\" must be a "
         "colour \"#RRGGBB\" or [r, g, b] of integers 0-255"},
        {R"({"class": "Node", "animation": {"start": {"scale": [[0, 1, "bounce"]]}}})",
         "node root.children[1] (Node): a keyframe of \"scale\" in \"start\" has an unknown easing "
         "(linear, instant, easeIn, easeOut, easeInOut)"},
    };
    for (const NodeFault& fault : faults) {
        // The faulty node is placed between two good ones, which must survive it. The only
        // sequence is "start" with a duration of 1, which makes "intro" unknown and a keyframe at
        // time 2 too late.
        std::string text = std::string(R"({"sequences": [{"name": "start", "duration": 1}],
          "root": {"class": "Node", "children": [
            {"class": "Node", "tag": 1},)") +
                           fault.node + R"(,
            {"class": "Node", "tag": 3}]}})";
        CapturedLog log;
        auto document = parse(text, log);
        // Unlike a fault in the document, a faulty child still leaves a document to work with.
        ASSERT_TRUE(document) << fault.node;
        ASSERT_EQ(log.lines().size(), 1u) << fault.node;
        EXPECT_EQ(log.lines()[0],
                  std::string("layout \"Res/Test.ccbi\", ") + fault.line + "; node skipped");
        ASSERT_EQ(document->root.children.size(), 2u);
        // Paths keep the index from the file: the node tagged 3 is now second in the list but is
        // still called children[2], so later messages point to the right place in the text.
        EXPECT_EQ(document->root.children[1].path, "root.children[2]");
    }
}

TEST(LayoutDocument, AFaultyParentReportsOnlyItself) {
    CapturedLog log;
    // Both the outer child, with a number as its member, and the child inside it, with a number as
    // its class, are faulty. The inner one goes with its parent and gets no line of its own, hence
    // one line in all.
    auto document = parse(R"({"root": {"class": "Node", "children": [
        {"class": "Node", "member": 1, "children": [{"class": 2}]}]}})",
                          log);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->root.children.empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(LayoutDocument, DeepNestingIsCutOffInsteadOfExhaustingTheStack) {
    std::string text = R"({"root": )";
    // With the innermost node this makes 5001 nodes inside one another, far beyond the limit of
    // 128.
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) text += R"({"class": "Node", "children": [)";
    text += R"({"class": "Node"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "}";
    CapturedLog log;
    auto document = parse(text, log);
    ASSERT_TRUE(document);
    // One line for the whole cut, not one for each of the thousands of nodes below it.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("nodes are nested deeper than 128 levels; node skipped"),
              std::string::npos);
    // Counts the root as level 1 and then follows the first child down; no node here has more than
    // one. Reaching 128 shows that the deepest allowed node is kept and its child is the first to
    // go.
    int levels = 1;
    for (const NodeDescription* node = &document->root; !node->children.empty();
         node = &node->children[0])
        ++levels;
    EXPECT_EQ(levels, 128);
}

TEST(LayoutDocument, NestedFilesNameWhereTheyAreReadFrom) {
    CapturedLog log;
    // The inner report carries the outer file's name and the path of the node that pulled it in,
    // so a message can be traced through both files.
    LayoutReport nested("Res/Unit.ccbi",
                        LayoutReport("Res/Main.ccbi").nestingAt("root.children[3]"));
    // The text ends right after the brace, so the fault is at column 2. In a nested file a
    // document fault costs the LayoutFileNode alone, and the line ends by saying so where a
    // top-level file would say "nothing loaded".
    EXPECT_FALSE(parseLayoutDocument("{", nested));
    nested.node("root.children[0] (Sprite)", "unknown class \"Sprit\"", false);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0],
              "layout \"Res/Unit.ccbi\" (nested in \"Res/Main.ccbi\" at root.children[3]): line 1, "
              "column 2: syntax error while parsing object key - unexpected end of input; "
              "expected string literal; the LayoutFileNode is skipped");
    EXPECT_EQ(log.lines()[1],
              "layout \"Res/Unit.ccbi\" (nested in \"Res/Main.ccbi\" at root.children[3]), node "
              "root.children[0] (Sprite): unknown class \"Sprit\"; node skipped");
}

}  // namespace
}  // namespace tern
