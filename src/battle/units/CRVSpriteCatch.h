#pragma once

#include "engine/base/Object.h"

#include <map>
#include <string>
#include <vector>

class Lua_ArmSprite;
class lua_CRVSpriteAI;

// The unit pool: battle objects (roles, weapons, skill plugins, props) are
// never built on demand. The pool keeps one never-shown template per
// configuration name and hands out copies of it, takes objects back when
// they die and hands them out again for the next request of that name.
// An object given back whose name has no template waits in the delete
// pool until the next scheduler tick. Every pool is keyed by name and kept
// in the order objects arrived, so that a replayed battle takes the same
// objects in the same order.
class CRVSpriteCatch : public engine::Object {
public:
    // The classes the typed requests make by default and ask for.
    static constexpr const char* kRoleClass = "lua_CRVSpriteRole";
    static constexpr const char* kUnitClass = "lua_CRVSpriteAI";
    static constexpr const char* kWeaponClass = "CRVSpriteWeapon";
    static constexpr const char* kPlugClass = "CRVPlugin";
    static constexpr const char* kPropClass = "CRVProperty";
    static constexpr int kBookDefault = 8;
    static constexpr int kNodeTag = 8002;

    static CRVSpriteCatch* share();
    static void purge();
    ~CRVSpriteCatch() override;

    // --- virtual, in slot order ---
    // -1: every name keeps its template; 0 (at construction): none does.
    virtual int getTemplateMaxCapacity() const { return m_nTemplateCapacity; }
    virtual void setTemplateMaxCapacity(int capacity) { m_nTemplateCapacity = capacity; }

    // A role of the name at the level (-1: the roster's), valid; recovered
    // and set up when recover is asked. Null for a wrong name.
    lua_CRVSpriteAI* getSprite(const std::string& name, const std::string& serverItemName, int level,
                               bool recover);
    lua_CRVSpriteAI* getSprite(const std::string& name, int level, bool recover) {
        return getSprite(name, "", level, recover);
    }
    lua_CRVSpriteAI* getWeapon(const std::string& name, int level, bool recover);
    Lua_ArmSprite* getPlug(const std::string& name, int level, bool recover);
    lua_CRVSpriteAI* getProp(const std::string& name, int level, bool recover);
    // The object of the name taken from the pools, else a copy of its
    // template, made of the default class; of class testClass or null.
    Lua_ArmSprite* getSample(const std::string& name, const std::string& serverItemName, int level,
                             bool recover, const std::string& defaultClass, const std::string& testClass);
    // The raw object: from the pools, else a new copy; autoreleased.
    Lua_ArmSprite* get(const std::string& name);
    // True when the object went to the reuse pool.
    bool giveBack(Lua_ArmSprite* object);

    // n objects of the name (0: 8) made and put into the pools.
    void book(const std::string& name, int n);
    void bookSprite(const std::string& name, int n);
    void bookWeapon(const std::string& name, int n);
    void bookPlug(const std::string& name, int n);

    void removeSpriteFromPoolByName(const std::string& name);
    // Every template and pooled object of that armature goes, then the
    // armature resource is unloaded.
    void removeSpriteFromPoolByArmature(const std::string& armatureName);
    void cleanResourcePool();
    void cleanUsedPool();
    void cleanTemplatePool();
    void cleanDeletePool();
    // The four, in the order reuse, used, templates, delete.
    void clear();

    size_t reuseCount(const std::string& name) const { return countOf(m_reusePool, name); }
    size_t deleteCount(const std::string& name) const { return countOf(m_deletePool, name); }
    size_t templateCount() const { return m_templates.size(); }
    bool hasTemplate(const std::string& name) const { return m_templates.count(name) != 0; }

private:
    using Pool = std::map<std::string, std::vector<Lua_ArmSprite*>>; // each retained

    CRVSpriteCatch() = default;
    static size_t countOf(const Pool& pool, const std::string& name);
    Lua_ArmSprite* pop(const std::string& name);
    Lua_ArmSprite* create(const std::string& name);
    Lua_ArmSprite* makeTemplate(const std::string& name);
    bool pushToResourcePool(Lua_ArmSprite* object);
    bool pushInto(Pool& pool, Lua_ArmSprite* object);
    void scheduleDeleteClean();
    void onDeleteTick(float dt);
    static void cleanPool(Pool& pool);
    static void dropName(Pool& pool, const std::string& name);
    // The name's objects of the pool whose armature is armatureName go.
    static void dropArmature(Pool& pool, const std::string& armatureName);
    static void drop(Lua_ArmSprite* object);

    int m_nTemplateCapacity = 0;
    std::map<std::string, Lua_ArmSprite*> m_templates; // retained
    Pool m_reusePool;
    Pool m_deletePool;
    Pool m_usedPool;
    std::string m_sDefaultClass = kRoleClass;
    bool m_bDeleteScheduled = false;
};
