#pragma once

#include "UnitsBattleFixture.h"

#include "src/battle/units/CRVSpriteControlled.h"

#include <string>
#include <vector>

namespace engine::test {

// Units with a control module ("ctl") on the map of the units' fixture,
// the debuff and build-up items of configuration set 2, and a recorder of
// the status notifications.
class StatusTest : public UnitsBattleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A soldier of the side at (x, y) with its control module, recovered
    // and active; npcType 5 makes a boss.
    lua_CRVSpriteAI* placeWithControl(float x, float y, int side = 1, int npcType = 0,
                                      const std::string& name = "soldier", const std::string& item = "ctl",
                                      const std::string& moduleClass = "CRVSpriteControlled");
    static CRVSpriteControlled* control(lua_CRVSpriteAI* unit) {
        return CRVSpriteControlled::controlledOf(unit);
    }
    // Steps the scheduler (units, modules, actions) for the seconds.
    void run(float seconds, float step = 1.0f / 60);

    struct Posted {
        std::string name;
        CRVStatusParam request; // as posted
    };
    // The status notifications since the last clear.
    std::vector<Posted> m_posted;
    int count(const char* name, int kind) const;

private:
    class Recorder;
    Recorder* m_pRecorder = nullptr;
};

} // namespace engine::test
