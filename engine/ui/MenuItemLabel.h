#pragma once

#include "engine/base/Color.h"
#include "engine/ui/MenuItem.h"

#include <string>

namespace engine {

class LabelProtocol;

// A menu item showing a label (a node that is a LabelProtocol, its
// child): it zooms to 1.2 times its scale while selected, and its label
// turns gray while disabled.
class MenuItemLabel : public MenuItem {
public:
    static constexpr int kZoomActionTag = 0xc0c05002;
    static constexpr Color3B kDisabledColor{126, 126, 126};

    static MenuItemLabel* create(Node* label, Object* target = nullptr, SEL_MenuHandler selector = nullptr);

    // False for a node that is no label.
    bool initWithLabel(Node* label, Object* target, SEL_MenuHandler selector);

    Node* getLabel() const { return m_pLabel; }
    // Replaces the label child; the item takes its size.
    virtual void setLabel(Node* label);
    void setString(const std::string& text);
    std::string getString() const;
    const Color3B& getDisabledColor() const { return m_tDisabledColor; }
    void setDisabledColor(const Color3B& color) { m_tDisabledColor = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    LabelProtocol* labelProtocol() const;

    Node* m_pLabel = nullptr; // a child
    Color3B m_tColorBackup = kWhite3B;
    Color3B m_tDisabledColor = kDisabledColor;
    float m_fOriginalScale = 1;
};

} // namespace engine
