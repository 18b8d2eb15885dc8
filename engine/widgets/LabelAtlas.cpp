#include "engine/widgets/LabelAtlas.h"

#include "engine/base/Utf8.h"
#include "engine/graphics/TextureCache.h"

namespace tern {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               float itemWidth, float itemHeight, uint32_t startCharacter) {
    if (itemWidth <= 0 || itemHeight <= 0) return nullptr;
    Texture* texture = TextureCache::shared()->addImage(charMapFile);
    if (!texture) return nullptr;
    auto* label = new LabelAtlas();
    label->init();
    label->charMap_ = texture;
    label->itemWidth_ = itemWidth;
    label->itemHeight_ = itemHeight;
    label->startCharacter_ = startCharacter;
    label->setString(text);
    label->autorelease();
    return label;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(itemWidth_ * utf8::count(text), itemHeight_));
}

long LabelAtlas::cellIndexFor(uint32_t character) const {
    if (character < startCharacter_) return -1;
    long columns = static_cast<long>(charMap_->pixelsWide() / itemWidth_);
    long rows = static_cast<long>(charMap_->pixelsHigh() / itemHeight_);
    long index = static_cast<long>(character - startCharacter_);
    return index < columns * rows ? index : -1;
}

}  // namespace tern
