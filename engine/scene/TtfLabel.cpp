/*
 * Breaks a string into lines by the font's advances, sizes the sprite to the result and draws the
 * lines into a texture. The setters store through change(), which calls updateTexture() for a
 * value that really differs. updateTexture() leaves the broken lines, the outline decision and the
 * content size behind, and rasterise() turns them into pixels, so it has to run second. Without an
 * active renderer that step waits for draw(), which makes the missing texture.
 */
#include "engine/scene/TtfLabel.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/SceneTexts.h"

namespace tern {

namespace {

constexpr char kDefaultFont[] = "Helvetica";
constexpr float kDefaultFontSize = 12;

// Left gives 0, Center 0.5 and any other value 1, the form in which rasterise() hands the
// alignment to the font.
float alignment(TextHAlignment a) {
    return a == TextHAlignment::Left ? 0 : a == TextHAlignment::Center ? 0.5f : 1;
}

float alignment(TextVAlignment a) {
    return a == TextVAlignment::Top ? 0 : a == TextVAlignment::Center ? 0.5f : 1;
}

}  // namespace

// The new label's own reference is released on failure and handed to the autorelease pool on
// success, so a caller that keeps the label has to retain it.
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
    // Written as a negated comparison so that NaN is refused along with 0 and negative sizes.
    if (fontName.empty() || !(fontSize > 0)) return false;
    if (!Sprite::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Runs last because it reads all the fields set above.
    updateTexture();
    return true;
}

// An equal value returns before the flag is looked at. Storing red with the flag off and then
// setting red again with it on renders nothing; after silent changes, call updateTexture() or let
// the last real change carry the flag.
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
    // Zero, negative and NaN sizes are ignored and the old size stays.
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

// The font is requested in pixels: 12 points at a scale factor of 2 ask for size 24. Callers
// divide its metrics by the factor to get back to points.
Font* TtfLabel::font() const {
    return Font::get(fontName_, fontSize_ * Director::shared()->contentScaleFactor());
}

void TtfLabel::updateTexture() {
    Font* face = font();
    const float scale = Director::shared()->contentScaleFactor();
    // Starts with one empty line so that lines_.back() is valid from the first character on.
    lines_.assign(1, std::string());
    // A line too long for the dimensions breaks before its last word (the spaces before it are
    // dropped), or inside a word that alone is too long.
    float lineWidth = 0, widest = 0;
    size_t wordStart = 0;  // in the line; 0 while the line holds one word
    float wordWidth = 0;
    for (const utf8::Character& c : utf8::characters(text_)) {
        if (c.codePoint == U'\n') {
            lines_.emplace_back();
            lineWidth = wordWidth = 0;
            wordStart = 0;
            continue;
        }
        // Without a font every advance is 0, so only newlines break the text.
        const float width = face ? face->advance(c.codePoint) / scale : 0;
        std::string& line = lines_.back();
        if (c.codePoint == U' ') {
            line.append(text_, c.offset, c.length);
            lineWidth += width;
            // A byte offset, not a character count: after "ab " it is 3.
            wordStart = line.size();
            wordWidth = 0;
            continue;
        }
        // With a width of 50 and advances of 10, "aaa bbb" reaches 50 at its first b. The second b
        // would make 60, so "b" moves to a new line, "aaa" loses its space, and the new line goes
        // on from width 10. Requiring lineWidth above 0 lets a first character wider than the
        // limit stay where it is.
        if (dimensions_.width > 0 && lineWidth > 0 && lineWidth + width > dimensions_.width) {
            if (wordStart > 0) {
                std::string word = line.substr(wordStart);
                size_t end = line.find_last_not_of(' ', wordStart - 1);
                // A line holding nothing but spaces before the word is emptied, yet still counts
                // as a line.
                line.resize(end == std::string::npos ? 0 : end + 1);
                lines_.push_back(std::move(word));
                lineWidth = wordWidth;
            } else {
                lines_.emplace_back();
                lineWidth = wordWidth = 0;
            }
            wordStart = 0;
        }
        lines_.back().append(text_, c.offset, c.length);
        lineWidth += width;
        wordWidth += width;
        // Trailing spaces are not counted, since only other characters get here. The value may
        // include a word that later moves down, but wrapping needs a fixed width, and then the
        // measured one is not used.
        widest = std::max(widest, lineWidth);
    }
    if (text_.empty()) lines_.clear();
    renderedOutline_ = outlineEnabled_ && outlineWidth_ > 0;
    // The outline reaches out of the glyphs by its width on every side.
    const float margin = renderedOutline_ ? outlineWidth_ : 0;
    const float lineHeight = face ? face->lineHeight() / scale : 0;
    // A widest line of 30.2 with an outline of 1 gives 32.2, rounded up to 33.
    Size measured(std::ceil(widest + 2 * margin),
                  std::ceil(lineHeight * static_cast<float>(lines_.size()) + 2 * margin));
    if (lines_.empty()) measured = Size();
    Size size(dimensions_.width > 0 ? dimensions_.width : measured.width,
              dimensions_.height > 0 ? dimensions_.height : measured.height);
    // Dropping the old texture is also what tells draw() that pixels are still due.
    setTexture(nullptr);
    setTextureRect(Rect(Point(), size));
    refused_ = false;
    if (render::active()) rasterise();
    ++renderCount_;
}

void TtfLabel::rasterise() {
    Font* face = font();
    const Size size = contentSize();
    // After a refusal draw() comes here each frame with no texture; the flag stops it from trying
    // and logging again.
    if (refused_ || !face || size.width <= 0 || size.height <= 0) return;
    const float scale = Director::shared()->contentScaleFactor();
    // Sizes come from layouts and scripts: one beyond a texture is refused before its pixels exist.
    const float wide = std::round(size.width * scale), high = std::round(size.height * scale);
    const int largest = Texture::maxSize();
    // Compared as floats before the casts to int below, and negated so that NaN is refused too.
    if (!(wide <= float(largest) && high <= float(largest))) {
        refused_ = true;
        log(texts::scene::kLabelTooLarge, quoteForLog(text_).c_str(), wide, high, largest);
        return;
    }
    Font::Style style;
    style.fill = fillColour_;
    style.outline = renderedOutline_;
    style.outlineColour = outlineColour_;
    style.outlineWidth = outlineWidth_ * scale;
    try {
        setTexture(Texture::createWithImage(
            face->render(lines_, int(wide), int(high), alignment(hAlignment_),
                         alignment(vAlignment_), style.outline ? style.outlineWidth : 0, style)));
    } catch (const std::bad_alloc&) {
        refused_ = true;
        log(texts::scene::kLabelNoMemory, int(wide), int(high), quoteForLog(text_).c_str());
    }
}

void TtfLabel::draw() {
    // A label measured while nothing could be drawn gets its pixels at its first draw.
    if (render::active() && !texture()) rasterise();
    Sprite::draw();
}

}  // namespace tern
