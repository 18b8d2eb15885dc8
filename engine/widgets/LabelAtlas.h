// A label whose characters are cells of one picture (a character map): each character is the
// cell at (character - first character), read row by row, all cells of one size.
#pragma once

#include <string>

#include "engine/base/Retained.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/LabelProtocol.h"
#include "engine/scene/Node.h"

namespace tern {

class LabelAtlas : public Node, public LabelProtocol {
  public:
    // Autoreleased; null when the character map cannot be loaded or the cell size is not
    // positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              float itemWidth, float itemHeight, uint32_t startCharacter);

    const std::string& string() const override { return text_; }
    void setString(const std::string& text) override;
    Texture* charMap() const { return charMap_; }
    uint32_t startCharacter() const { return startCharacter_; }
    // The cell of the character map for the character, or a negative index for a character
    // the map does not have.
    long cellIndexFor(uint32_t character) const;

    // Each character's cell side by side, tinted by the node's colour and opacity.
    void draw() override;

  private:
    LabelAtlas() { setAnchorPoint(Point(0.5f, 0.5f)); }

    std::string text_;
    Retained<Texture> charMap_;
    float itemWidth_ = 0;
    float itemHeight_ = 0;
    uint32_t startCharacter_ = 0;
};

}  // namespace tern
