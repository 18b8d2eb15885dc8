// Menu items that show a picture per state: normal, selected (while pressed) and disabled. An
// item without a selected or disabled picture shows the normal one instead.
#pragma once

#include <string>

#include "engine/widgets/MenuItem.h"

namespace tern {

class SpriteFrame;

class MenuItemSprite : public MenuItem {
  public:
    // Autoreleased; the pictures are any nodes (usually sprites), null for none.
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr);

    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    Node* disabledImage() const { return disabled_; }
    // The normal picture's size becomes the item's size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* scriptTypeName() const override;

    // The picture on show.
    Node* shownImage() const;

  protected:
    MenuItemSprite() = default;
    void replaceImage(Node*& slot, Node* image);
    void updateShown();

  private:
    Node* normal_ = nullptr;  // children
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create();  // autoreleased, no pictures
    // Picture files; empty names for none. Null when the normal picture cannot be loaded.
    static MenuItemImage* create(const std::string& normal, const std::string& selected = {},
                                 const std::string& disabled = {});

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
    const char* scriptTypeName() const override;

  private:
    MenuItemImage() = default;
};

}  // namespace tern
