// A label drawn with the glyphs of a bitmap font: a glyph description file in the common text
// form ("common lineHeight=...", a "page id=0 file=..." line naming the glyph picture beside the
// file, and one "char id=... x=... y=... width=... height=... xoffset=... yoffset=...
// xadvance=..." line per glyph). The label's size follows its text: the widest line's advances by
// the line height times the lines.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/LabelProtocol.h"
#include "engine/scene/Node.h"

namespace tern {

struct BitmapFontMetrics {
    float lineHeight = 0;
    std::map<uint32_t, float> advances;  // by code point
    // Where each glyph is in the picture (pixels, from its top left) and where it goes from the
    // pen (offsets from the top of the line, y down).
    struct Glyph {
        Rect rect;
        float xOffset = 0;
        float yOffset = 0;
    };
    std::map<uint32_t, Glyph> glyphs;
    std::string page;  // the picture's file, relative to the description's folder
};

class BitmapFontLabel : public Node, public LabelProtocol {
  public:
    static BitmapFontLabel* create();  // autoreleased, no font
    // Null when the font file cannot be read.
    static BitmapFontLabel* create(const std::string& text, const std::string& fontFile);

    BitmapFontLabel();

    const std::string& string() const override { return text_; }
    void setString(const std::string& text) override;
    const std::string& fontFile() const { return fontFile_; }
    // False, with a log line, when the file cannot be read; the label keeps its font.
    bool setFontFile(const std::string& file);
    const BitmapFontMetrics* metrics() const { return metrics_.get(); }
    // The glyph picture; null when the file names none or it cannot be loaded.
    Texture* page() const { return page_.get(); }

    // Each glyph from the picture at its place, tinted by the node's colour and opacity.
    void draw() override;

    // Reads the glyph description; null when it holds no "common" line with a line height.
    static std::shared_ptr<const BitmapFontMetrics> parseMetrics(const std::string& text);

  private:
    void updateSize();

    std::string text_;
    std::string fontFile_;
    std::shared_ptr<const BitmapFontMetrics> metrics_;
    Retained<Texture> page_;
};

}  // namespace tern
