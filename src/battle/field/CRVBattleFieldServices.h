#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Node;
}
class CRVGangUp;
class CRVMapUnit;
class CRVTMXTiledMap;
class lua_RVBattleField;

// The services of the other battle subsystems (units, armies and flow,
// plots, HUD) that the battle field and its map call. The defaults run the
// battle field's own camera services (the camera, the background splicing,
// the debug switches) and do nothing else, so that a battle starts, steps
// and ends without armies; the other subsystems install an implementation
// with setShared (and call these defaults for the camera's part).
class CRVBattleFieldServices {
public:
    virtual ~CRVBattleFieldServices() = default;

    // The installed services (not owned), or the do-nothing defaults.
    static CRVBattleFieldServices* shared();
    static void setShared(CRVBattleFieldServices* services);
    // The installed services, or null when the defaults answer.
    static CRVBattleFieldServices* installed();

    // --- the map ---
    // Weather and terrain effects on a unit put on the map.
    virtual void affectSprite(CRVMapUnit*) {}
    // Picks the lane of a soldier or hero from its lane range.
    virtual void calculSpriteLayout(CRVMapUnit*) {}
    // The dashed grid overlay over cells, or null.
    virtual engine::Node* createSelectGrid(const engine::Rect& cells, const engine::Size& tile,
                                           const engine::Color4B& colour) {
        return nullptr;
    }
    // The selection-cross layer over cells, or null.
    virtual engine::Node* createSelectLayer(const engine::Rect& cells, const engine::Size& tile,
                                            const engine::Color3B& colour) {
        return nullptr;
    }
    // A unit of a configuration at a cell; null when none is made.
    virtual engine::Node* createSprite(lua_RVBattleField*, float column, float row, const std::string& name,
                                       const std::string& dataName, int level, bool active) {
        return nullptr;
    }

    // --- the battle field's life cycle ---
    // Before a map loads: armature cache, unit-pool template limits.
    virtual void prepareMapLoad() {}
    // On entering the scene: the camera and its threshold in map pixels;
    // the armature environment node.
    virtual void setupCamera(lua_RVBattleField*, const engine::Point& threshold);
    // At the start: rising numbers, QTE, background splicing, damage
    // statistics.
    virtual void initBattleServices(lua_RVBattleField*);
    // The group spawner: init from level data and a first check.
    virtual void initGroups() {}
    virtual void checkGroups(float dt) {}
    virtual void setGroupsCanUpdate(bool) {}
    // The player's army from level data, or null.
    virtual CRVGangUp* createArmy(const char* name) { return nullptr; }
    // Pre-books the battle's units in the unit pool.
    virtual void bookSprites() {}
    virtual void loadPlot(const std::string& path) {}
    // Runs the game-start plot; false when there is none.
    virtual bool plotGameStart() { return false; }
    virtual void resetPlot() {}
    // The HUD's black cover fades out (no start plot).
    virtual void fadeOutBlackLayer() {}
    virtual void leaderShipChanged(lua_RVBattleField*) {}
    virtual void checkSplice(float dt, float armyX);
    virtual void setPausePotion(bool) {}
    // The periodic victory check (every 0.3 s while playing).
    virtual void checkAllDevilDead(lua_RVBattleField*) {}
    // The victory presentation, once a latched victory reaches the update.
    virtual void showGameSuccess(lua_RVBattleField*) {}
    // On clearing a battle: the level sprite factory (tag 2001) and the
    // unit pool.
    virtual void cleanLevelSpriteFactory(engine::Node*) {}
    virtual void clearSpriteCatch() {}
    // On leaving the scene: the battle singletons of the other subsystems
    // are purged, then the unit pools cleaned.
    virtual void purgeBattleServices();
    virtual void cleanSpritePools() {}
};
