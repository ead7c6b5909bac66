/*
 * Hands out battle objects by configuration name and takes them back for reuse. A typed request
 * goes through getSample(), which notes the class to build by default, draws on the pools or
 * copies a template, checks the class and then prepares the object. On the way back, a name with a
 * stored template sends its object to the reuse pool; other names go to the delete pool, which a
 * scheduled tick empties. Pools and templates hold one reference per object, while objects handed
 * out are autoreleased, so a caller that keeps one must retain it.
 */
#include "src/battle/units/CRVSpriteCatch.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/CRVUserInfo.h"

#include <algorithm>

namespace {

constexpr size_t kReuseCapacity = 16;

CRVSpriteCatch* g_pShared = nullptr;

CRVSpriteConfigItem* unitItem(const std::string& name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return set ? set->find(name) : nullptr;
}

// The sprite requests make roles; until a role class is registered, the
// plain unit core answers for them.
const char* roleClass() {
    return CRVSpriteCatchClasses::find(CRVSpriteCatch::kRoleClass) ? CRVSpriteCatch::kRoleClass
                                                                   : CRVSpriteCatch::kUnitClass;
}

} // namespace

CRVSpriteCatch* CRVSpriteCatch::share() {
    if (!g_pShared) g_pShared = new CRVSpriteCatch();
    return g_pShared;
}

void CRVSpriteCatch::purge() {
    if (!g_pShared) return;
    CRVSpriteCatch* catchToGo = g_pShared;
    // Cleared before the release, so that share() called during the destructor does not return the
    // dying pool.
    g_pShared = nullptr;
    catchToGo->release();
}

CRVSpriteCatch::~CRVSpriteCatch() {
    if (m_bDeleteScheduled)
        if (engine::Director* director = engine::Director::existingDirector())
            director->getScheduler()->unscheduleAllForTarget(this);
    clear();
}

// --- requests ---

lua_CRVSpriteAI* CRVSpriteCatch::getSprite(const std::string& name, const std::string& serverItemName,
                                           int level, bool recover) {
    const char* cls = roleClass();
    // The downcast relies on getSample() having tested the object against cls; a mismatch arrives
    // here as null.
    return static_cast<lua_CRVSpriteAI*>(getSample(name, serverItemName, level, recover, cls, cls));
}

lua_CRVSpriteAI* CRVSpriteCatch::getWeapon(const std::string& name, int level, bool recover) {
    return static_cast<lua_CRVSpriteAI*>(getSample(name, "", level, recover, kWeaponClass, kWeaponClass));
}

Lua_ArmSprite* CRVSpriteCatch::getPlug(const std::string& name, int level, bool recover) {
    return getSample(name, "", level, recover, kPlugClass, kPlugClass);
}

lua_CRVSpriteAI* CRVSpriteCatch::getProp(const std::string& name, int level, bool recover) {
    return static_cast<lua_CRVSpriteAI*>(getSample(name, "", level, recover, kPropClass, kPropClass));
}

Lua_ArmSprite* CRVSpriteCatch::getSample(const std::string& name, const std::string& serverItemName,
                                         int level, bool recover, const std::string& defaultClass,
                                         const std::string& testClass) {
    // makeTemplate() reads this member when the item names no class, so it must be set before
    // get(). It stays set afterwards: a bare get() or book() builds with the class of the last
    // typed request.
    m_sDefaultClass = defaultClass;
    Lua_ArmSprite* object = get(name);
    if (!object || !CRVSpriteCatchClasses::isA(object, testClass)) return nullptr;
    // Only -1 asks the roster; 0 is passed on as a level of its own.
    if (level == -1) level = CRVUserInfo::share()->getLevel(name);
    auto* record = dynamic_cast<CRVDataBase*>(object);
    if (record) {
        // Set before recover(), so that recovery already sees the new level.
        record->setLevel(level);
        record->setValid(true);
    }
    if (recover) object->recover();
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(object);
    // Runs even when recover is false; onFinishInit() comes after it and only with recover.
    if (unit) unit->recoverFromServer(serverItemName);
    if (unit && recover) unit->onFinishInit();
    return object;
}

Lua_ArmSprite* CRVSpriteCatch::get(const std::string& name) {
    if (Lua_ArmSprite* pooled = pop(name)) return pooled;
    return create(name);
}

// The newest object given back goes first.
Lua_ArmSprite* CRVSpriteCatch::pop(const std::string& name) {
    std::vector<Lua_ArmSprite*>* array = nullptr;
    if (auto it = m_reusePool.find(name); it != m_reusePool.end() && !it->second.empty()) array = &it->second;
    // An object still waiting for deletion is taken back into use before a new copy is made.
    if (!array)
        if (auto it = m_deletePool.find(name); it != m_deletePool.end() && !it->second.empty())
            array = &it->second;
    if (!array) return nullptr;
    Lua_ArmSprite* object = array->back();
    array->pop_back();
    // Moves the pool's reference to the autorelease pool instead of dropping it at once, so the
    // object outlives this call without a leak.
    object->autorelease(); // the pool's reference
    return object;
}

Lua_ArmSprite* CRVSpriteCatch::create(const std::string& name) {
    Lua_ArmSprite* model = nullptr;
    if (auto it = m_templates.find(name); it != m_templates.end()) model = it->second;
    // A name without a stored template gets a model here, which may serve for this one copy only.
    if (!model) model = makeTemplate(name);
    if (!model) return nullptr;
    auto* copy = dynamic_cast<Lua_ArmSprite*>(model->copy());
    ENGINE_ASSERT(copy != nullptr, "Oh! Copy failed!");
    if (!copy) return nullptr;
    copy->autorelease();
    return copy;
}

Lua_ArmSprite* CRVSpriteCatch::makeTemplate(const std::string& name) {
    ENGINE_ASSERT(!name.empty(), "Sprite Name Can Not NULL!");
    if (name.empty()) return nullptr;
    CRVSpriteConfigItem* item = unitItem(name);
    ENGINE_ASSERT(item != nullptr, ("wrong name? " + name).c_str());
    if (!item) return nullptr;
    const std::string cls = item->getString("sClass", "");
    // The member starts as the role class, so a get() or book() before any typed request can
    // arrive here while that class is unregistered; roleClass() then falls back to the plain unit
    // core.
    const std::string byDefault = m_sDefaultClass == kRoleClass ? roleClass() : m_sDefaultClass;
    Lua_ArmSprite* made = CRVSpriteCatchClasses::create(cls.empty() ? byDefault : cls);
    if (!made) {
        ENGINE_ASSERT(false, ("no pooled class for " + name).c_str());
        return nullptr;
    }
    made->init();
    made->autorelease();
    made->initConfig(name);
    made->setTag(kNodeTag);
    // With capacity 2 and two templates stored, a third name gets a model that is only
    // autoreleased, and its objects land in the delete pool when given back. At 0 this holds for
    // every name, at -1 for none.
    if (m_nTemplateCapacity == -1 || static_cast<int>(m_templates.size()) < m_nTemplateCapacity) {
        made->retain();
        m_templates[name] = made;
    }
    return made;
}

// --- giving back ---

bool CRVSpriteCatch::giveBack(Lua_ArmSprite* object) {
    return object && pushToResourcePool(object);
}

bool CRVSpriteCatch::pushToResourcePool(Lua_ArmSprite* object) {
    // A unit leaves the battle first, whichever pool it then goes to.
    if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(object)) unit->leaveBattle();
    const std::string& name = object->getName();
    // The stored template decides the pool, so a name whose template was removed while its objects
    // were in use sends them to the delete pool.
    if (m_templates.count(name)) {
        object->cleanup();
        std::vector<Lua_ArmSprite*>& array = m_reusePool[name];
        if (array.capacity() < kReuseCapacity) array.reserve(kReuseCapacity);
        pushInto(m_reusePool, object);
        return true;
    }
    // A tick is asked for only when the object was really added, not for a duplicate.
    if (pushInto(m_deletePool, object)) scheduleDeleteClean();
    return false;
}

bool CRVSpriteCatch::pushInto(Pool& pool, Lua_ArmSprite* object) {
    std::vector<Lua_ArmSprite*>& array = pool[object->getName()];
    // An object listed twice could be handed to two callers at once, so a duplicate is refused and
    // not retained again.
    const bool already = std::find(array.begin(), array.end(), object) != array.end();
    ENGINE_ASSERT(!already, ("already contains object : " + object->getName()).c_str());
    if (already) return false;
    object->retain();
    array.push_back(object);
    return true;
}

void CRVSpriteCatch::scheduleDeleteClean() {
    engine::Director* director = engine::Director::existingDirector();
    // One pending tick serves all objects added before it. Without a director nothing is
    // scheduled, and the objects wait for a later request or a clean-up call.
    if (m_bDeleteScheduled || !director) return;
    m_bDeleteScheduled = true;
    // Interval, repeat and delay are all 0: the selector fires once, on the next tick.
    director->getScheduler()->scheduleSelector(schedule_selector(CRVSpriteCatch::onDeleteTick), this, 0, 0, 0,
                                               false);
}

void CRVSpriteCatch::onDeleteTick(float) {
    // Lowered before the cleaning, so that an object given back during it can schedule a tick of
    // its own.
    m_bDeleteScheduled = false;
    cleanDeletePool();
}

// --- booking ---

void CRVSpriteCatch::book(const std::string& name, int n) {
    if (n == 0) n = kBookDefault;
    for (int i = 0; i < n; ++i) {
        // Uses create() rather than get(), which would only take out the object just put in.
        // Without a stored template the copies go to the delete pool and last until its next
        // cleaning unless requested earlier.
        Lua_ArmSprite* object = create(name);
        // The same name would fail again, so the loop ends at the first null.
        if (!object) return;
        pushToResourcePool(object);
    }
}

void CRVSpriteCatch::bookSprite(const std::string& name, int n) {
    m_sDefaultClass = roleClass();
    book(name, n);
}

void CRVSpriteCatch::bookWeapon(const std::string& name, int n) {
    m_sDefaultClass = kWeaponClass;
    book(name, n);
}

void CRVSpriteCatch::bookPlug(const std::string& name, int n) {
    m_sDefaultClass = kPlugClass;
    book(name, n);
}

// --- cleaning ---

void CRVSpriteCatch::drop(Lua_ArmSprite* object) {
    object->cleanup();
    object->release();
}

void CRVSpriteCatch::cleanPool(Pool& pool) {
    Pool gone;
    gone.swap(pool); // a clean-up that gives an object back finds an empty pool
    for (auto& [name, array] : gone)
        for (Lua_ArmSprite* object : array)
            drop(object);
}

void CRVSpriteCatch::dropName(Pool& pool, const std::string& name) {
    auto it = pool.find(name);
    if (it == pool.end()) return;
    std::vector<Lua_ArmSprite*> gone;
    // The array is detached and its entry erased before any object is dropped, so a clean-up that
    // gives an object back builds a fresh entry instead of changing the list being walked.
    gone.swap(it->second);
    pool.erase(it);
    for (Lua_ArmSprite* object : gone)
        drop(object);
}

// Leaves the delete pool alone. With the template gone, objects of the name still in use will go
// to the delete pool when given back.
void CRVSpriteCatch::removeSpriteFromPoolByName(const std::string& name) {
    dropName(m_reusePool, name);
    dropName(m_usedPool, name);
    if (auto it = m_templates.find(name); it != m_templates.end()) {
        Lua_ArmSprite* model = it->second;
        m_templates.erase(it);
        drop(model);
    }
}

void CRVSpriteCatch::dropArmature(Pool& pool, const std::string& armatureName) {
    std::vector<std::string> names;
    for (const auto& [name, array] : pool)
        if (!array.empty() && Lua_ArmSprite::qelGetArmatureNameBySpriteName(name) == armatureName)
            names.push_back(name);
    // Names are collected first because dropName() erases map entries, which would invalidate the
    // iterator of the loop above.
    for (const std::string& name : names)
        dropName(pool, name);
}

void CRVSpriteCatch::removeSpriteFromPoolByArmature(const std::string& armatureName) {
    std::vector<std::string> names;
    for (const auto& [name, model] : m_templates)
        if (Lua_ArmSprite::qelGetArmatureNameBySpriteName(name) == armatureName) names.push_back(name);
    for (const std::string& name : names)
        removeSpriteFromPoolByName(name);
    // Catches names that have pooled objects but no template, which the loop above did not reach.
    dropArmature(m_reusePool, armatureName);
    dropArmature(m_usedPool, armatureName);
    dropArmature(m_deletePool, armatureName);
    // Comes last, after the templates and pooled objects built on the armature have been dropped.
    ArmatureResourceManager::share()->removeArmatureResource(armatureName);
}

void CRVSpriteCatch::cleanResourcePool() {
    cleanPool(m_reusePool);
}

void CRVSpriteCatch::cleanUsedPool() {
    cleanPool(m_usedPool);
}

void CRVSpriteCatch::cleanTemplatePool() {
    std::map<std::string, Lua_ArmSprite*> gone;
    gone.swap(m_templates);
    for (auto& [name, model] : gone)
        drop(model);
}

void CRVSpriteCatch::cleanDeletePool() {
    cleanPool(m_deletePool);
}

void CRVSpriteCatch::clear() {
    cleanResourcePool();
    cleanUsedPool();
    cleanTemplatePool();
    // Last, because objects given back while the templates are being dropped land in the delete
    // pool.
    cleanDeletePool();
}

size_t CRVSpriteCatch::countOf(const Pool& pool, const std::string& name) {
    // Uses find() since operator[] would add an empty entry for each name asked about.
    auto it = pool.find(name);
    return it == pool.end() ? 0 : it->second.size();
}
