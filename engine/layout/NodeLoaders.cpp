/*
 * Declares which properties each engine kind accepts in a layout file and how they reach the node.
 * KindLoader joins two parts: createNode() makes the node, and declareProperties() runs the base
 * loader's declarations and then declareOwn() for the kind itself. Pictures go through
 * frameForImage(), and font and label sizes through a bound check; a value that fails there is
 * reported through the context and the node keeps what it had. The instantiations at the end fix
 * the base of each kind and thereby the properties it inherits.
 */
#include "engine/layout/NodeLoaders.h"

#include "engine/base/Format.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutTexts.h"
#include "engine/layout/LoaderImages.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TtfLabel.h"
#include "engine/widgets/BitmapFontLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/NinePatchSprite.h"
#include "engine/widgets/ParticleSystemQuad.h"
#include "engine/widgets/ScrollView.h"

namespace tern {

namespace {

// What a layout may ask of a label, far beyond any screen of a 320-point design (a label two
// thousand points across is over six screens wide): a larger one would take hundreds of megabytes,
// or more, to render.
constexpr float kLargestFontSize = 256;
// Applies to each side by itself, in points.
constexpr float kLargestLabelSide = 2048;

// The bound itself is allowed: 256 passes, while 256.5 is reported and refused. The caller applies
// the size only on true, so a refused one leaves the font size as it was.
bool fontSizeAllowed(float size, const PropertyContext& context) {
    if (size <= kLargestFontSize) return true;
    context.notice(format(texts::layout::kBeyondBound, "fontSize",
                          format(texts::layout::kNumberText, size).c_str(),
                          format(texts::layout::kFontSizeBound, kLargestFontSize).c_str()));
    return false;
}

// One side over the bound refuses the whole size: [3000, 20] is not cut down to [2048, 20] but
// dropped.
bool labelSizeAllowed(const Size& size, const PropertyContext& context) {
    if (size.width <= kLargestLabelSide && size.height <= kLargestLabelSide) return true;
    context.notice(format(
        texts::layout::kBeyondBound, "dimensions",
        format(texts::layout::kSizeText, size.width, size.height).c_str(),
        format(texts::layout::kLabelSideBound, kLargestLabelSide, kLargestLabelSide).c_str()));
    return false;
}

// The properties a kind adds to its base kind's; none unless given below.
template <typename N>
void declareOwn(PropertyTable&) {}

// The specialisations must stand before the instantiations at the end of the file, which would
// otherwise pick up the empty general version. LayerColour has none, so it adds nothing to the
// properties of Layer.
template <>
void declareOwn<Layer>(PropertyTable& table) {
    table.add<Layer, bool>("touchEnabled", [](Layer& l, const bool& on) { l.setTouchEnabled(on); });
    table.add<Layer, bool>("keypadEnabled",
                           [](Layer& l, const bool& on) { l.setKeypadEnabled(on); });
}

// Only the far end of the gradient needs names of its own; "colour" and "opacity" are already
// declared by NodeLoader, further up the chain of bases.
template <>
void declareOwn<LayerGradient>(PropertyTable& table) {
    table.add<LayerGradient, Rgb>("endColour",
                                  [](LayerGradient& l, const Rgb& c) { l.setEndColour(c); });
    table.add<LayerGradient, Opacity>(
        "endOpacity", [](LayerGradient& l, const Opacity& o) { l.setEndOpacity(o.value); });
    table.add<LayerGradient, Point>("vector",
                                    [](LayerGradient& l, const Point& v) { l.setVector(v); });
}

template <>
void declareOwn<Sprite>(PropertyTable& table) {
    table.add<Sprite, ImageRef>(
        "image", [](Sprite& s, const ImageRef& image, const PropertyContext& context) {
            // On null the notice has been written already, so the sprite just keeps its present
            // frame.
            if (SpriteFrame* frame = frameForImage(image, context)) s.setDisplayFrame(frame);
        });
    table.add<Sprite, bool>("flipX", [](Sprite& s, const bool& flip) { s.setFlipX(flip); });
    table.add<Sprite, bool>("flipY", [](Sprite& s, const bool& flip) { s.setFlipY(flip); });
}

template <>
void declareOwn<TtfLabel>(PropertyTable& table) {
    table.add<TtfLabel, std::string>(
        "text", [](TtfLabel& l, const std::string& text) { l.setString(text); });
    table.add<TtfLabel, std::string>(
        "font", [](TtfLabel& l, const std::string& name) { l.setFontName(name); });
    table.add<TtfLabel, float>("fontSize",
                               [](TtfLabel& l, const float& size, const PropertyContext& context) {
                                   // The check writes its own notice, so nothing is left to do
                                   // when it refuses.
                                   if (fontSizeAllowed(size, context)) l.setFontSize(size);
                               });
    table.add<TtfLabel, Size>("dimensions",
                              [](TtfLabel& l, const Size& size, const PropertyContext& context) {
                                  if (labelSizeAllowed(size, context)) l.setDimensions(size);
                              });
    // A choice maps the words allowed in the file to ints. The enum values are cast to int for the
    // table and back in the setter, so both casts must name the same enum.
    table.addChoice<TtfLabel>("hAlign",
                              {{"left", static_cast<int>(TextHAlignment::Left)},
                               {"center", static_cast<int>(TextHAlignment::Center)},
                               {"right", static_cast<int>(TextHAlignment::Right)}},
                              [](TtfLabel& l, const int& a) {
                                  l.setHorizontalAlignment(static_cast<TextHAlignment>(a));
                              });
    table.addChoice<TtfLabel>(
        "vAlign",
        {{"top", static_cast<int>(TextVAlignment::Top)},
         {"center", static_cast<int>(TextVAlignment::Center)},
         {"bottom", static_cast<int>(TextVAlignment::Bottom)}},
        [](TtfLabel& l, const int& a) { l.setVerticalAlignment(static_cast<TextVAlignment>(a)); });
}

// The three pictures are independent: if one is missing, the other two are still set.
template <>
void declareOwn<MenuItemImage>(PropertyTable& table) {
    table.add<MenuItemImage, ImageRef>(
        "normal", [](MenuItemImage& m, const ImageRef& image, const PropertyContext& context) {
            if (SpriteFrame* frame = frameForImage(image, context)) m.setNormalSpriteFrame(frame);
        });
    table.add<MenuItemImage, ImageRef>(
        "selected", [](MenuItemImage& m, const ImageRef& image, const PropertyContext& context) {
            if (SpriteFrame* frame = frameForImage(image, context)) m.setSelectedSpriteFrame(frame);
        });
    table.add<MenuItemImage, ImageRef>(
        "disabled", [](MenuItemImage& m, const ImageRef& image, const PropertyContext& context) {
            if (SpriteFrame* frame = frameForImage(image, context)) m.setDisabledSpriteFrame(frame);
        });
    table.add<MenuItemImage, bool>("enabled",
                                   [](MenuItemImage& m, const bool& on) { m.setEnabled(on); });
}

// A button picture without insets of its own keeps its outer thirds: a border drawn into it stays
// as wide as drawn instead of being stretched with the rest.
Insets thirdsOf(SpriteFrame* frame) {
    const Size size = frame->rect().size;
    // The order is left, top, right, bottom. A frame of 90 x 30 gives 30, 10, 30, 10, which leaves
    // a middle of 30 x 10 to stretch.
    return Insets{size.width / 3, size.height / 3, size.width / 3, size.height / 3};
}

template <>
void declareOwn<ControlButton>(PropertyTable& table) {
    table.add<ControlButton, std::string>(
        "title", [](ControlButton& b, const std::string& title) { b.setTitle(title); });
    table.add<ControlButton, std::string>(
        "font", [](ControlButton& b, const std::string& name) { b.setTitleFont(name); });
    table.add<ControlButton, float>(
        "fontSize", [](ControlButton& b, const float& size, const PropertyContext& context) {
            if (fontSizeAllowed(size, context)) b.setTitleFontSize(size);
        });
    table.add<ControlButton, Rgb>("titleColour",
                                  [](ControlButton& b, const Rgb& c) { b.setTitleColour(c); });
    // Pairs each property name with the button state it fills; a further state needs only a line
    // here.
    const std::pair<const char*, ControlState> backgrounds[] = {
        {"background", ControlState::Normal},
        {"highlightedBackground", ControlState::Highlighted},
        {"disabledBackground", ControlState::Disabled},
    };
    for (const auto& [name, state] : backgrounds) {
        // The state is captured by value because the table keeps the setter after the loop and its
        // array are gone. It is written as an init-capture since C++17 does not let a lambda
        // capture a structured binding directly.
        table.add<ControlButton, ImageRef>(
            name, [state = state](ControlButton& b, const ImageRef& image,
                                  const PropertyContext& context) {
                if (SpriteFrame* frame = frameForImage(image, context)) {
                    // Each picture gets a nine-patch sprite of its own, with insets worked out
                    // from its own frame, so backgrounds of different sizes keep borders in
                    // proportion to themselves.
                    b.setBackgroundForState(
                        NinePatchSprite::createWithSpriteFrame(frame, thirdsOf(frame)), state);
                }
            });
    }
    table.add<ControlButton, Insets>(
        "backgroundInsets",
        [](ControlButton& b, const Insets& insets) { b.setBackgroundInsets(insets); });
    table.add<ControlButton, Size>(
        "preferredSize", [](ControlButton& b, const Size& size) { b.setPreferredSize(size); });
    table.add<ControlButton, bool>(
        "zoomOnTouchDown", [](ControlButton& b, const bool& zoom) { b.setZoomOnTouchDown(zoom); });
    table.add<ControlButton, bool>("enabled",
                                   [](ControlButton& b, const bool& on) { b.setEnabled(on); });
}

// The setter only hands the name to the node; a node without one is reported with kNoNestedFile.
template <>
void declareOwn<LayoutFileNode>(PropertyTable& table) {
    table.add<LayoutFileNode, std::string>(
        "file", [](LayoutFileNode& n, const std::string& file) { n.setFile(file); });
}

// Menu is loaded on top of LayerLoader, so "touchEnabled" and "keypadEnabled" are accepted next to
// "enabled".
template <>
void declareOwn<Menu>(PropertyTable& table) {
    table.add<Menu, bool>("enabled", [](Menu& m, const bool& on) { m.setEnabled(on); });
}

template <>
void declareOwn<ScrollView>(PropertyTable& table) {
    table.add<ScrollView, Size>("viewSize",
                                [](ScrollView& v, const Size& size) { v.setViewSize(size); });
    // The words map to the enum nested in ScrollView, by way of int as for the label alignments.
    table.addChoice<ScrollView>(
        "direction",
        {{"horizontal", static_cast<int>(ScrollView::Direction::Horizontal)},
         {"vertical", static_cast<int>(ScrollView::Direction::Vertical)},
         {"both", static_cast<int>(ScrollView::Direction::Both)}},
        [](ScrollView& v, const int& d) { v.setDirection(static_cast<ScrollView::Direction>(d)); });
    table.add<ScrollView, bool>("bounces", [](ScrollView& v, const bool& on) { v.setBounces(on); });
    table.add<ScrollView, bool>("clipsToBounds",
                                [](ScrollView& v, const bool& on) { v.setClipsToBounds(on); });
}

// Unlike a button background, a picture set here gets no insets of thirds; they come from the
// separate "insets" property.
template <>
void declareOwn<NinePatchSprite>(PropertyTable& table) {
    table.add<NinePatchSprite, ImageRef>(
        "image", [](NinePatchSprite& s, const ImageRef& image, const PropertyContext& context) {
            if (SpriteFrame* frame = frameForImage(image, context)) s.setSpriteFrame(frame);
        });
    table.add<NinePatchSprite, Insets>(
        "insets", [](NinePatchSprite& s, const Insets& insets) { s.setInsets(insets); });
    table.add<NinePatchSprite, Size>(
        "preferredSize", [](NinePatchSprite& s, const Size& size) { s.setPreferredSize(size); });
}

// The font is named by "fontFile" here, not by "font" as in a TtfLabel, and there is no "fontSize"
// to bound.
template <>
void declareOwn<BitmapFontLabel>(PropertyTable& table) {
    table.add<BitmapFontLabel, std::string>(
        "text", [](BitmapFontLabel& l, const std::string& text) { l.setString(text); });
    table.add<BitmapFontLabel, std::string>(
        "fontFile", [](BitmapFontLabel& l, const std::string& file,
                       const PropertyContext& context) { l.setFontFile(file); });
}

// The particle system takes just one property of its own; the rest come from NodeLoader.
template <>
void declareOwn<ParticleSystemQuad>(PropertyTable& table) {
    table.add<ParticleSystemQuad, std::string>(
        "file", [](ParticleSystemQuad& p, const std::string& file) { p.setFile(file); });
}

}  // namespace

// The general factory needs a create() without arguments in the kind. Neither parameter is used,
// since the reader adds the node to its parent afterwards.
template <typename N, typename Base>
Node* KindLoader<N, Base>::createNode(Node* parent, LayoutReader* reader) {
    return N::create();
}

// A layout's colour layer is opaque until the file says otherwise (the engine's own default is a
// transparent layer, which a file giving only "colour" would never show).
template <>
Node* LayerColourLoader::createNode(Node* parent, LayoutReader* reader) {
    return LayerColour::create(Rgba{0, 0, 0, 255});
}

// Needed beside the LayerColour version because each KindLoader has its own createNode() and does
// not fall back on that of its base. Both ends start as opaque black, so a file that gives one
// end's colour gets a fade to or from black.
template <>
Node* LayerGradientLoader::createNode(Node* parent, LayoutReader* reader) {
    return LayerGradient::create(Rgba{0, 0, 0, 255}, Rgba{0, 0, 0, 255});
}

// The base comes first, down to NodeLoader. For LayerGradient that makes the eleven properties of
// Node, two of Layer, none of LayerColour and three of its own, sixteen in all. The call names
// Base explicitly, since a plain virtual call would come back here without end.
template <typename N, typename Base>
void KindLoader<N, Base>::declareProperties(PropertyTable& table) {
    Base::declareProperties(table);
    declareOwn<N>(table);
}

// The member definitions are in this source file, so other files can link only to the kinds
// instantiated here; a new kind needs its own line. The createNode() specialisations have to be
// declared above this point.
template class KindLoader<Layer, NodeLoader>;
template class KindLoader<LayerColour, LayerLoader>;
template class KindLoader<LayerGradient, LayerColourLoader>;
template class KindLoader<Sprite, NodeLoader>;
template class KindLoader<TtfLabel, NodeLoader>;
template class KindLoader<MenuItemImage, NodeLoader>;
// The second argument decides what is inherited: with LayerLoader a button takes the layer
// properties too, with NodeLoader it would take only those of a plain node. It has to match the
// base given where the loader's type is used.
template class KindLoader<ControlButton, LayerLoader>;
template class KindLoader<LayoutFileNode, NodeLoader>;
template class KindLoader<Menu, LayerLoader>;
template class KindLoader<ScrollView, LayerLoader>;
template class KindLoader<NinePatchSprite, NodeLoader>;
template class KindLoader<BitmapFontLabel, NodeLoader>;
template class KindLoader<ParticleSystemQuad, NodeLoader>;

}  // namespace tern
