/*
 * Runs a battle button that trades leadership for one more unit in the player's army. Entering the
 * stage looks up the child nodes and starts the per-frame update, which compares the field's
 * leadership with the cost and dims the button. A touch must pass the battle, visibility and
 * cooldown tests to begin; it then shows the pressed look, and its end restores the look and calls
 * dispatch. Dispatch tests the battle again, supplies the unit, spends the cost, starts the
 * cooldown and posts a notification. The shared battle field may be null, so each use checks it
 * first.
 */
#include "src/ui/lua_CRVDispatch.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/ui/lua_SpriteEntries.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Integer.h"
#include "engine/director/Touch.h"
#include "engine/label/CharMapLabel.h"
#include "engine/scene/ColorNode.h"
#include "engine/ui/ProgressFromTo.h"

#include <cmath>
#include <cstdlib>

namespace {

const engine::Color3B kPressedColour{130, 130, 130};
const engine::Color3B kReleasedColour{255, 255, 255};

// Searches direct children only and returns the first match, or null.
engine::Node* childWithStringTag(const engine::Node* parent, const char* tag) {
    for (engine::Node* child : parent->getChildren())
        if (child->getStringTag() == tag) return child;
    return nullptr;
}

void setColourOf(engine::Node* node, const engine::Color3B& colour) {
    if (auto* coloured = dynamic_cast<engine::ColorNode*>(node)) coloured->setColor(colour);
}

// The text's decimal prefix (after blanks and a sign); false without one.
bool decimalPrefix(const std::string& text, int& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long parsed = std::strtol(begin, &end, 10);
    // strtol leaves end at the start when it finds no digits: "25x" gives 25, while "abc" returns
    // false and leaves value untouched.
    if (end == begin) return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

const char lua_CRVDispatch::className[] = "CRVDispatch";

Lunar<lua_CRVDispatch>::RegType lua_CRVDispatch::methods[] = {
    LUA_NODE_METHODS,
    LUA_SPRITE_STANDARD_ENTRIES,
    LUA_SPRITE_ENTRY("setEnableLuaTouch", setEnableLuaTouch),
    LUA_SPRITE_ENTRY("getEnableLuaTouch", getEnableLuaTouch),
    {"setLuaTouchName", &engine::Node::luaSetLuaTouchName},
    {"setLeaderShipForBuild", &lua_CRVDispatch::setLeaderShipForBuild},
    {nullptr, nullptr},
};

lua_CRVDispatch* lua_CRVDispatch::create() {
    auto* button = new lua_CRVDispatch();
    button->init();
    button->autorelease();
    return button;
}

lua_CRVDispatch::lua_CRVDispatch(lua_State* L) {
    init();
    initFromScriptArgument(L);
    autorelease();
}

lua_CRVDispatch::~lua_CRVDispatch() {
    // Balances the retain made when setLeaderShipForBuild created the label.
    if (m_pCostLabel) m_pCostLabel->release();
}

// --- the cost ---

void lua_CRVDispatch::setLeaderShipForBuild(const std::string& cost) {
    int value = 0;
    m_bCostValid = decimalPrefix(cost, value);
    // A text without a number costs 0, but the cleared valid flag keeps enableTouchForBattle from
    // letting it through as a free unit.
    m_nCost = m_bCostValid ? value : 0;
    if (!m_pCostLabel) {
        m_pCostLabel = engine::CharMapLabel::create(cost, kCostFont, kCostCellWidth, kCostCellHeight, '0');
        // The cost is already stored by now, and a later call tries to make the label again.
        if (!m_pCostLabel) return;
        m_pCostLabel->retain();
        // The place is looked up only when the label is made, so that child must exist before the
        // first cost is set for the label to be shown.
        if (engine::Node* place = childWithStringTag(this, kCostPlace)) {
            m_pCostLabel->setAnchorPoint(engine::Point(0, 0));
            place->setVisible(true);
            place->addChild(m_pCostLabel);
        }
    }
    m_pCostLabel->setString(cost);
}

int lua_CRVDispatch::setLeaderShipForBuild(lua_State* L) {
    // lua_isstring also accepts numbers, so a script may pass 25 or "25".
    const char* text = lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
    setLeaderShipForBuild(std::string(text));
    return 0;
}

void lua_CRVDispatch::setPopulation(const std::string&) {
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->modifyLeaderShip(-m_nCost);
}

// --- cooldown and press ---

void lua_CRVDispatch::runCD(float seconds) {
    engine::Node* cooldown = m_pCooldown.get();
    // Without a cooldown child the cooling flag stays clear, since no action would run to reset
    // it.
    if (!cooldown) return;
    // Blocks new touches until the sequence's second step calls OnCDEnd.
    m_bCooling = true;
    cooldown->runAction(engine::Sequence::createWithTwoActions(
        engine::ProgressFromTo::create(seconds, 100, 0),
        engine::CallFunc::create(this, callfunc_selector(lua_CRVDispatch::OnCDEnd))));
}

void lua_CRVDispatch::press(bool down) {
    engine::Node* raised = m_pRaisedBottom.get();
    engine::Node* pressed = m_pPressedBottom.get();
    if (!raised || !pressed) return;
    // Must be read before the visibility changes below, because the previous state is known only
    // from which bottom is showing.
    const bool wasDown = pressed->isVisible() && !raised->isVisible();
    raised->setVisible(!down);
    pressed->setVisible(down);
    const engine::Color3B& colour = down ? kPressedColour : kReleasedColour;
    setColourOf(pressed, colour);
    engine::Node* icon = m_pIcon.get();
    if (!icon) return;
    // The icon moves only on a real change, so a second release does not lift it again. With the
    // raised bottom at y 10 and the pressed one at y 4, the icon drops by 6 and later rises by 6.
    if (down != wasDown) {
        const float drop = std::fabs(raised->getPosition().y - pressed->getPosition().y);
        icon->setPosition(icon->getPosition() + engine::Point(0, down ? -drop : drop));
    }
    setColourOf(icon, colour);
}

// --- dispatching ---

bool lua_CRVDispatch::enableTouchForBattle() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // The affordable flag is the one update last set. Cooling is not part of this test;
    // ccTouchBegan checks it separately.
    return getEnableLuaTouch() && field && field->getState() == lua_RVBattleField::Playing &&
           field->isDispatchEnabled() && !m_bUnaffordable && m_bCostValid;
}

bool lua_CRVDispatch::dispatch() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Tested again because the battle may have changed since the touch began. The order matters:
    // enableTouchForBattle returns false for a null field, so the limit check is reached only with
    // a valid one.
    if (!enableTouchForBattle() || !field->checkDispatchNumLimit()) return false;
    const std::string key = getStringTag();
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    CRVSpriteConfigItem* item = level ? level->find(key) : nullptr;
    CRVGangUp* army = field->getArmy();
    // The last early exit stands before the unit is supplied, so a dispatch that fails spends no
    // leadership and starts no cooldown.
    if (!item || !army) return false;
    army->supplyUnit(item->getString("Name", ""), key);
    setPopulation(key);
    const float cooldown = item->getFloat("CdTimeForBuild", 0.0f);
    if (cooldown > 0) runCD(cooldown);
    // Observers receive the button's integer tag, not the string key used for the level data.
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::PutSoldiers,
                                                                        engine::Integer::create(getTag()));
    return true;
}

bool lua_CRVDispatch::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!containsTouchInNode(this, touch) || !enableTouchForBattle() || !isAllParentVisible(this) ||
        m_bCooling)
        return false;
    CRVAudioEngine::sharedEngine()->playEffect(kPressSound, false);
    press(true);
    // Inside a scroll layer the touch is also marked, and ccTouchEnded dispatches only while that
    // mark still stands.
    if (m_bInScrollLayer) {
        m_bIsTouched = true;
        m_obStartLocation = touch->getStartLocationInView();
    }
    return true;
}

void lua_CRVDispatch::ccTouchEnded(engine::Touch*, engine::Event*) {
    // Comes first so that the button rises again even when no dispatch follows.
    press(false);
    if (m_bInScrollLayer) {
        if (!m_bIsTouched) return;
        m_bIsTouched = false;
    }
    dispatch();
}

// --- the stage ---

void lua_CRVDispatch::onInit() {
    // Fills only empty references, so it can run on every entry and keeps the children it already
    // holds.
    if (!m_pIcon.get()) m_pIcon.reset(getChildByTag(kIconTag));
    if (!m_pCooldown.get()) m_pCooldown.reset(childWithStringTag(this, kCooldownTag));
    if (!m_pRaisedBottom.get()) m_pRaisedBottom.reset(childWithStringTag(this, kRaisedBottom));
    if (!m_pPressedBottom.get()) m_pPressedBottom.reset(childWithStringTag(this, kPressedBottom));
}

void lua_CRVDispatch::onEnter() {
    onInit();
    lua_Sprite::onEnter();
    if (getEnableLuaTouch()) registerWithTouchDispatcher();
    scheduleUpdate();
}

void lua_CRVDispatch::onExit() {
    unscheduleUpdate();
    lua_Sprite::onExit();
}

void lua_CRVDispatch::update(float) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return;
    const bool unaffordable = field->getLeaderShip() < m_nCost;
    // Acts only when the state flips, so the opacity is not rewritten each frame. With cost 25,
    // leadership 20 dims the button and 25 restores it.
    if (unaffordable == m_bUnaffordable) return;
    m_bUnaffordable = unaffordable;
    if (unaffordable) {
        // Lets the dimming reach the children as well.
        setCascadeOpacityEnabled(true);
        setOpacity(kUnaffordableOpacity);
    } else {
        setOpacity(255);
    }
}

// --- script binding and copies ---

int lua_CRVDispatch::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_CRVDispatch::pushMeToLua(lua_State* L) {
    Lunar<lua_CRVDispatch>::push(L, this, false);
    return 1;
}

engine::Object* lua_CRVDispatch::copyWithZone(engine::CopyZone* zone) {
    if (zone && zone->object) return lua_Sprite::copyWithZone(zone);
    // Unlike create, this does not autorelease the new object, so the caller takes over its
    // reference.
    auto* copy = new lua_CRVDispatch();
    copy->init();
    copySpriteInto(copy, true);
    return copy;
}
