// The fixed texts of the layout reader's log lines.
#pragma once

namespace tern::layouttext {

// layout "FILE"[ (nested in "OUTER" at NODE)][, node NODE]: WHAT[; CONSEQUENCE]
constexpr const char* kFault = "layout \"%s\"%s: %s; %s";
constexpr const char* kNotice = "layout \"%s\"%s: %s";
constexpr const char* kNestedIn = " (nested in %s)";
constexpr const char* kAtNode = ", node %s";

constexpr const char* kNothingLoaded = "nothing loaded";
constexpr const char* kNodeSkipped = "node skipped";
constexpr const char* kNestingNodeSkipped = "the LayoutFileNode is skipped";

constexpr const char* kCannotRead = "cannot read the file";
constexpr const char* kSyntax = "line %zu, column %zu: %s";
constexpr const char* kUnknownClass = "unknown class \"%s\"";
constexpr const char* kNoNode = "the loader of \"%s\" made no node";
constexpr const char* kUnknownProperty = "\"%s\" is not a property of %s";
constexpr const char* kWrongType = "\"%s\" must be %s";
constexpr const char* kUnresolvedSelector = "nothing resolves the selector \"%s\"";
constexpr const char* kPictureMissing = "the picture %s cannot be loaded";

}  // namespace tern::layouttext

namespace tern::layouttext {

// Document faults.
constexpr const char* kNotADocument = "the document must be a JSON object";
constexpr const char* kUnknownTopKey = "unknown key \"%s\" (the keys are version, sequences, root)";
constexpr const char* kNoRoot = "the document has no \"root\" node";
constexpr const char* kVersion = "version must be 1";
constexpr const char* kBadSequences = "\"sequences\" must be an array";
constexpr const char* kBadSequence =
    "sequence %zu must be {\"name\": text, \"duration\": seconds not below 0, \"autoPlay\": "
    "true or false, \"next\": text}";
constexpr const char* kDuplicateSequence = "two sequences are named \"%s\"";
constexpr const char* kTwoAutoPlay = "more than one sequence plays automatically";
constexpr const char* kUnknownNext = "sequence \"%s\" continues with the unknown sequence \"%s\"";

// Node faults found in the document's structure.
constexpr const char* kNotANode = "a node must be a JSON object";
constexpr const char* kNoClass = "a node needs \"class\", a text";
constexpr const char* kTooDeep = "nodes are nested deeper than %d levels";
constexpr const char* kBadChildren = "\"children\" must be an array of nodes";
constexpr const char* kBadMember =
    "\"member\" must be a name or {\"name\": text, \"target\": \"owner\" or \"root\"}";
constexpr const char* kBadTap =
    "\"onTap\" must be a selector name or {\"selector\": text, \"target\": \"owner\" or \"root\"}";
constexpr const char* kBadControl =
    "\"onControl\" must be a selector name, {\"selector\": text, \"target\": \"owner\" or "
    "\"root\", \"events\": ...} or an array of them";
constexpr const char* kBadEvents =
    "\"events\" must be an array of event names (touchDown, dragInside, dragOutside, dragEnter, "
    "dragExit, touchUpInside, touchUpOutside, touchCancel, valueChanged) or a mask of them";
constexpr const char* kBadCustom = "\"custom\" must be an object";
constexpr const char* kBadCustomValue =
    "custom property \"%s\" must be an integer, a number, true or false, or a text";
constexpr const char* kBadAnimation = "\"animation\" must be an object of sequences";
constexpr const char* kUnknownSequence = "\"animation\" names the unknown sequence \"%s\"";
constexpr const char* kBadTracks = "the animation of \"%s\" must be an object of properties";
constexpr const char* kUnknownAnimated =
    "\"%s\" cannot be animated (position, scale, rotation, opacity, colour, visible)";
constexpr const char* kBadKeyframes =
    "\"%s\" in \"%s\" must be an array of keyframes [time, value] or [time, value, easing]";
constexpr const char* kKeyframeTime =
    "a keyframe of \"%s\" in \"%s\" must have a time from 0 to %g, not before the one above";
constexpr const char* kKeyframeValue = "a keyframe value of \"%s\" in \"%s\" must be %s";
constexpr const char* kKeyframeEasing =
    "a keyframe of \"%s\" in \"%s\" has an unknown easing (linear, instant, easeIn, easeOut, "
    "easeInOut)";

}  // namespace tern::layouttext

namespace tern::layouttext {

constexpr const char* kNoSequence = "LayoutAnimationManager: no sequence named \"%s\"";
constexpr const char* kNoRootNode =
    "LayoutAnimationManager: sequence \"%s\" has no root node to run on";

}  // namespace tern::layouttext

namespace tern::layouttext {

// Node faults found while the nodes are made.
constexpr const char* kTapNeedsMenuItem = "\"onTap\" is for menu items only";
constexpr const char* kControlNeedsControl = "\"onControl\" is for controls only";
constexpr const char* kNotOfKind = "the node that the loader of \"%s\" made does not take \"%s\"";
constexpr const char* kNoNestedFile = "a LayoutFileNode needs \"file\"";
constexpr const char* kNestsItself = "the nested file \"%s\" is already being read";
constexpr const char* kNestedTooDeep = "files are nested deeper than %d levels";
// Said once per read; the nodes or files after it are skipped without a line.
inline constexpr char kTooManyNodes[] = "more than %zu nodes in one read, nested files included";
inline constexpr char kTooManyNestedReads[] = "more than %zu nested files read in one read";

}  // namespace tern::layouttext
