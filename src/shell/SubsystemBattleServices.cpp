// The battle field's services as the library provides them while the
// armies of the battle flow do not exist: the default services, whose
// player's army is the stand-in troop on the battle map.

#include "src/battle/field/CRVBattleFieldServices.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/shell/StandInTroop.h"

namespace {

constexpr float kStartX = 300.0f;
constexpr int kTroopZOrder = 1000;

class StandInBattleServices : public CRVBattleFieldServices {
public:
    // The troop starts on the middle of the map's rows, left of the screen
    // centre, so that the camera waits for it before it rides along.
    CRVGangUp* createArmy(const char*) override {
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        CRVTMXTiledMap* map = field ? field->getMap() : nullptr;
        if (!map) return nullptr;
        StandInTroop* troop = StandInTroop::create();
        troop->setPosition(kStartX, map->getContentSize().height / 2);
        map->addChild(troop, kTroopZOrder);
        return troop;
    }
};

StandInBattleServices g_standInServices;

struct SubsystemBattleServices {
    SubsystemBattleServices() {
        if (!CRVBattleFieldServices::installed()) CRVBattleFieldServices::setShared(&g_standInServices);
    }
};

const SubsystemBattleServices g_subsystemBattleServices;

} // namespace
