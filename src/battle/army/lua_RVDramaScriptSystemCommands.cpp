// The plot commands: the script methods plot functions call. Numbers go
// through the number conversion (a boolean or nil reads 0); optional
// arguments are known by the stack size.
#include "src/battle/army/lua_RVDramaScriptSystem.h"

#include "src/battle/army/CRVGroupsCreater.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVAppearanceManager.h"
#include "src/battle/field/lua_CRVGearManager.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"

#include "engine/actions/Actions.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/LabelProtocol.h"
#include "engine/scene/ColorNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace {

using Drama = lua_RVDramaScriptSystem;

// A missing argument also reads 0, so commands can read an optional number, such as a delay,
// without looking at the stack size wherever 0 is the wanted default.
float num(lua_State* L, int index) {
    return static_cast<float>(lua_tonumber(L, index));
}
// The cast drops the fraction towards zero, so 2.9 reads as 2 and 0.5 as 0; a switch compared with
// 0 sees the truncated value.
int integer(lua_State* L, int index) {
    return static_cast<int>(lua_tonumber(L, index));
}
// Lua counts numbers as strings here, so a numeric argument arrives as its text. A table, boolean,
// nil or missing argument becomes "". The result is a copy, which stays valid after the stack is
// cleared.
std::string text(lua_State* L, int index) {
    const char* value = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return value ? value : "";
}
// The stack size is tested first, so an argument that was not passed is false without the
// conversion being asked about an index beyond the top.
bool flag(lua_State* L, int index) {
    return lua_gettop(L) >= index && lua_tobooleanEx(L, index);
}
// Commands read their first argument at index 1, so args(L) >= n means the nth argument was
// passed, even if it was passed as nil.
int args(lua_State* L) {
    return lua_gettop(L);
}

engine::Size winSize() {
    return engine::Director::sharedDirector()->getWinSize();
}

// A screen point of the window as a point of the battle map.
engine::Point toMap(const engine::Point& world) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->convertToNodeSpace(world) : world;
}
// With a window 960 wide, 50 percent is screen x 480, which is then turned into map space. The
// result depends on where the map stands at the moment of the call, so the same percent can give
// another map x after a scroll.
float mapXOfPercent(float percent) {
    return toMap(engine::Point(percent / 100.0f * winSize().width, 0)).x;
}

// Gives -1 when there is no action table; callers hand the id on without checking it.
int actionId(const std::string& name) {
    ArmatureActionEvent* table = CRVActionEvent::share();
    return table ? table->get(name) : -1;
}

// Changes the unit's action when the sequence reaches this step; the
// action runs on the unit, so it lives as long as the step can run.
engine::FiniteTimeAction* changeTo(lua_CRVSpriteAI* unit, int id) {
    return engine::CallFunc::create([unit, id]() { unit->changeAction_callback(unit, id); });
}

// A dynamic cast of null is null, so the result of a failed puppet lookup can be passed straight
// in and one check on the result covers both cases.
lua_CRVSpriteRole* asRole(lua_CRVSpriteAI* unit) {
    return dynamic_cast<lua_CRVSpriteRole*>(unit);
}

void showShadowAndBar(lua_CRVSpriteAI* unit, bool shadow, bool bar) {
    if (lua_CRVSpriteRole* role = asRole(unit)) {
        role->showShadow(shadow);
        role->showBloodProgress(bar);
    }
}

// The first loafer gang stands for the enemy side in the plot commands. It is null before a field
// exists or while the list is empty, and callers have to allow for that.
CRVGangUp* firstEnemyGang() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field || field->getLoafers().empty()) return nullptr;
    return field->getLoafers().front();
}
CRVGangUp* playerArmy() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field ? field->getArmy() : nullptr;
}

// The first match wins, so of several units sharing a name the later ones cannot be reached this
// way. A null gang is accepted and finds nothing.
lua_CRVSpriteAI* findByName(CRVGangUp* gang, const std::string& name) {
    if (!gang) return nullptr;
    CRVGangUp::UnitList units;
    gang->getAllUnits(units);
    for (CRVMapUnit* unit : units) {
        auto* ai = dynamic_cast<lua_CRVSpriteAI*>(unit);
        if (ai && ai->getName() == name) return ai;
    }
    return nullptr;
}

// A pooled, inactive puppet at (x% of the window width, map y 0).
lua_CRVSpriteAI* createPuppet(const std::string& name, bool enemy, float xPercent,
                              const std::string& levelItem) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return nullptr;
    const engine::Point at(mapXOfPercent(xPercent), 0);
    engine::Node* node = enemy ? field->createReverseSprite(at, name, levelItem, -1, true)
                               : field->createSprite(at, name, levelItem, -1, true);
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(node);
    if (!unit) return nullptr;
    // The puppet stays inactive until TakeUnitJoinBattle activates it; until then it is moved by
    // the actions the plot commands give it.
    unit->setActive(false);
    return unit;
}

} // namespace

const char lua_RVDramaScriptSystem::className[] = "RVDramaScriptSystem";

// The script name is the method's own name turned into text, so renaming a method in C++ also
// renames the command that plot files call.
#define DRAMA_METHOD(name)                                                                                   \
    { #name, &lua_RVDramaScriptSystem::name }

// ExecutePlot is written out with a cast because it has two overloads and its bare address would
// be ambiguous. The null pair ends the table, so new commands go above it.
Lunar<lua_RVDramaScriptSystem>::RegType lua_RVDramaScriptSystem::methods[] = {
    LUA_NODE_METHODS,
    DRAMA_METHOD(AddHero),
    DRAMA_METHOD(AddMoitor),
    DRAMA_METHOD(SetGameFinishMoitor),
    DRAMA_METHOD(BeginPlot),
    DRAMA_METHOD(ShowDialogue),
    DRAMA_METHOD(CreateNpcAndMoveTo),
    DRAMA_METHOD(AddPhiz),
    DRAMA_METHOD(DoAction),
    DRAMA_METHOD(MoveThenDoAction),
    DRAMA_METHOD(PlayEffectInMap),
    DRAMA_METHOD(PlayEffectInMapAbsolute),
    DRAMA_METHOD(RemoveEffectInMap),
    DRAMA_METHOD(PlayEffectOnNpc),
    DRAMA_METHOD(PlayEffectThenDisappear),
    DRAMA_METHOD(SetVibration),
    DRAMA_METHOD(SetReversal),
    DRAMA_METHOD(EndPlot),
    {"ExecutePlot",
     static_cast<int (lua_RVDramaScriptSystem::*)(lua_State*)>(&lua_RVDramaScriptSystem::ExecutePlot)},
    DRAMA_METHOD(FinishGame),
    DRAMA_METHOD(DelayTimeThenGoNext),
    DRAMA_METHOD(CameraMoveBy),
    DRAMA_METHOD(SetEncounterBossMoitor),
    DRAMA_METHOD(SetGameStartMoitor),
    DRAMA_METHOD(StartGame),
    DRAMA_METHOD(ColorLayerFadeIn),
    DRAMA_METHOD(ColorLayerFadeOut),
    DRAMA_METHOD(SwitchToScene),
    DRAMA_METHOD(RestoreScene),
    DRAMA_METHOD(ShowMessageMiddle),
    DRAMA_METHOD(SetSkipFunc),
    DRAMA_METHOD(SkipCurrentPlot),
    DRAMA_METHOD(TakeUnitJoinBattle),
    DRAMA_METHOD(TakeUnitExpeBattle),
    DRAMA_METHOD(RelateWakeButton),
    DRAMA_METHOD(AddUnitFromBattleToPlotByName),
    DRAMA_METHOD(SetArmyWaiting),
    DRAMA_METHOD(SetRoleWake),
    DRAMA_METHOD(SetRoleIgnoreOrder),
    DRAMA_METHOD(OpenGroupsCreater),
    DRAMA_METHOD(SetEncounterBossGoNext),
    DRAMA_METHOD(SetInPlotAndShowDiag),
    DRAMA_METHOD(EnableGoNextWhenHeroWakeEnd),
    DRAMA_METHOD(AddPlugin),
    DRAMA_METHOD(SetSpriteZorder),
    DRAMA_METHOD(SetBattleBlackLayerFadeOut),
    DRAMA_METHOD(RemoveSpriteComplete),
    DRAMA_METHOD(SetCameraActive),
    DRAMA_METHOD(AddInstructTo),
    DRAMA_METHOD(EnableRemoveInstructWhenTouchWakeButton),
    DRAMA_METHOD(SetStateImmunity),
    DRAMA_METHOD(AddSpriteHP),
    DRAMA_METHOD(SetSkipBtnVisable),
    DRAMA_METHOD(EnableGoNextWhenPutSoldiers),
    DRAMA_METHOD(ModifyLeaderShip),
    DRAMA_METHOD(FindSpriteInCurrScene),
    DRAMA_METHOD(EnableGoNextWhenEncounterArmyBegin),
    DRAMA_METHOD(EnableGoNextWhenEncounterArmyEnd),
    DRAMA_METHOD(BookDramaSprite),
    {nullptr, nullptr},
};

#undef DRAMA_METHOD

// --- puppets ---

int lua_RVDramaScriptSystem::AddHero(lua_State* L) {
    // Places a puppet at once, without a walk. The arguments are name, x percent, side, z order,
    // then an optional alias and an optional y percent.
    m_bIdle = false;
    const std::string name = text(L, 1);
    const bool enemy = num(L, 3) != 0;
    lua_CRVSpriteAI* unit = createPuppet(name, enemy, num(L, 2), "");
    if (!unit) return 0;
    const std::string alias = args(L) >= 5 ? text(L, 5) : "";
    // Later commands find the puppet by this name and side. Two puppets made from one item on the
    // same side need different aliases to be told apart; an empty alias falls back to the item
    // name.
    registerNpc(alias.empty() ? name : alias, enemy, unit);
    if (!unit->isHero()) lua_CRVAppearanceManager::share()->setLevelAppearance(unit, 4);
    // The y percent is of the window's height and is written as a map y without conversion, unlike
    // x: 25 with a height of 640 gives 160.
    if (args(L) >= 6) unit->setPositionY(num(L, 6) / 100.0f * winSize().height);
    showShadowAndBar(unit, true, false);
    unit->setZOrder(integer(L, 4));
    unit->changeAction(2);
    return 0;
}

// Creates a puppet and queues its whole entrance on it: start action, wait, move, optional jump
// effect, optional turn, end action. The call returns at once and nothing in the sequence resumes
// the plot, so the script arranges its own wait, for example with DelayTimeThenGoNext.
int lua_RVDramaScriptSystem::CreateNpcAndMoveTo(lua_State* L) {
    m_bSwallow = false;
    m_bIdle = false;
    setDialogVisable(false, false, false);
    const std::string name = text(L, 1);
    const bool enemy = num(L, 2) != 0;
    const float startX = num(L, 3), endX = num(L, 4), time = num(L, 5);
    const bool jump = flag(L, 12), keepY = flag(L, 14), turn = flag(L, 15);
    // For a jump the puppet is created at the end x, because argument 3 is then a height rather
    // than a horizontal start.
    lua_CRVSpriteAI* unit = createPuppet(name, enemy, jump ? endX : startX, args(L) >= 10 ? text(L, 10) : "");
    if (!unit) return 0;
    const std::string alias = args(L) >= 9 ? text(L, 9) : "";
    registerNpc(alias.empty() ? name : alias, enemy, unit);
    if (unit->isHero()) {
        // Argument 11 has two readings: the gear name for a hero, a level number for other units.
        // Left out, a hero's gear is untouched while other units get level 0.
        if (args(L) >= 11) lua_CRVGearManager::share()->setGear(unit, text(L, 11));
    } else {
        lua_CRVAppearanceManager::share()->setLevelAppearance(unit, args(L) >= 11 ? integer(L, 11) : 0);
    }
    showShadowAndBar(unit, true, false);
    // With jump set, a third argument of 80 and a window height of 640 start the puppet at y 512.
    // Start and end then share the same x, so the move is a straight drop.
    const float startY = jump ? startX / 100.0f * winSize().height : 0;
    const engine::Point start(jump ? mapXOfPercent(endX) : mapXOfPercent(startX), startY);
    // Keeping y leaves the height, ground height and z order from the unit's creation in place;
    // argument 8 is not applied in that case.
    if (!keepY) {
        unit->setPosition(start);
        unit->setGroundHeight(0);
        unit->setZOrder(integer(L, 8));
    } else {
        unit->setPositionX(start.x);
    }
    // Read after the ground height may have been reset above: normally the move ends at y 0, but
    // with keepY it ends at the unit's own ground height.
    const engine::Point end(mapXOfPercent(endX), unit->getGroundHeight());
    // The script arguments are read now, while the steps are being built. The Lua stack will not
    // hold them any more when the steps run, so a callback must capture values and not read from
    // L.
    std::vector<engine::FiniteTimeAction*> steps = {changeTo(unit, actionId(text(L, 6))),
                                                    engine::DelayTime::create(num(L, 13)),
                                                    engine::MoveTo::create(time, end)};
    if (jump) {
        // Comes after the move, so the effect appears on landing; the 0.2 seconds that follow hold
        // back the turn and the end action.
        steps.push_back(engine::CallFunc::create([unit]() { unit->addJumpEffect(nullptr); }));
        steps.push_back(engine::DelayTime::create(0.2f));
    }
    if (turn) steps.push_back(engine::CallFunc::create([unit]() { unit->turnAround(); }));
    steps.push_back(changeTo(unit, actionId(text(L, 7))));
    unit->runAction(engine::Sequence::create(steps));
    return 0;
}

// Changes the action of a registered puppet and leaves an open dialogue box on screen, though taps
// are no longer claimed for it.
int lua_RVDramaScriptSystem::DoAction(lua_State* L) {
    m_bSwallow = false;
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0);
    if (!unit) return 0;
    unit->changeAction(actionId(text(L, 3)));
    // The second action needs both the delay and the action name. With four arguments the delay is
    // ignored and the first action simply stays.
    if (args(L) >= 5) {
        unit->runAction(engine::Sequence::create(
            {engine::DelayTime::create(num(L, 4)), changeTo(unit, actionId(text(L, 5)))}));
    }
    return 0;
}

int lua_RVDramaScriptSystem::MoveThenDoAction(lua_State* L) {
    m_bSwallow = false;
    setDialogVisable(false, false, false);
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0);
    if (!unit) return 0;
    // The turn happens during the call, before the queued steps, so it is not held back by the
    // delay in argument 9. The first action also starts before that delay, and the unit plays it
    // while waiting.
    if (integer(L, 3) == 1) unit->turnAround();
    const float x = num(L, 5), time = num(L, 6);
    // With argument 8 set, x is a distance: -25 in a window 960 wide moves 240 points to the left
    // and keeps y. Otherwise x is a place on the screen, converted to the map, and the unit ends
    // at y 0. A distance needs no map origin, so it skips that conversion.
    engine::FiniteTimeAction* move =
        flag(L, 8) ? static_cast<engine::FiniteTimeAction*>(
                         engine::MoveBy::create(time, engine::Point(x / 100.0f * winSize().width, 0)))
                   : engine::MoveTo::create(time, engine::Point(mapXOfPercent(x), 0));
    unit->runAction(
        engine::Sequence::create({changeTo(unit, actionId(text(L, 4))), engine::DelayTime::create(num(L, 9)),
                                  move, changeTo(unit, actionId(text(L, 7)))}));
    return 0;
}

// An unknown name is passed over silently, and neither the dialogue nor the tap state changes, so
// this can be called while a dialogue is showing.
int lua_RVDramaScriptSystem::SetReversal(lua_State* L) {
    if (lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0)) unit->turnAround();
    return 0;
}

int lua_RVDramaScriptSystem::SetSpriteZorder(lua_State* L) {
    if (lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0)) unit->setZOrder(integer(L, 3));
    return 0;
}

int lua_RVDramaScriptSystem::AddPhiz(lua_State* L) {
    m_bSwallow = false;
    // The dialogue stays open only when exactly four arguments are given and the fourth is true;
    // three or five arguments close it.
    if (!(args(L) == 4 && flag(L, 4))) setDialogVisable(false, false, false);
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0);
    if (!unit) return 0;
    if (lua_CRVSpriteRole* role = asRole(unit)) role->showBloodProgress(false);
    Lua_ArmSprite* plugin = CRVUnitPluginServices::shared()->addPlugin(text(L, 3), unit, nullptr, unit, 0);
    if (!plugin) return 0;
    // The inverse scale cancels the unit's own. A unit with scale x -0.5 gives the plugin -2, and
    // their product is 1, so the emoticon is neither shrunk nor mirrored with its unit. A zero
    // scale falls back to 1 to avoid dividing by zero.
    const float sx = unit->getScaleX(), sy = unit->getScaleY();
    plugin->setScaleX(sx != 0 ? 1 / sx : 1);
    plugin->setScaleY(sy != 0 ? 1 / sy : 1);
    plugin->setAnimationRate(2.0f);
    // Recorded so that cleanPhiz can find the emoticon later, since no name is kept for it.
    addPhiz(plugin);
    return 0;
}

// This plugin belongs to no unit and is not added to the emoticon list. The second argument
// multiplies the plugin's own rate: 1.5 with an argument of 2 plays at 3.
int lua_RVDramaScriptSystem::AddPlugin(lua_State* L) {
    Lua_ArmSprite* plugin =
        CRVUnitPluginServices::shared()->addPlugin(text(L, 1), nullptr, nullptr, nullptr, 0);
    if (plugin) plugin->setAnimationRate(plugin->getAnimationRate() * (args(L) >= 2 ? num(L, 2) : 1.0f));
    return 0;
}

// --- effects ---

namespace {

// An inactive enemy-side effect unit on the map at the map point.
lua_CRVSpriteAI* effectOnMap(lua_State* L, const engine::Point& at) {
    // Reads the item name from argument 1 and the turn flag from argument 5 of the calling
    // command, so both map effect commands must keep these positions.
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!field || !map) return nullptr;
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(field->createReverseSprite(at, text(L, 1), "", -1, false));
    if (!unit) return nullptr;
    unit->setActive(false);
    if (flag(L, 5)) unit->turnAround();
    return unit;
}

// Applies the arguments the two map effect commands share: 4 action, 6 scale, 7 rotation, 8 z
// order. A nil passed to reach a later argument counts as given and reads 0, so a script that
// wants only a rotation must pass 1 as the scale.
void finishEffect(lua_State* L, Lua_ArmSprite* effect, bool byName) {
    const std::string action = args(L) >= 4 ? text(L, 4) : "Play";
    if (byName || !dynamic_cast<lua_CRVSpriteAI*>(effect))
        effect->playAnimation(action);
    else
        effect->changeAction(actionId(action));
    effect->setScale(args(L) >= 6 ? num(L, 6) : 1.0f);
    effect->setRotation(args(L) >= 7 ? num(L, 7) : 0.0f);
    if (args(L) >= 8) effect->setZOrder(integer(L, 8));
}

} // namespace

int lua_RVDramaScriptSystem::PlayEffectInMap(lua_State* L) {
    // The y percent is of the window's width, as the plots were made.
    const engine::Size size = winSize();
    // In a window 960 wide, a y of 25 gives 240 points whatever the window's height. Using the
    // height here would shift the effects of existing plots.
    const engine::Point at =
        toMap(engine::Point(num(L, 2) / 100.0f * size.width, num(L, 3) / 100.0f * size.width));
    lua_CRVSpriteAI* effect = effectOnMap(L, at);
    if (!effect) return 0;
    // Registered under the item name, not an alias, and that is the name RemoveEffectInMap must be
    // given.
    registerEffect(text(L, 1), effect);
    finishEffect(L, effect, true);
    return 0;
}

int lua_RVDramaScriptSystem::PlayEffectInMapAbsolute(lua_State* L) {
    // The offsets are in map units, counted from the map point under the window's origin. If that
    // point is (300, 0), arguments 100 and 50 place the effect at (400, 50).
    const engine::Point origin = toMap(engine::Point(0, 0));
    lua_CRVSpriteAI* effect = effectOnMap(L, engine::Point(origin.x + num(L, 2), origin.y + num(L, 3)));
    if (!effect) return 0;
    registerEffect(text(L, 1), effect);
    finishEffect(L, effect, true);
    return 0;
}

int lua_RVDramaScriptSystem::PlayEffectOnNpc(lua_State* L) {
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 2), num(L, 3) != 0);
    if (!unit) return 0;
    // Taken from the sprite pool directly and not through the battle field, so it has no parent
    // until one of the branches below attaches it.
    lua_CRVSpriteAI* effect = CRVSpriteCatch::share()->getSprite(text(L, 1), -1, false);
    if (!effect) return 0;
    const int point = integer(L, 4);
    // Set before attaching, because the map branch passes the effect's current z order to
    // addChild.
    if (args(L) >= 9) effect->setZOrder(integer(L, 9));
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // On the map the effect takes the position of the plug-in point once and stays there if the
    // unit walks on. Otherwise it hangs on the unit's plug-in point and belongs to the unit.
    if (flag(L, 8) && map) {
        effect->setPosition(unit->getPlugInPositionInNode(point, map));
        map->addChild(effect, effect->getZOrder());
    } else {
        unit->addChildToPlugIn(point, effect);
    }
    registerEffect(text(L, 1), effect);
    effect->playAnimation(args(L) >= 5 ? text(L, 5) : "Play");
    effect->setScale(args(L) >= 7 ? num(L, 7) : 1.0f);
    return 0;
}

// It is the unit that is hidden after the delay in argument 5, and it remains registered, so later
// commands still find it. The effect is optional: an empty name gives just the delayed hiding. It
// is not registered, so RemoveEffectInMap cannot reach it by way of this call.
int lua_RVDramaScriptSystem::PlayEffectThenDisappear(lua_State* L) {
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 2), num(L, 3) != 0);
    if (!unit) return 0;
    const std::string name = text(L, 1);
    if (!name.empty()) {
        if (lua_CRVSpriteAI* effect = CRVSpriteCatch::share()->getSprite(name, -1, false)) {
            unit->addChildToPlugIn(integer(L, 4), effect);
            effect->playAnimation(args(L) >= 6 ? text(L, 6) : "Play");
        }
    }
    unit->runAction(engine::Sequence::create({engine::DelayTime::create(num(L, 5)), engine::Hide::create()}));
    return 0;
}

int lua_RVDramaScriptSystem::RemoveEffectInMap(lua_State* L) {
    const std::string name = text(L, 1);
    Lua_ArmSprite* effect = getEffect(name);
    if (!effect) {
        engine::log("Can Not Find Effect %s", name.c_str());
        return 0;
    }
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(effect);
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // A unit standing directly on the map is handed back through the map. An effect on a unit's
    // plug-in point has another parent and is just detached from it.
    if (unit && map && unit->getParent() == map)
        map->trashSprite(unit);
    else if (effect->getParent())
        effect->removeFromParentAndCleanup(true);
    // Dropped last, since the registration keeps the effect alive while it is being taken off its
    // parent.
    forgetEffect(name);
    return 0;
}

// --- dialogue ---

namespace {

// A missing box, a missing child or a child that is not a label makes this do nothing, so callers
// pass lookups in unchecked.
void setLabel(engine::Node* parent, int tag, const std::string& value) {
    engine::Node* child = parent ? parent->getChildByTag(tag) : nullptr;
    if (auto* label = dynamic_cast<engine::LabelProtocol*>(child)) label->setString(value.c_str());
}

// Emphasises the letters at the indexes of the label's text.
void emphasise(lua_State* L, engine::Node* label, int scaleIndex, int colourIndex) {
    // Arguments from the eighth on are letter indexes, used as child tags of the label. With 0, 1,
    // 3, 4 as arguments 6 to 9, letters 3 and 4 grow to 1.2 and turn green. An index with no
    // letter trips the assertion; where execution goes on, it is skipped.
    for (int i = 8; i <= args(L); ++i) {
        engine::Node* letter = label ? label->getChildByTag(integer(L, i)) : nullptr;
        ENGINE_ASSERT(letter, "the letter is null !");
        if (!letter) continue;
        letter->setScale(scaleIndex == 0 ? 1.2f : 1.5f);
        if (auto* rgba = dynamic_cast<engine::ColorNode*>(letter))
            rgba->setColor(colourIndex == 0 ? engine::Color3B{255, 0, 0} : engine::Color3B{0, 255, 0});
    }
}

} // namespace

// Arguments are speaker, text, portrait picture, side, mirror flag, then the letter size choice,
// colour choice and indexes.
int lua_RVDramaScriptSystem::ShowDialogue(lua_State* L) {
    lazyInit();
    // The side is expected to be 0 for left or 1 for right. Another value would fill the right
    // box, but the visibility call at the end would show neither.
    const int side = integer(L, 4);
    engine::Node* box = dialog(side == 0 ? kLeftDialogTag : kRightDialogTag);
    if (box) {
        setLabel(box, kSpeakerTag, text(L, 1));
        setLabel(box, kTextTag, text(L, 2));
        // Must follow the setting of the text, as the letters it looks up belong to the string now
        // shown.
        if (args(L) > 7) emphasise(L, box->getChildByTag(kTextTag), integer(L, 6), integer(L, 7));
        if (engine::Node* holder = box->getChildByTag(kPortraitTag)) {
            // The old portrait goes before the new one is loaded, so a picture that cannot be
            // loaded leaves the box without a portrait instead of showing the previous speaker's.
            holder->removeAllChildrenWithCleanup(true);
            if (engine::Sprite* portrait = engine::Sprite::create(text(L, 3).c_str())) {
                // Both cases cover the same area. A portrait 200 wide anchored at its right edge
                // spans -200 to 0; flipped by scale -1 around its left edge, it spans -200 to 0
                // again.
                if (flag(L, 5)) {
                    portrait->setScaleX(-1);
                    portrait->setAnchorPoint(engine::Point(0, 0));
                } else {
                    portrait->setAnchorPoint(engine::Point(1, 0));
                }
                holder->addChild(portrait);
            }
        }
    }
    setDialogVisable(side == 0, side == 1, false);
    // From here a tap is claimed and can move the plot on. This is set even when the box was not
    // found, so a missing box does not leave the plot without a way forward.
    m_bSwallow = true;
    return 0;
}

int lua_RVDramaScriptSystem::ShowMessageMiddle(lua_State* L) {
    lazyInit();
    setLabel(dialog(kMiddleMessageTag), kMiddleTextTag, text(L, 1));
    setDialogVisable(false, false, true);
    m_bSwallow = true;
    return 0;
}

int lua_RVDramaScriptSystem::SetInPlotAndShowDiag(lua_State* L) {
    // The two switches are independent. A true second argument merely leaves the current dialogue
    // as it is and does not open one; false or absent closes it.
    m_bSwallow = flag(L, 1);
    if (!flag(L, 2)) setDialogVisable(false, false, false);
    return 0;
}

int lua_RVDramaScriptSystem::SetSkipBtnVisable(lua_State* L) {
    setSkipButtonVisible(flag(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::SetSkipFunc(lua_State* L) {
    // Just stores the name, replacing an earlier one; no skipping takes place in this call.
    m_strSkipFunction = text(L, 1);
    return 0;
}

int lua_RVDramaScriptSystem::SkipCurrentPlot(lua_State* L) {
    skipCurrentPlot(L);
    return 0;
}

// --- the plot's course ---

int lua_RVDramaScriptSystem::BeginPlot(lua_State*) {
    engine::log("Plot Begin!");
    formationFinish();
    m_bSwallow = false;
    m_bIdle = false;
    return 0;
}

// StartGame and FinishGame go through here too, so whatever closes a plot belongs here or in
// finishPlot.
int lua_RVDramaScriptSystem::EndPlot(lua_State*) {
    setSkipButtonVisible(false);
    engine::log("Plot end!");
    m_bSwallow = false;
    finishPlot();
    return 0;
}

int lua_RVDramaScriptSystem::StartGame(lua_State* L) {
    // The plot is closed first, because the battle is paused while a plot runs; the field is told
    // to start after that.
    EndPlot(L);
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->luaGameStart();
    return 0;
}

int lua_RVDramaScriptSystem::FinishGame(lua_State* L) {
    // Closes the plot before reporting the result, and the battle is ended as a victory.
    EndPlot(L);
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->gameVictory();
    return 0;
}

// Switches to another plot. Boxes and HUD are hidden and the name is set during the call, but
// clearing the old puppets and starting the new plot are left to actions on the plot layer, so
// they happen after this call.
int lua_RVDramaScriptSystem::ExecutePlot(lua_State* L) {
    m_bSwallow = false;
    m_bBossPlot = false;
    setDialogVisable(false, false, false);
    setUIVisible(false, false, false);
    setPlotNames(text(L, 1));
    engine::Node* layer = plotLayer();
    if (!layer) return 0;
    // The callbacks look the singleton up when they run and do not capture this object, because a
    // script-made runner may have replaced it, or it may be gone, by then.
    engine::FiniteTimeAction* remove = engine::CallFunc::create([]() {
        if (Drama* me = Drama::existing()) me->removePlotNPC();
    });
    engine::FiniteTimeAction* start = engine::CallFunc::create([]() {
        if (Drama* me = Drama::existing()) me->initPlot();
    });
    // Normally the layer fades in for 0.2 seconds and holds for 0.1, so puppets are swapped about
    // 0.3 seconds later behind the cover. The other branch skips the cover. In both, removal
    // precedes the start; reversed, it would sweep away puppets of the new plot.
    if (m_bIsShowArmyNoSmoke)
        layer->runAction(engine::Sequence::create({remove, start}));
    else
        layer->runAction(engine::Sequence::create({engine::Show::create(), engine::FadeIn::create(0.2f),
                                                   engine::DelayTime::create(0.1f), remove, start}));
    return 0;
}

int lua_RVDramaScriptSystem::SetGameStartMoitor(lua_State* L) {
    // One name is held, so a later call replaces the earlier one. The finish plot below works the
    // same way.
    m_strGameStartPlot = text(L, 1);
    return 0;
}

int lua_RVDramaScriptSystem::SetGameFinishMoitor(lua_State* L) {
    m_strGameFinishPlot = text(L, 1);
    return 0;
}

int lua_RVDramaScriptSystem::AddMoitor(lua_State* L) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return 0;
    // Argument 2 is a position passed on unchanged, not a percent of the window as for puppets.
    // The string tag carries argument 1 along on the unit.
    engine::Node* node = field->createReverseSprite(num(L, 2), 0.0f, kPlotMonitorItem, "", -1, true);
    if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(node)) unit->setStringTag(text(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::SetEncounterBossMoitor(lua_State* L) {
    // The first entry for a boss is kept: emplace does nothing when the name is already there, so
    // a second plot for the same boss is ignored.
    m_mapBossPlot.emplace(text(L, 1), text(L, 2));
    return 0;
}

int lua_RVDramaScriptSystem::SetEncounterBossGoNext(lua_State* L) {
    // The list does not filter duplicates; naming a boss twice leaves two entries.
    m_vcBossGoNext.push_back(text(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::DelayTimeThenGoNext(lua_State* L) {
    engine::Node* layer = plotLayer();
    if (!layer) return 0;
    // The wait runs on the plot layer. Two calls run side by side and ask for two go-nexts, so a
    // script should queue one per step it waits on.
    layer->runAction(
        engine::Sequence::create({engine::DelayTime::create(num(L, 1)), engine::CallFunc::create([]() {
                                      if (Drama* me = Drama::existing()) me->goNext();
                                  })}));
    return 0;
}

// --- camera, layers, scene ---

int lua_RVDramaScriptSystem::CameraMoveBy(lua_State* L) {
    m_bSwallow = false;
    m_bCameraLock = true;
    setDialogVisable(false, false, false);
    const float screens = num(L, 1);
    // Counted in screen widths and added when the move starts, not when it ends: a move of 1
    // followed by -0.4 leaves 0.6.
    m_fCameraOffset += screens;
    setSkipButtonVisible(false);
    CRVCamera* camera = CRVCamera::existing();
    engine::Node* layer = plotLayer();
    // With nothing to move, or nothing to run the move, the end handler is called directly, so the
    // plot is not left waiting for an action that was never queued.
    if (!camera || !layer) {
        onCameraMoveEnd();
        return 0;
    }
    // The plot layer runs the move, so that a skip stops it with the rest.
    engine::FiniteTimeAction* move =
        engine::MoveBy::create(num(L, 2), engine::Point(screens * winSize().width, 0));
    layer->runAction(engine::Sequence::create(
        {engine::TargetedAction::create(camera, move), engine::CallFunc::create([]() {
             if (Drama* me = Drama::existing()) me->onCameraMoveEnd();
         })}));
    return 0;
}

// Switching on needs the player's army to follow; without one the camera is left as it is.
// Switching off stops the following and the camera's own actions, but a CameraMoveBy in progress
// runs on the plot layer and is not stopped here.
int lua_RVDramaScriptSystem::SetCameraActive(lua_State* L) {
    CRVCamera* camera = CRVCamera::existing();
    if (!camera) return 0;
    if (flag(L, 1)) {
        if (CRVGangUp* army = playerArmy()) camera->StartFollow(army, false);
    } else {
        camera->StopFollow();
        camera->stopAllActions();
    }
    return 0;
}

int lua_RVDramaScriptSystem::ColorLayerFadeIn(lua_State* L) {
    // 0 or a missing argument picks the plot layer, other values the black cover; the fade-out
    // command chooses in the same way.
    engine::Node* layer = integer(L, 1) != 0 ? m_pBlackCover : m_pPlotLayer;
    if (layer)
        layer->runAction(
            engine::Sequence::create({engine::Show::create(), engine::FadeIn::create(num(L, 2))}));
    return 0;
}

int lua_RVDramaScriptSystem::ColorLayerFadeOut(lua_State* L) {
    engine::Node* layer = integer(L, 1) != 0 ? m_pBlackCover : m_pPlotLayer;
    if (layer)
        layer->runAction(
            engine::Sequence::create({engine::FadeOut::create(num(L, 2)), engine::Hide::create()}));
    return 0;
}

int lua_RVDramaScriptSystem::SetBattleBlackLayerFadeOut(lua_State* L) {
    lua_RVBattleField::setBlackLayerFadeOut(num(L, 1), num(L, 2));
    return 0;
}

int lua_RVDramaScriptSystem::SwitchToScene(lua_State* L) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Sprite* picture = engine::Sprite::create(text(L, 1).c_str());
    // Checked before the old picture is removed, so a path that fails to load leaves the present
    // background standing.
    if (!field || !picture) return 0;
    RestoreScene(L);
    picture->setAnchorPoint(engine::Point(0, 0));
    // The window's origin is converted into the field's space, so the picture's corner meets the
    // window's corner even if the field has been moved.
    picture->setPosition(field->convertToNodeSpace(engine::Point(0, 0)));
    // One below the map, so the picture is drawn behind it: a map at z 3 puts it at 2. Without a
    // map, -1 is used.
    const int z = field->getMap() ? field->getMap()->getZOrder() - 1 : -1;
    field->addChild(picture, z);
    // The extra reference keeps the pointer valid even if the field drops its children first;
    // RestoreScene gives it back.
    picture->retain();
    m_pSwitchScene = picture;
    return 0;
}

int lua_RVDramaScriptSystem::RestoreScene(lua_State*) {
    // Makes repeated calls harmless, which SwitchToScene relies on when it calls this before the
    // first picture exists.
    if (!m_pSwitchScene) return 0;
    m_pSwitchScene->removeFromParentAndCleanup(true);
    m_pSwitchScene->release();
    m_pSwitchScene = nullptr;
    return 0;
}

// --- switches whose "0" means on, as the plots were written ---

int lua_RVDramaScriptSystem::SetVibration(lua_State* L) {
    // Because a missing argument reads 0, calling this with no argument switches the vibration on.
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->playVibration(integer(L, 1) == 0);
    return 0;
}

int lua_RVDramaScriptSystem::OpenGroupsCreater(lua_State* L) {
    CRVGroupsCreater::share()->setCanUpdate(integer(L, 1) == 0);
    return 0;
}

int lua_RVDramaScriptSystem::SetArmyWaiting(lua_State* L) {
    // The first argument picks the side, where nonzero is the enemy; the second is the inverted
    // switch. So (1, 0) makes the first enemy gang wait and (1, 1) lets it go on.
    CRVGangUp* gang = integer(L, 1) != 0 ? firstEnemyGang() : playerArmy();
    if (gang) gang->waiting(integer(L, 2) == 0);
    return 0;
}

int lua_RVDramaScriptSystem::ModifyLeaderShip(lua_State* L) {
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField)
        field->modifyLeaderShip(integer(L, 1));
    return 0;
}

// --- units of the battle ---

int lua_RVDramaScriptSystem::FindSpriteInCurrScene(lua_State* L) {
    CRVGangUp* gang = nullptr;
    if (integer(L, 2) != 0) {
        gang = firstEnemyGang();
    } else {
        gang = playerArmy();
        // The player's army is expected to exist, while an enemy gang may well be absent, so just
        // this side is asserted.
        ENGINE_ASSERT(gang, "");
    }
    lua_CRVSpriteAI* unit = findByName(gang, text(L, 1));
    // Returning 0 means no results, which the script sees as nil, so a plot can test whether the
    // unit was found.
    if (!unit) return 0;
    return unit->pushMeToLua(L);
}

int lua_RVDramaScriptSystem::AddUnitFromBattleToPlotByName(lua_State* L) {
    const std::string name = text(L, 1);
    // The search covers the first enemy gang. Argument 2 does not choose where to look, just the
    // side under which the unit is registered and must be asked for later.
    if (lua_CRVSpriteAI* unit = findByName(firstEnemyGang(), name)) registerNpc(name, num(L, 2) != 0, unit);
    return 0;
}

int lua_RVDramaScriptSystem::TakeUnitJoinBattle(lua_State* L) {
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0);
    ENGINE_ASSERT(unit, "The Sprite is NULL  in Plot!");
    if (!unit) return 0;
    // Undoes the inactive state the puppet was created with. The unit is not unregistered here, so
    // plot commands can still address it once it fights.
    unit->setActive(true);
    if (lua_CRVSpriteRole* role = asRole(unit)) role->showBloodProgress(true);
    const engine::Point at(num(L, 4), num(L, 5));
    CRVBattleArmyServices* armies = CRVBattleArmyServices::shared();
    CRVGangUp* gang = nullptr;
    // The side joined is given by argument 3 and is separate from argument 2, which selects the
    // registry. The position in arguments 4 and 5 matters just when a new enemy gang has to be
    // made.
    if (integer(L, 3) != 0) {
        gang = firstEnemyGang();
        if (!gang) gang = armies->createLoafer(at);
    } else {
        gang = playerArmy();
        if (!gang) gang = armies->createArmy(nullptr);
    }
    if (!gang) return 0;
    gang->setIntoField(true);
    gang->joinUnit(unit);
    return 0;
}

int lua_RVDramaScriptSystem::TakeUnitExpeBattle(lua_State* L) {
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0);
    ENGINE_ASSERT(unit, "The Sprite is NULL  in Plot!");
    if (!unit) return 0;
    unit->setActive(false);
    if (lua_CRVSpriteRole* role = asRole(unit)) role->showBloodProgress(false);
    // Here nonzero means the player's army and 0 the first enemy gang, the reverse of argument 3
    // in TakeUnitJoinBattle, so the value cannot be copied from one call to the other.
    CRVGangUp* gang = integer(L, 3) != 0 ? playerArmy() : firstEnemyGang();
    if (gang) gang->expelUnit(unit);
    return 0;
}

int lua_RVDramaScriptSystem::RelateWakeButton(lua_State* L) {
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0);
    lua_CRVSpriteRole* role = asRole(unit);
    if (!role) return 0;
    role->relateWakeButton(integer(L, 3));
    role->updateWakeFury(num(L, 4), false);
    return 0;
}

int lua_RVDramaScriptSystem::SetRoleWake(lua_State* L) {
    if (lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0)) unit->waking();
    return 0;
}

int lua_RVDramaScriptSystem::SetRoleIgnoreOrder(lua_State* L) {
    lua_CRVSpriteRole* role = asRole(getPlotNpc(text(L, 1), num(L, 2) != 0));
    if (!role) return 0;
    const bool ignore = flag(L, 3);
    // The lock is opened, the order given, and the lock closed again below, so a role locked by an
    // earlier call receives its new order while unlocked. Without a fourth argument the present
    // order is kept.
    if (ignore && args(L) >= 4) {
        role->setOrderLock(false);
        role->setTeamOrder(integer(L, 4));
    }
    role->setOrderLock(ignore);
    return 0;
}

int lua_RVDramaScriptSystem::SetStateImmunity(lua_State* L) {
    if (lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0))
        unit->addResistenceStatus(integer(L, 3));
    return 0;
}

int lua_RVDramaScriptSystem::AddSpriteHP(lua_State* L) {
    lua_CRVSpriteAI* unit = getPlotNpc(text(L, 1), num(L, 2) != 0);
    if (!unit) return 0;
    // Healing stops at the maximum: 90 of 100 plus 30 gives 100. The bar is refreshed afterwards,
    // so it shows the new value.
    unit->setHP(std::min(unit->getMaxHP(), unit->getHP() + integer(L, 3)));
    unit->refreshBlood();
    return 0;
}

int lua_RVDramaScriptSystem::RemoveSpriteComplete(lua_State* L) {
    const std::string name = text(L, 1);
    // Without a side, or with -1, no puppet is touched and just the pooled sprites and resources
    // of that name are dropped.
    if (args(L) >= 2 && integer(L, 2) != -1) {
        const bool enemy = integer(L, 2) != 0;
        lua_CRVSpriteAI* unit = getPlotNpc(name, enemy);
        if (unit) {
            // Registering null lets go of the puppet's registration, which may hold its last
            // reference. The temporary retain keeps it valid for the checks and the hand-over to
            // the map.
            unit->retain();
            registerNpc(name, enemy, nullptr);
            CRVTMXTiledMap* map = CRVTMXTiledMap::share();
            if (unit->getHP() > 0 && map && unit->getParent() == map) map->trashSprite(unit);
            unit->release();
        }
    }
    // The order matters: pooled sprites go first, then the armature data, then textures. The
    // texture cache frees just what nothing else holds, so purging it earlier would leave this
    // item's textures loaded.
    CRVSpriteCatch::share()->removeSpriteFromPoolByName(name);
    ArmatureResourceManager::share()->removeArmatureResource(name);
    engine::TextureCache::sharedTextureCache()->removeUnusedTextures();
    return 0;
}

int lua_RVDramaScriptSystem::BookDramaSprite(lua_State* L) {
    CRVSpriteCatch::share()->bookSprite(text(L, 1), 1);
    return 0;
}

// --- watched notifications ---

int lua_RVDramaScriptSystem::EnableGoNextWhenHeroWakeEnd(lua_State* L) {
    // True starts watching this notification and false ends it; a missing argument counts as
    // false, so a script must pass true to wait on it. The other watching commands below take
    // their argument the same way.
    watch(notification::HeroBossWakeEnd, flag(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::EnableGoNextWhenPutSoldiers(lua_State* L) {
    watch(notification::PutSoldiers, flag(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::EnableGoNextWhenEncounterArmyBegin(lua_State* L) {
    watch(notification::ArmyEncounterBegin, flag(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::EnableGoNextWhenEncounterArmyEnd(lua_State* L) {
    watch(notification::ArmyEncounterEnd, flag(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::EnableRemoveInstructWhenTouchWakeButton(lua_State* L) {
    watch(notification::WakeButtonGo, flag(L, 1));
    return 0;
}

int lua_RVDramaScriptSystem::AddInstructTo(lua_State*) {
    return 0;
}
