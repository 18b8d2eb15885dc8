// Menu items that show a label: any label node (MenuItemLabel), a TTF label made from a text and a
// font (MenuItemFont) or a character-map label (MenuItemAtlasFont). The label grows while the item
// is pressed and takes the disabled colour while the item is disabled.
#pragma once

#include <string>

#include "engine/base/Colour.h"
#include "engine/widgets/MenuItem.h"

namespace tern {

class MenuItemLabel : public MenuItem {
  public:
    static constexpr float kSelectedScale = 1.2f;

    // Autoreleased; null without a label.
    static MenuItemLabel* create(Node* label, Object* target = nullptr, MenuItemAction action = {});

    Node* label() const { return label_; }
    // The label's size becomes the item's size.
    void setLabel(Node* label);
    // Sets the text when the label is a label (LabelProtocol).
    void setString(const std::string& text);
    const Rgb& disabledColour() const { return disabledColour_; }
    void setDisabledColour(const Rgb& colour);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* scriptTypeName() const override;

  protected:
    MenuItemLabel() = default;
    bool initWithLabel(Node* label, Object* target, MenuItemAction action);

  private:
    void updateColour();

    Node* label_ = nullptr;  // a child
    Rgb disabledColour_{126, 126, 126};
    Rgb enabledColour_;
    float originalScale_ = 1;
};

class MenuItemFont : public MenuItemLabel {
  public:
    // A TTF label of the text; null when the label cannot be made.
    static MenuItemFont* create(const std::string& text, const std::string& fontName = "Helvetica",
                                float fontSize = 32, Object* target = nullptr,
                                MenuItemAction action = {});
    const char* scriptTypeName() const override;

  private:
    MenuItemFont() = default;
};

class MenuItemAtlasFont : public MenuItemLabel {
  public:
    // A character-map label; null when the map cannot be loaded.
    static MenuItemAtlasFont* create(const std::string& text, const std::string& charMapFile,
                                     float itemWidth, float itemHeight, uint32_t startCharacter,
                                     Object* target = nullptr, MenuItemAction action = {});
    const char* scriptTypeName() const override;

  private:
    MenuItemAtlasFont() = default;
};

}  // namespace tern
