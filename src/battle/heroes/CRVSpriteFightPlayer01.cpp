/*
 * Chooses and carries out the avatar's attacks, and places the weapon of its wake.
 * checkFightAction settles the action and, for a passive skill, borrows a delegate that
 * onRealFight later hands over to be executed. A delegate not used by then goes back to the sprite
 * catch through releaseDelegate, which the next normal choice, reset, exit and destruction can
 * call. The wake lets the base class make its weapon and then moves it to the head unit of the
 * opposing army.
 */
#include "src/battle/heroes/CRVSpriteFightPlayer01.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/lua/LuaCall.h"

#include <lua.hpp>

#include <cstring>

// --- the normal attack ---

CRVSpriteFightPlayer01::~CRVSpriteFightPlayer01() {
    releaseDelegate();
}

// The member is emptied before the delegate is given back, so a repeated or nested call finds
// nothing to return. The local reference keeps the delegate alive during the call.
void CRVSpriteFightPlayer01::releaseDelegate() {
    if (!m_pDelegate) return;
    engine::RefPtr<Lua_ArmSprite> delegate = std::move(m_pDelegate);
    m_pDelegate = nullptr;
    CRVSpriteCatch::share()->giveBack(delegate.get());
}

void CRVSpriteFightPlayer01::onExit() {
    CRVSpriteFightMultiBarrel::onExit();
    // While the flag is set, leaving the stage keeps the delegate.
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseDelegate();
}

void CRVSpriteFightPlayer01::reset() {
    CRVSpriteFightMultiBarrel::reset();
    releaseDelegate();
}

// G_ChapterLogic:GetChapterIsPass(1, 6, 1): text counts true unless it is
// "false", "0" or "False"; any other value by the scripts' truth.
bool CRVSpriteFightPlayer01::isChapterPassed() {
    lua_State* L = g_pLuaState;
    if (!L) return false;
    const int top = lua_gettop(L);
    bool passed = false;
    lua_getglobal(L, "G_ChapterLogic");
    if (lua_istable(L, -1) && protectedGetField(L, -1, "GetChapterIsPass") && lua_isfunction(L, -1)) {
        // The table goes in again as the first argument, as a Lua colon call does, which makes
        // four arguments with the three numbers.
        lua_pushvalue(L, -2);
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 6);
        lua_pushnumber(L, 1);
        if (klua_callk(L, 4, 1) == 0) {
            const int type = lua_type(L, -1);
            // Numbers are compared as text too, so a result that reads "0" counts as false
            // although Lua itself takes the number 0 as true.
            if (type == LUA_TSTRING || type == LUA_TNUMBER) {
                const char* text = lua_tostring(L, -1);
                passed = text && std::strcmp(text, "false") != 0 && std::strcmp(text, "0") != 0 &&
                         std::strcmp(text, "False") != 0;
            } else {
                passed = lua_toboolean(L, -1) != 0;
            }
        }
    }
    // Drops whatever was pushed, on failed lookups and calls as well, so the caller's stack is
    // unchanged.
    lua_settop(L, top);
    return passed;
}

void CRVSpriteFightPlayer01::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightMultiBarrel::setConfig(item);
    // The chapter is asked here and not at the attack, so passing it later shows only after the
    // next setConfig. Without an item or the pass the probability is 0.
    m_nCureProbability = item && isChapterPassed() ? item->getInt("nCureProbability", 1, 0) : 0;
}

void CRVSpriteFightPlayer01::checkFightAction() {
    m_nAttackCount = 0;
    m_nFightAction = -1;
    m_nLoopAction = -1;
    m_nEndAction = -1;
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item) return;
    if (isWaking()) {
        m_nFightAction = 8;
        m_sLoopFrameKey = "fAttackFrameLoopWake";
        checkWakeCutIn();
    }
    // Reached with -1 when not waking; a wake whose action is not valid for the unit also falls
    // back to a normal attack here.
    if (m_nFightAction < 0 || !unit->isActionValid(m_nFightAction)) {
        releaseDelegate();
        if (Lua_ArmSprite* delegate = getAttackDelegate(item->getInt("nPassiveOdds", 1, 0))) {
            m_pDelegate = delegate;
            m_nFightAction = kDelegateAction;
            // The remainder splits the draws evenly: 50 to 99 take action 1, 0 to 49 take action
            // 24. A draw of 149 leaves 49 and so takes 24.
            m_sLoopFrameKey = "fAttackFrameLoopFight3";
        } else if (BF_rand() % 100 > 49) {
            m_nFightAction = 1;
            m_sLoopFrameKey = "fAttackFrameLoopFight";
        } else {
            m_nFightAction = 24;
            m_sLoopFrameKey = "fAttackFrameLoopFight2";
        }
    }
    // These run last, when the action and the loop frame key are settled.
    checkFightTime();
    checkWeapon();
    checkDamageBonus();
}

void CRVSpriteFightPlayer01::onRealFight() {
    playFightSound();
    if (m_nFightAction == kDelegateAction) {
        // Moving the delegate out makes it run at most once and leaves releaseDelegate nothing to
        // give back. If it was released before this moment, only the sound plays.
        engine::RefPtr<Lua_ArmSprite> delegate = std::move(m_pDelegate);
        m_pDelegate = nullptr;
        if (delegate) CRVUnitPluginServices::shared()->executePluginOnce(delegate.get(), host());
        return;
    }
    fightAttackThrownWeapon();
}

// The hero with the lowest HP ratio, else the unit with the lowest; ties
// keep the earlier unit.
void CRVSpriteFightPlayer01::fightCureUnit() {
    lua_CRVSpriteAI* unit = host();
    m_fDamageBonus = -1;
    const QueryFactor filter = heroAllyFilter(unit);
    CRVSpriteTargetList* allies = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE);
    if (!allies) return;
    engine::RefPtr<CRVSpriteTargetList> keep(allies);
    lua_CRVSpriteAI* target = heroWeakestAlly(allies);
    if (!target) return;
    CRVSpriteFightParam cure;
    fillFightParam(target, cure);
    // Set after the fill, so that the fill cannot overwrite them.
    cure.m_bAttackDamage = 0;
    cure.m_bTreatment = 1;
    targetAcceptFight(target, cure);
    unit->addPlugins(getConfigItem(), unit, nullptr, target, "lsCurePlugins");
    heroAddPlugin("Potion_TreatBuff", nullptr, nullptr, target, {2.0f, target});
}

// --- the wake ---

engine::Point CRVSpritePlayer01Wake::frontOfOpposingArmy(int side) {
    // Side 1 looks at the first group of loafers, side -1 at the field's army; any other side
    // finds no army.
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const float tile = map ? map->getTileSize().width : 0;
    CRVGangUp* army = nullptr;
    if (field && side == 1 && !field->getLoafers().empty()) army = field->getLoafers().front();
    if (field && side == -1) army = field->getArmy();
    CRVMapUnit* head = army ? army->getHeadPosUnit() : nullptr;
    if (engine::Node* node = head ? head->getUnitNode() : nullptr) {
        // A head unit under another parent has its position in that parent's space, so it goes
        // through world space into the map's. Directly on the map, it is used as it is.
        if (map && node->getParent() != map && node->getParent())
            return map->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
        return node->getPosition();
    }
    // With tiles 64 wide the fallback is 160 up for side 1 and 160 down for side -1; without a map
    // the tile width is 0 and so is the offset.
    return engine::Point(0, side == -1 ? -kNoFrontOffset * tile : kNoFrontOffset * tile);
}

lua_CRVSpriteAI* CRVSpritePlayer01Wake::createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                                     const std::string& name) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightAI::createWeapon(point, param, name);
    lua_CRVSpriteAI* unit = host();
    // Replaces the position asked for; without a host the weapon stays where the base class put
    // it.
    if (weapon && unit) weapon->setPosition(frontOfOpposingArmy(unit->getOffensive()));
    return weapon;
}

// --- the wake weapon ---

BehaviorTree::BehaviorTreeNode* CRVSpriteFightPlayer01WeaponWakeFight::initCheckTargetBTNode() {
    return new BehaviorTree::AlwaysSuccess();
}
