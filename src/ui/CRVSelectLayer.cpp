/*
 * Places a column bar and a row bar so that they cross at a chosen map cell. moveTo() does most of
 * the work: it turns the bars by comparing the new cell with the last one, then glides them if the
 * cross is showing, or sets them in place and starts the blink if it was hidden. Map and tile
 * sizes come from the shared battle field's map at each call. Hiding should go through
 * setIsVisible(), because that is what ends the blink before the next showing starts another.
 */
#include "src/ui/CRVSelectLayer.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/ui/lua_LayerColorRoundRect.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"

#include <cmath>

namespace {

constexpr float kGlideTime = 0.05f;
constexpr float kBlinkHalf = 0.4f;
constexpr unsigned kBlinkRepeats = 999;

// Null when there is no battle field or it has no map, so callers check it.
CRVTMXTiledMap* battleMap() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field ? field->getMap() : nullptr;
}

// The bar is autoreleased, so it must be given to a parent before the pool is drained.
lua_LayerColorRoundRect* roundBar(const engine::Color4B& colour, const engine::Size& size) {
    auto* bar = new lua_LayerColorRoundRect(colour);
    bar->autorelease();
    bar->setContentSize(size);
    return bar;
}

} // namespace

CRVSelectLayer* CRVSelectLayer::node(const engine::Rect& cells, const engine::Size& tile,
                                     const engine::Color3B& colour, float radius) {
    auto* cross = new CRVSelectLayer();
    if (!cross->build(cells, tile, colour, radius)) {
        cross->release();
        return nullptr;
    }
    cross->autorelease();
    return cross;
}

bool CRVSelectLayer::build(const engine::Rect& cells, const engine::Size& tile, const engine::Color3B& colour,
                           float radius) {
    if (m_pColumn || !init()) return false;
    const engine::Color4B barColour{colour.r, colour.g, colour.b, kBarOpacity};
    // For 20 by 12 cells with tiles of 64 by 48 the column is 64 by 576 and the row 1280 by 48.
    m_pColumn = roundBar(barColour, engine::Size(tile.width, tile.height * cells.size.height));
    m_pRow = roundBar(barColour, engine::Size(tile.width * cells.size.width, tile.height));
    const int r = static_cast<int>(radius);
    m_pColumn->setRoundRadius(r, 1);
    m_pColumn->setRoundRadius(r, 2);
    m_pRow->setRoundRadius(r, 1);
    m_pRow->setRoundRadius(r, 0);
    // The outline follows the radii at the next size change.
    m_pColumn->setContentSize(m_pColumn->getContentSize());
    m_pRow->setContentSize(m_pRow->getContentSize());
    m_lastCell = engine::Point(-1, -1);
    setVisible(false);
    // From here the cross's child list keeps the bars alive; the two members are plain pointers.
    addChild(m_pColumn);
    addChild(m_pRow);
    return true;
}

void CRVSelectLayer::moveTo(const engine::Point& cell, bool showColumn, bool showRow) {
    CRVTMXTiledMap* map = battleMap();
    ENGINE_ASSERT(map, "CRVSelectLayer: the battle has no map");
    if (!map) return;
    const bool wasVisible = isVisible();
    // A repeated cell is dropped while the cross shows, before the two flags are looked at. A
    // hidden cross goes on even for the same cell, since it has to be placed and set blinking
    // again.
    if (wasVisible && cell == m_lastCell) return;
    // An axis that did not change keeps its bar's turn; the 0.1 margin absorbs rounding. Going
    // from (3, 5) to (6, 5) turns the column to 180 and leaves the row alone.
    if (std::fabs(cell.y - m_lastCell.y) > 0.1f) m_pRow->setRotation(cell.y < m_lastCell.y ? 180 : 0);
    if (std::fabs(cell.x - m_lastCell.x) > 0.1f) m_pColumn->setRotation(cell.x > m_lastCell.x ? 180 : 0);
    setVisible(true);
    const engine::Size cells = map->getMapSize();
    const engine::Size tile = map->getTileSize();
    ENGINE_ASSERT(cell.x >= 0 && cell.y >= 0 && cell.x < cells.width && cell.y < cells.height, "");
    // The column moves only sideways and the row only up and down, its x staying one tile in. Cell
    // (6, 5) with tiles of 64 by 48 puts the column at (384, 0) and the row at (64, 240).
    const engine::Point column(cell.x * tile.width, 0);
    const engine::Point row(tile.width, cell.y * tile.height);
    if (wasVisible) {
        m_pColumn->runAction(engine::MoveTo::create(kGlideTime, column));
        m_pRow->runAction(engine::MoveTo::create(kGlideTime, row));
    } else {
        // Set directly, as a glide would start from wherever the bars were last seen. The blink
        // starts only in this branch, so moves of a visible cross do not stack further blinks on
        // the bars.
        m_pColumn->setPosition(column);
        m_pRow->setPosition(row);
        blink(m_pColumn);
        blink(m_pRow);
    }
    m_pColumn->setVisible(showColumn);
    m_pRow->setVisible(showRow);
    // Stored last because the turns above compare against the previous cell.
    m_lastCell = cell;
}

// One round takes 0.8 s, so 999 of them last about 13 minutes; after that the bar rests at
// kBarOpacity.
void CRVSelectLayer::blink(engine::Node* bar) {
    bar->runAction(engine::Repeat::create(
        engine::Sequence::createWithTwoActions(engine::FadeTo::create(kBlinkHalf, kBlinkLowOpacity),
                                               engine::FadeTo::create(kBlinkHalf, kBarOpacity)),
        kBlinkRepeats));
}

// Changes only the thickness and keeps each bar's length: with n = 3 and tiles 64 wide the column
// becomes 192 wide.
void CRVSelectLayer::adjustScale(int n, bool column, bool row) {
    CRVTMXTiledMap* map = battleMap();
    ENGINE_ASSERT(map && getParent() == map, "CRVSelectLayer: not on the battle map");
    if (!map) return;
    const engine::Size tile = map->getTileSize();
    if (column) m_pColumn->setContentSize(engine::Size(tile.width * n, m_pColumn->getContentSize().height));
    if (row) m_pRow->setContentSize(engine::Size(m_pRow->getContentSize().width, tile.height * n));
}

void CRVSelectLayer::setIsVisible(bool visible) {
    setVisible(visible);
    if (visible) return;
    // Stopping the cross's own actions does not reach its children, so each bar is stopped as
    // well. A glide cut short does not matter, as the next moveTo() sets the positions outright.
    stopAllActions();
    m_pColumn->stopAllActions();
    m_pRow->stopAllActions();
}
