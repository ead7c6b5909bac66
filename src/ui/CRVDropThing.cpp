/*
 * Carries a dropped item from throw to collection. drop runs a jump that ends in dropEnd, which
 * makes the item collectable; a touch, a unit walking over it or a stage notification then leads
 * to exhibit. That adds the item to the drop bar's totals, and flyInto flashes the sprite, moves
 * it under the bar's icon and removes it. m_bLanded and m_bCollected guard these steps, so an item
 * is counted once even when several triggers arrive.
 */
#include "src/ui/CRVDropThing.h"

#include "src/battle/army/CRVGoldLabel.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/QueryFactor.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/lua_BeginnersGuide.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/WhiteFadeTo.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/label/LabelProtocol.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

#include <cstdio>

namespace {

constexpr float kJumpTime = 0.6f;
// In tile heights: tiles 50 points high give a jump of 80 points.
constexpr float kJumpHeightInTiles = 1.6f;
constexpr float kFlyTime = 0.3f;
constexpr float kFlyScale = 0.5f;

engine::Size tileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map a tile counts as one point each way, so the throw still gets a usable size.
    return map ? map->getTileSize() : engine::Size(1, 1);
}

// Null means the frame is not a coin, and dropEnd then keeps the plain sprite.
const char* coinArmatureOf(const std::string& frameName) {
    if (frameName == CRVDropThing::kGoldCoinFrame) return CRVDropThing::kGoldCoinArmature;
    if (frameName == CRVDropThing::kCopperCoinFrame) return CRVDropThing::kCopperCoinArmature;
    return nullptr;
}

engine::FiniteTimeAction* sequenceOf(std::initializer_list<engine::FiniteTimeAction*> actions) {
    return engine::Sequence::create(actions);
}

} // namespace

CRVDropThing* CRVDropThing::createWithSpriteFrameName(const std::string& frameName,
                                                      const CRVDropProperty& drop) {
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    if (!frame) return nullptr;
    auto* made = new CRVDropThing();
    if (!made->initWithSpriteFrame(frame)) {
        // Deleted directly because the object has not yet been handed to the autorelease pool.
        delete made;
        return nullptr;
    }
    made->m_sFrameName = frameName;
    made->m_drop = drop;
    made->autorelease();
    return made;
}

CRVDropThing::~CRVDropThing() = default;

// --- the throw and the landing ---

void CRVDropThing::drop(float delay) {
    const engine::Size tile = tileSize();
    const float x = drawLandingX(getPositionX(), tile.width);
    // For a sprite anchored at its centre this puts the bottom edge a tenth of a tile below zero:
    // a tile 50 high and a box 20 high give -5 + 10 = 5.
    const float y = -0.1f * tile.height + boundingBox().size.height * 0.5f;
    // The sprite stays hidden for the delay, then jumps; dropEnd comes last so that nothing can be
    // picked up by touch or walking before the landing.
    runAction(sequenceOf(
        {engine::Hide::create(), engine::DelayTime::create(delay), engine::Show::create(),
         engine::JumpTo::create(kJumpTime, engine::Point(x, y), kJumpHeightInTiles * tile.height, 1),
         engine::CallFunc::create(this, callfunc_selector(CRVDropThing::dropEnd))}));
    // The field hears of the drop as soon as it is thrown, not when it lands.
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField)
        field->luaNoticeDropProperty(m_drop);
}

void CRVDropThing::dropEnd() {
    if (m_bLandingDone) return;
    m_bLandingDone = true;
    if (const char* armature = coinArmatureOf(m_sFrameName)) {
        if (engine::Texture2D* picture = engine::TextureCache::sharedTextureCache()->addImage(kCoinPicture)) {
            setTexture(picture);
            // The rectangle set from the sprite frame belongs to the old texture, so it is reset
            // to cover the whole new picture.
            setTextureRect(engine::Rect(engine::Point(0, 0), picture->getContentSize()));
        }
        if (lua_CRVSpriteAI* money = CRVSpriteCatch::share()->getSprite(armature, "", -1, false)) {
            engine::Node* parent = getParent();
            // The armature becomes a child of this sprite, so its position must be in this
            // sprite's own space. Converting through the parent yields the anchor point, which is
            // used directly when there is no parent.
            const engine::Point own = parent ? convertToNodeSpace(parent->convertToWorldSpace(getPosition()))
                                             : getAnchorPointInPoints();
            money->setPosition(own);
            addChild(money);
            money->playAction("Play");
            // Kept for flyInto, which flashes the armature instead of the sprite when there is
            // one.
            m_pMoney.reset(money);
        }
    }
    // A drop collected in the air flies on; it is never collectable again.
    if (!m_bCollected) m_bLanded = true;
}

// --- collection ---

engine::Node* CRVDropThing::equipBar() {
    // The flag, not the pointer, records the lookup, so a bar that was missing the first time is
    // not searched for again.
    if (!m_bEquipBarLooked) {
        m_bEquipBarLooked = true;
        m_pEquipBar.reset(getLunarObjectFromGlobal<engine::Node>(g_pLuaState, kEquipBarGlobal));
    }
    return m_pEquipBar.get();
}

bool CRVDropThing::isWalkedOver() const {
    CRVQueryMap* queries = CRVQueryMap::current();
    if (!queries) return false;
    QueryFactor filter;
    filter.side = 1;
    filter.typeMask = 1;
    filter.layerMask = 7;
    // One match is enough, as the result only asks whether the list is empty.
    filter.firstOnly = true;
    const engine::Rect box = boundingBox();
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    queries->querySpriteByPixel(box.origin, engine::Point(box.getMaxX(), box.getMaxY()), list, filter);
    return list->count() > 0;
}

void CRVDropThing::exhibit(engine::Object*) {
    // Touches, walking and both notifications all end up here; the first one wins. m_bLanded is
    // not tested, so a notification can collect an item still in the air.
    if (m_bCollected) return;
    m_bCollected = true;
    engine::Node* bar = equipBar();
    if (!bar) {
        // With no bar there is nowhere to fly; clearing the flag stops the walking queries and the
        // claiming of touches.
        m_bLanded = false;
        return;
    }
    const CRVDropBar::Entry entry = m_mapDropBar.add(m_drop);
    const bool gold = CRVDropBar::iconTypeOf(m_drop) == std::string(CRVDropBar::kGoldType);
    engine::Node* icon = bar->getChildByTag(entry.iconTag);
    // The gold total is not written yet: updateGold shows it when the flight arrives. Other items
    // update their label at once.
    if (gold) {
        m_bGoldPending = true;
    } else if (auto* label = dynamic_cast<engine::LabelProtocol*>(bar->getChildByTag(kTotalLabelTag))) {
        // Room for the longest 32-bit value, -2147483648, which takes 11 characters and the
        // terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", entry.total);
        label->setString(text);
    }
    // Expressed in the icon's own space, because removeToUI makes this sprite a child of the icon
    // before the move starts.
    const engine::Point target =
        icon ? icon->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()))
             : engine::Point(0, 0);
    flyInto(icon, target, gold, entry.total);
    // The icon swells to 1.4 and returns to 1.0, starting after 0.3 seconds and ending at 0.7.
    if (!gold && icon) {
        icon->runAction(sequenceOf({engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.2f, 1.4f),
                                    engine::ScaleTo::create(0.2f, 1.0f)}));
    }
    m_bLanded = false;
}

void CRVDropThing::flyInto(engine::Node* icon, const engine::Point& target, bool gold, int total) {
    // Stored in a member because the updateGold callback takes no argument.
    m_nGoldTotal = total;
    engine::FiniteTimeAction* flash = nullptr;
    if (lua_CRVSpriteAI* money = m_pMoney.get()) {
        money->runAction(sequenceOf({engine::CallFunc::create([money] { money->openColorOverlay(); }),
                                     engine::FadeTo::create(0, 50), engine::FadeTo::create(0.35f, 255),
                                     engine::CallFunc::create([money] { money->closeColorOverlay(); })}));
        // The fades run on the armature, not in this sequence, so a delay holds the flight back
        // until their 0.35 seconds are over.
        flash = engine::DelayTime::create(0.45f);
    } else {
        flash = sequenceOf({engine::WhiteFadeTo::create(0.1f, 0.9f), engine::WhiteFadeTo::create(0.1f, 0)});
    }
    // The icon may be destroyed during the flash; a weak reference then yields null instead of a
    // dangling pointer.
    engine::WeakRef<engine::Node> into(icon);
    // The order matters: the sprite must be under the icon before it moves to a point in the
    // icon's space. A coin with an armature takes 0.45 + 0.3 = 0.75 seconds, other items 0.2 + 0.3
    // = 0.5.
    std::vector<engine::FiniteTimeAction*> steps = {
        flash,
        engine::CallFunc::create([this, into] { removeToUI(into.get()); }),
        engine::Spawn::createWithTwoActions(engine::MoveTo::create(kFlyTime, target),
                                            engine::ScaleTo::create(kFlyTime, kFlyScale)),
    };
    if (gold) steps.push_back(engine::CallFunc::create(this, callfunc_selector(CRVDropThing::updateGold)));
    // Last, since leaving the parent may free this sprite; the gold update has to run before it.
    steps.push_back(engine::CallFunc::create([this] { removeFromParentAndCleanup(true); }));
    runAction(engine::Sequence::create(steps));
}

void CRVDropThing::updateGold() {
    CRVGoldLabel::share()->setGoldValue(m_nGoldTotal);
}

void CRVDropThing::removeToUI(engine::Node* icon) {
    if (!icon) {
        ENGINE_ASSERT(false, "removeToUI ! icon is null");
        return;
    }
    engine::Node* parent = getParent();
    // Taken before the change of parent, so the sprite can be put back at the same place on screen
    // afterwards.
    const engine::Point world = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    // Holds the sprite while it has no parent, as the old parent's reference may be the only one.
    // The removal skips cleanup because cleanup would stop the sequence that is calling this.
    retain();
    if (parent) removeFromParentAndCleanup(false);
    icon->addChild(this, -1);
    setPosition(icon->convertToNodeSpace(world));
    release();
}

// --- per frame, touches and the stage ---

void CRVDropThing::update(float) {
    // The flag is tested first, which spares a map query per frame for items in the air or already
    // collected.
    if (m_bLanded && isWalkedOver()) exhibit(nullptr);
}

bool CRVDropThing::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Only a landed item claims a touch, so one in flight lets it pass to whatever lies below.
    if (!m_bLanded || !containsTouchLocation(touch)) return false;
    exhibit(nullptr);
    return true;
}

void CRVDropThing::onEnter() {
    engine::Sprite::onEnter();
    enterWithHost(this);
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, getTouchPriorityStr(true), true);
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    const engine::SEL_CallFuncO collect = callfuncO_selector(CRVDropThing::exhibit);
    // The end of an encounter and the start of a plot both collect the item without the player
    // touching it.
    centre->addObserver(this, collect, notification::ArmyEncounterEnd, nullptr);
    centre->addObserver(this, collect, notification::PlotStart, nullptr);
    scheduleUpdate();
}

// Undoes the registrations of onEnter, so neither the dispatcher nor the notification centre keeps
// calling a sprite that has left the stage.
void CRVDropThing::onExit() {
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    centre->removeObserver(this, notification::ArmyEncounterEnd);
    centre->removeObserver(this, notification::PlotStart);
    unscheduleUpdate();
    engine::Sprite::onExit();
}
