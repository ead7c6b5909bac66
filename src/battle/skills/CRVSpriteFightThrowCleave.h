#pragma once

#include "src/battle/skills/CRVSpriteFightThrow.h"

// A thrown weapon that cleaves its target several times on arrival, each
// blow with the hit's attack times "fCleavepower".
class CRVSpriteFightThrowCleave : public CRVSpriteFightThrow {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightThrowCleave)

    void setConfig(CRVSpriteConfigItem* item) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    int getCleaveCount() const { return m_nCleaveCount; }
    float getCleavePower() const { return m_fCleavePower; }

protected:
    int m_nCleaveCount = 1;
    float m_fCleavePower = 1;
};
