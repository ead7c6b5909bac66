/*
 * Gives a battle hero its passive skills, hands them to other units and takes back what it
 * attached. Each use starts with recover(), which empties the skill list; the server item then
 * refills it through loadSkill(). buff() and onMateBuff() follow each skill's chain, check the
 * target and end in initSkill(), which acts by skill type. Plugins that stay on a unit are
 * retained in m_appliedPlugins until the hero's death action removes them or releaseMembers()
 * drops the references. The hero scale is shared by the whole class.
 */
#include "src/battle/units/CRVSpriteHero.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteLimbs.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

#include <cmath>
#include <set>

float CRVSpriteHero::m_fHeroScale = 1.0f;
int CRVSpriteHero::m_nWakePauseCount = 0;

namespace {

constexpr int kActionDeath = 3;
// The chapter type of plot-driven battles, whose heroes keep their own
// growth factor.
constexpr int kPlotChapterType = 9998;

// Null for an empty name or when the set has no configuration, so callers can pass unchecked
// names.
CRVSpriteConfigItem* itemOf(int set, const std::string& name) {
    CRVSpriteConfig* config = CRVSpriteConfigManager::share()->getSpriteConfig(set);
    return config && !name.empty() ? config->find(name) : nullptr;
}

// A skill chain ("sCoopLink") from its first name: each name once, so a
// chain that links back to itself ends instead of recursing for ever.
std::vector<std::string> chainOf(const std::string& first) {
    // A linking to B and B back to A gives {A, B}. A name without an item in set 0 ends the chain
    // and is not added, which is why monoSkill() and cooperateSkill() use the item of a link
    // without a null check.
    std::vector<std::string> chain;
    std::set<std::string> seen;
    for (std::string name = first; !name.empty() && seen.insert(name).second;) {
        CRVSpriteConfigItem* item = itemOf(0, name);
        if (!item) break;
        chain.push_back(name);
        name = item->getString("sCoopLink", "");
    }
    return chain;
}

} // namespace

CRVSpriteHero::~CRVSpriteHero() {
    releaseMembers();
    m_skills.clear();
}

engine::Object* CRVSpriteHero::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteHero>(zone);
}

// --- configuration and server data ---

void CRVSpriteHero::initConfig(const std::string& name) {
    lua_CRVSpriteRole::initConfig(name);
    setDefaultModuleClass("sBrain", "CRVSpriteBrainHero");
    setDefaultModuleClass("sControlled", "CRVSpriteControlledHero");
}

void CRVSpriteHero::recover() {
    // The server data of this use brings its own skills.
    m_skills.clear();
    lua_CRVSpriteRole::recover();
    CRVSpriteConfigItem* item = getConfigItem();
    // Must be set before onFinishInit(), which picks the default scale by it. A unit without a
    // configuration item counts as a hero.
    m_bIsHero = item ? item->getBool("bIsHero", 1, true) : true;
}

void CRVSpriteHero::onFinishInit() {
    lua_CRVSpriteRole::onFinishInit();
    setLocation(0);
    setAttackLocation(0);
    CRVSpriteConfigItem* item = getConfigItem();
    // The item's own fAnimationScale replaces the class-wide scale; the two are not multiplied
    // together.
    const float byDefault = m_bIsHero ? m_fHeroScale : 1.0f;
    const float scale = item ? item->getFloat("fAnimationScale", 1, byDefault) : byDefault;
    // Multiplying keeps the sign, so a mirrored unit stays mirrored: -1 at scale 1.2 becomes -1.2.
    // The limbs are updated only after both axes have their final values.
    setScaleX(getScaleX() * scale);
    setScaleY(getScaleY() * scale);
    if (CRVSpriteLimbs* l = limbs()) l->updateLimbsScale();
}

void CRVSpriteHero::onInitServerConfig(CRVSpriteConfigItem* item) {
    lua_CRVSpriteRole::onInitServerConfig(item);
    if (!item) return;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    const bool plot = field && field->getChapterType() == kPlotChapterType;
    if (isHero() && !plot) setGrowthFactor(item->getNumber("GrowthFactor", 1, 2.0f));
    loadSkill(item);
}

// Appends from three sources: plain names in the server item, names of set 5 items that carry a
// skill name with its injury rate, and the hero's own lsSkill. Only the second brings a rate; the
// others get 0. Duplicates are kept and applied once per entry. Without a server item not even the
// hero's own skills are loaded.
void CRVSpriteHero::loadSkill(CRVSpriteConfigItem* item) {
    if (!item) return;
    for (const std::string& name : item->getListString("Skill", 1, {}))
        addPassiveSkill(name, 0);
    for (const std::string& name : item->getListString("Skills", 1, {})) {
        CRVSpriteConfigItem* skill = itemOf(5, name);
        if (skill)
            addPassiveSkill(skill->getString("SkillName", 1, ""),
                            skill->getNumber("SkillInjuryRates", 1, 0.0f));
    }
    if (CRVSpriteConfigItem* own = getConfigItem())
        for (const std::string& name : own->getListString("lsSkill", 1, {}))
            addPassiveSkill(name, 0);
}

void CRVSpriteHero::addPassiveSkill(const std::string& name, float value) {
    if (!name.empty()) m_skills.push_back({name, value});
}

// --- passive skills ---

bool CRVSpriteHero::buff(lua_CRVSpriteAI* role) {
    for (const PassiveSkill& skill : m_skills)
        monoSkill(role, skill);
    return !m_skills.empty();
}

void CRVSpriteHero::monoSkill(lua_CRVSpriteAI* role, const PassiveSkill& skill) {
    const std::vector<std::string> chain = chainOf(skill.name);
    for (size_t i = 0; i < chain.size(); ++i) {
        CRVSpriteConfigItem* item = itemOf(0, chain[i]);
        // Only the first link carries the configured rate: with 0.5 on A and the chain A, B, A is
        // applied with 0.5 and B with 0.
        const PassiveSkill link{chain[i], i == 0 ? skill.value : 0.0f};
        // Target 0 means the hero itself, so the link is skipped for any other role.
        const bool self = item->getInt("nTarget", 1, 0) == 0;
        if (self ? role == this : checkSkillTarget(role, item))
            initSkill(role, link, item->getInt("nSkillType", 1, 0));
    }
}

bool CRVSpriteHero::checkSkillTarget(lua_CRVSpriteAI* role, CRVSpriteConfigItem* item) {
    ENGINE_ASSERT(item != nullptr, "checkSkillTarget ! item should be valid");
    if (!item || !role) return false;
    const int target = item->getInt("nTarget", 1, 0);
    const int baseType = role->getArmyBaseType();
    // -1 accepts every unit, another value must equal the unit's base type, and -2 goes on to the
    // mask below.
    if (target == -1 || target == baseType) return true;
    if (target != -2) return false;
    // The low byte of the base type is the bit number: a mask of 6 accepts types 1 and 2. Numbers
    // from 32 up are refused before the shift, which would be undefined for them.
    const int bit = baseType & 0xff;
    return bit < 32 && ((item->getPowerOf2("po2ArmyType", 1, 0) >> bit) & 1u) != 0;
}

Lua_ArmSprite* CRVSpriteHero::initSkill(lua_CRVSpriteAI* role, const PassiveSkill& skill, int type) {
    if (!role || skill.name.empty()) return nullptr;
    CRVUnitPluginServices* plugins = CRVUnitPluginServices::shared();
    Lua_ArmSprite* plugin = nullptr;
    switch (type) {
    case 0:
        plugin = CRVSpriteCatch::share()->getPlug(skill.name, -1, true);
        if (auto* record = dynamic_cast<CRVDataPlug*>(plugin)) record->setValid(true);
        if (plugin) plugins->executePluginOnce(plugin, role);
        break;
    case 1:
        // The role takes the skill together with its rate, so no plugin is made and the function
        // returns null.
        role->addFightAbility(skill);
        break;
    case 2:
        plugin = addPlugin(role, nullptr, role, skill.name);
        if (plugin) {
            // This reference keeps the pointer valid until removeSkill() or releaseMembers() gives
            // it up; each entry in the list stands for one retain.
            plugin->retain();
            m_appliedPlugins.push_back(plugin);
        }
        break;
    case 3: {
        plugin = CRVSpriteCatch::share()->getPlug(skill.name, -1, true);
        CRVSpriteConfigItem* item = plugin ? itemOf(0, skill.name) : nullptr;
        const std::string name = item ? item->getString("sExecutor", "") : std::string();
        // The executor sits on this hero, not on the target, and is reused by later skills that
        // name the same one.
        Lua_ArmSprite* executor = plugins->getPluginInTarget(name, this);
        if (!executor) executor = addPlugin(this, nullptr, this, name);
        ENGINE_ASSERT(executor != nullptr, "initSkill ! wrong name cause add plugin fail?");
        if (executor && plugin) plugins->execute(executor, role, plugin, 1);
        break;
    }
    default:
        break;
    }
    if (plugin) initSkill(plugin, skill);
    return plugin;
}

void CRVSpriteHero::initSkill(Lua_ArmSprite* plugin, const PassiveSkill& skill) {
    if (auto* record = dynamic_cast<CRVDataPlug*>(plugin)) record->setSkillInjuryRates(skill.value);
}

void CRVSpriteHero::onMateBuff(const std::vector<lua_CRVSpriteAI*>& units, const std::string& name) {
    if (name.empty())
        lua_CRVSpriteRole::onMateBuff(units, name);
    else
        cooperateSkill(units, name);
}

void CRVSpriteHero::cooperateSkill(const std::vector<lua_CRVSpriteAI*>& units, const std::string& name) {
    for (const std::string& link : chainOf(name)) {
        CRVSpriteConfigItem* item = itemOf(0, link);
        const PassiveSkill skill{link, 0};
        const int type = item->getInt("nSkillType", 1, 0);
        // Here target 0 means the units passed in, unlike in monoSkill(), where it means the hero.
        // Other targets ignore that list and go through the hero's whole team, so a hero without a
        // team skips the link.
        if (item->getInt("nTarget", 1, 0) == 0) {
            for (lua_CRVSpriteAI* unit : units)
                initSkill(unit, skill, type);
            continue;
        }
        CRVGangUp* team = getTeam();
        if (!team) continue;
        CRVGangUp::UnitList members;
        team->getAllUnits(members);
        for (CRVMapUnit* member : members) {
            auto* unit = dynamic_cast<lua_CRVSpriteAI*>(member);
            if (unit && checkSkillTarget(unit, item)) initSkill(unit, skill, type);
        }
    }
}

void CRVSpriteHero::removeSkill() {
    std::vector<Lua_ArmSprite*> applied;
    // Swapping first leaves the member list empty while plugins are being removed. Each is
    // released only after removePlugin() has finished with the pointer.
    applied.swap(m_appliedPlugins);
    for (Lua_ArmSprite* plugin : applied) {
        CRVUnitPluginServices::shared()->removePlugin(plugin);
        plugin->release();
    }
}

// --- actions and life cycle ---

void CRVSpriteHero::changeAction(int actionId) {
    // A refused action changes nothing, so a refused death leaves the applied plugins in place.
    if (!enableChangeAction(actionId)) return;
    lua_CRVSpriteRole::changeAction(actionId);
    if (actionId == kActionDeath) removeSkill();
}

void CRVSpriteHero::onActionFinish(engine::Node* node, int actionId) {
    lua_CRVSpriteRole::onActionFinish(node, actionId);
}

void CRVSpriteHero::setVisible(bool visible) {
    lua_CRVSpriteRole::setVisible(visible);
    // These plugins may sit on other units, yet they are shown and hidden with the hero that
    // applied them.
    for (Lua_ArmSprite* plugin : m_appliedPlugins)
        plugin->setVisible(visible);
}

bool CRVSpriteHero::playSound(int, int, const char*) {
    return false;
}

void CRVSpriteHero::update(float dt) {
    lua_CRVSpriteRole::update(dt);
    if (getActive()) syncPosition();
}

void CRVSpriteHero::reset() {
    lua_CRVSpriteRole::reset();
    releaseDarkening();
    m_bIsHero = false;
}

void CRVSpriteHero::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) {
        releaseMembers();
        countOffWakePause();
    }
    lua_CRVSpriteRole::onExit();
}

// Drops the references without removing the plugins from their units, unlike removeSkill(). Slots
// and list are empty afterwards, so the destructor can run it again after onExit().
void CRVSpriteHero::releaseMembers() {
    retainInto(m_pAwakeLight, nullptr);
    retainInto(m_pAwakeCutIn, nullptr);
    std::vector<Lua_ArmSprite*> applied;
    applied.swap(m_appliedPlugins);
    for (Lua_ArmSprite* plugin : applied)
        plugin->release();
    if (m_pHeroOrder) m_pHeroOrder->savedParent.reset();
}

void CRVSpriteHero::retainInto(Lua_ArmSprite*& slot, Lua_ArmSprite* plugin) {
    // Retaining before releasing keeps an object alive when it is put into the slot it already
    // holds. A null plugin just empties the slot.
    if (plugin) plugin->retain();
    if (slot) slot->release();
    slot = plugin;
}

// --- the class-wide hero scale ---

void CRVSpriteHero::setHeroScale(float scale) {
    // Stored before the early return, so heroes that finish their initialisation later use it even
    // if there is no field or army now.
    m_fHeroScale = scale;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVGangUp* army = field ? field->getArmy() : nullptr;
    if (!army) return;
    CRVGangUp::UnitList captains;
    army->getCaptains(captains);
    for (CRVMapUnit* captain : captains) {
        auto* node = dynamic_cast<engine::Node*>(captain);
        if (!node) continue;
        node->setScaleY(scale);
        // The scale is set outright, and the old sign is kept so the captain goes on facing the
        // same way: 1.5 on a captain at -1 gives -1.5.
        node->setScaleX(std::copysign(scale, node->getScaleX()));
    }
}
