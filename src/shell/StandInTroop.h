#pragma once

#include "src/battle/field/CRVGangUp.h"

#include "engine/base/Object.h"

#include <vector>

class lua_CRVSpriteAI;

// The player's army until the armies of the battle flow exist: a column of
// battle units ("DemoVanguard") that marches right at a steady pace while
// the battle does not hold it, with the battle camera riding along from
// the moment it enters the stage. A guard of the other side ("DemoGuard")
// waits ahead on the map; each side attacks what its eyes see (the guard
// once it has seen the column), and each time the column comes to see the
// guard its head knocks the guard back and stuns it. Without those
// configuration items the column is of flag bearers. Farther ahead a
// raider ("DemoRaider") waits until it sees the column and then moves by
// its troop movement ("sMove") as a brain would ask ten times a second: it
// closes in on what it sees, confronts it, wandering forward and back, and
// falls back before the marching column when it comes too near.
class StandInTroop : public CRVGangUp {
public:
    static constexpr float kSpeed = 150.0f; // map pixels per second
    static constexpr int kBearers = 3;
    static constexpr float kGuardDistance = 900.0f;   // ahead of the troop, map pixels
    static constexpr float kRaiderDistance = 2000.0f; // ahead of the troop, map pixels

    // Autoreleased; the bearers are drawn from "Flagman.png".
    static StandInTroop* create();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setCameraFollow(bool follow) override;

    // Whether a unit of the column sees an enemy through its eye.
    bool seesEnemy() const;
    const std::vector<engine::RefPtr<lua_CRVSpriteAI>>& getUnits() const { return m_units; }
    lua_CRVSpriteAI* getGuard() const { return m_guard.get(); }
    lua_CRVSpriteAI* getRaider() const { return m_raider.get(); }
    // How many guards have died and gone back to the pool.
    int getGuardsDefeated() const { return m_nGuardsDefeated; }

private:
    StandInTroop() = default;
    void addBearers();
    void addGuard();
    lua_CRVSpriteAI* addWatcher(const char* name, const char* serverItem, float distance);
    void moveTowardSight(lua_CRVSpriteAI* unit, float dt);
    void addControl(lua_CRVSpriteAI* unit);
    void strikeGuard();
    void showSight(float dt);
    void buryTheDead();
    void attackWhenReady(lua_CRVSpriteAI* unit, int idleAction);

    std::vector<engine::RefPtr<lua_CRVSpriteAI>> m_units;
    engine::RefPtr<lua_CRVSpriteAI> m_guard;
    engine::RefPtr<lua_CRVSpriteAI> m_raider;
    bool m_bRaiderAwake = false;
    float m_fMoveClock = 0; // seconds since the raider's last move decision
    bool m_bGuardAwake = false;
    bool m_bColumnSees = false;
    bool m_bGuardStruck = false; // each guard is knocked back once
    int m_nGuardsDefeated = 0;
};
