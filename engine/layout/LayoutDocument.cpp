/*
 * Turns the JSON text of a layout into a tree of node descriptions plus a list of sequences,
 * reporting what it refuses. The top level is checked first, then the sequences are read, and last
 * the node tree, whose animation tracks are checked against those sequences. The small readers
 * hand back a fault text or an empty optional, and their callers decide how much is lost. A fault
 * at the top level, in the sequences or in the root node refuses the document, while a fault in a
 * deeper node drops that node with its subtree and keeps its siblings.
 */
#include "engine/layout/LayoutDocument.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <set>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/layout/LayoutReport.h"
#include "engine/layout/LayoutTexts.h"
#include "engine/widgets/ControlEvents.h"

namespace tern {

namespace {

using namespace texts::layout;

// The root has depth 0, so nodes at depths 0 to 127 are accepted and one at depth 128 is refused.
constexpr int kMaxDepth = 128;
// Values nested deeper than this are dropped while parsing: copying and comparing JSON values
// recurses, so a hostile file could otherwise exhaust the stack. Nodes take two levels each, so
// the node limit is met first; no property takes a value nested this deep, so what is left of a
// dropped value is reported as of the wrong type.
constexpr size_t kMaxJsonDepth = 2 * kMaxDepth + 64;

struct EventName {
    const char* name;
    unsigned bit;
};
// The control events by name.
constexpr EventName kEventNames[] = {
    {"touchDown", kControlEventTouchDown},           {"dragInside", kControlEventTouchDragInside},
    {"dragOutside", kControlEventTouchDragOutside},  {"dragEnter", kControlEventTouchDragEnter},
    {"dragExit", kControlEventTouchDragExit},        {"touchUpInside", kControlEventTouchUpInside},
    {"touchUpOutside", kControlEventTouchUpOutside}, {"touchCancel", kControlEventTouchCancel},
    {"valueChanged", kControlEventValueChanged},
};
static_assert(std::size(kEventNames) == kControlEventCount, "every control event has a name");

// `type` decides how a keyframe's value is converted. It has to produce the variant alternative
// that KeyframeAction::apply fetches for the same property, or std::get throws while the animation
// plays.
struct AnimatedName {
    const char* name;
    AnimatedProperty property;
    PropertyType type;
};
constexpr AnimatedName kAnimatedNames[] = {
    {"position", AnimatedProperty::Position, PropertyType::Point},
    {"scale", AnimatedProperty::Scale, PropertyType::Scale},
    {"rotation", AnimatedProperty::Rotation, PropertyType::Number},
    {"opacity", AnimatedProperty::Opacity, PropertyType::Opacity},
    {"colour", AnimatedProperty::Colour, PropertyType::Colour},
    {"visible", AnimatedProperty::Visible, PropertyType::Boolean},
};

struct EasingName {
    const char* name;
    Easing easing;
};
constexpr EasingName kEasingNames[] = {
    {"linear", Easing::Linear},   {"instant", Easing::Instant},     {"easeIn", Easing::EaseIn},
    {"easeOut", Easing::EaseOut}, {"easeInOut", Easing::EaseInOut},
};

// Lets an empty string through, which is how a member binding may have an empty name; selectors go
// through nonEmptyText instead.
bool isText(const LayoutJson& value) {
    return value.is_string();
}

bool nonEmptyText(const LayoutJson& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

// Leaves `target` as it was when the word is missing or unknown, so a caller that skips this step
// keeps the binding's default.
bool readTarget(const LayoutJson& value, BindingTarget& target) {
    if (!value.is_string()) return false;
    const auto& word = value.get_ref<const std::string&>();
    if (word == "owner") {
        target = BindingTarget::Owner;
    } else if (word == "root") {
        target = BindingTarget::Root;
    } else {
        return false;
    }
    return true;
}

// True when the object has no key outside the list.
bool onlyKeys(const LayoutJson& object, std::initializer_list<const char*> keys) {
    for (const auto& item : object.items()) {
        bool known = std::any_of(keys.begin(), keys.end(),
                                 [&](const char* key) { return item.key() == key; });
        if (!known) return false;
    }
    return true;
}

// Accepts a plain string or an object such as {"name": "title", "target": "owner"}. A key outside
// these two refuses the binding, so a misspelt "target" is reported and does not quietly fall back
// to the default.
std::optional<MemberBinding> readMember(const LayoutJson& value) {
    MemberBinding binding;
    if (isText(value)) {
        binding.name = value.get<std::string>();
        return binding;
    }
    // The order of the tests matters: indexing a const JSON object with a key it lacks is
    // undefined, so contains() has to come before the lookup.
    if (!value.is_object() || !onlyKeys(value, {"name", "target"}) || !value.contains("name") ||
        !isText(value["name"]))
        return std::nullopt;
    binding.name = value["name"].get<std::string>();
    if (value.contains("target") && !readTarget(value["target"], binding.target))
        return std::nullopt;
    return binding;
}

// Takes the same two forms as readMember, with "selector" in place of "name", but refuses an empty
// string in both.
std::optional<SelectorBinding> readSelector(const LayoutJson& value) {
    SelectorBinding binding;
    if (nonEmptyText(value)) {
        binding.selector = value.get<std::string>();
        return binding;
    }
    if (!value.is_object() || !onlyKeys(value, {"selector", "target"}) ||
        !value.contains("selector") || !nonEmptyText(value["selector"]))
        return std::nullopt;
    binding.selector = value["selector"].get<std::string>();
    if (value.contains("target") && !readTarget(value["target"], binding.target))
        return std::nullopt;
    return binding;
}

// Accepts either a numeric mask or a non-empty array of event names, whose bits are combined.
// Repeating a name changes nothing, while one unknown name refuses the whole array.
std::optional<unsigned> readEvents(const LayoutJson& value) {
    if (value.is_number_unsigned() || value.is_number_integer()) {
        long long mask = value.get<long long>();
        // Zero would bind to no event. An unsigned number beyond the range of long long turns
        // negative in the conversion above, so 18446744073709551615 arrives as -1 and is refused
        // here too.
        if (mask <= 0 || mask > static_cast<long long>(kControlEventAll)) return std::nullopt;
        return static_cast<unsigned>(mask);
    }
    if (!value.is_array() || value.empty()) return std::nullopt;
    unsigned mask = 0;
    for (const auto& name : value) {
        if (!name.is_string()) return std::nullopt;
        auto found =
            std::find_if(std::begin(kEventNames), std::end(kEventNames),
                         [&](const EventName& e) { return name.get<std::string>() == e.name; });
        if (found == std::end(kEventNames)) return std::nullopt;
        mask |= found->bit;
    }
    return mask;
}

// Empty on success, else the fault.
std::string readControl(const LayoutJson& value, ControlBinding& binding) {
    // Set before anything is read, so both the plain string form and an object without "events"
    // respond to touchUpInside.
    binding.events = kControlEventTouchUpInside;
    if (nonEmptyText(value)) {
        binding.selector = value.get<std::string>();
        return {};
    }
    // On a fault the binding may be left partly filled; the callers in readControls add it to the
    // node only after an empty result.
    if (!value.is_object() || !onlyKeys(value, {"selector", "target", "events"}) ||
        !value.contains("selector") || !nonEmptyText(value["selector"]))
        return kBadControl;
    binding.selector = value["selector"].get<std::string>();
    if (value.contains("target") && !readTarget(value["target"], binding.target))
        return kBadControl;
    if (value.contains("events")) {
        auto events = readEvents(value["events"]);
        if (!events) return kBadEvents;
        binding.events = *events;
    }
    return {};
}

// The JSON spelling picks the type: 3 becomes an integer and 3.0 a number. Null, arrays and
// objects are refused.
std::optional<LayoutValue> readCustomValue(const LayoutJson& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        PropertyValue converted;
        if (!convertLayoutValue(value, PropertyType::Integer, converted)) return std::nullopt;
        return LayoutValue::integer(std::get<int>(converted));
    }
    if (value.is_number_float()) {
        PropertyValue converted;
        if (!convertLayoutValue(value, PropertyType::Number, converted)) return std::nullopt;
        return LayoutValue::number(std::get<float>(converted));
    }
    if (value.is_boolean()) return LayoutValue::boolean(value.get<bool>());
    if (value.is_string()) return LayoutValue::text(value.get<std::string>());
    return std::nullopt;
}

// Walks the tree by mutual recursion: parse sets up one description and reports its fault, fill
// reads the keys and calls parse for the children. It holds references to the report and the
// sequences, so both must outlive it, and the sequences must be complete before parsing begins.
class NodeParser {
  public:
    NodeParser(const LayoutReport& report, const std::vector<SequenceSpec>& sequences)
        : report_(report), sequences_(sequences) {}

    std::optional<NodeDescription> parse(const LayoutJson& json, std::string path, int depth) {
        NodeDescription description;
        description.path = std::move(path);
        // Class and member are read ahead of the checks so that describe() can name the node in
        // the report even when fill refuses it at once.
        if (json.is_object() && json.contains("class") && json["class"].is_string())
            description.className = json["class"].get<std::string>();
        if (json.is_object() && json.contains("member")) {
            // A malformed member is left unset here; fill then finds the key without a value and
            // turns that into the fault.
            if (auto member = readMember(json["member"])) description.member = member;
        }

        std::string fault = fill(description, json, depth);
        if (!fault.empty()) {
            report_.node(description.describe(), fault, depth == 0);
            return std::nullopt;
        }
        return description;
    }

  private:
    // Returns the first fault met, or an empty string. A fault makes parse discard the whole
    // description, so whatever was already added to it needs no undoing.
    std::string fill(NodeDescription& description, const LayoutJson& json, int depth) {
        if (!json.is_object()) return kNotANode;
        if (!json.contains("class") || !json["class"].is_string()) return kNoClass;
        if (depth >= kMaxDepth) return format(kTooDeep, kMaxDepth);

        const LayoutJson* children = nullptr;
        for (const auto& item : json.items()) {
            const std::string& key = item.key();
            const LayoutJson& value = item.value();
            std::string fault;
            if (key == "class") {
                continue;
            } else if (key == "children") {
                if (!value.is_array()) return kBadChildren;
                // Only remembered for now. The pointer leads into the parsed JSON, which outlives
                // this call.
                children = &value;
            } else if (key == "member") {
                if (!description.member) return kBadMember;
            } else if (key == "onTap") {
                description.tap = readSelector(value);
                if (!description.tap) return kBadTap;
            } else if (key == "onControl") {
                fault = readControls(description, value);
            } else if (key == "custom") {
                fault = readCustom(description, value);
            } else if (key == "animation") {
                fault = readAnimation(description, value);
            } else {
                // An unrecognised key is not a fault at this stage: it is kept with its raw JSON
                // value as a property, in the order of iteration.
                description.properties.push_back({key, value});
            }
            if (!fault.empty()) return fault;
        }

        // Children are parsed once the node itself is known to be sound, so a faulty parent
        // reports only its own fault.
        if (children) {
            for (size_t i = 0; i < children->size(); ++i) {
                // The index is the position in the file, not in description.children. If the
                // second of three children is refused, the third is still called children[2] in
                // reports, though it is stored at index 1.
                std::string childPath = description.path + ".children[" + std::to_string(i) + "]";
                if (auto child = parse((*children)[i], std::move(childPath), depth + 1))
                    description.children.push_back(std::move(*child));
            }
        }
        return {};
    }

    // Takes a single binding or a non-empty array of them, so one control can have several
    // selectors with different events.
    std::string readControls(NodeDescription& description, const LayoutJson& value) {
        if (value.is_array()) {
            if (value.empty()) return kBadControl;
            for (const auto& element : value) {
                ControlBinding binding;
                std::string fault = readControl(element, binding);
                if (!fault.empty()) return fault;
                description.controls.push_back(binding);
            }
            return {};
        }
        ControlBinding binding;
        std::string fault = readControl(value, binding);
        if (fault.empty()) description.controls.push_back(binding);
        return fault;
    }

    std::string readCustom(NodeDescription& description, const LayoutJson& value) {
        if (!value.is_object()) return kBadCustom;
        for (const auto& item : value.items()) {
            auto custom = readCustomValue(item.value());
            if (!custom) return format(kBadCustomValue, quoteForLog(item.key()).c_str());
            description.customProperties.emplace_back(item.key(), *custom);
        }
        return {};
    }

    // Expects sequence names mapped to objects that map property names to keyframe lists, as in
    // {"intro": {"opacity": [[0, 0], [1, 255, "easeOut"]]}}. A name that the document's sequences
    // do not declare is a fault; an empty object adds no tracks.
    std::string readAnimation(NodeDescription& description, const LayoutJson& value) {
        if (!value.is_object()) return kBadAnimation;
        for (const auto& sequenceItem : value.items()) {
            const std::string& name = sequenceItem.key();
            auto sequence = std::find_if(sequences_.begin(), sequences_.end(),
                                         [&](const SequenceSpec& s) { return s.name == name; });
            if (sequence == sequences_.end())
                return format(kUnknownSequence, quoteForLog(name).c_str());
            if (!sequenceItem.value().is_object())
                return format(kBadTracks, quoteForLog(name).c_str());
            for (const auto& trackItem : sequenceItem.value().items()) {
                std::string fault =
                    readTrack(description, *sequence, trackItem.key(), trackItem.value());
                if (!fault.empty()) return fault;
            }
        }
        return {};
    }

    // Reads one keyframe list, whose elements are [time, value] or [time, value, easing]. The
    // track joins the description only after its last element has passed, and it has at least one
    // keyframe, as KeyframeAction::valueAt requires.
    std::string readTrack(NodeDescription& description, const SequenceSpec& sequence,
                          const std::string& name, const LayoutJson& value) {
        auto animated = std::find_if(std::begin(kAnimatedNames), std::end(kAnimatedNames),
                                     [&](const AnimatedName& a) { return name == a.name; });
        if (animated == std::end(kAnimatedNames))
            return format(kUnknownAnimated, quoteForLog(name).c_str());
        const char* property = animated->name;
        // Kept in a local because `in` points into its buffer and is used by the messages further
        // down.
        std::string quotedName = quoteForLog(sequence.name);
        const char* in = quotedName.c_str();
        if (!value.is_array() || value.empty()) return format(kBadKeyframes, property, in);

        AnimationTrack track;
        track.sequence = sequence.name;
        track.property = animated->property;
        for (const auto& element : value) {
            if (!element.is_array() || element.size() < 2 || element.size() > 3)
                return format(kBadKeyframes, property, in);
            Keyframe keyframe;
            PropertyValue time;
            // Times may repeat but not go back, which gives valueAt the order it relies on. In a
            // sequence of 2 s the times 0, 1, 1 pass and make the value jump at 1, whereas 0, 1,
            // 0.5 or a time of 2.5 is refused.
            float earliest = track.keyframes.empty() ? 0 : track.keyframes.back().time;
            if (!convertLayoutValue(element[0], PropertyType::Number, time) ||
                std::get<float>(time) < earliest || std::get<float>(time) > sequence.duration)
                return format(kKeyframeTime, property, in, static_cast<double>(sequence.duration));
            keyframe.time = std::get<float>(time);
            // The table's type is used, so the same JSON value can be right for one property and a
            // fault for another.
            if (!convertLayoutValue(element[1], animated->type, keyframe.value))
                return format(kKeyframeValue, property, in, expectationFor(animated->type).c_str());
            if (element.size() == 3) {
                const LayoutJson& word = element[2];
                auto easing = std::find_if(
                    std::begin(kEasingNames), std::end(kEasingNames), [&](const EasingName& e) {
                        return word.is_string() && word.get<std::string>() == e.name;
                    });
                // Reached for a third element that is not a string as well, because the search
                // above then matches nothing.
                if (easing == std::end(kEasingNames)) return format(kKeyframeEasing, property, in);
                keyframe.easing = easing->easing;
            }
            // Overrides the easing given in the file, since a boolean has no values in between.
            // The word has been checked by now, so an unknown one is still a fault.
            if (animated->property == AnimatedProperty::Visible) keyframe.easing = Easing::Instant;
            track.keyframes.push_back(std::move(keyframe));
        }
        description.tracks.push_back(std::move(track));
        return {};
    }

    const LayoutReport& report_;
    const std::vector<SequenceSpec>& sequences_;
};

// Empty on success, else the fault.
std::string readSequences(const LayoutJson& value, std::vector<SequenceSpec>& sequences) {
    if (!value.is_array()) return kBadSequences;
    // Collects the names for two checks: duplicates during the loop, and "next" references once
    // the loop is over.
    std::set<std::string> names;
    bool autoPlay = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const LayoutJson& item = value[i];
        SequenceSpec sequence;
        PropertyValue duration;
        // Each test guards the following ones: the keys are known to exist before they are
        // indexed, and the duration is fetched as a float only after its conversion succeeded. A
        // duration of 0 is allowed.
        bool sound = item.is_object() && onlyKeys(item, {"name", "duration", "autoPlay", "next"}) &&
                     item.contains("name") && nonEmptyText(item["name"]) &&
                     item.contains("duration") &&
                     convertLayoutValue(item["duration"], PropertyType::Number, duration) &&
                     std::get<float>(duration) >= 0 &&
                     (!item.contains("autoPlay") || item["autoPlay"].is_boolean()) &&
                     (!item.contains("next") || nonEmptyText(item["next"]));
        // The index in the message counts from 0.
        if (!sound) return format(kBadSequence, i);
        sequence.name = item["name"].get<std::string>();
        sequence.duration = std::get<float>(duration);
        sequence.autoPlay = item.contains("autoPlay") && item["autoPlay"].get<bool>();
        if (item.contains("next")) sequence.next = item["next"].get<std::string>();
        if (!names.insert(sequence.name).second)
            return format(kDuplicateSequence, quoteForLog(sequence.name).c_str());
        // At most one sequence may play by itself; a second one refuses the document and does not
        // replace the first.
        if (sequence.autoPlay && autoPlay) return kTwoAutoPlay;
        autoPlay = autoPlay || sequence.autoPlay;
        sequences.push_back(std::move(sequence));
    }
    // A separate pass, so that a sequence may name one that is declared after it, or itself.
    for (const SequenceSpec& sequence : sequences) {
        if (!sequence.next.empty() && names.count(sequence.next) == 0)
            return format(kUnknownNext, quoteForLog(sequence.name).c_str(),
                          quoteForLog(sequence.next).c_str());
    }
    return {};
}

// Line and column (both from 1) of the byte that the parser stopped at (counted from 1).
std::pair<size_t, size_t> lineAndColumn(const std::string& text, size_t byte) {
    size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, end - lineStart + 1};
}

// The text with each ill-formed UTF-8 sequence replaced, so a log line stays readable text.
std::string wellFormed(std::string_view text) {
    std::string out;
    for (const utf8::Character& c : utf8::characters(text)) utf8::append(out, c.codePoint);
    return out;
}

// The parser's own explanation without its prefix and position ("syntax error while ..."). It
// quotes the bytes it last read, which may be the ill-formed UTF-8 it stopped at.
std::string syntaxDetail(const char* what) {
    // Searches for ": " only after "column ", since the text before the position may contain a
    // colon of its own. A message without a column is kept whole.
    const char* column = std::strstr(what, "column ");
    const char* detail = column ? std::strstr(column, ": ") : nullptr;
    return wellFormed(quoteForLog(detail ? detail + 2 : what));
}

// The parser's message without its "[json.exception...] " prefix.
std::string parserMessage(const char* what) {
    // For example, "[json.exception.out_of_range.406] number overflow" becomes "number overflow".
    // A message that does not start with a bracket stays whole.
    const char* end = what[0] == '[' ? std::strstr(what, "] ") : nullptr;
    return quoteForLog(end ? end + 2 : what);
}

}  // namespace

// Builds the path followed by the class and the quoted member name in brackets, and the path alone
// when neither is known. With a member but no class, an empty pair of quotes takes the class's
// place, so the member is not mistaken for it.
std::string NodeDescription::describe() const {
    std::string text = path;
    if (!className.empty() || member) {
        text += " (";
        text += className.empty() ? "\"\"" : quoteForLog(className);
        if (member && !member->name.empty()) text += " \"" + quoteForLog(member->name) + "\"";
        text += ")";
    }
    return text;
}

// The pointer leads into `sequences` and lasts only while that vector is unchanged.
const SequenceSpec* LayoutDocument::sequence(const std::string& name) const {
    for (const SequenceSpec& s : sequences) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// An empty result has been reported before it is returned. A returned document can still lack
// nodes, because refused nodes below the root are reported and left out.
std::optional<LayoutDocument> parseLayoutDocument(const std::string& text,
                                                  const LayoutReport& report) {
    LayoutJson json;
    // parse_error derives from exception, so its handler has to come first; it is the one that
    // supplies the byte for the line and column.
    try {
        json = parseLayoutJson(text, kMaxJsonDepth);
    } catch (const LayoutJson::parse_error& error) {
        auto [line, column] = lineAndColumn(text, error.byte);
        report.syntax(line, column, syntaxDetail(error.what()));
        return std::nullopt;
    } catch (const LayoutJson::exception& error) {
        // A number too large for a double: the parser names it but gives no position.
        report.document(parserMessage(error.what()));
        return std::nullopt;
    }

    if (!json.is_object()) {
        report.document(kNotADocument);
        return std::nullopt;
    }
    LayoutDocument document;
    // Unknown keys are refused here, unlike in nodes, where they become properties.
    for (const auto& item : json.items()) {
        if (item.key() != "version" && item.key() != "sequences" && item.key() != "root") {
            report.document(format(kUnknownTopKey, quoteForLog(item.key()).c_str()));
            return std::nullopt;
        }
    }
    // The version may be left out. If present it must be the integer 1; 1.0 and "1" are refused.
    if (json.contains("version") &&
        !(json["version"].is_number_integer() && json["version"].get<long long>() == 1)) {
        report.document(kVersion);
        return std::nullopt;
    }
    if (json.contains("sequences")) {
        std::string fault = readSequences(json["sequences"], document.sequences);
        if (!fault.empty()) {
            report.document(fault);
            return std::nullopt;
        }
    }
    if (!json.contains("root")) {
        report.document(kNoRoot);
        return std::nullopt;
    }

    // Built only now because it refers to document.sequences, which must be filled before the
    // tracks in the tree are checked against it.
    NodeParser parser(report, document.sequences);
    auto root = parser.parse(json["root"], "root", 0);
    // parse has already reported the root's fault, so nothing more is reported here.
    if (!root) return std::nullopt;
    document.root = std::move(*root);
    return document;
}

}  // namespace tern
