/*
 * Stages the entrance of a boss: the battle pauses, the camera goes to the boss, its birth plays,
 * a splash with an enlarged copy of it appears, and then camera, battle and plot carry on.
 * showBossCartoon notes the boss, and checkBossCartoon either queues these steps as one action
 * sequence or declines, in which case the plot is told at once. Steps run seconds after they are
 * queued, so they look the boss up again through getBoss. The figure on show is borrowed from the
 * unit pool, and checkShown or releaseShown gives it back.
 */
#include "src/battle/field/CRVBossCartoon.h"

#include "src/battle/field/CRVBattleCameraControls.h"
#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/field/CRVBattlePlotServices.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaCall.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/String.h"
#include "engine/sprite/Sprite.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

CRVBossCartoon* g_pCartoon = nullptr;

constexpr const char* kFallbackName = "png/BossCartoon/boss_cartoon_Dorvanel.png";

engine::Sprite* pictureOr(const std::string& path, const char* fallback) {
    engine::Sprite* sprite = engine::Sprite::create(path);
    return sprite || !fallback ? sprite : engine::Sprite::create(fallback);
}

engine::Node* boneOf(engine::Node* plugin, const char* bone) {
    return plugin ? CRVBattleEffectServices::shared()->getPluginBone(plugin, bone) : nullptr;
}

} // namespace

const std::map<std::string, CartoonParam>& CRVBossCartoon::createBossBackgroundMap() {
    static const std::map<std::string, CartoonParam> table = [] {
        const char* bg1 = "png/BossCartoon/boss_cartoon_bg1.png";
        const char* bg2 = "png/BossCartoon/boss_cartoon_bg2.png";
        const char* bg3 = "png/BossCartoon/boss_cartoon_bg3.png";
        const char* bg4 = "png/BossCartoon/boss_cartoon_bg4.png";
        const char* bg5 = "png/BossCartoon/boss_cartoon_bg5.png";
        std::map<std::string, CartoonParam> m;
        // The scale multiplies the figure's own and the anchor is a share of its size that may
        // pass 1: Ruskelmoor's 1.2 lies beyond the right edge.
        auto add = [&m](const char* name, const char* background, float scale, float ax, float ay) {
            m.emplace(name, CartoonParam(background, scale, engine::Point(ax, ay)));
        };
        add("Dorvanel", bg2, 1.875f, 0.5f, 0);
        add("Sabrentis", bg4, 1.5f, 0.75f, 0.25f);
        add("ThunderDragon", bg4, 1.0f, 0.7f, 0.3f);
        add("Lirabeth", bg1, 1.875f, 0.5f, 0.27f);
        add("Brondask", bg5, 1.875f, 0.5f, 0.25f);
        add("Orrimund", bg4, 1.875f, 0.5f, 0.35f);
        add("OrrimundEvil", bg2, 1.875f, 0.5f, 0.35f);
        add("Ruskelmoor", bg5, 1.875f, 1.2f, 0);
        add("VostrandEvil", bg5, 1.4f, 0.5f, 0.25f);
        add("Eldwyck", bg2, 1.875f, 0.3f, 0.4f);
        add("Falvenor", bg5, 1.5f, 0.5f, 0.25f);
        add("Torbellin", bg5, 1.3f, 0.5f, 0.3f);
        add("Oslatrine", bg4, 1.875f, 0.25f, 0.25f);
        add("Grendamor", bg3, 1.875f, 0.2f, 0);
        add("Bellowin", bg2, 1.875f, 0.25f, 0.25f);
        add("Tavrikosse", bg4, 1.5f, 0.5f, 0.25f);
        add("Tolmeric", bg4, 1.875f, 0.5f, 0.2f);
        add("Gravenor", bg2, 1.875f, 0.5f, 0);
        add("TaoTie", bg1, 1.0f, 0.5f, 0.25f);
        add("Amarylle", bg4, 1.875f, 0.25f, 0.25f);
        add("Kastrel", bg3, 1.875f, 0.5f, 0);
        add("Kelmarth", bg1, 1.875f, 0.25f, 0.25f);
        add("Marrowgast", bg4, 1.3f, 0.5f, 0.25f);
        add("MarrowgastEvil", bg4, 1.3f, 0.5f, 0.25f);
        return m;
    }();
    return table;
}

CRVBossCartoon* CRVBossCartoon::share() {
    if (!g_pCartoon) g_pCartoon = new CRVBossCartoon();
    return g_pCartoon;
}

CRVBossCartoon* CRVBossCartoon::existing() {
    return g_pCartoon;
}

void CRVBossCartoon::purge() {
    if (!g_pCartoon) return;
    CRVBossCartoon* cartoon = g_pCartoon;
    g_pCartoon = nullptr;
    // Drops the queued steps, which hold a plain pointer to the cartoon; a show cut off here sends
    // no notice to the plot.
    cartoon->stopAllActions();
    cartoon->releaseShown();
    cartoon->release();
}

CRVBossCartoon::CRVBossCartoon() {
    init();
    // The cartoon runs actions and schedules on itself although share() puts it in no scene, so it
    // is marked as running by hand.
    setRunning(true);
}

CRVBossCartoon::~CRVBossCartoon() = default;

CRVMapUnit* CRVBossCartoon::getBoss() const {
    auto* boss = dynamic_cast<CRVMapUnit*>(m_boss.get());
    // A node that still exists is not enough: the unit must also carry the id noted at the start,
    // or the boss counts as gone.
    return boss && boss->getUnitId() == m_nBossId ? boss : nullptr;
}

CRVMapUnit* CRVBossCartoon::getFigure() const {
    auto* figure = dynamic_cast<CRVMapUnit*>(m_figure.get());
    return figure && figure->getUnitId() == m_nFigureId ? figure : nullptr;
}

void CRVBossCartoon::holdFigure(CRVMapUnit* figure) {
    engine::Node* node = figure->getUnitNode();
    m_figure.reset(node);
    m_nFigureId = figure->getUnitId();
    // Has to be saved before executeBossCartoon sets the table's anchor; giveBackFigure restores
    // it.
    m_ptFigureAnchor = node->getAnchorPoint();
    schedule(schedule_selector(CRVBossCartoon::checkShown), 0);
}

void CRVBossCartoon::holdPicture(engine::Node* picture) {
    m_pictures.emplace_back(picture);
    schedule(schedule_selector(CRVBossCartoon::checkShown), 0);
}

void CRVBossCartoon::checkShown(float) {
    CRVMapUnit* figure = getFigure();
    // A figure off the stage, or one that never reached it because the plugin had no such bone,
    // goes back to the pool here.
    if (figure && !figure->getUnitNode()->isRunning()) giveBackFigure();
    std::erase_if(m_pictures, [](const engine::WeakRef<engine::Node>& held) {
        engine::Node* picture = held.get();
        if (picture && picture->isRunning()) return false;
        if (picture) picture->removeFromParentAndCleanup(true);
        return true;
    });
    if (!getFigure() && m_pictures.empty()) unschedule(schedule_selector(CRVBossCartoon::checkShown));
}

void CRVBossCartoon::releaseShown() {
    unschedule(schedule_selector(CRVBossCartoon::checkShown));
    giveBackFigure();
    for (const engine::WeakRef<engine::Node>& held : m_pictures)
        if (engine::Node* picture = held.get()) picture->removeFromParentAndCleanup(true);
    m_pictures.clear();
}

void CRVBossCartoon::giveBackFigure() {
    // Looked up before the reference and id are cleared, since getFigure needs both; clearing them
    // first would keep the unit from going back to the pool.
    CRVMapUnit* figure = getFigure();
    m_figure.reset();
    m_nFigureId = 0;
    if (!figure) return;
    figure->getUnitNode()->setAnchorPoint(m_ptFigureAnchor);
    CRVBattleEffectServices::shared()->giveBackUnit(figure);
}

void CRVBossCartoon::showBossCartoon(CRVMapUnit* boss) {
    m_boss.reset(boss ? boss->getUnitNode() : nullptr);
    // A null boss leaves id 0 and an empty name; no cartoon is due then and the plot is told
    // without a name.
    m_nBossId = boss ? boss->getUnitId() : 0;
    m_strBossName = boss ? boss->getUnitName() : std::string();
    // The plot is told either here at once or in the sequence's last step, not both.
    if (!checkBossCartoon()) noticePlot();
}

bool CRVBossCartoon::checkBossCartoon() {
    CRVMapUnit* boss = getBoss();
    const auto& table = createBossBackgroundMap();
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // A missing field does not block the cartoon; chapter type 5 does, as do a passed chapter and
    // a boss without a table entry.
    const bool due = !checkChapterIsPass() && boss && table.count(m_strBossName) &&
                     !(field && field->getChapterType() == 5);
    const bool unborn = boss && !boss->hasFinishedBirth() && boss->getCurrentActionId() != kActionBorn;
    if (!due) {
        if (unborn) boss->changeUnitAction(kActionBorn);
        return false;
    }
    // Holds the splash back until the birth is over. With a Born of 2 s the birth starts at 1.6 s,
    // the splash comes at 3.6 s and the battle resumes at 6.6 s; a boss already born waits 0 and
    // is given its current action again.
    const float bornTime = unborn ? boss->getMovementDuration("Born") : 0;
    const int action = unborn ? kActionBorn : boss->getCurrentActionId();
    auto step = [this](void (CRVBossCartoon::*member)(int), int data) {
        return engine::CallFunc::create([this, member, data] { (this->*member)(data); });
    };
    runAction(engine::Sequence::create({
        step(&CRVBossCartoon::setAllArmyActive, 0),
        step(&CRVBossCartoon::moveCameraToBoss, 1),
        engine::DelayTime::create(1.6f),
        engine::CallFunc::create([this, action] {
            // The boss may be gone by now, which skips the change but not the rest of the
            // sequence.
            if (CRVMapUnit* staged = getBoss()) staged->changeUnitAction(action);
        }),
        engine::DelayTime::create(bornTime),
        engine::CallFunc::create([this] { executeBossCartoon(); }),
        engine::DelayTime::create(3.0f),
        step(&CRVBossCartoon::moveCameraToBoss, 0),
        step(&CRVBossCartoon::setAllArmyActive, 1),
        engine::CallFunc::create([this] { noticePlot(); }),
    }));
    return true;
}

void CRVBossCartoon::setAllArmyActive(int data) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVMapUnit* boss = getBoss();
    if (data == 0) {
        CRVPauseNode::NodeSet spared;
        if (boss) spared.insert(boss->getUnitNode());
        if (CRVCamera* camera = CRVCamera::existing()) spared.insert(camera);
        if (field) {
            field->onPauseGame(true, &spared);
            field->onPauseUI(true);
        }
        // Spared from the pause, the boss is switched off separately; the resume branch switches
        // it on again.
        if (boss) boss->setUnitActive(false);
        setUIVisable(false);
        return;
    }
    if (field) {
        field->onPauseGame(false, nullptr);
        field->onPauseUI(false);
    }
    setUIVisable(true);
    if (boss) boss->setUnitActive(true);
}

void CRVBossCartoon::setUIVisable(bool visible) {
    engine::Node* hud = lua_RVBattleField::getGameUILayer();
    if (!hud) return;
    for (int tag : {10000, 40000})
        if (engine::Node* child = hud->getChildByTag(tag)) child->setVisible(visible);
}

void CRVBossCartoon::moveCameraToBoss(int data) {
    if (data == 1) {
        CRVBattleCameraControls::cameraFollowArmy(nullptr, nullptr);
        CRVMapUnit* boss = getBoss();
        CRVCamera* camera = CRVCamera::share();
        if (camera && boss) camera->StartFollow(boss->getUnitNode(), false);
        return;
    }
    CRVCamera* camera = CRVCamera::share();
    if (camera) {
        camera->StopFollow();
        CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
        CRVSpriteConfigItem* army = rules ? rules->find("Army") : nullptr;
        const float d = army ? army->getFloat("fBossDramaDistance", 1, 0.0f) : 0.0f;
        CRVTMXTiledMap* map = CRVTMXTiledMap::share();
        const float tileWidth = map ? map->getTileSize().width : 0;
        // Without a map, a rule item or a distance the shift is 0. A tile width of 64 and a
        // distance of 8 give -(64 * 8 * 0.25), which is -128 in x.
        camera->runAction(engine::MoveBy::create(0, engine::Point(-(tileWidth * d * 0.25f), 0)));
    }
    static char on = 1;
    CRVBattleCameraControls::cameraFollowArmy(nullptr, &on);
}

void CRVBossCartoon::executeBossCartoon() {
    releaseShown();
    const std::string namePicture = "png/BossCartoon/boss_cartoon_" + m_strBossName + ".png";
    CRVBattleEffectServices* effects = CRVBattleEffectServices::shared();
    engine::Node* background = effects->addPlugin("BossCartoon_bg", nullptr, nullptr);
    engine::Node* front = effects->addPlugin("BossCartoon", nullptr, nullptr);
    const auto& table = createBossBackgroundMap();
    auto entry = table.find(m_strBossName);
    // The sequence starts only for names in the table, but the name is read again here, after the
    // delays, and another showBossCartoon may have replaced it.
    if (entry == table.end()) return;
    const CartoonParam& param = entry->second;

    CRVMapUnit* figure = effects->takeUnit(m_strBossName, 0);
    engine::Node* figureNode = figure ? figure->getUnitNode() : nullptr;
    if (figureNode) {
        holdFigure(figure);
        figure->setUnitActive(false);
        // Multiplied, not set, so a mirrored figure stays mirrored: -1 times 1.5 gives -1.5.
        figureNode->setScaleX(figureNode->getScaleX() * param.m_fScale);
        figureNode->setScaleY(figureNode->getScaleY() * param.m_fScale);
        figureNode->setAnchorPoint(param.m_ptAnchor);
        figure->playMovement("Standby");
        if (engine::Node* bone = boneOf(front, "Boss")) {
            // Without clean-up, so that what already runs on the node is not stopped by the move.
            if (figureNode->getParent()) figureNode->removeFromParentAndCleanup(false);
            bone->addChild(figureNode);
            figureNode->setVisible(true);
            figureNode->setPosition(engine::Point(100, -70));
            // Both halves take 0.5 s: the figure moves from (100, -70) to (20, -30) while its
            // scale goes up to 1.8 and settles at 1.62 times the start.
            figureNode->runAction(
                engine::Spawn::create({engine::MoveBy::create(0.5f, engine::Point(-80, 40)),
                                       engine::Sequence::create({engine::ScaleBy::create(0.4f, 1.8f),
                                                                 engine::ScaleBy::create(0.1f, 0.9f)})}));
        }
    }
    if (engine::Node* bone = boneOf(front, "BossName")) {
        if (engine::Sprite* name = pictureOr(namePicture, kFallbackName)) {
            bone->addChild(name);
            name->runAction(engine::FadeIn::create(0.8f));
            holdPicture(name);
        }
    }
    if (engine::Node* bone = boneOf(background, "Background")) {
        if (engine::Sprite* picture = pictureOr(param.m_strBackground, nullptr)) {
            bone->addChild(picture);
            holdPicture(picture);
        }
    }
}

void CRVBossCartoon::noticePlot() {
    // Cleared before posting, because an observer may start another show from inside the notice
    // and a later clear would wipe its boss.
    m_boss.reset();
    m_nBossId = 0;
    const std::string name = m_strBossName;
    m_strBossName.clear();
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::BossPlot,
                                                                        engine::String::create(name));
    // Comes after the notification, so that the default, which posts the end at once, does not
    // announce the end before the request.
    CRVBattlePlotServices::shared()->bossPlotPosted(name);
}

bool CRVBossCartoon::checkChapterIsPass() {
    lua_State* L = g_pLuaState;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Without a Lua state the chapter counts as not passed, so the cartoon may still play.
    if (!L) return false;
    const int top = lua_gettop(L);
    bool passed = false;
    lua_getglobal(L, "G_ChapterLogic");
    if (!lua_isnil(L, -1) && protectedGetField(L, -1, "GetChapterIsPass") && !lua_isnil(L, -1)) {
        lua_pushvalue(L, -2);
        lua_pushinteger(L, field ? field->getChapterId() : 0);
        lua_pushinteger(L, field ? field->getLevelId() : 0);
        lua_pushinteger(L, 1);
        if (klua_callk(L, 4, 1) == 0) {
            if (lua_type(L, -1) == LUA_TSTRING) {
                const char* text = lua_tostring(L, -1);
                // Lua takes any string as true, so the three spellings of no are picked out by
                // hand; "0" gives false and "1" gives true.
                passed = std::strcmp(text, "false") != 0 && std::strcmp(text, "0") != 0 &&
                         std::strcmp(text, "False") != 0;
            } else {
                passed = lua_toboolean(L, -1) != 0;
            }
        }
    }
    lua_settop(L, top);
    return passed;
}
