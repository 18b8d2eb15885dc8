/*
 * Draws a string by copying one cell of the character map per character, from left to right.
 * setString fixes the content size from the character count, and draw looks each code point up
 * through cellIndexFor. Both rely on the cell size and map that create sets.
 */
#include "engine/widgets/LabelAtlas.h"

#include "engine/base/Utf8.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextureCache.h"

namespace tern {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               float itemWidth, float itemHeight, uint32_t startCharacter) {
    // Both sizes are divisors later, so zero must not get through.
    if (itemWidth <= 0 || itemHeight <= 0) return nullptr;
    Texture* texture = TextureCache::shared()->addImage(charMapFile);
    if (!texture) return nullptr;
    auto* label = new LabelAtlas();
    label->init();
    label->charMap_ = texture;
    label->itemWidth_ = itemWidth;
    label->itemHeight_ = itemHeight;
    label->startCharacter_ = startCharacter;
    // Comes after the cell size, which setString multiplies into the content size.
    label->setString(text);
    label->autorelease();
    return label;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(itemWidth_ * utf8::count(text), itemHeight_));
}

long LabelAtlas::cellIndexFor(uint32_t character) const {
    // Tested before the subtraction, which is unsigned and would wrap. Partial cells at the edges
    // do not count: a map of 130 by 64 with cells of 16 by 16 has 8 columns and 4 rows, so indexes
    // 0 to 31 are valid.
    if (character < startCharacter_) return -1;
    long columns = static_cast<long>(charMap_->pixelsWide() / itemWidth_);
    long rows = static_cast<long>(charMap_->pixelsHigh() / itemHeight_);
    long index = static_cast<long>(character - startCharacter_);
    return index < columns * rows ? index : -1;
}

void LabelAtlas::draw() {
    if (!render::active() || !charMap_) return;
    // Cells are counted in the map's pixels, as cellIndexFor counts them.
    const long perRow = long(float(charMap_->pixelsWide()) / itemWidth_);
    // A map narrower than one cell would make the remainder below divide by zero.
    if (perRow <= 0) return;
    const ColourF colour =
        render::vertexColour(this->colour(), opacity(), charMap_->hasPremultipliedAlpha());
    float x = 0;
    for (const utf8::Character& c : utf8::characters(text_)) {
        const long cell = cellIndexFor(c.codePoint);
        if (cell >= 0) {
            render::TexturedRect rect;
            // With 8 cells per row, cell 10 is column 2 of row 1.
            rect.source = Rect(float(cell % perRow) * itemWidth_,
                               float(cell / perRow) * itemHeight_, itemWidth_, itemHeight_);
            rect.target = Rect(x, 0, itemWidth_, itemHeight_);
            render::drawTexturedRect(charMap_.get(), rect, colour, draw::BlendFunc());
        }
        // A character without a cell still takes its width, which matches the content size.
        x += itemWidth_;
    }
}

}  // namespace tern
