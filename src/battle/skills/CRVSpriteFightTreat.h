#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/units/QueryFactor.h"

// A healer's attack: its hits heal, it looks for units of its own side,
// and each section treats the most wounded of its targets first.
class CRVSpriteFightTreat : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightTreat)

    const QueryFactor* getQueryFactor() override;
    void fightAttackList(CRVSpriteTargetList* list) override;
    void fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // --- virtual, in slot order ---
    // The lower HP fraction goes first.
    virtual bool sortTargetList(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);

    // Sorts the list by this module's order (stable).
    void sortAttackList(CRVSpriteTargetList* list);
    // The comparator the list's sort calls: the order of the module that
    // is sorting.
    static bool sortAttackListHub(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);

    // The module whose order a running sort uses; set only while it sorts.
    static CRVSpriteFightTreat* m_pSort;

protected:
    QueryFactor m_queryFactor;
};
