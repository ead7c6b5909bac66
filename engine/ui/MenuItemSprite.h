#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

// A menu item of three images (nodes, its children): normal, selected
// and disabled; the selected and disabled ones may be missing, and then
// the normal image shows. The item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    static constexpr int kNormalTag = 0x8001;
    static constexpr int kSelectedTag = 0x8002;
    static constexpr int kDisabledTag = 0x8003;

    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Object* target = nullptr, SEL_MenuHandler selector = nullptr);

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Object* target,
                              SEL_MenuHandler selector);

    Node* getNormalImage() const { return m_pNormalImage; }
    Node* getSelectedImage() const { return m_pSelectedImage; }
    Node* getDisabledImage() const { return m_pDisabledImage; }
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    // Replaces one image child; answers the image.
    Node* replaceImage(Node* old, Node* image, int tag);
    virtual void updateImagesVisibility();

    Node* m_pNormalImage = nullptr; // children
    Node* m_pSelectedImage = nullptr;
    Node* m_pDisabledImage = nullptr;
};

} // namespace engine
