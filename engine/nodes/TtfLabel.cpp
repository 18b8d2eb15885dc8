/*
 * Breaks a label's text into lines and sizes the sprite from estimated character widths. The
 * creators and initialisers end in the longest initWithString, which stores the settings and runs
 * updateTexture. Setters go through change(), which repeats the layout only for a value that
 * differs. The fill and outline setters can put the layout off, so that several changes share one
 * pass.
 */
#include "engine/nodes/TtfLabel.h"

#include <algorithm>
#include <cmath>

namespace tern {

namespace {

constexpr char kDefaultFont[] = "Helvetica";
constexpr float kDefaultFontSize = 12;

// One character of UTF-8 text: its bytes and its code point (U+FFFD for a broken sequence).
struct Character {
    std::string bytes;
    char32_t codePoint;
};

// Splits text without dropping a byte: broken sequences keep their bytes and only their code point
// is replaced.
std::vector<Character> characters(const std::string& text) {
    std::vector<Character> result;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 110 means two bytes, 1110 three, 11110
        // four. Other bytes from 0x80 up, such as a stray continuation byte, stand alone as
        // broken.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 1;
        // A sequence cut off by the end of the text shrinks to its lead byte, which also keeps the
        // loop below within the text.
        if (i + length > text.size()) length = 1;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9.
        char32_t codePoint =
            length == 1 ? (lead < 0x80 ? lead : 0xFFFD) : lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                // Only the bytes before the offending one are consumed, so that one starts the
                // next character: in E2 41 42 the E2 is broken, and A and B survive.
                length = k;
                codePoint = 0xFFFD;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        result.push_back({text.substr(i, length), codePoint});
        i += length;
    }
    return result;
}

float characterWidth(char32_t codePoint, float fontSize) {
    // An estimate, not a font metric: half the font size below U+0250, where the Latin letters
    // end, and the full size above. At size 12 an "a" takes 6 and a Chinese character 12.
    return codePoint < 0x0250 ? fontSize / 2 : fontSize;
}

}  // namespace

TtfLabel* TtfLabel::create() {
    auto* label = new TtfLabel();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

TtfLabel* TtfLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

TtfLabel* TtfLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    auto* label = new TtfLabel();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool TtfLabel::init() {
    return initWithString("", kDefaultFont, kDefaultFontSize);
}

bool TtfLabel::initWithString(const std::string& text, const std::string& fontName,
                              float fontSize) {
    return initWithString(text, fontName, fontSize, Size(), TextHAlignment::Center,
                          TextVAlignment::Top);
}

bool TtfLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    // Written as !(fontSize > 0) so that NaN is refused too. setFontName and setFontSize keep the
    // same rule by ignoring such values.
    if (fontName.empty() || !(fontSize > 0)) return false;
    if (!Sprite::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateTexture();
    return true;
}

// An equal value ends the call before the flag is looked at. With the flag false the field changes
// at once, but lines, size and outline state wait for the next updateTexture.
template <typename T>
void TtfLabel::change(T& field, const T& value, bool mustUpdateTexture) {
    if (field == value) return;
    field = value;
    if (mustUpdateTexture) updateTexture();
}

void TtfLabel::setString(const std::string& text) {
    change(text_, text, true);
}

void TtfLabel::setFontName(const std::string& name) {
    if (!name.empty()) change(fontName_, name, true);
}

void TtfLabel::setFontSize(float size) {
    if (size > 0) change(fontSize_, size, true);
}

void TtfLabel::setDimensions(const Size& dimensions) {
    change(dimensions_, dimensions, true);
}

void TtfLabel::setHorizontalAlignment(TextHAlignment alignment) {
    change(hAlignment_, alignment, true);
}

void TtfLabel::setVerticalAlignment(TextVAlignment alignment) {
    change(vAlignment_, alignment, true);
}

void TtfLabel::setFillColour(const Rgb& colour, bool mustUpdateTexture) {
    change(fillColour_, colour, mustUpdateTexture);
}

void TtfLabel::setOutlineEnabled(bool enabled, bool mustUpdateTexture) {
    change(outlineEnabled_, enabled, mustUpdateTexture);
}

void TtfLabel::setOutlineColour(const Rgb& colour, bool mustUpdateTexture) {
    change(outlineColour_, colour, mustUpdateTexture);
}

void TtfLabel::setOutlineWidth(float width, bool mustUpdateTexture) {
    change(outlineWidth_, width, mustUpdateTexture);
}

void TtfLabel::updateTexture() {
    // The loop appends to lines_.back(), so there must be a line from the start.
    lines_.assign(1, std::string());
    float lineWidth = 0, widest = 0;
    for (const Character& c : characters(text_)) {
        // A newline at the very end leaves an empty last line, which counts towards the height.
        if (c.codePoint == U'\n') {
            lines_.emplace_back();
            lineWidth = 0;
            continue;
        }
        float width = characterWidth(c.codePoint, fontSize_);
        // Lines break between characters, not words. The test for lineWidth > 0 lets a character
        // wider than the whole width stand on its own line instead of leaving an empty one before
        // it. At width 20 and size 12, "abcd" becomes "abc" (18) and "d".
        if (dimensions_.width > 0 && lineWidth > 0 && lineWidth + width > dimensions_.width) {
            lines_.emplace_back();
            lineWidth = 0;
        }
        lines_.back() += c.bytes;
        lineWidth += width;
        widest = std::max(widest, lineWidth);
    }
    // Empty text has no lines, so its measured height is 0 rather than one font size.
    if (text_.empty()) lines_.clear();
    Size measured(std::ceil(widest), fontSize_ * static_cast<float>(lines_.size()));
    // Each side is decided separately: a dimension above 0 is taken as given, otherwise the
    // measured one is used. "abcd" at width 20 with no height set gives 20 x 24.
    Size size(dimensions_.width > 0 ? dimensions_.width : measured.width,
              dimensions_.height > 0 ? dimensions_.height : measured.height);
    setTextureRect(Rect(Point(), size));
    // Records the outline as of this pass, since the outline fields may change later without a new
    // layout.
    renderedOutline_ = outlineEnabled_ && outlineWidth_ > 0;
    ++renderCount_;
}

}  // namespace tern
