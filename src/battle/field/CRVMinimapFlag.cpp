/*
 * Sets up a minimap sprite from a small table of kinds and places it in proportion to its parent's
 * size. Creation fixes the look and the scale, entering the scene fixes the height, and
 * updatePosition() moves the flag across afterwards. The level's end point is read from the shared
 * battle field both for the scale and for the horizontal place.
 */
#include "src/battle/field/CRVMinimapFlag.h"

#include "src/battle/field/lua_RVBattleField.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Assert.h"

#include <algorithm>

namespace {

struct FlagKind {
    const char* frame;
    float baseScale;
    int zOrder;
    bool grey;
};

// By type: a hero icon, a marker, a large marker.
const FlagKind kKinds[] = {
    {"SmallIcon/ui_little_hero25.png", 0.55f, 2, false},
    {"ui_background56.png", 0.65f, 3, true},
    {"ui_background56.png", 1.5f, 1, true},
};
// Follows the table, whose order must match enumMinimapFlag because the type is the index.
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);
constexpr float kShowTime = 0.1f;

float levelEndX() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field ? field->getLevelEndPoint().x : 0;
}

} // namespace

CRVMinimapFlag* CRVMinimapFlag::create(int type, float row) {
    const bool known = type >= 0 && type < kKindCount;
    ENGINE_ASSERT(known, "error type");
    if (!known) return nullptr;
    auto* flag = new CRVMinimapFlag();
    if (!flag->initWithSpriteFrameName(kKinds[type].frame)) {
        // The flag is not autoreleased yet, so its creating reference is given back here.
        flag->release();
        return nullptr;
    }
    flag->init(type, row);
    flag->autorelease();
    return flag;
}

void CRVMinimapFlag::init(int type, float row) {
    if (type < 0 || type >= kKindCount) return;
    const FlagKind& kind = kKinds[type];
    m_eType = static_cast<enumMinimapFlag>(type);
    m_fRow = row;
    m_fBaseScale = kind.baseScale;
    m_nZOrder = kind.zOrder;
    if (kind.grey) setColor(engine::Color3B{180, 180, 180});
    // An end at 4500 gives 4500 / 900 - 2 = 3 steps, so a hero icon shrinks from 0.55 to 0.49;
    // ends below 2700 leave the scale alone.
    const int steps = std::max(static_cast<int>(levelEndX() / 900) - 2, 0);
    setScale(m_fBaseScale - static_cast<float>(steps) * 0.02f);
}

void CRVMinimapFlag::onEnter() {
    engine::Sprite::onEnter();
    // The parent's height is known only once the flag is attached. Row 2 on a minimap 80 high
    // gives y 40.
    if (getParent()) setPositionY(getParent()->getContentSize().height * 0.25f * m_fRow);
}

void CRVMinimapFlag::updatePosition(const engine::Point& mapPoint) {
    const float end = levelEndX();
    // Without a level end (no groups yet) there is nothing to measure by.
    if (!getParent() || end <= 0) return;
    setPositionX(mapPoint.x / end * getParent()->getContentSize().width);
}

void CRVMinimapFlag::show(bool visible) {
    // Ends a tint or fade still under way, so that two of them do not run on the flag together.
    stopActionByTag(kShowActionTag);
    engine::Action* action =
        visible ? static_cast<engine::Action*>(engine::TintTo::create(kShowTime, 255, 255, 255))
                : engine::FadeTo::create(kShowTime, 0);
    action->setTag(kShowActionTag);
    runAction(action);
}
