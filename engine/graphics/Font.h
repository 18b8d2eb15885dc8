// TrueType text through FreeType: a font name resolves to a file, text is measured with the font's
// own advances and line height, and rendered into premultiplied pixels, with an outline drawn by
// FreeType's stroker around each glyph when asked for.
//
// Names: a name ending in ".ttf" or ".otf" that the file utilities find is that file; any other
// name goes to fontconfig, which answers with the closest installed family ("HelveticaNeue" on a
// desktop without it becomes a sans-serif such as DejaVu Sans). When fontconfig has nothing, the
// DejaVu Sans file of the fonts-dejavu-core package is used.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/graphics/Image.h"

namespace tern {

class Font {
  public:
    // The font of a name at a size in pixels (shared, loaded on first use); null when no file can
    // be read as a font at all.
    static Font* get(const std::string& name, float pixelSize);
    // The file a name stands for (see above); empty when there is none.
    static std::string fileFor(const std::string& name);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float pixelSize() const { return pixelSize_; }
    float lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }
    // The pen advance of one character, in pixels.
    float advance(char32_t codePoint);

    struct Style {
        Rgb fill;
        bool outline = false;
        Rgb outlineColour;
        float outlineWidth = 0;  // pixels
    };
    // Lines into an image of the given size: each line placed by `hAlign` (0 left, 0.5 centre, 1
    // right) and the block by `vAlign` (0 top, 0.5 centre, 1 bottom), inset by `margin` pixels.
    Image render(const std::vector<std::string>& lines, int width, int height, float hAlign,
                 float vAlign, float margin, const Style& style);

  private:
    struct Face;
    Font(std::unique_ptr<Face> face, float pixelSize);
    float lineWidth(const std::string& line);

    std::unique_ptr<Face> face_;
    float pixelSize_;
    float lineHeight_ = 0;
    float ascender_ = 0;
};

}  // namespace tern
