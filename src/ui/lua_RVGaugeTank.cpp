/*
 * Looks up a gauge's marker children by string tag and places cursors on the red or blue line.
 * addCursor resolves the markers itself through initTank, while getComPos and isAtCombo read the
 * stored pointers as they are, so until initTank has run they answer with the origin and false.
 */
#include "src/ui/lua_RVGaugeTank.h"

#include "src/binding/NodeMethods.h"
#include "src/ui/CRVGaugeCursor.h"
#include "src/ui/lua_SpriteEntries.h"

#include "engine/base/Assert.h"

namespace {

engine::Node* childWithStringTag(const engine::Node* parent, const char* tag) {
    for (engine::Node* child : parent->getChildren())
        if (child->getStringTag() == tag) return child;
    return nullptr;
}

engine::SpriteFrame* shownFrame(engine::Node* marker) {
    auto* sprite = dynamic_cast<engine::Sprite*>(marker);
    return sprite ? sprite->displayFrame() : nullptr;
}

} // namespace

const char lua_RVGaugeTank::className[] = "RVGaugeTank";

Lunar<lua_RVGaugeTank>::RegType lua_RVGaugeTank::methods[] = {
    LUA_NODE_METHODS,
    LUA_SPRITE_STANDARD_ENTRIES,
    {nullptr, nullptr},
};

lua_RVGaugeTank::lua_RVGaugeTank(lua_State* L) {
    init();
    initFromScriptArgument(L);
    autorelease();
}

void lua_RVGaugeTank::initTank() {
    // A found red marker stands for a finished search: without one, the next call looks for all
    // four again.
    if (m_pRed) return;
    m_pRed = childWithStringTag(this, "red_pos");
    m_pBlue = childWithStringTag(this, "blue_pos");
    m_pCombo = childWithStringTag(this, "com_pos");
    m_pComboZone = childWithStringTag(this, "combo_tank");
}

CRVGaugeCursor* lua_RVGaugeTank::addCursor(const std::string& colour, int type) {
    initTank();
    // The colour picks the picture and the type picks the line, independently: "red" with type 1
    // shows the red frame on the blue marker's height.
    CRVGaugeCursor* cursor = CRVGaugeCursor::create(shownFrame(colour == "red" ? m_pRed : m_pBlue), type);
    if (!cursor) return nullptr;
    if (type == 0 && m_pRed) {
        cursor->setPosition(engine::Point(0, m_pRed->getPosition().y));
    } else if (type == 1 && m_pBlue) {
        cursor->setPosition(engine::Point(0, m_pBlue->getPosition().y));
    } else if (type != 0 && type != 1) {
        ENGINE_ASSERT(false, "wrong type");
    }
    cursor->setGauge(this);
    addChild(cursor);
    return cursor;
}

engine::Point lua_RVGaugeTank::getComPos() const {
    return m_pCombo ? m_pCombo->getPosition() : engine::Point(0, 0);
}

bool lua_RVGaugeTank::isAtCombo(const engine::Point& point) const {
    if (!m_pComboZone) return false;
    const engine::Rect box = m_pComboZone->boundingBox();
    // Both edges are excluded and y is ignored: with the box at x 100 and 40 wide, 101 and 139 hit
    // while 100 and 140 miss.
    return point.x > box.origin.x && point.x < box.origin.x + box.size.width;
}

void lua_RVGaugeTank::onPause(bool pause) {
    for (engine::Node* child : getChildren()) {
        if (pause) {
            child->pauseSchedulerAndActions();
        } else {
            child->resumeSchedulerAndActions();
        }
    }
}

engine::Object* lua_RVGaugeTank::copyWithZone(engine::CopyZone* zone) {
    if (zone && zone->object) return lua_Sprite::copyWithZone(zone);
    auto* copy = new lua_RVGaugeTank();
    copy->init();
    copySpriteInto(copy, true);
    return copy;
}

int lua_RVGaugeTank::pushMeToLua(lua_State* L) {
    Lunar<lua_RVGaugeTank>::push(L, this, false);
    return 1;
}
