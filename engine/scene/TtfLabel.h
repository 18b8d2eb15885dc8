// Text rendered with a font name and a point size into a texture, with a fill colour and an
// optional outline. Each change of what the texture shows renders it again: the text is measured
// with the real font (engine/graphics/Font.h) and, when there is a context to draw into, its
// glyphs are rasterised; headless, only the measuring and the render count happen.
//
// Measuring: characters advance as the font says, a line is the font's line height. Lines break
// at "\n" and, when the dimensions give a width, wherever the next character would not fit. An
// outline (on, with a width above 0) widens the measured size by its width on every side.
// Non-zero dimensions are the content size; a zero side takes the measured one.
//
// A label whose pixels would be larger than a texture may be (Texture::maxSize) is not drawn, with
// one log line per render.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Colour.h"
#include "engine/scene/LabelProtocol.h"
#include "engine/scene/Sprite.h"

namespace tern {

class Font;

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

class TtfLabel : public Sprite, public LabelProtocol {
  public:
    // Autoreleased; null when initialisation fails (an empty font name or a size of 0 or less).
    static TtfLabel* create();
    static TtfLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    static TtfLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);

    TtfLabel() = default;
    // An empty text in "Helvetica" at 12 points.
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment,
                        TextVAlignment vAlignment);

    void setString(const std::string& text) override;
    const std::string& string() const override { return text_; }
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& name);
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    const Size& dimensions() const { return dimensions_; }
    void setDimensions(const Size& dimensions);
    TextHAlignment horizontalAlignment() const { return hAlignment_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment verticalAlignment() const { return vAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);

    // The colour the glyphs are filled with (the node's colour tints the result on top).
    const Rgb& fillColour() const { return fillColour_; }
    // Each setter below stores its value and, when the value changed and `mustUpdateTexture` is
    // set, renders again.
    void setFillColour(const Rgb& colour, bool mustUpdateTexture = true);
    bool isOutlineEnabled() const { return outlineEnabled_; }
    void setOutlineEnabled(bool enabled, bool mustUpdateTexture = true);
    const Rgb& outlineColour() const { return outlineColour_; }
    void setOutlineColour(const Rgb& colour, bool mustUpdateTexture = true);
    float outlineWidth() const { return outlineWidth_; }
    void setOutlineWidth(float width, bool mustUpdateTexture = true);

    // Renders the texture again from the current values.
    void updateTexture();
    unsigned renderCount() const { return renderCount_; }
    // The lines of the last render, as they were broken.
    const std::vector<std::string>& renderedLines() const { return lines_; }
    // Whether the last render drew the outline, and with what.
    bool renderedWithOutline() const { return renderedOutline_; }

    void draw() override;

  private:
    Font* font() const;
    void rasterise();

    template <typename T>
    void change(T& field, const T& value, bool mustUpdateTexture);

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Center;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Rgb fillColour_;
    bool outlineEnabled_ = false;
    Rgb outlineColour_;
    float outlineWidth_ = 0;
    unsigned renderCount_ = 0;
    std::vector<std::string> lines_;
    bool renderedOutline_ = false;
    // The last render was too large to draw; set again by the next render.
    bool refused_ = false;
};

}  // namespace tern
