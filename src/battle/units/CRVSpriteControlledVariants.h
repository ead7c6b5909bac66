#pragma once

#include "src/battle/units/CRVSpriteControlled.h"

// Heroes' control module: their own jump, with the rise and fall actions.
class CRVSpriteControlledHero : public CRVSpriteControlled {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteControlledHero)
    void jump(CRVStateShip* status) override;
};

// A unit that strikes back at whoever repels or throws it.
class CRVSpriteControlledRepelCounter : public CRVSpriteControlled {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteControlledRepelCounter)
    void repel(CRVStateShip* status) override;
    void jacked(CRVStateShip* status) override;

private:
    void counter(lua_CRVSpriteAI* src);
};

// Buildings: only the hit reaction, which adds the building's hit plugins.
class CRVSpriteControlledBuild : public CRVSpriteControlled {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteControlledBuild)
    bool statusControl(int kind, CRVStatusParam* request) override;
    void injured(CRVStateShip* status) override;

private:
    void addPlugins(const char* key, bool oneAtRandom);
};
