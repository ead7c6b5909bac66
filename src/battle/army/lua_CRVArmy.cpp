/*
 * Keeps an army as two retained lists of corps, captains and formation, and answers the team
 * interface by walking them, mostly captains first. New corps are filled, then their place is
 * recorded in a slot table that later position queries read. The flag bearer, held weakly,
 * supplies position, speed and collision box, so those methods have a fallback for when it is
 * gone. Each update moves the army to its flag bearer, ticks the behaviour tree, and only then
 * applies a pending request. Losing corps leads through the layout again or, when none is left, to
 * retirement.
 */
#include "src/battle/army/lua_CRVArmy.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/behaviour/BehaviorTreeNode.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

#include <algorithm>
#include <climits>

namespace {

// Answers null for a null unit as well as for one of another type, so callers test the result
// once.
lua_CRVSpriteRole* roleOf(CRVMapUnit* unit) {
    return dynamic_cast<lua_CRVSpriteRole*>(unit);
}

// Appends without clearing, so the caller's list must start empty unless the units are meant to be
// added to what it holds.
void appendUnits(const lua_CRVArmy::CorpsList& corps, CRVGangUp::UnitList& units) {
    for (const auto& one : corps)
        for (CRVMapUnit* unit : lua_CRVArmy::unitsOf(one.get()))
            units.push_back(unit);
}

CRVMapUnit* firstUnit(const lua_CRVArmy::CorpsList& corps) {
    return corps.empty() ? nullptr : lua_CRVArmy::firstUnitOf(corps.front().get());
}

CRVMapUnit* lastUnit(const lua_CRVArmy::CorpsList& corps) {
    if (corps.empty()) return nullptr;
    const CRVGangUp::UnitList units = lua_CRVArmy::unitsOf(corps.back().get());
    return units.empty() ? nullptr : units.back();
}

// The key of the head and tail comparisons: the corps priority, one more
// for a unit that is no hero.
int corpsKey(CRVMapUnit* unit, int missing) {
    // The caller picks the value for a missing unit so that it loses the comparison: 0 where the
    // larger key wins, INT_MAX where the smaller does. With corps priority 5 a hero has key 5 and
    // a soldier key 6.
    lua_CRVSpriteRole* role = roleOf(unit);
    if (!role) return missing;
    return role->getCorpsPriority() + (role->isHero() ? 0 : 1);
}

} // namespace

lua_CRVArmy* lua_CRVArmy::create(int side) {
    auto* army = new lua_CRVArmy();
    army->setUp(side);
    // The creator's reference is handed to the autorelease pool, so a caller that wants to keep
    // the army must retain it or add it to a parent.
    army->autorelease();
    return army;
}

void lua_CRVArmy::setUp(int side) {
    initArmy(side, TeamOrder_March);
}

bool lua_CRVArmy::initArmy(int side, int levelOrder) {
    init();
    setSide(side);
    setLevelOrder(levelOrder);
    return true;
}

// The camera agent stays with the map, which may be going too; corps and
// a flag bearer that outlive the army forget it.
lua_CRVArmy::~lua_CRVArmy() {
    // The team is compared first because a corps may have moved to another team by now, and that
    // link must stay.
    for (const CorpsList* list : {&m_captains, &m_formation})
        for (const auto& corps : *list)
            if (corps->getParentTeam() == this) corps->setParentTeam(nullptr);
    if (lua_CRVSpriteAI* flagman = m_flagman.get())
        if (flagman->getTeam() == this) flagman->setTeam(nullptr);
    // Emptied here so that the base class destructor, which runs next, finds no corps in the list.
    m_members.clear();
}

CRVSpriteConfigItem* lua_CRVArmy::armyItem() {
    CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    return rules ? rules->finds("Army") : nullptr;
}

// Answers 0 when the item is absent, so a caller can't tell a missing item from a value of zero.
float lua_CRVArmy::armyValue(const char* key) {
    CRVSpriteConfigItem* item = armyItem();
    return item ? item->getFloat(key, 1, 0) : 0;
}

int lua_CRVArmy::armyInt(const char* key) {
    CRVSpriteConfigItem* item = armyItem();
    return item ? item->getInt(key, 1, 0) : 0;
}

void lua_CRVArmy::onEnter() {
    CRVGangUp::onEnter();
    // Only a positive side takes touches; waiting() applies the same condition when it switches
    // them back on.
    if (getSide() > 0) setEnableLuaTouch(true);
}

void lua_CRVArmy::update(float dt) {
    CRVGangUp::update(dt);
    if (!isActive()) return;
    // A member's loss during the tick may take the army off the map.
    engine::RefPtr<lua_CRVArmy> keep(this);
    // The position is refreshed before the tree runs, because conditions such as the entry check
    // compare the army's x with map limits.
    updatePosition();
    // A reset is only requested by flag and carried out here, between two ticks, so the tree is
    // never restarted while it is executing.
    if (m_bTreeReset && m_pTree) {
        m_pTree->init(this);
        m_bTreeReset = false;
    }
    tickTree();
    updateCamera();
    // Handled after the tree, so a player's request overrides the order the tree has just given.
    // There is one field for it: of two requests made between updates, the later one wins.
    if (!m_nPendingOrder) return;
    if (m_nPendingOrder == TeamOrder_ReplyWaking)
        replyWaking();
    else
        drag(nullptr, m_nPendingOrder);
    m_nPendingOrder = 0;
}

void lua_CRVArmy::tickTree() {
    if (m_pTree) m_pTree->execute(static_cast<lua_CRVArmy*>(this));
}

void lua_CRVArmy::setTree(BehaviorTree::BehaviorTreeNode* tree) {
    // Takes ownership and deletes the previous tree, so it must not be called from a node of the
    // tree that is running.
    m_pTree.reset(tree);
}

// --- corps ---

void lua_CRVArmy::forEachCorps(const std::function<void(CRVGangUp*)>& visit) const {
    // A copy: a visit may make a corps leave.
    CorpsList all = m_captains;
    // Captains come before the formation. The copied list also retains each corps, so one that is
    // removed by a visit stays valid until the walk is over.
    all.insert(all.end(), m_formation.begin(), m_formation.end());
    for (const auto& corps : all)
        visit(corps.get());
}

// Walks the lists themselves, without a copy, so the test must not add or remove corps. It stops
// at the first corps that passes.
bool lua_CRVArmy::anyCorps(const std::function<bool(CRVGangUp*)>& test) const {
    for (const CorpsList* list : {&m_captains, &m_formation})
        for (const auto& corps : *list)
            if (test(corps.get())) return true;
    return false;
}

std::vector<CRVGangUp*> lua_CRVArmy::getFormationCorps() const {
    std::vector<CRVGangUp*> corps;
    for (const auto& one : m_formation)
        corps.push_back(one.get());
    return corps;
}

// When a captain corps and a formation corps share a name, the captain corps is found first unless
// formationOnly is set.
CRVGangUp* lua_CRVArmy::findCorps(const std::string& name, bool formationOnly) {
    if (!formationOnly)
        for (const auto& corps : m_captains)
            if (corps->getStringTag() == name) return corps.get();
    for (const auto& corps : m_formation)
        if (corps->getStringTag() == name) return corps.get();
    return nullptr;
}

void lua_CRVArmy::recordSlot(CRVGangUp* corps, const engine::Point& parentPoint) {
    engine::Node* parent = getParent();
    // Converts from the parent's space to the army's own. Without a parent the same is done by
    // hand: point (300, 50), army at (200, 40) and anchor (10, 0) give (110, 10).
    const engine::Point own = parent ? convertToNodeSpace(parent->convertToWorldSpace(parentPoint))
                                     : parentPoint - getPosition() + getAnchorPointInPoints();
    setUnitPos(corps, own);
}

void lua_CRVArmy::placeCorps(CRVGangUp* corps, const engine::Point& parentPoint) {
    corps->setPosition(parentPoint);
    recordSlot(corps, parentPoint);
    // The corps is notified last, when both its node position and its recorded slot already hold
    // the new place.
    corps->redressNotify(false);
}

engine::Node* lua_CRVArmy::addUnit(const std::string& name, const std::string& configName, int count,
                                   const Info* info) {
    CRVGangUp* corps = newCorps(false);
    if (!corps) return nullptr;
    // The total grows by the number of units asked for, while addCaptain counts 1 whatever its
    // count is. With the count of 0 that joinUnit passes, a new soldier corps leaves the total as
    // it was.
    m_nTotalNum += count;
    corps->addUnit(name, configName, count, info);
    // Read after the corps has been filled, so the slot records the position it has then.
    recordSlot(corps, corps->getPosition());
    return corps;
}

engine::Node* lua_CRVArmy::addCaptain(const std::string& name, const std::string& configName, int count,
                                      const Info* info) {
    CRVGangUp* corps = newCorps(true);
    if (!corps) return nullptr;
    m_nTotalNum += 1;
    corps->addCaptain(name, configName, count, info);
    recordSlot(corps, corps->getPosition());
    return corps;
}

bool lua_CRVArmy::removeCorps(CRVGangUp* corps) {
    for (CorpsList* list : {&m_formation, &m_captains}) {
        auto found = std::find_if(list->begin(), list->end(), [corps](const engine::RefPtr<CRVGangUp>& one) {
            return one.get() == corps;
        });
        // Not in this list, so the other one is tried; a corps in neither changes nothing and
        // gives false.
        if (found == list->end()) continue;
        CRVCamera::releaseNode(corps);
        // Slots are keyed by address, so an entry left behind could answer for a later node
        // created at the same place.
        m_slots.erase(corps);
        std::erase(m_members, static_cast<engine::Node*>(corps));
        // The corps may live on only through this list: let it go last.
        engine::RefPtr<CRVGangUp> keep = *found;
        list->erase(found);
        return true;
    }
    return false;
}

bool lua_CRVArmy::isOwnCorps(const CRVGangUp* corps) const {
    return anyCorps([corps](CRVGangUp* one) { return one == corps; });
}

// Counts corps, not single units; zero is what makes the army retire.
int lua_CRVArmy::getUnitNum() {
    return static_cast<int>(m_formation.size() + m_captains.size());
}

void lua_CRVArmy::joinUnit(CRVMapUnit* unit) {
    lua_CRVSpriteRole* role = roleOf(unit);
    if (!role) return;
    const std::string name = role->getName();
    CRVGangUp* corps = findCorps(name, false);
    if (!corps) {
        // The corps is created under the unit's own name, so the next unit of that name finds it
        // instead of opening another.
        engine::Node* made = role->isHero() ? addCaptain(name, role->getServerItemName(), 0, nullptr)
                                            : addUnit(name, role->getServerItemName(), 0, nullptr);
        corps = dynamic_cast<CRVGangUp*>(made);
    }
    if (!corps) {
        ENGINE_ASSERT(false, "joinUnit ! join unit fail?");
        return;
    }
    corps->joinUnit(unit);
    redress();
}

// Captains and soldiers may share a name: the corps of the name that holds
// the unit expels it, else the first corps of the name.
void lua_CRVArmy::expelUnit(CRVMapUnit* unit) {
    lua_CRVSpriteRole* role = roleOf(unit);
    CRVGangUp* corps = role ? findCorps(role->getName(), false) : nullptr;
    CRVGangUp* team = role ? role->getTeam() : nullptr;
    // The unit's own team is preferred only if it carries the same name and belongs to this army;
    // otherwise a unit could be expelled through a corps the army doesn't hold.
    if (team && team != corps && team->getStringTag() == role->getName() && isOwnCorps(team)) corps = team;
    if (!corps) return;
    corps->expelUnit(unit);
    redress();
}

CRVMapUnit* lua_CRVArmy::supplyUnit(const std::string& name, const std::string& configName) {
    m_nTotalNum += 1;
    // Searches the formation alone, so a captain corps of the same name never receives the
    // supplied unit.
    CRVGangUp* corps = findCorps(name, true);
    const bool made = corps == nullptr;
    if (made) corps = dynamic_cast<CRVGangUp*>(addUnit(name, configName, 0, nullptr));
    if (!corps) return nullptr;
    CRVMapUnit* unit = corps->supplyUnit(name, configName);
    if (lua_CRVSpriteRole* role = roleOf(unit)) {
        // A late arrival gets the captains' buff here, as units present at formationFinish got it
        // there.
        UnitList captains;
        getCaptains(captains);
        std::vector<lua_CRVSpriteAI*> mates;
        for (CRVMapUnit* captain : captains)
            if (auto* one = dynamic_cast<lua_CRVSpriteAI*>(captain)) mates.push_back(one);
        role->onMateBuff(mates, "");
    }
    // Only a new corps changes the layout; a unit added to an existing one takes no further slot.
    if (made) redress();
    return unit;
}

// --- flag bearer ---

void lua_CRVArmy::addFlagman(const std::string& name, const engine::Point& cell) {
    setFlagman(dynamic_cast<CRVMapUnit*>(createUnitSprite(name, "", cell, getSide())));
}

void lua_CRVArmy::setFlagman(CRVMapUnit* flagman) {
    if (!flagman) return;
    // Stored before the steps below, since updatePosition reads the flag bearer through this
    // reference.
    m_flagman.reset(flagman);
    m_pFlagman = nullptr; // the weak reference answers for it
    flagman->setTeam(this);
    const engine::Rect box = flagman->getUnitCollisionBox();
    setContentSize(box.size);
    updatePosition();
    const engine::Point length = getArmyLength();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const float tile = map ? map->getTileSize().width : 0;
    lua_CRVSpriteAI* unit = m_flagman.get();
    // The eye's width covers the whole army: length in slots times spacing in tiles times tile
    // width. A length of 8, a spacing of 2 and tiles of 32 give 512.
    if (CRVSpriteEye* eye = unit ? unit->getEye() : nullptr)
        eye->setCollisionSize(engine::Size(length.x * length.y * tile, getContentSize().height), 0);
}

void lua_CRVArmy::updatePosition() {
    lua_CRVSpriteAI* flagman = m_flagman.get();
    if (!flagman) return;
    const engine::Rect box = flagman->getUnitCollisionBox();
    engine::Point centre(box.getMidX(), box.getMidY());
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Node* parent = getParent();
    // The collision box is in map space while a node's position is in its parent's, so the centre
    // is converted unless the map itself is the parent.
    if (map && parent && parent != map) centre = parent->convertToNodeSpace(map->convertToWorldSpace(centre));
    setPosition(centre);
}

engine::Point lua_CRVArmy::getMoveSpeed() {
    lua_CRVSpriteAI* flagman = m_flagman.get();
    if (!flagman) return engine::Point();
    return flagman->getMoveSpeed() * flagman->getMoveSpeedFactor();
}

engine::Rect lua_CRVArmy::getTeamRect() {
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) return flagman->getUnitCollisionBox();
    return boundingBox();
}

void lua_CRVArmy::hideArmy(bool hidden) {
    // Writes the same flag as setCheckEnter, so whichever of the two is called later decides
    // whether the flag bearer can be detected.
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) flagman->setDetectable(!hidden);
}

void lua_CRVArmy::setCheckEnter(bool check) {
    m_bCheckEnter = check;
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) flagman->setDetectable(!check);
}

// The flag bearer answers with its live position and a corps with its recorded slot; anything else
// is left to the base class.
engine::Point lua_CRVArmy::getUnitPos(const engine::Node* member) {
    lua_CRVSpriteAI* flagman = m_flagman.get();
    if (flagman && member == flagman) return flagman->getPosition();
    auto found = m_slots.find(member);
    if (found != m_slots.end()) return found->second;
    return CRVGangUp::getUnitPos(member);
}

engine::Node* lua_CRVArmy::createUnitSprite(const std::string& name, const std::string& configName,
                                            const engine::Point& cell, int side) {
    engine::Node* node = CRVGangUp::createUnitSprite(name, configName, cell, side);
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(node);
    if (role && role->isFlagman()) role->initMinimapFlag(0);
    return node;
}

// --- the team's answers ---

void lua_CRVArmy::getAllUnits(UnitList& units) {
    appendUnits(m_captains, units);
    appendUnits(m_formation, units);
}

void lua_CRVArmy::getCaptains(UnitList& units) {
    appendUnits(m_captains, units);
}

void lua_CRVArmy::getFormationUnits(UnitList& units) {
    appendUnits(m_formation, units);
}

CRVMapUnit* lua_CRVArmy::getHeadUnit() {
    CRVMapUnit* a = firstUnit(m_formation);
    CRVMapUnit* b = firstUnit(m_captains);
    // On equal keys the captain is chosen. With equal corps priority the soldier's extra 1 makes
    // it the head, and getTailUnit then picks the captain.
    return corpsKey(a, 0) > corpsKey(b, 0) ? a : b;
}

CRVMapUnit* lua_CRVArmy::getTailUnit() {
    CRVMapUnit* a = lastUnit(m_formation);
    CRVMapUnit* b = lastUnit(m_captains);
    return corpsKey(a, INT_MAX) < corpsKey(b, INT_MAX) ? a : b;
}

CRVMapUnit* lua_CRVArmy::checkHeadPosUnit() {
    lua_CRVSpriteAI* best = nullptr;
    for (const CorpsList* list : {&m_formation, &m_captains})
        for (const auto& corps : *list)
            for (CRVMapUnit* member : unitsOf(corps.get())) {
                auto* unit = dynamic_cast<lua_CRVSpriteAI*>(member);
                if (!unit || unit->getHP() <= 0) continue;
                // Multiplying by the side turns the comparison to the army's direction. With the
                // best at 300 and a unit at 340, side 1 gives 40 and takes the unit, side -1 gives
                // -40 and keeps the best. Equal positions keep the first found.
                if (!best || (unit->getPositionX() - best->getPositionX()) * getSide() > 0) best = unit;
            }
    // Stored even when null, so getHeadPosUnit stops answering with a dead unit once nobody is
    // left alive.
    m_headPosUnit.reset(best);
    return best;
}

void lua_CRVArmy::waiting(bool wait) {
    CRVGangUp::waiting(wait);
    setEnableLuaTouch(!wait && getSide() > 0);
}

void lua_CRVArmy::visible(bool active, bool visible, bool showBlood, int action) {
    setActive(active);
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) {
        // The qualified name calls the base version directly and bypasses any override of
        // setActive in the flag bearer's class.
        flagman->CRVDataSprite::setActive(active);
        flagman->setVisible(visible);
    }
    forEachCorps([&](CRVGangUp* corps) { corps->visible(active, visible, showBlood, action); });
}

bool lua_CRVArmy::enableControl() {
    return anyCorps([](CRVGangUp* corps) { return corps->enableControl(); });
}

bool lua_CRVArmy::isFighting() const {
    return anyCorps([](CRVGangUp* corps) { return corps->isFighting(); });
}

bool lua_CRVArmy::isWaking() {
    return anyCorps([](CRVGangUp* corps) { return corps->isWaking(); });
}

bool lua_CRVArmy::isInTeamTargetList(CRVGangUp* team) {
    // Invaders are recorded by their flag bearers, so a team without one can't be in the list.
    CRVMapUnit* flagman = team ? team->getFlagman() : nullptr;
    if (!flagman) return false;
    return std::any_of(m_invaders.begin(), m_invaders.end(),
                       [flagman](const ArmyUnitRef& invader) { return invader.is(flagman); });
}

// --- finishing the formation ---

void lua_CRVArmy::formationFinish() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Wake buttons belong to the player's panel, so the other side's captains take none.
    if (field && getSide() == field->getPlayerSide()) initAwake();
    initBehaviorTree();
    if (m_pTree) m_pTree->init(this);
    // Each corps arranges its own units first, then the army lays out the corps. The list is
    // copied because a redress may change it.
    for (const auto& corps : CorpsList(m_formation))
        corps->redress();
    redress();
    UnitList captains;
    getCaptains(captains);
    std::vector<lua_CRVSpriteAI*> mates;
    for (CRVMapUnit* captain : captains)
        if (auto* one = dynamic_cast<lua_CRVSpriteAI*>(captain)) mates.push_back(one);
    forEachCorps([&](CRVGangUp* corps) {
        const UnitList members = unitsOf(corps);
        for (size_t i = 0; i < members.size(); ++i) {
            lua_CRVSpriteRole* role = dynamic_cast<lua_CRVSpriteRole*>(members[i]);
            if (!role) continue;
            // All captains were collected before this loop, so every unit gets the full set of
            // mates whatever its place in the order.
            role->onMateBuff(mates, "");
            initUnit(role, static_cast<int>(i));
        }
    });
    // Set last: update() leaves before the tree while the army is inactive, so no order is given
    // during the setup.
    setActive(true);
}

// The first unit of each captain corps takes a wake button of the HUD's
// panel: the last captain corps button 1, the one before it button 2, ...
void lua_CRVArmy::initAwake() {
    const int count = static_cast<int>(m_captains.size());
    // A corps without a hero at its front leaves its button unused; the numbers of the others
    // don't shift.
    for (int k = 0; k < count; ++k)
        if (auto* hero = dynamic_cast<lua_CRVSpriteRole*>(firstUnitOf(m_captains[k].get())))
            hero->relateWakeButton(count - k);
}

void lua_CRVArmy::initUnit(CRVMapUnit* unit, int) {
    lua_CRVSpriteRole* role = roleOf(unit);
    engine::Node* parent = role ? role->getParent() : nullptr;
    if (!parent) return;
    // Only x is replaced, y stays. The sortie position is asked for in the parent's space, hence
    // the need for a parent.
    role->setPositionX(role->getSortiePos(parent).x);
}

// --- member loss ---

void lua_CRVArmy::reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) {
    engine::RefPtr<lua_CRVArmy> keep(this);
    // Drops the whole corps, not just the lost unit, and does so before the counts below are read.
    removeCorps(fromTeam);
    if (getUnitNum() == 0) releaseCameraAgent();
    redressForReduce(unit, reason);
}

void lua_CRVArmy::redressForReduce(CRVMapUnit* unit, int reason) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // With reason 2 neither defeat nor retirement is considered, so even an army without corps
    // goes on to the layout. Otherwise the player's side fails as soon as its last captain corps
    // is gone, even if formation corps remain.
    if (reason != 2) {
        if (m_captains.empty() && field && getSide() == field->getPlayerSide())
            field->showGameFailed(unit, true);
        if (getUnitNum() == 0) {
            retire();
            return;
        }
    }
    redress();
    updateCamera();
}

void lua_CRVArmy::retire() {
    // Inactive first, so update() stops driving the army. The camera then lets go of both nodes
    // before the flag bearer is given back.
    setActive(false);
    CRVCamera::releaseNode(this);
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) {
        CRVCamera::releaseNode(flagman);
        trashUnitSprite(flagman);
    }
    m_flagman.reset();
}

void lua_CRVArmy::removeAllUnit() {
    engine::RefPtr<lua_CRVArmy> keep(this);
    CorpsList all = m_captains;
    all.insert(all.end(), m_formation.begin(), m_formation.end());
    // The lists are emptied before any corps is torn down, so a call back into the army finds no
    // half-removed corps. The local copy keeps them alive until the loop is done.
    m_captains.clear();
    m_formation.clear();
    m_members.clear();
    m_slots.clear();
    for (const auto& corps : all) {
        CRVCamera::releaseNode(corps.get());
        corps->removeAllUnit();
        corps->removeAllChildrenWithCleanup(true);
    }
    retire();
}

void lua_CRVArmy::releaseCameraAgent() {
    if (engine::Node* agent = m_pCameraAgent.get()) {
        // The camera lets go before the node leaves its parent. The member reference keeps the
        // agent valid until the reset below.
        CRVCamera::releaseNode(agent);
        agent->removeFromParentAndCleanup(true);
    }
    m_pCameraAgent.reset();
}
