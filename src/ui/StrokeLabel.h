// A TTF label whose outline (width, colour, and an alpha that darkens the colour) scripts and
// layout files set. Each setter that changes a value ends by applying: once the label has text and
// an outline width above 0, the outline is switched on and the texture rendered again. The outline
// is never switched off here.
#pragma once

#include <string>

#include "engine/base/Colour.h"
#include "engine/layout/LayoutOwnerRoles.h"
#include "engine/layout/NodeLoaders.h"
#include "engine/scene/TtfLabel.h"

struct lua_State;

class StrokeLabel : public tern::TtfLabel, public tern::LayoutMemberAssigner {
  public:
    static StrokeLabel* create();  // autoreleased; the TTF label's defaults
    static StrokeLabel* create(const std::string& text, const std::string& fontName,
                               float fontSize);
    // Null when the label cannot be initialised.
    static StrokeLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                               const tern::Rgb& fillColour);

    StrokeLabel();

    bool isStoke() const;
    int strokeAlpha() const { return strokeAlpha_; }

    // Widths of 0 or less, and changes of 0.00001 or less, are ignored.
    void setStrokeSize(float width);
    // 0xRRGGBB; white always applies, another colour only when it differs.
    void setStrokeCorRgb(int value);
    // Scales the outline colour as it is now by alpha / 255, so alphas compound.
    void setStrokeCorAlpha(int alpha);
    // Stores the colour unscaled and its alpha as the stroke alpha.
    void setStrokeCor(const tern::Rgba& colour);
    // The text's fill colour, not the node's tint.
    void setColor(int value);
    void setColor(const tern::Rgb& colour);

    bool assignMember(tern::Object* target, const std::string& name, tern::Node* node) override;
    // "strokeSize", "strokeCorRgb" and "strokeCorAlpha" addressed to this label.
    bool assignCustomProperty(tern::Object* target, const std::string& name,
                              const tern::LayoutValue& value) override;

  private:
    void apply();

    int strokeAlpha_ = 255;
};

class StrokeLabelLoader : public tern::TtfLabelLoader {
  public:
    static StrokeLabelLoader* loader();  // new, autoreleased
    tern::Node* createNode(tern::Node* parent, tern::LayoutReader* reader) override;
};

int luaopen_StrokeLabel_luabinding(lua_State* L);
int tolua_StrokeLabel_luabinding_open(lua_State* L);
