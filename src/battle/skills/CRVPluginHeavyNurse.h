#pragma once

#include "src/battle/skills/CRVPluginHeavy.h"

// A heal, run once on a unit: every allied unit on the screen around it
// is healed by the unit's rolled attack plus "nCure".
class CRVPluginHeavyNurse : public CRVPluginHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyNurse)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        return copyAs<CRVPluginHeavyNurse>(zone);
    }
    bool execute(lua_CRVSpriteAI* host, CRVPlugin* plugin, int call) override;
    using CRVPlugin::execute;

    // --- virtual, after the talent slots ---
    virtual void cureSprite(lua_CRVSpriteAI* unit);
};

// Clears every debuff of the allies instead of healing them.
class CRVPluginHeavyJingHua : public CRVPluginHeavyNurse {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyJingHua)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        return copyAs<CRVPluginHeavyJingHua>(zone);
    }
    void cureSprite(lua_CRVSpriteAI* unit) override;
};

// Heals only the ally most in need: a hero below 0.9 of its HP first,
// then by HP ratio.
class CRVPluginHeavyQingXinZhou : public CRVPluginHeavyNurse {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyQingXinZhou)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        return copyAs<CRVPluginHeavyQingXinZhou>(zone);
    }
    bool execute(lua_CRVSpriteAI* host, CRVPlugin* plugin, int call) override;
    using CRVPlugin::execute;

    // Whether a needs the heal before b.
    static bool isFirstHpRatioLessPriorHero(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);
};
