/*
 * Turns one finger's touch into a highlight and then a callback, and lays items out. ccTouchBegan
 * claims the touch and moves m_eState from waiting to tracking, ccTouchMoved shifts the highlight,
 * and ccTouchEnded or ccTouchCancelled goes back to waiting; only ccTouchEnded activates the item.
 * The alignment methods stand apart from this: they set positions once, so they have to be called
 * again after items are added or resized.
 */
#include "engine/ui/Menu.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setIsTouchEnabled(true);
    m_bEnabled = true;
    const Size win = Director::sharedDirector()->getWinSize();
    // With the anchor ignored, the layer's origin lies at the window's centre, so an item at (0,
    // 0) is in the middle. The alignment methods count on this.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Point(win.width / 2, win.height / 2));
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z: {a, null, b} gives a 0 and b 1.
        if (item) addChild(item, z++);
    }
    m_pSelectedItem = nullptr;
    m_eState = kStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> result;
    for (Node* child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) result.push_back(item);
    }
    return result;
}

void Menu::registerWithTouchDispatcher() {
    Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_nHandlerPriority, true);
}

void Menu::setHandlerPriority(int priority) {
    // Kept as well as passed on, so that a later registration uses the same priority.
    m_nHandlerPriority = priority;
    Director::sharedDirector()->getTouchDispatcher()->setPriority(priority, this);
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    const Point location = touch->getLocation();
    // The first match in child order wins where items overlap. The touch is converted into the
    // item's own space, so the box starts at (0, 0) and has the unscaled size.
    for (MenuItem* item : items()) {
        if (!item->isVisible() || !item->isEnabled()) continue;
        const Point local = item->convertToNodeSpace(location);
        const Rect box(Point(), item->rect().size);
        if (box.containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    if (m_eState != kStateWaiting || !m_bVisible || !m_bEnabled) return false;
    // A menu can be visible itself and still be hidden by an ancestor; it must not claim touches
    // then.
    for (Node* c = m_pParent; c; c = c->getParent()) {
        if (!c->isVisible()) return false;
    }
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem) return false;
    m_eState = kStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void Menu::ccTouchEnded(Touch*, Event*) {
    ENGINE_ASSERT(m_eState == kStateTrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    // State and selection are reset before the callback runs, so the callback finds the menu
    // waiting.
    m_eState = kStateWaiting;
    MenuItem* item = m_pSelectedItem;
    m_pSelectedItem = nullptr;
    if (!item) return;
    // The item's callback may remove the menu or the item.
    item->retain();
    retain();
    item->unselected();
    item->activate();
    release();
    item->release();
}

void Menu::ccTouchCancelled(Touch*, Event*) {
    ENGINE_ASSERT(m_eState == kStateTrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
    m_eState = kStateWaiting;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    ENGINE_ASSERT(m_eState == kStateTrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    MenuItem* current = itemForTouch(touch);
    // Staying on the same item must not call selected() again, which would restart a label's zoom.
    // Off every item, current is null and tracking goes on, so the finger can slide back.
    if (current == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = current;
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

void Menu::onExit() {
    // Leaving the scene in mid-touch drops the highlight and the state; otherwise ccTouchBegan
    // would refuse touches after the menu returns.
    if (m_eState == kStateTrackingTouch) {
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = nullptr;
        m_eState = kStateWaiting;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Prevents a dangling pointer. The state stays tracking, so the asserts still hold when the
    // touch moves or ends, and ccTouchEnded accepts the null item.
    if (child && child == m_pSelectedItem) m_pSelectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding leaves one gap fewer than items. Three items 40 high with padding 5
    // give 130, so the top is 65 and the centres are 45, 0 and -45.
    float height = -padding;
    for (MenuItem* item : items())
        height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2.f;
    for (MenuItem* item : items()) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Point(0, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (MenuItem* item : items())
        width += item->getContentSize().width * item->getScaleX() + padding;
    // Widths 100 and 60 with padding 10 total 170: x starts at -85 and the centres are -35 and 55.
    float x = -width / 2.f;
    for (MenuItem* item : items()) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Point(x + w / 2.f, 0));
        x += w + padding;
    }
}

namespace {
// A row or column holds at least one item.
std::vector<int> atLeastOne(const std::vector<int>& counts) {
    std::vector<int> result(counts);
    // A count of -1 would make alignItemsInColumns divide by zero, and 0 would put its item on the
    // window's right edge.
    for (int& n : result)
        n = std::max(n, 1);
    return result;
}
} // namespace

// The first pass measures the rows and the second places the items, both walking the same counts.
// Items beyond the last row keep their positions.
void Menu::alignItemsInColumns(const std::vector<int>& requested) {
    const std::vector<int> counts = atLeastOne(requested);
    const std::vector<MenuItem*> all = items();
    const Size win = Director::sharedDirector()->getWinSize();
    // The rows' heights, filled in child order.
    std::vector<float> rowHeights;
    int height = -5;
    std::size_t row = 0;
    int inRow = 0;
    float rowHeight = 0;
    for (MenuItem* item : all) {
        if (row >= counts.size()) break;
        rowHeight = std::max(rowHeight, item->getContentSize().height);
        if (++inRow >= counts[row]) {
            height += static_cast<int>(rowHeight) + 5;
            rowHeights.push_back(rowHeight);
            inRow = 0;
            rowHeight = 0;
            ++row;
        }
    }
    float y = static_cast<float>(height / 2);
    row = 0;
    inRow = 0;
    float x = 0, w = 0;
    for (MenuItem* item : all) {
        if (row >= counts.size()) break;
        if (inRow == 0) {
            // Dividing by one more than the count leaves equal margins: in a window 300 wide, two
            // items land at -50 and 50, a single one at 0.
            w = win.width / static_cast<float>(counts[row] + 1);
            x = w;
        }
        // Items hang from the row's top edge, so shorter ones line up at the top, not at the
        // middle.
        item->setPosition(Point(x - win.width / 2, y - item->getContentSize().height / 2));
        x += w;
        if (++inRow >= counts[row]) {
            y -= (row < rowHeights.size() ? rowHeights[row] : 0) + 5;
            inRow = 0;
            ++row;
        }
    }
}

void Menu::alignItemsInRows(const std::vector<int>& requested) {
    const std::vector<int> counts = atLeastOne(requested);
    const std::vector<MenuItem*> all = items();
    const Size win = Director::sharedDirector()->getWinSize();
    std::vector<float> columnWidths, columnHeights;
    int width = -10;
    std::size_t column = 0;
    int inColumn = 0;
    float columnWidth = 0, columnHeight = -5;
    for (MenuItem* item : all) {
        if (column >= counts.size()) break;
        columnWidth = std::max(columnWidth, item->getContentSize().width);
        columnHeight += item->getContentSize().height + 5;
        if (++inColumn >= counts[column]) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth) + 10;
            inColumn = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }
    float x = static_cast<float>(-(width / 2));
    float y = 0;
    column = 0;
    inColumn = 0;
    for (MenuItem* item : all) {
        // Only filled columns have an entry in columnWidths, so this check keeps the index within
        // it.
        if (column >= counts.size() || column >= columnWidths.size()) break;
        if (inColumn == 0) y = columnHeights[column];
        item->setPosition(Point(x + columnWidths[column] / 2, y - win.height / 2));
        y -= item->getContentSize().height + 10;
        if (++inColumn >= counts[column]) {
            x += columnWidths[column] + 5;
            inColumn = 0;
            ++column;
        }
    }
}

} // namespace engine
