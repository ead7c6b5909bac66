#pragma once

#include "engine/scene/Layer.h"

#include <vector>

namespace engine {

class MenuItem;

// A full-window layer of menu items (its children) that tracks one touch:
// the item under the finger is selected (highlighted), and the item the
// touch ends on is activated. It takes touches through a swallowing
// targeted handler at kHandlerPriority, only when a visible, enabled item
// lies under the finger.
class Menu : public Layer {
public:
    enum State { kStateWaiting = 0, kStateTrackingTouch = 1 };
    static constexpr int kHandlerPriority = -128;
    static constexpr float kDefaultPadding = 5;

    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    bool init() override;
    // Full window, centred, items at z 0, 1, 2, ... in order.
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;
    // Removing the tracked item ends the tracking.
    void removeChild(Node* child, bool cleanup) override;
    using Node::removeChild;
    void setHandlerPriority(int priority);

    // Items centred on the menu in a column or a row, `padding` apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    // Rows of counts[r] items each, spread over the window's width.
    void alignItemsInColumns(const std::vector<int>& counts);
    // Columns of counts[c] items each.
    void alignItemsInRows(const std::vector<int>& counts);

    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    State getState() const { return m_eState; }
    MenuItem* getSelectedItem() const { return m_pSelectedItem; }
    // The visible, enabled item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch);

protected:
    // The children that are menu items, in child order.
    std::vector<MenuItem*> items() const;

    bool m_bEnabled = true;
    State m_eState = kStateWaiting;
    MenuItem* m_pSelectedItem = nullptr; // a child
    int m_nHandlerPriority = kHandlerPriority;
};

} // namespace engine
