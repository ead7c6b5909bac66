#include "src/battle/army/CRVCorps.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Assert.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>

namespace {

constexpr const char* kBornLight = "map/BornLight.png";
constexpr int kBornLightZOrder = 3000;
constexpr int kArenaMode = 9999;
constexpr int kOrderWait = 10002;
constexpr int kOrderStay = 10000;

lua_CRVSpriteRole* roleOf(CRVMapUnit* unit) {
    return unit ? dynamic_cast<lua_CRVSpriteRole*>(unit->getUnitNode()) : nullptr;
}

lua_CRVSpriteAI* unitOf(CRVMapUnit* unit) {
    return unit ? dynamic_cast<lua_CRVSpriteAI*>(unit->getUnitNode()) : nullptr;
}

CRVSpriteConfigItem* levelItem(const std::string& name) {
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    return level && !name.empty() ? level->find(name) : nullptr;
}

float tileWidth() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize().width : 0.0f;
}

} // namespace

CRVCorps* CRVCorps::create() {
    auto* corps = new CRVCorps();
    corps->init();
    corps->autorelease();
    return corps;
}

CRVCorps::~CRVCorps() {
    for (const Held& held : m_held)
        if (isHeld(held) && held.unit->getTeam() == this) held.unit->setTeam(nullptr);
}

bool CRVCorps::init() {
    engine::Node::init();
    m_bActive = true;
    return true;
}

int CRVCorps::arrange(std::vector<float>& offsets, bool small) {
    const int n = static_cast<int>(offsets.size());
    const float s = small ? 1.0f : 0.0f;
    if (n <= 5) {
        for (int i = 0; i < n; ++i)
            offsets[i] = s - static_cast<float>(i);
        return n;
    }
    const int h = (n + 1) / 2;
    for (int i = 0; i < n; ++i)
        offsets[i] = i < h ? s + 0.3f - static_cast<float>(i) : s + static_cast<float>(h - i);
    return h;
}

// --- members ---

bool CRVCorps::isHeld(const Held& held) const {
    return held.unit && held.unit->getUnitID() == held.unitID;
}

int CRVCorps::indexOf(const CRVMapUnit* unit) const {
    if (!unit) return -1;
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        const lua_CRVSpriteRole* held = m_held[i].unit.get();
        if (held && static_cast<const CRVMapUnit*>(held) == unit && isHeld(m_held[i]))
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<lua_CRVSpriteRole*> CRVCorps::units() const {
    std::vector<lua_CRVSpriteRole*> list;
    list.reserve(m_held.size());
    for (const Held& held : m_held)
        if (isHeld(held)) list.push_back(held.unit.get());
    return list;
}

lua_CRVSpriteRole* CRVCorps::firstUnit() const {
    for (const Held& held : m_held)
        if (isHeld(held)) return held.unit.get();
    return nullptr;
}

lua_CRVSpriteRole* CRVCorps::lastUnit() const {
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
        if (isHeld(*it)) return it->unit.get();
    return nullptr;
}

void CRVCorps::appendUnits(UnitList& list) const {
    for (lua_CRVSpriteRole* unit : units())
        list.push_back(unit);
}

void CRVCorps::adopt(lua_CRVSpriteRole* unit, const engine::Point& slot) {
    m_members.push_back(unit);
    m_held.push_back({engine::RefPtr<lua_CRVSpriteRole>(unit), unit->getUnitID()});
    setUnitPos(unit, slot);
    unit->setTeam(this);
}

void CRVCorps::removeAt(int index) {
    const engine::Node* node = m_members[index];
    m_slots.erase(node);
    m_members.erase(m_members.begin() + index);
    m_held.erase(m_held.begin() + index);
}

void CRVCorps::dropRecycled() {
    bool dropped = false;
    for (int i = static_cast<int>(m_held.size()) - 1; i >= 0; --i) {
        if (isHeld(m_held[i])) continue;
        removeAt(i);
        dropped = true;
    }
    if (!dropped) return;
    if (m_held.empty())
        leaveWhenEmpty(nullptr, 2);
    else
        redress();
}

engine::Point CRVCorps::toMap(const engine::Point& slot) const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) return slot;
    return map->convertToNodeSpace(convertToWorldSpace(slot));
}

// --- update and layout ---

void CRVCorps::update(float dt) {
    CRVGangUp::update(dt);
    dropRecycled();
    if (m_bActive) adjustFormation();
}

void CRVCorps::adjustFormation() {
    CRVGangUp* army = getParentTeam();
    engine::Node* parent = getParent();
    if (!army || !parent) return;
    const engine::Point slot = army->getUnitPos(this);
    setPosition(parent->convertToNodeSpace(army->convertToWorldSpace(slot)));
}

engine::Node* CRVCorps::addUnit(const std::string& name, const std::string& configName, int count,
                                const Info* info) {
    setStringTag(name);
    if (count <= 0) return nullptr;
    std::vector<float> offsets(count, 0.0f);
    arrange(offsets, false);
    const engine::Size size = getContentSize();
    CRVGangUp* army = getParentTeam();
    const int armyOrder = army ? army->getOrder() : 0;
    for (int i = 0; i < count; ++i) {
        CRVGangUp* maker = army ? army : this;
        lua_CRVSpriteRole* unit = roleOf(
            dynamic_cast<CRVMapUnit*>(maker->createUnitSprite(name, configName, engine::Point(), m_nSide)));
        if (!unit) continue;
        initPriority(unit);
        unit->setCorpsPriority(m_nTeamPriority);
        const engine::Point slot(size.width / 2 + offsets[i] * size.width * m_nSide, size.height / 2);
        adopt(unit, slot);
        unit->setTeamOrder(armyOrder);
        unit->setPosition(toMap(slot));
        setInfo(unit, info, i);
    }
    setTeamRect(offsets, size);
    return lastUnit();
}

lua_CRVSpriteRole* CRVCorps::addOneUnit(const std::string& name, const std::string& configName) {
    CRVGangUp* army = getParentTeam();
    CRVGangUp* maker = army ? army : this;
    lua_CRVSpriteRole* unit = roleOf(
        dynamic_cast<CRVMapUnit*>(maker->createUnitSprite(name, configName, engine::Point(), m_nSide)));
    if (!unit) return nullptr;
    joinUnit(unit);
    return unit;
}

CRVMapUnit* CRVCorps::supplyUnit(const std::string& name, const std::string& configName) {
    lua_CRVSpriteRole* unit = addOneUnit(name, configName);
    if (unit) spriteAppear(unit);
    return unit;
}

void CRVCorps::joinUnit(CRVMapUnit* member) {
    lua_CRVSpriteRole* unit = roleOf(member);
    if (!unit || indexOf(unit) >= 0) return;
    if (unit->getOffensive() != m_nSide) unit->setOffensive(m_nSide);
    initPriority(unit);
    unit->setCorpsPriority(m_nTeamPriority);
    adopt(unit, engine::Point(0, getContentSize().height / 2));
    redress();
}

void CRVCorps::redress() {
    lua_CRVSpriteRole* first = firstUnit();
    if (!first) return;
    const engine::Rect box = first->getUnitCollisionBox();
    const bool large = first->isHero() || first->getNpcType() == 5 || box.size.width > 0.5f * tileWidth();
    std::vector<float> offsets(m_held.size(), 0.0f);
    const int rows = arrange(offsets, !large);
    engine::Size unitSize = box.size;
    if (rows > 1) unitSize.width *= std::max(0.5f, 1.0f - static_cast<float>(rows - 1) / 5.0f * 0.2f);
    setContentSize(unitSize);
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        engine::Point slot = CRVGangUp::getUnitPos(m_members[i]);
        slot.x = unitSize.width / 2 + offsets[i] * unitSize.width * m_nSide;
        setUnitPos(m_members[i], slot);
    }
    setTeamRect(offsets, unitSize);
}

void CRVCorps::setTeamRect(const std::vector<float>& offsets, const engine::Size& size) {
    if (offsets.empty()) {
        m_teamRect = engine::Rect(0, -size.height / 2, 0, size.height);
        return;
    }
    const float x = offsets.back() * size.width;
    m_teamRect = engine::Rect(x, -size.height / 2, offsets.front() * size.width - x, size.height);
}

void CRVCorps::redressNotify(bool) {
    for (lua_CRVSpriteRole* unit : units())
        unit->setFillGapAsBehindSortie();
}

// --- forwarded to the army ---

void CRVCorps::attackNotify(CRVMapUnit* attacker, CRVMapUnit* target, int damage) {
    if (CRVGangUp* army = getParentTeam()) army->attackNotify(attacker, target, damage);
}

void CRVCorps::injuredNotify(CRVMapUnit* attacker, CRVMapUnit* victim, int damage) {
    if (CRVGangUp* army = getParentTeam()) army->injuredNotify(attacker, victim, damage);
}

CRVMapUnit* CRVCorps::getHeadTarget() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getHeadTarget() : nullptr;
}

CRVMapUnit* CRVCorps::getTeamTargetHead() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getTeamTargetHead() : nullptr;
}

CRVMapUnit* CRVCorps::getTeamInvader() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getTeamInvader() : nullptr;
}

int CRVCorps::getFightMode() const {
    CRVGangUp* army = getParentTeam();
    return army ? army->getFightMode() : 0;
}

void CRVCorps::getCaptains(UnitList& list) {
    if (CRVGangUp* army = getParentTeam()) army->getCaptains(list);
}

void CRVCorps::getAllUnits(UnitList& list) {
    if (CRVGangUp* army = getParentTeam()) army->getAllUnits(list);
}

CRVMapUnit* CRVCorps::getHeadUnit() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getHeadUnit() : nullptr;
}

CRVMapUnit* CRVCorps::getTailUnit() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getTailUnit() : nullptr;
}

CRVMapUnit* CRVCorps::getHeadPosUnit() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getHeadPosUnit() : nullptr;
}

bool CRVCorps::setWaking(CRVMapUnit* unit) {
    CRVGangUp* army = getParentTeam();
    return army ? army->setWaking(unit) : false;
}

engine::Point CRVCorps::getMoveSpeed() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getMoveSpeed() : engine::Point();
}

CRVMapUnit* CRVCorps::getFlagman() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getFlagman() : m_pFlagman;
}

int CRVCorps::getTotalNum() {
    CRVGangUp* army = getParentTeam();
    return army ? army->getTotalNum() : unitCount();
}

bool CRVCorps::isInTeamTargetList(CRVGangUp* team) {
    CRVGangUp* army = getParentTeam();
    return team && army ? army->isInTeamTargetList(team) : false;
}

engine::Point CRVCorps::getUnitPos(const engine::Node* member) {
    CRVGangUp* army = getParentTeam();
    CRVMapUnit* flagman = army ? army->getFlagman() : nullptr;
    if (flagman && flagman->getUnitNode() == member) return army->getUnitPos(member);
    return CRVGangUp::getUnitPos(member);
}

// --- the units' state ---

void CRVCorps::visible(bool active, bool visible, bool showBlood, int action) {
    m_bActive = active;
    for (lua_CRVSpriteRole* unit : units()) {
        unit->setActive(active);
        unit->setVisible(visible);
        unit->showBloodProgress(showBlood);
        unit->showShadow(visible);
        unit->setShadowOnBirth(visible);
        if (action != -1 && !active) unit->changeActionEnforce(action);
    }
}

bool CRVCorps::enableControl() {
    for (lua_CRVSpriteRole* unit : units())
        if (unit->enableControl()) return true;
    return false;
}

bool CRVCorps::isWaking() {
    for (lua_CRVSpriteRole* unit : units())
        if (unit->isWaking()) return true;
    return false;
}

bool CRVCorps::isFighting() const {
    for (lua_CRVSpriteRole* unit : units())
        if (unit->isFighting()) return true;
    return false;
}

CRVMapUnit* CRVCorps::checkHeadPosUnit() {
    lua_CRVSpriteRole* best = nullptr;
    for (lua_CRVSpriteRole* unit : units()) {
        if (unit->getHP() <= 0) continue;
        if (!best || (unit->getPositionX() - best->getPositionX()) * m_nSide > 0) best = unit;
    }
    return best;
}

int CRVCorps::getUnitPriority() {
    lua_CRVSpriteRole* first = firstUnit();
    return first ? first->getPriority() : 0;
}

// --- priority ---

int CRVCorps::checkCorpsPriority(lua_CRVSpriteAI* unit) {
    if (!unit) return 0;
    if (unit->isHero()) return unit->getPriority();
    CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* item = rules ? rules->find("Priority") : nullptr;
    // Without the item every unit counts as a back-row unit.
    ENGINE_ASSERT(item, "checkCorpsPriority ! priority config must exist");
    const int mid = item ? item->getInt("nPriority_Corps_Mid", 1, 0) : 0;
    const int back = item ? item->getInt("nPriority_Corps_Back", 1, 0) : 0;
    const int p = unit->getPriority();
    if (p > mid) return getTroopPriority(1);
    if (p > back) return getTroopPriority(2);
    return getTroopPriority(4);
}

void CRVCorps::initPriority(lua_CRVSpriteAI* unit) {
    if (m_nTeamPriority != 0) return;
    m_nTeamPriority = checkCorpsPriority(unit);
    m_nDyncPriority = m_nTeamPriority;
}

void CRVCorps::setDyncCorpsPriority(int priority) {
    if (priority == m_nDyncPriority) return;
    m_nDyncPriority = priority;
    lua_CRVSpriteRole* first = firstUnit();
    if (!first || first->getArmyBaseType() != 2) return;
    CRVGangUp* army = getParentTeam();
    lua_CRVSpriteAI* head = unitOf(army ? army->getHeadUnit() : nullptr);
    if (head && head->getArmyBaseType() == 2) return;
    for (lua_CRVSpriteRole* unit : units())
        unit->setFillGap(true);
}

// --- orders and ultimates ---

void CRVCorps::setOrder(int order) {
    if (m_nOrder < 0) return;
    m_nOrder = order;
    for (lua_CRVSpriteRole* unit : units())
        unit->setTeamOrder(order);
}

bool CRVCorps::setControlOrder(int order) {
    bool taken = false;
    for (lua_CRVSpriteRole* unit : units())
        taken = unit->setTeamOrder(order) || taken;
    if (taken) m_nOrder = order;
    return taken;
}

bool CRVCorps::setWaking() {
    lua_CRVSpriteRole* first = firstUnit();
    // The army base type rides in the notification as its object value.
    auto* baseType = engine::Integer::create(first ? first->getArmyBaseType() : 0);
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    centre->postNotification(notification::CallCorpsWakeBefore, baseType);
    bool woke = false;
    for (lua_CRVSpriteRole* unit : units()) {
        if (!unit->enableWake()) continue;
        unit->setWaking(true);
        woke = true;
    }
    centre->postNotification(notification::CallCorpsWakeBehind, baseType);
    return woke;
}

// --- appearing during the battle ---

void CRVCorps::spriteAppear(lua_CRVSpriteRole* unit) {
    if (!unit) return;
    CRVGangUp* army = getParentTeam();
    const bool hold =
        m_nOrder == kOrderWait || (army && (!army->isActive() || army->getOrder() == kOrderWait));
    unit->setTeamOrder(hold ? kOrderStay : kOrderWait);
    unit->setOrderLock(true);
    const float tile = tileWidth();
    const int r = BF_rand() % 6;
    const float x = getTailPos() + tile * (static_cast<float>(r) * 0.2f - 1.0f) * m_nSide;
    unit->setPositionX(x);
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Sprite* light = map ? engine::Sprite::create(kBornLight) : nullptr;
    if (!light) {
        endAppear(unit);
        return;
    }
    light->setAnchorPoint(engine::Point(0.5f, 0));
    light->setPosition(engine::Point(x, unit->getPositionY() - 0.15f * tile));
    light->setScaleX(0.1f);
    light->setScaleY(4.0f);
    light->setVisible(false);
    map->addChild(light, kBornLightZOrder);
    engine::WeakRef<CRVCorps> self(this);
    engine::RefPtr<lua_CRVSpriteRole> held(unit);
    const int64_t id = unit->getUnitID();
    auto end = engine::CallFunc::create([self, held, id]() {
        lua_CRVSpriteRole* role = held.get();
        if (!role || role->getUnitID() != id) return;
        if (CRVCorps* corps = self.get())
            corps->endAppear(role);
        else if (role->getHP() > 0)
            role->setOrderLock(false);
    });
    // The light goes once it has played: the map keeps nothing of it.
    light->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::DelayTime::create(0.05f), engine::ScaleTo::create(0.08f, 1.5f, 4.0f),
         engine::ScaleTo::create(0.1f, 0.1f, 4.0f), engine::DelayTime::create(0.05f), engine::Hide::create(),
         engine::DelayTime::create(0.1f), end, engine::RemoveSelf::create(true)}));
}

void CRVCorps::endAppear(lua_CRVSpriteRole* unit) {
    if (unit && unit->getHP() > 0) unit->setOrderLock(false);
}

// --- losing members ---

void CRVCorps::reduceMenber(CRVMapUnit* member, CRVGangUp*, int reason) {
    const int index = indexOf(member);
    if (index >= 0) {
        lua_CRVSpriteRole* unit = m_held[index].unit.get();
        const std::string groupKey = unit->getSpawnLabel();
        unit->setTeam(nullptr);
        removeAt(index);
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        if (field && m_nSide != field->getPlayerSide() && reason != 2) field->luaNoticeKillEnemy(groupKey);
    }
    if (m_held.empty()) {
        leaveWhenEmpty(member, reason);
        return;
    }
    redress();
    redressNotify(false);
}

// The corps leaves the node tree as its last member goes, often from
// inside that member's death: it stays alive until the current frame has
// ended, so that the callers up the chain (the unit, the army) may still
// reach it.
void CRVCorps::leaveWhenEmpty(CRVMapUnit* unit, int reason) {
    retain();
    autorelease();
    if (CRVGangUp* army = getParentTeam()) army->reduceMenber(unit, this, reason);
    m_bActive = false;
    removeFromParentAndCleanup(true);
}

void CRVCorps::removeAllUnit() {
    // Taken off the list first: a unit's way back to the pool must not
    // come back here.
    std::vector<Held> held;
    held.swap(m_held);
    m_members.clear();
    m_slots.clear();
    for (const Held& entry : held)
        if (isHeld(entry)) trashUnitSprite(entry.unit.get());
    m_bActive = false;
}

// --- drops ---

void CRVCorps::setInfo(lua_CRVSpriteRole* unit, const Info* info, int index) {
    if (!unit || !info) return;
    unit->setSpawnGroupId(info->npcID);
    unit->setSpawnLabel(info->entryKey + "-" + std::to_string(index + 1));
    if (!info->drops) return;
    for (const Drop& drop : *info->drops) {
        if (drop.unitNumber != index + 1) continue;
        setDrop(unit, &drop);
        return;
    }
}

std::vector<CRVDropProperty> CRVCorps::readPrizes(const std::vector<std::string>& prizeNames,
                                                  const std::string& groupKey) {
    std::vector<CRVDropProperty> prizes(prizeNames.size());
    for (std::size_t i = 0; i < prizeNames.size(); ++i) {
        CRVSpriteConfigItem* prize = levelItem(prizeNames[i]);
        if (!prize) continue;
        CRVDropProperty& p = prizes[i];
        p.DropWay = prize->getInt("DropWay", 1, -1);
        if (CRVSpriteConfigItem* data = levelItem(prize->getString("PrizeData", 1, ""))) {
            p.PropID = data->getInt("PropID", 1, -1);
            p.EquipmentType = data->getInt("EquipmentType", 1, -1);
            p.PrizeID = data->getInt("PrizeID", 1, -1);
            p.PrizeResType = data->getInt("PrizeResType", 1, -1);
            p.PrizeResCount = data->getInt("PrizeResCount", 1, -1);
            p.PrizeQuality = data->getInt("PrizeQuality", 1, -1);
            p.CurrencyType = data->getInt("CurrencyType", 1, -1);
            p.UserProperty = data->getString("UserProperty", 1, "");
            p.PrizeProperty = data->getInt("PrizeProperty", 1, -1);
            p.DropIcon = data->getString("DropIcon", 1, "");
        }
        p.groupKey = groupKey;
        p.dropId = prizeNames[i];
        if (p.DropIcon.empty()) engine::log("%s The Drop Icon Type Is  Not Define!", prizeNames[i].c_str());
    }
    return prizes;
}

void CRVCorps::setDrop(lua_CRVSpriteRole* unit, const Drop* drop) {
    if (!unit || !drop) return;
    std::vector<CRVDropProperty> prizes = readPrizes(drop->prizeNames, unit->getSpawnLabel());
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field && field->getChapterType() == kArenaMode) {
        ENGINE_ASSERT(false, "setDrop ! arena has drop things! ");
        return;
    }
    unit->setDropList(std::move(prizes));
}
