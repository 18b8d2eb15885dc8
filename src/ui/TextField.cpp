#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Renderer.h"
#include "ui/UiTexts.h"

using tern::Point;
using tern::Rect;
using tern::Size;

namespace {

constexpr float kFontSize = 20;
// A sprite too low for a font still gets an input node.
constexpr float kMinimumFontSize = 1;
// Space between the box's left and right edges and the text, as a part of the box's height: a
// field's picture frames its box with a border about as wide as it is tall.
constexpr float kHeightPerTextPadding = 3;

float textPadding(const Size& box) {
    return std::max(box.height, 0.f) / kHeightPerTextPadding;
}

// Holds the text input node over the box and shows its one line only inside the box less its
// padding: the line starts at the left padding and, once longer than the box, moves left so that
// its end (where typing goes on) stays in view.
class TextClip : public tern::Node {
  public:
    static TextClip* create(const Size& box) {
        auto* clip = new TextClip();
        clip->init();
        clip->setAnchorPoint(Point());
        clip->setContentSize(box);
        clip->autorelease();
        return clip;
    }

    void visit() override {
        if (!isVisible()) return;
        const Size box = contentSize();
        const float padding = std::min(textPadding(box), box.width / 2);
        const float inner = box.width - 2 * padding;
        for (tern::Node* child : children()) {
            const float width = child->contentSize().width;
            child->setPosition(padding + std::min(inner - width, 0.f), box.height / 2);
        }
        const tern::AffineTransform toWorld =
            nodeToParentTransform().then(tern::render::currentTransform());
        tern::render::pushClip(toWorld.apply(Rect(padding, 0, inner, box.height)));
        Node::visit();
        tern::render::popClip();
    }
};

// Truncated, then the low byte of the whole number; 0 outside the int range.
uint8_t byteOf(float value) {
    if (!(std::fabs(value) < 2147483648.f)) return 0;
    return static_cast<uint8_t>(static_cast<int>(value));
}

}  // namespace

TextField* TextField::TextFieldWithSprite(tern::Node* sprite) {
    return TextFieldWithSprite(sprite, Rect());
}

TextField* TextField::TextFieldWithSprite(tern::Node* sprite, const Rect& offset) {
    auto* field = new TextField();
    if (!field->initWithSprite(sprite, offset)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    return field;
}

TextField::~TextField() {
    if (!textInput_) return;
    textInput_->setDelegate(nullptr);
    textInput_->detachWithIme();
}

bool TextField::initWithSprite(tern::Node* sprite, const Rect& offset) {
    if (!sprite) return false;
    sprite_ = sprite;
    tern::Node* parent = sprite->parent();

    setTag(sprite->tag());
    setZOrder(sprite->zOrder());
    setPosition(sprite->position());
    setContentSize(sprite->contentSize());
    setAnchorPoint(sprite->anchorPoint());
    setIgnoreAnchorPointForPosition(false);

    offset_ = offset;
    if (parent) parentHomePosition_ = parent->position();
    maxLength_ = kDefaultMaxLength;

    Rect area = correctOffset(sprite->boundingBox());
    float firstSize = std::max(area.size.height - 1, kMinimumFontSize);
    textInput_ = tern::TextInputNode::create("", texts::ui::kTextFieldFont, firstSize);
    if (!textInput_) return false;
    textInput_->setDelegate(this);
    // One line, as long as the text, left-aligned and centred in the box's height.
    textInput_->setAnchorPoint(Point(0, 0.5f));
    textInput_->setHorizontalAlignment(tern::TextHAlignment::Left);
    textInput_->setFontSize(kFontSize);
    textInput_->setPosition(std::min(textPadding(contentSize()), contentSize().width / 2),
                            contentSize().height / 2);
    textClip_ = TextClip::create(contentSize());
    textClip_->addChild(textInput_);

    if (parent) {
        Point onScreen = parent->convertToWorldSpace(sprite->position());
        sprite->removeFromParent(false);
        parent->addChild(this);
        sprite->setPosition(convertToNodeSpace(onScreen));
    }
    addChild(sprite);
    return true;
}

Rect TextField::correctOffset(const Rect& rect) const {
    return Rect(rect.origin.x + offset_.origin.x, rect.origin.y + offset_.origin.y,
                rect.size.width + offset_.size.width, rect.size.height + offset_.size.height);
}

void TextField::setTextColorWithR(float r, float g, float b, float) {
    tern::Rgb colour{byteOf(r), byteOf(g), byteOf(b)};
    textInput_->setColourOfText(colour);
    textInput_->setPlaceholderColour(colour);
}

std::string TextField::text() const {
    return textInput_->string();
}

void TextField::setText(const std::string& text) {
    textInput_->setString(text);
}

void TextField::setDefaultString(const std::string& text) {
    defaultString_ = text;
    setText(text);
}

void TextField::onEnter() {
    KeyboardNotificationLayer::onEnter();
    if (!textClip_->parent()) addChild(textClip_, sprite_->zOrder() + 1);
    trackNode_ = textInput_;
}

void TextField::onClickTrackNode(bool inside) {
    if (inside) {
        textInput_->attachWithIme();
        if (!defaultString_.empty()) {
            setText("");
            defaultString_.clear();
        }
        parentLayerUpMove();
    } else {
        textInput_->detachWithIme();
        parentLayerBackMove();
    }
}

bool TextField::onTextFieldInsertText(tern::TextInputNode* sender, const std::string& text,
                                      size_t) {
    if (!text.empty() && text[0] == '\n') return false;
    return static_cast<long long>(sender->charCount()) >= maxLength_;
}
