/*
 * Implements the battle field's effect interface on top of the unit pool, the query map, the
 * plugin manager and the hit records. The field handles units, plugins and records through general
 * types (CRVMapUnit, Node, Object), and each method casts them back to the concrete class. An
 * argument of another class gives null, false, an empty rectangle or no action. One static
 * instance does the work, and it is reachable only between installBattleEffectServices and
 * removeBattleEffectServices.
 */
#include "src/battle/skills/BattleEffectServices.h"

#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/armature/Bone.h"

namespace {

// Gets from the map interface to the unit class through the unit's node; a null unit and a node of
// another class both come out as null.
lua_CRVSpriteAI* unitOf(CRVMapUnit* unit) {
    return dynamic_cast<lua_CRVSpriteAI*>(unit ? unit->getUnitNode() : nullptr);
}

class EffectServices : public CRVBattleEffectServices {
public:
    CRVMapUnit* takeUnit(const std::string& name, int level) override {
        return CRVSpriteCatch::share()->getSprite(name, "", level, true);
    }

    void giveBackUnit(CRVMapUnit* unit) override {
        // Counterpart of takeUnit: the unit goes back through its own trashOffMap.
        if (lua_CRVSpriteAI* taken = unitOf(unit)) taken->trashOffMap();
    }

    void queryUnits(const engine::Rect& box, int typeMask, int side,
                    std::vector<CRVMapUnit*>& units) override {
        CRVQueryMap* query = CRVQueryMap::current();
        // Without a query map the caller's vector stays as it was. Otherwise results are appended
        // to it, so entries already there are kept.
        if (!query) return;
        QueryFactor filter;
        filter.typeMask = typeMask;
        filter.layerMask = 3;
        filter.side = side;
        // The reference holds the pooled list until the results have been copied out.
        engine::RefPtr<CRVSpriteTargetList> list(CRVSpriteTargetManager::share()->get());
        query->querySprite(b2AABB{b2Vec2(box.getMinX(), box.getMinY()), b2Vec2(box.getMaxX(), box.getMaxY())},
                           list.get(), filter);
        for (unsigned i = 0; i < list->count(); ++i)
            if (lua_CRVSpriteAI* unit = list->get(i)) units.push_back(unit);
    }

    engine::Node* addPlugin(const std::string& name, CRVMapUnit* target,
                            const engine::Point* placement) override {
        // These plugins have no casting unit, hence the two nulls, and are added at level 0. A
        // null target is passed on as null.
        return CRVPluginManager::share()->addPlugin(name, nullptr, nullptr, unitOf(target), 0, placement);
    }

    void setPluginLifeTime(engine::Node* plugin, float seconds) override {
        if (auto* p = dynamic_cast<CRVPlugin*>(plugin)) p->setLifeTime(seconds);
    }

    void setPluginCustomValue(engine::Node* plugin, float value) override {
        if (auto* p = dynamic_cast<CRVPlugin*>(plugin)) p->setAmount(value);
    }

    engine::Node* getPluginBone(engine::Node* plugin, const std::string& bone) override {
        auto* p = dynamic_cast<CRVPlugin*>(plugin);
        return p ? p->getBone(bone) : nullptr;
    }

    engine::Rect getPluginCollisionRect(engine::Node* plugin, int i) override {
        auto* p = dynamic_cast<CRVPlugin*>(plugin);
        return p ? p->getCollisionRect(p, i) : engine::Rect();
    }

    bool readFightRecord(engine::Object* record, FightFacts& facts) override {
        auto* param = dynamic_cast<CRVSpriteFightParam*>(record);
        // On a record of another class, facts is left untouched, so callers must test the result
        // before reading it.
        if (!param) return false;
        facts.target = param->m_pTarget;
        facts.attacker = param->m_pAttacker;
        facts.damage = param->m_nDamage;
        return true;
    }

    void setFightDamage(engine::Object* record, int damage) override {
        if (auto* param = dynamic_cast<CRVSpriteFightParam*>(record)) param->m_nDamage = damage;
    }
};

EffectServices g_effectServices;

} // namespace

void installBattleEffectServices() {
    CRVBattleEffectServices::install(&g_effectServices);
}

void removeBattleEffectServices() {
    // Clears the slot only while it still holds this instance, so services installed by someone
    // else in the meantime stay in place.
    if (CRVBattleEffectServices::installed() == &g_effectServices) CRVBattleEffectServices::install(nullptr);
}
