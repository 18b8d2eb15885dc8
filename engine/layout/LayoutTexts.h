// The fixed texts of the layout reader's log lines.
#pragma once

namespace tern::texts::layout {

// layout "FILE"[ (nested in "OUTER" at NODE)][, node NODE]: WHAT[; CONSEQUENCE]
inline constexpr char kFault[] = "layout \"%s\"%s: %s; %s";
// The first two slots are filled as in kFault: the quoted file name, then the text of
// LayoutReport::where(), which may be empty and so brings its own leading space or comma.
inline constexpr char kNotice[] = "layout \"%s\"%s: %s";
// No quotes around the slot: the text from LayoutReport::nestingAt() already quotes the outer file
// and goes on with the node.
inline constexpr char kNestedIn[] = " (nested in %s)";
// Starts with a comma because it is appended directly after the file name or the nesting text.
inline constexpr char kAtNode[] = ", node %s";

// The consequences end a kFault line after its semicolon, so they have no capital and no full
// stop.
inline constexpr char kNothingLoaded[] = "nothing loaded";
inline constexpr char kNodeSkipped[] = "node skipped";
inline constexpr char kNestingNodeSkipped[] = "the LayoutFileNode is skipped";

inline constexpr char kCannotRead[] = "cannot read the file";
// The line and column are size_t, hence %zu; a slot and its argument must change type together,
// since a printf-style pattern does not convert.
inline constexpr char kSyntax[] = "line %zu, column %zu: %s";
inline constexpr char kUnknownClass[] = "unknown class \"%s\"";
inline constexpr char kNoNode[] = "the loader of \"%s\" made no node";
// The property comes first, then what it was looked up on.
inline constexpr char kUnknownProperty[] = "\"%s\" is not a property of %s";
// The second slot takes a kType text, which is why those begin with an article or read on from
// "must be": '"tag" must be an integer'.
inline constexpr char kWrongType[] = "\"%s\" must be %s";
inline constexpr char kUnresolvedSelector[] = "nothing resolves the selector \"%s\"";
// The slot has no quotes because kPictureFrame or kPictureFile fills it and brings them: 'the
// picture frame "hero" cannot be loaded'.
inline constexpr char kPictureMissing[] = "the picture %s cannot be loaded";
// A value beyond what a layout may make: the property, its value, the bound.
inline constexpr char kBeyondBound[] = "\"%s\" %s is more than a layout may make (%s); not applied";
// %g drops trailing zeros, so a font size of 300 reads "300" and one of 256.5 reads "256.5".
inline constexpr char kNumberText[] = "%g";
inline constexpr char kSizeText[] = "[%g, %g]";
// Goes into the last slot of kBeyondBound: '"fontSize" 300 is more than a layout may make (256
// points); not applied'.
inline constexpr char kFontSizeBound[] = "%g points";
// Width, then height, as in kSizeText.
inline constexpr char kLabelSideBound[] = "%g x %g points";

// What a property of each type must hold, for the wrong-type fault.
inline constexpr char kTypeNumber[] = "a number";
inline constexpr char kTypeInteger[] = "an integer";
inline constexpr char kTypeBoolean[] = "true or false";
inline constexpr char kTypeText[] = "a text";
inline constexpr char kTypePoint[] = "a point [x, y]";
inline constexpr char kTypeSize[] = "a size [width, height] of numbers not below 0";
inline constexpr char kTypeScale[] = "a number or [x, y]";
// Both spellings of a colour are named, so the line helps whichever one the file tried.
inline constexpr char kTypeColour[] = "a colour \"#RRGGBB\" or [r, g, b] of integers 0-255";
inline constexpr char kTypeOpacity[] = "an integer 0-255";
inline constexpr char kTypeInsets[] = "insets [left, top, right, bottom] not below 0";
inline constexpr char kTypeImage[] = "a picture file or {\"frame\": name}";
inline constexpr char kTypeChoice[] = "one of the listed words";
inline constexpr char kTypeAny[] = "a value";
// "one of "a", "b"": the words of a choice.
inline constexpr char kOneOf[] = "one of";
// How a missing picture is named in its notice.
inline constexpr char kPictureFrame[] = "frame \"%s\"";
// Only the quoted name, without a leading word, which sets it apart from a frame of the
// sprite-frame cache.
inline constexpr char kPictureFile[] = "\"%s\"";

}  // namespace tern::texts::layout

namespace tern::texts::layout {

// Document faults.
inline constexpr char kNotADocument[] = "the document must be a JSON object";
// The accepted keys are written out in the text, so a new top-level key has to be added here as
// well.
inline constexpr char kUnknownTopKey[] =
    "unknown key \"%s\" (the keys are version, sequences, root)";
inline constexpr char kNoRoot[] = "the document has no \"root\" node";
inline constexpr char kVersion[] = "version must be 1";
inline constexpr char kBadSequences[] = "\"sequences\" must be an array";
// The slot takes the position of the sequence, not its name, since the name may be the very part
// that is missing or malformed.
inline constexpr char kBadSequence[] =
    "sequence %zu must be {\"name\": text, \"duration\": seconds not below 0, \"autoPlay\": "
    "true or false, \"next\": text}";
inline constexpr char kDuplicateSequence[] = "two sequences are named \"%s\"";
inline constexpr char kTwoAutoPlay[] = "more than one sequence plays automatically";
// The sequence that holds "next" comes first, the name it asks for second.
inline constexpr char kUnknownNext[] = "sequence \"%s\" continues with the unknown sequence \"%s\"";

// Node faults found in the document's structure.
inline constexpr char kNotANode[] = "a node must be a JSON object";
inline constexpr char kNoClass[] = "a node needs \"class\", a text";
// The limit is an int here, while the node and nested-read limits further down are size_t and use
// %zu.
inline constexpr char kTooDeep[] = "nodes are nested deeper than %d levels";
inline constexpr char kBadChildren[] = "\"children\" must be an array of nodes";
inline constexpr char kBadMember[] =
    "\"member\" must be a name or {\"name\": text, \"target\": \"owner\" or \"root\"}";
inline constexpr char kBadTap[] =
    "\"onTap\" must be a selector name or {\"selector\": text, \"target\": \"owner\" or \"root\"}";
inline constexpr char kBadControl[] =
    "\"onControl\" must be a selector name, {\"selector\": text, \"target\": \"owner\" or "
    "\"root\", \"events\": ...} or an array of them";
// The event names are fixed text, so a change to the accepted events has to be made here too.
inline constexpr char kBadEvents[] =
    "\"events\" must be an array of event names (touchDown, dragInside, dragOutside, dragEnter, "
    "dragExit, touchUpInside, touchUpOutside, touchCancel, valueChanged) or a mask of them";
inline constexpr char kBadCustom[] = "\"custom\" must be an object";
inline constexpr char kBadCustomValue[] =
    "custom property \"%s\" must be an integer, a number, true or false, or a text";
inline constexpr char kBadAnimation[] = "\"animation\" must be an object of sequences";
inline constexpr char kUnknownSequence[] = "\"animation\" names the unknown sequence \"%s\"";
inline constexpr char kBadTracks[] = "the animation of \"%s\" must be an object of properties";
// The list in brackets is fixed text as well and has to follow the set of animated properties.
inline constexpr char kUnknownAnimated[] =
    "\"%s\" cannot be animated (position, scale, rotation, opacity, colour, visible)";
// In the keyframe texts the property comes first and the sequence second: '"scale" in "intro" must
// be an array'.
inline constexpr char kBadKeyframes[] =
    "\"%s\" in \"%s\" must be an array of keyframes [time, value] or [time, value, easing]";
// The third slot is the latest time allowed. Equal times pass by this wording, as only a time
// before the one above is refused.
inline constexpr char kKeyframeTime[] =
    "a keyframe of \"%s\" in \"%s\" must have a time from 0 to %g, not before the one above";
// The third slot takes a description of the value that reads on from "must be", like the kType
// texts.
inline constexpr char kKeyframeValue[] = "a keyframe value of \"%s\" in \"%s\" must be %s";
inline constexpr char kKeyframeEasing[] =
    "a keyframe of \"%s\" in \"%s\" has an unknown easing (linear, instant, easeIn, easeOut, "
    "easeInOut)";

}  // namespace tern::texts::layout

namespace tern::texts::layout {

inline constexpr char kNoSequence[] = "LayoutAnimationManager: no sequence named \"%s\"";
inline constexpr char kNoRootNode[] =
    "LayoutAnimationManager: sequence \"%s\" has no root node to run on";

}  // namespace tern::texts::layout

namespace tern::texts::layout {

// Node faults found while the nodes are made.
inline constexpr char kTapNeedsMenuItem[] = "\"onTap\" is for menu items only";
inline constexpr char kControlNeedsControl[] = "\"onControl\" is for controls only";
// The class name from the file comes first, then the key that the node does not take.
inline constexpr char kNotOfKind[] = "the node that the loader of \"%s\" made does not take \"%s\"";
inline constexpr char kNoNestedFile[] = "a LayoutFileNode needs \"file\"";
// Reports a cycle, such as A nesting B and B nesting A again, which would otherwise never end.
inline constexpr char kNestsItself[] = "the nested file \"%s\" is already being read";
inline constexpr char kNestedTooDeep[] = "files are nested deeper than %d levels";
// Said once per read; the nodes or files after it are skipped without a line.
inline constexpr char kTooManyNodes[] = "more than %zu nodes in one read, nested files included";
// Counts nested reads, not depth: many shallow files can reach it without coming near
// kNestedTooDeep.
inline constexpr char kTooManyNestedReads[] = "more than %zu nested files read in one read";

}  // namespace tern::texts::layout
