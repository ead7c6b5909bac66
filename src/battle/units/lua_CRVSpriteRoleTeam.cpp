// A fighting role's team links, positions and attachments: what it reads
// of its team and formation, how it enters the battle, and its HP bar and
// shadow.
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVLifeBar.h"
#include "src/battle/field/CRVMinimapFlag.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/ArmatureActionEvent.h"
#include "src/battle/units/CRVDropProperty.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitDecorations.h"
#include "src/battle/units/CRVUnitDropMaker.h"
#include "src/battle/units/CRVUnitShadow.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

namespace {

// Units of this type get neither an HP bar nor a shadow, so code using those members must accept
// null.
constexpr int kNoAttachments = 8;
// In this scene kind shadows and jump effects switch to their spray variants.
constexpr int kWaterScene = 4;

// A team unit answered as a role; a dead one as none.
lua_CRVSpriteAI* livingUnit(CRVMapUnit* unit) {
    // Casting null gives null, so an empty place in the team and a unit of another class both come
    // back as none.
    auto* role = dynamic_cast<lua_CRVSpriteAI*>(unit);
    return role && role->getHP() >= 1 ? role : nullptr;
}

// With tiles 80 wide this is 8. Without a map it is 0, and only an exact match then counts as
// regrouped.
float regroupDistance() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize().width / 10 : 0.0f;
}

} // namespace

// --- team ---

lua_CRVSpriteAI* lua_CRVSpriteRole::getTeamTargetHead() const {
    // Like the three getters after it, this gives null for a role without a team as well as for a
    // dead unit, so null does not mean that the team is gone.
    return m_pTeam ? livingUnit(m_pTeam->getTeamTargetHead()) : nullptr;
}

lua_CRVSpriteAI* lua_CRVSpriteRole::getTeamTargetHeadPos() const {
    return m_pTeam ? livingUnit(m_pTeam->getTeamTargetHeadPos()) : nullptr;
}

lua_CRVSpriteAI* lua_CRVSpriteRole::getTeamInvader() const {
    return m_pTeam ? livingUnit(m_pTeam->getTeamInvader()) : nullptr;
}

lua_CRVSpriteAI* lua_CRVSpriteRole::getTeamHead() const {
    return m_pTeam ? livingUnit(m_pTeam->getHeadUnit()) : nullptr;
}

engine::Point lua_CRVSpriteRole::getTeamSpeed() const {
    return m_pTeam ? m_pTeam->getMoveSpeed() : engine::Point();
}

int lua_CRVSpriteRole::getFightMode() const {
    return m_pTeam ? m_pTeam->getFightMode() : 0;
}

// The slot is kept in the team node's space. Passing a node converts it through world space into
// that node's space; passing null returns it unconverted. Without a team the role's own position
// comes back, so distance checks against it give 0.
engine::Point lua_CRVSpriteRole::getSortiePos(engine::Node* node) {
    if (!m_pTeam) return getPosition();
    const engine::Point slot = m_pTeam->getUnitPos(this);
    if (!node) return slot;
    return node->convertToNodeSpace(m_pTeam->convertToWorldSpace(slot));
}

bool lua_CRVSpriteRole::isBackInTeam() {
    if (!m_pTeam) return true;
    // The parent is passed so that the slot lands in the same space as getPosition; comparing
    // across spaces would be meaningless. Only x counts, so a role in the wrong row still passes.
    const engine::Point sortie = getSortiePos(getParent());
    return std::fabs(getPosition().x - sortie.x) <= regroupDistance();
}

bool lua_CRVSpriteRole::isBehindSortie() {
    // Standing exactly on the slot does not count as behind.
    return transNumByOffensive(getPosition().x - getSortiePos(getParent()).x) < 0;
}

void lua_CRVSpriteRole::setFillGapAsBehindSortie() {
    // Only ever turns gap filling on; a role at or ahead of its slot keeps the setting it had.
    if (getMoveModule() && isBehindSortie()) setFillGap(true);
}

bool lua_CRVSpriteRole::hasTargetBeforeSortie() {
    CRVSpriteTargetList::SortParam sort;
    sort.priorityLocationMask = 0;
    sort.armyMask = -1;
    sort.npcMask = -1;
    // The qualified call goes straight to the base class's search, past any override.
    CRVSpriteTargetList* list = lua_CRVSpriteAI::getTargetFromEye(1, &sort);
    lua_CRVSpriteAI* first = list ? list->get(0) : nullptr;
    // Only the first target in the sorted list is judged. If it moves freely the answer is false,
    // even when a later target stands before the slot.
    if (!first || first->isFreeMove()) return false;
    return transNumByOffensive(getSortiePos(getParent()).x - first->getPosition().x) >= 0;
}

bool lua_CRVSpriteRole::enableControl() const {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    // A role without a control module counts as under control. Block relies on this answer, so a
    // role in hit recovery cannot block.
    return !control || !control->isHitRecover();
}

bool lua_CRVSpriteRole::enableDeath() const {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    return !control || control->isEnableDeath();
}

bool lua_CRVSpriteRole::askForWaitingStatus() {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    // Without a control module the answer is no, the opposite default to enableControl and
    // enableDeath.
    return control && control->askForWaitingStatus();
}

bool lua_CRVSpriteRole::askForNoWaitStatus(int) {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    return control && control->askForNoWaitStatus();
}

void lua_CRVSpriteRole::changeActionToward(int actionId) {
    // The plain action serves when the role moves the way it attacks, or when there is no table to
    // take a name from.
    if (getMoveDirection() == CRVDataSprite::getAttackDirection() || !getActionTable()) {
        changeAction(actionId);
        return;
    }
    // An action named "walk" is looked up as "walkBack". Not every armature needs the variant,
    // since an invalid name falls back to the plain action.
    const std::string back = getActionTable()->get(actionId) + "Back";
    if (isActionValid(back))
        playAction(back);
    else
        changeAction(actionId);
}

// --- areas and screen ---

bool lua_CRVSpriteRole::isIntoField(float width, CRVSpriteTargetList* list) {
    const QueryFactor* eye = GetEyeInfo();
    CRVQueryMap* queries = CRVQueryMap::current();
    if (!eye || !queries) return false;
    engine::Point lower, upper;
    getAreaFromCollision(lower, upper, engine::Point(width, 10), 1.0f, false);
    // A caller's list is not emptied here, and the result is simply whether it holds anything
    // after the query. Pass an empty one if only new hits should count.
    CRVSpriteTargetList* into = list ? list : CRVSpriteTargetManager::share()->get();
    queries->querySpriteByPixel(lower, upper, into, *eye);
    return !into->empty();
}

bool lua_CRVSpriteRole::isInDisplayArea(float margin) const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) return false;
    const engine::Size tile = map->getTileSize();
    const engine::Size win = engine::Director::sharedDirector()->getWinSize();
    // The window's corners are brought into map space and moved inward by the margin, counted in
    // tiles: a margin of 1 with tiles of 80 by 40 takes off 80 and 40 on each side. A negative
    // margin widens the area instead.
    const engine::Point lo =
        map->convertToNodeSpace(engine::Point()) + engine::Point(margin * tile.width, margin * tile.height);
    const engine::Point hi = map->convertToNodeSpace(engine::Point(win.width, win.height)) -
                             engine::Point(margin * tile.width, margin * tile.height);
    const engine::Rect box = getCollisionAABB(0);
    // The whole collision box must lie inside; touching an edge already counts as out.
    return box.getMinX() > lo.x && box.getMaxX() < hi.x && box.getMinY() > lo.y && box.getMaxY() < hi.y;
}

// --- entering the battle ---

void lua_CRVSpriteRole::enterBattle(int entry) {
    auto* move = dynamic_cast<CRVSpriteMoveVector*>(getMoveModule());
    // Without this kind of move module the call does nothing at all, not even make the role
    // visible.
    if (!move) return;
    setVisible(true);
    switch (entry) {
    case Entry_Move0:
    case Entry_Move1:
    case Entry_Move2:
        // The move status is computed from the enum value, so renumbering the Entry_Move entries
        // would silently select other statuses.
        move->setMoveStatus(9 + entry);
        m_bEnteredBattle = true;
        break;
    case Entry_Stand:
        m_bEnteredBattle = false;
        setDetectable(true);
        showShadow(true);
        showBloodProgress(true);
        changeAction(2);
        break;
    case Entry_Hidden:
        setDetectable(false);
        setVisible(false);
        // initShadow sets this flag when it creates the shadow, so creating the shadow after this
        // call would turn it on again.
        m_bShadowOnBirth = false;
        break;
    default:
        ENGINE_ASSERT(false, "enterBattle ! entry type is wrong");
        break;
    }
}

// --- HP bar ---

void lua_CRVSpriteRole::initBloodProgress() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Safe to call repeatedly: an existing bar is kept. Without a field no bar is made, and a
    // later call can still make it.
    if (m_pLifeBar || !field || getType() == kNoAttachments) return;
    // Heroes and npc types 5 and 6 get the full-size grating bar that does not hide itself; others
    // get a plain one at 0.6 that does.
    const bool big = isHero() || getNpcType() == 5 || getNpcType() == 6;
    const int colour = getOffensive() == field->getPlayerSide() ? 1 : 2;
    CRVLifeBar* bar = CRVLifeBar::createBlood(this, big ? 1.0f : 0.6f,
                                              big ? CRVLifeBar::kStyleGrating : CRVLifeBar::kStylePlain,
                                              static_cast<CRVLifeBar::emColorType>(colour));
    if (!bar) return;
    bar->setAutoHide(!big);
    // The bar has no parent yet, so this reference is what keeps it until showBloodProgress adds
    // it to the map. It has to be released when the role gives the bar up.
    bar->retain();
    m_pLifeBar = bar;
}

// Creates the bar if needed, puts it on the map the first time, then shows or hides it. Type 8
// units and calls without a field end at the null check.
void lua_CRVSpriteRole::showBloodProgress(bool show) {
    initBloodProgress();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!m_pLifeBar) return;
    // Placement happens only while the bar has no parent; later calls change nothing but its
    // visibility.
    if (lua_RVBattleField::m_pShareBattleField && map && !m_pLifeBar->getParent()) {
        engine::Point at = getPlugInPositionInNode(1, map);
        // Raised by a quarter of a tile above the plug-in point. The x of that point is then
        // replaced by the middle of the collision box.
        at.y += 0.25f * map->getTileSize().height;
        at.x = getCollisionRect(map, 0).getMidX();
        m_pLifeBar->setPosition(at);
        map->addChild(m_pLifeBar, getZOrder() + 1);
        // Must follow setPosition, since it records where the bar stands now.
        m_pLifeBar->recordStartPos();
    }
    m_pLifeBar->show(show);
}

void lua_CRVSpriteRole::setBloodProgressOpacity(uint8_t value, bool direct) {
    initBloodProgress();
    if (!m_pLifeBar) return;
    // Without direct the value serves only as on or off: 128 shows the bar but the number itself
    // is dropped.
    if (direct)
        m_pLifeBar->setOpacity(value);
    else
        m_pLifeBar->show(value != 0);
}

// --- shadow ---

void lua_CRVSpriteRole::initShadow() {
    // Creates the shadow once and does not put it on the map; showShadow does that later. The new
    // shadow is retained because until then it has no parent to hold it.
    if (m_pShadow || getType() == kNoAttachments) return;
    CRVUnitShadow* shadow = CRVUnitDecorations::shared()->createShadow(this, "Shadow.png");
    if (!shadow) return;
    CRVSpriteConfigItem* item = getConfigItem();
    // Npc type 5 that is not a hero defaults to size 2, all others to 0; "nShadowSize" in the item
    // wins over both.
    const int defaultSize = !isHero() && getNpcType() == 5 ? 2 : 0;
    shadow->setSizeType(item ? item->getInt("nShadowSize", defaultSize) : defaultSize);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field && field->getSceneKind() == kWaterScene) {
        // On water a floating unit gets a doubled shadow, while any other gets spray in place of
        // its sun shadow.
        if (item && item->getBool("bFlotage", 1, false)) {
            shadow->setDoubleShadow(1);
        } else {
            shadow->addDecorate("Spray", CRVUnitShadow::DecorateToHostParent, 0);
            shadow->showSunShadow(false);
        }
    }
    shadow->retain();
    m_pShadow = shadow;
    m_bShadowOnBirth = true;
}

void lua_CRVSpriteRole::showShadow(bool show) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Unlike the HP bar, the shadow is not created on demand: without an earlier initShadow this
    // does nothing.
    if (!m_pShadow) return;
    // The position is set only when the shadow first joins the map; later moves must come through
    // other calls such as updateShadowPosY.
    if (lua_RVBattleField::m_pShareBattleField && map && !m_pShadow->getParent()) {
        // The unit's x on the map (a unit of a team node stands in the
        // team's space), at its ground height.
        const engine::Point onMap =
            getParent() && getParent() != map
                ? map->convertToNodeSpace(getParent()->convertToWorldSpace(getPosition()))
                : getPosition();
        m_pShadow->setPosition(engine::Point(onMap.x, getGroundHeight()));
        map->addChild(m_pShadow, -10);
    }
    m_pShadow->setVisible(show);
}

void lua_CRVSpriteRole::changeShadowAction(int actionId) {
    if (m_pShadow) m_pShadow->changeAction(actionId);
}

void lua_CRVSpriteRole::updateShadowPosY(float y) {
    if (!m_pShadow) return;
    // A negative y asks for the role's own y. The x is kept, and the z order is refreshed
    // afterwards because it has to match the new place.
    m_pShadow->setPosition(engine::Point(m_pShadow->getPosition().x, y < 0 ? getPosition().y : y));
    m_pShadow->updateZOrder();
}

// --- minimap flag ---

void lua_CRVSpriteRole::initMinimapFlag(int type) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* minimap = field ? field->getMinimap() : nullptr;
    // One flag per role: a second call leaves the first flag and its type in place.
    if (m_pMinimapFlag || !minimap) return;
    // Npc type 5 uses the fixed row 2 instead of its own layout row.
    CRVMinimapFlag* flag = CRVMinimapFlag::create(type, getNpcType() == 5 ? 2.0f : getLayoutRow());
    if (!flag) return;
    minimap->addChild(flag, flag->getFlagZOrder());
    flag->updatePosition(getPosition());
    setMinimapFlag(flag);
}

// --- jump effect ---

void lua_CRVSpriteRole::addJumpEffect(engine::Object* request) {
    auto* jump = dynamic_cast<CRVJumpParam*>(request);
    CRVSpriteConfigItem* item = getConfigItem();
    // A request of another class is ignored, and floating units make no jump effect on any ground.
    if (!jump || (item && item->getBool("bFlotage", 1, false))) return;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    const bool water = field && field->getSceneKind() == kWaterScene;
    const int show = jump->getShowFlag();
    std::string base;
    float scale = 1.0f;
    // On water, -1 or bit 2 selects the spray; otherwise bit 1 selects the land effect. Since -1
    // has all bits set, it gives spray on water and the land effect elsewhere, as 3 does. A flag
    // of 2 shows nothing on land.
    if (water && (show == -1 || (show & 2))) {
        base = "Spray";
        scale = m_pShadow ? m_pShadow->getShadowScale(this) : 1.0f;
    } else if (show & 1) {
        base = "Effect";
    }
    if (base.empty()) return;
    // The parts join into names such as "SprayJump_Fall" or "EffectJump_Up", so the plugins must
    // be named in this pattern.
    Lua_ArmSprite* plugin =
        addPlugin(this, nullptr, this, base + (jump->getUpOrFall() == 1 ? "Jump_Fall" : "Jump_Up"));
    if (!plugin) return;
    // Multiplied into the scale the plugin already has, so its own size or mirroring is kept.
    plugin->setScaleX(plugin->getScaleX() * scale);
    plugin->setScaleY(plugin->getScaleY() * scale);
}

// --- drops ---

std::string lua_CRVSpriteRole::dropIconOf(const CRVDropProperty& drop) {
    // Only resource type 3 with currency 1 picks its icon by amount; every other drop uses the
    // icon it carries, which may be empty.
    if (drop.PrizeResType != 3 || drop.CurrencyType != 1) return drop.DropIcon;
    // Each limit is the first amount of the next icon: 500 still gives this one, 501 to 3000 the
    // second, 3001 to 10000 the third and 10001 the last.
    if (drop.PrizeResCount < 501) return "ui_tongbi.png";
    if (drop.PrizeResCount < 3001) return "ui_jinbi.png";
    if (drop.PrizeResCount < 10001) return "ui_zhibi.png";
    return "ui_qiandai.png";
}

void lua_CRVSpriteRole::dropSomething() {
    const std::vector<CRVDropProperty>& drops = getDropList();
    for (std::size_t i = 0; i < drops.size(); ++i) {
        const std::string icon = dropIconOf(drops[i]);
        if (icon.empty())
            engine::log("Then DropIcon is Empty!");
        else
            CRVUnitDropMaker::shared()->createDropThing(this, icon, drops[i], 0.15f * (i + 1));
    }
    // Emptied only after the loop has read every entry, so that a second call does not drop the
    // same things again.
    clearDropList();
}

// --- a role's team, read from outside ---

namespace {

// The configured length counts in tiles: 10 tiles of width 80 give a half of 400 before
// transNumByOffensive is applied. Without the config or the map the result is based on 0, and the
// team's start and end fall together.
float armyHalfLength(const lua_CRVSpriteRole* role) {
    CRVSpriteConfig* global = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* army = global ? global->find("Army") : nullptr;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const float length = army ? army->getFloat("fArmyLength", 0.0f) : 0.0f;
    return role->transNumByOffensive(length * 0.5f * (map ? map->getTileSize().width : 0.0f));
}

// The position is in the space of the node's own parent, so averaging several units makes sense
// only when they share one. No unit or no node gives the origin.
engine::Point unitPosition(CRVMapUnit* unit) {
    engine::Node* node = unit ? unit->getUnitNode() : nullptr;
    return node ? node->getPosition() : engine::Point();
}

} // namespace

// Null for a missing role, team or root, so the position helpers below need to check only this
// result.
CRVGangUp* getRootTeam(lua_CRVSpriteRole* role) {
    CRVGangUp* team = role ? role->getTeam() : nullptr;
    return team ? team->getRootTeam() : nullptr;
}

CRVMapUnit* getTeamFlagman(lua_CRVSpriteRole* role) {
    CRVGangUp* team = role ? role->getTeam() : nullptr;
    return team ? team->getFlagman() : nullptr;
}

engine::Point getRootTeamPos(lua_CRVSpriteRole* role) {
    CRVGangUp* root = getRootTeam(role);
    // Having no root team gives the origin, which looks the same as a team that really stands
    // there.
    return root ? root->getPosition() : engine::Point();
}

engine::Point getRootTeamStartPos(lua_CRVSpriteRole* role) {
    if (!role) return engine::Point();
    // The half length already carries the side's sign, so start and end differ only in adding or
    // subtracting it. A root at 1000 with a half of 400 gives 1400 here and 600 for the end.
    return getRootTeamPos(role) + engine::Point(armyHalfLength(role), 0);
}

engine::Point getRootTeamEndPos(lua_CRVSpriteRole* role) {
    if (!role) return engine::Point();
    return getRootTeamPos(role) - engine::Point(armyHalfLength(role), 0);
}

bool isCrossTeamStart(lua_CRVSpriteRole* role) {
    // Standing exactly on the start does not count as crossed, and a null role gives false.
    return role && role->transNumByOffensive(role->getPosition().x - getRootTeamStartPos(role).x) > 0;
}

engine::Point getMidPosOfTeamHeadTail(lua_CRVSpriteRole* role) {
    if (!role) return engine::Point();
    CRVGangUp* team = role->getTeam();
    CRVMapUnit* head = team ? team->getHeadUnit() : nullptr;
    CRVMapUnit* tail = team ? team->getTailUnit() : nullptr;
    // Both ends are needed; if either is missing the role's own position stands in for the middle.
    if (!head || !tail) return role->getPosition();
    return (unitPosition(head) + unitPosition(tail)) * 0.5f;
}

engine::Point getMidPosOfTeamAllUnit(lua_CRVSpriteRole* role) {
    if (!role) return engine::Point();
    CRVGangUp* team = role->getTeam();
    if (!team) return role->getPosition();
    CRVGangUp::UnitList units;
    team->getAllUnits(units);
    engine::Point sum;
    for (CRVMapUnit* unit : units)
        sum = sum + unitPosition(unit);
    // Dividing by at least 1 keeps an empty team from dividing by zero; the result is then the
    // origin, not the role's position as it is without a team.
    return sum * (1.0f / std::max<std::size_t>(units.size(), 1));
}
