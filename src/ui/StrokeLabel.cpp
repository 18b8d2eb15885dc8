/*
 * Keeps a label's outline settings and renders the text again when they change. Values arrive from
 * scripts through the setters, or from layout files through assignCustomProperty, which calls the
 * same setters. Each outline setter drops calls that would change nothing, stores its value
 * without rendering and leaves the rest to apply(). Colour and alpha share one stored outline
 * colour, so the order of those calls matters: a colour set after an alpha replaces the darkened
 * one.
 */
#include "ui/StrokeLabel.h"

#include <cmath>
#include <cstdint>

#include "engine/layout/LayoutValue.h"
#include "ui/UiTexts.h"

namespace {

constexpr float kWidthTolerance = 0.00001f;
constexpr tern::Rgb kWhite{255, 255, 255};

// Bits above the low 24 are ignored; 0x336699 gives 51, 102, 153.
tern::Rgb rgbOf(int value) {
    return {static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
            static_cast<uint8_t>(value & 0xFF)};
}

// The channel scaled by the factor, truncated toward zero (0 below it), its low 8 bits.
uint8_t scaled(uint8_t channel, float factor) {
    float product = channel * factor;
    // Written as a negated comparison so that NaN also gives 0. The cast below goes through a wide
    // integer because converting a float beyond 255 straight to a byte is undefined; 200 at a
    // factor of 2 gives 400, whose low byte is 144.
    if (!(product > 0)) return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>(product) & 0xFF);
}

// Settles the reference that new gave the label: released at once on failure, otherwise left to
// the autorelease pool, so a caller that keeps the label must retain it.
StrokeLabel* made(StrokeLabel* label, bool initialised) {
    if (!initialised) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

}  // namespace

StrokeLabel* StrokeLabel::create() {
    auto* label = new StrokeLabel();
    return made(label, label->init());
}

StrokeLabel* StrokeLabel::create(const std::string& text, const std::string& fontName,
                                 float fontSize) {
    return create(text, fontName, fontSize, kWhite);
}

StrokeLabel* StrokeLabel::create(const std::string& text, const std::string& fontName,
                                 float fontSize, const tern::Rgb& fillColour) {
    auto* label = new StrokeLabel();
    if (!label->initWithString(text, fontName, fontSize)) return made(label, false);
    label->setFillColour(fillColour, true);
    return made(label, true);
}

StrokeLabel::StrokeLabel() {
    // The base setters are used directly because setStrokeSize ignores a width of 0. With that
    // width isStoke() is false, so nothing is outlined until a width is set.
    setOutlineColour(kWhite, false);
    setOutlineWidth(0, false);
}

bool StrokeLabel::isStoke() const {
    return !string().empty() && outlineWidth() > 0;
}

// Values set while the text is empty or the width is 0 stay stored and show with the next setter
// call that gets past this test. A colour may therefore be set before the width.
void StrokeLabel::apply() {
    if (!isStoke()) return;
    setOutlineEnabled(true, false);
    updateTexture();
}

void StrokeLabel::setStrokeSize(float width) {
    // The negated test also turns away NaN, which would otherwise pass both comparisons and be
    // stored.
    if (!(width > 0) || std::fabs(width - outlineWidth()) <= kWidthTolerance) return;
    setOutlineWidth(width, false);
    apply();
}

void StrokeLabel::setStrokeCorRgb(int value) {
    tern::Rgb colour = rgbOf(value);
    // White is exempt because the outline starts out white, and asking for it must still reach
    // apply(). The exemption looks at the whole int, not at the masked colour.
    if (value != 0xFFFFFF && colour == outlineColour()) return;
    setOutlineColour(colour, false);
    apply();
}

void StrokeLabel::setStrokeCorAlpha(int alpha) {
    // This test keeps a repeated alpha from darkening the colour twice. Different alphas do build
    // up: a channel of 200 becomes 40 at alpha 51, then 16 at alpha 102, not 80. After alpha 0 the
    // colour is black and no later alpha brings it back.
    if (alpha == strokeAlpha_) return;
    float factor = static_cast<float>(alpha) / 255;
    strokeAlpha_ = alpha;
    const tern::Rgb& now = outlineColour();
    setOutlineColour({scaled(now.r, factor), scaled(now.g, factor), scaled(now.b, factor)}, false);
    apply();
}

void StrokeLabel::setStrokeCor(const tern::Rgba& colour) {
    if (colour.rgb() == outlineColour() && colour.rgb() != kWhite) return;
    setOutlineColour(colour.rgb(), false);
    // Stored directly, since setStrokeCorAlpha would scale the colour just set. A later
    // setStrokeCorAlpha with this same alpha then counts as no change.
    strokeAlpha_ = colour.a;
    apply();
}

void StrokeLabel::setColor(int value) {
    setColor(rgbOf(value));
}

void StrokeLabel::setColor(const tern::Rgb& colour) {
    setFillColour(colour, true);
}

bool StrokeLabel::assignMember(tern::Object*, const std::string&, tern::Node*) {
    return false;
}

bool StrokeLabel::assignCustomProperty(tern::Object* target, const std::string& name,
                                       const tern::LayoutValue& value) {
    // False tells the caller that the property was not taken, here because it is meant for another
    // object and below because the name is unknown. A known name returns true even if the setter
    // ignored its value.
    if (target != this) return false;
    if (name == texts::ui::kStrokeSize) {
        setStrokeSize(value.floatValue());
    } else if (name == texts::ui::kStrokeCorRgb) {
        setStrokeCorRgb(value.intValue());
    } else if (name == texts::ui::kStrokeCorAlpha) {
        setStrokeCorAlpha(value.intValue());
    } else {
        return false;
    }
    return true;
}

StrokeLabelLoader* StrokeLabelLoader::loader() {
    auto* loader = new StrokeLabelLoader();
    loader->autorelease();
    return loader;
}

tern::Node* StrokeLabelLoader::createNode(tern::Node*, tern::LayoutReader*) {
    return StrokeLabel::create();
}
