#pragma once

#include "engine/base/Object.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/Lua_ArmSprite.h"
#include "src/core/behaviour/BehaviorTreeNode.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRVSpriteModule;
class lua_CRVSpriteAI;

// A skill plugin: an armature sprite the battle attaches to a unit, a bone,
// the map or the HUD for a while (a buff, an aura, a hit spark, a talent),
// with a plugin record and four ordered behaviour lists that run when it
// enters, exits, ticks its unit time and checks its precondition. Its brain
// drives the life cycle: born, enter, particles off shortly before the end,
// exit, back to the unit pool.
//
// The host (the caster) and the target are retained together with their
// unit ids: a unit that went back to the pool and came out again under a
// new id reads as gone.
class CRVPlugin : public Lua_ArmSprite, public CRVDataPlug {
public:
    VEK2_DYNAMIC_CLASS(CRVPlugin)

    // What execute is called for.
    enum emPluginCall { kPluginCallEnter = 1, kPluginCallExit = 2 };

    // The action ids plugins play.
    static constexpr int kActionBorn = 4;
    static constexpr int kActionPluginPlay = 40;
    static constexpr int kActionPluginLoop = 41;
    static constexpr int kActionPluginStop = 42;
    // The host id of a plugin without host (unit ids start at 0).
    static constexpr int64_t kNoUnitID = -1;

    using Behaviors = std::vector<std::unique_ptr<BehaviorTree::BehaviorTreeNode>>;

    CRVPlugin();
    ~CRVPlugin() override;

    // --- the node's and the armature sprite's operations ---
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    void onExit() override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void initConfig(const std::string& name) override;
    void recover() override;
    void reset() override;
    // Also the record's active flag, after the brain heard it.
    void setActive(bool active) override;

    // --- virtual, in slot order ---
    // Keeps a copy of the record as it is now; the name is not used.
    virtual void recoverFromServer(const std::string& name);
    virtual void onFinishInit() {}
    // A life time of 0 or more has run out.
    virtual bool isOutOfLiftTime() const;
    // Out of the manager's record (no exit run), else trashed.
    virtual void remove();
    // Back to the pool at once (only while the record is valid).
    virtual void trashNow();
    virtual void onPluginEnter() { runBehaviors(m_vEnter); }
    virtual void onPluginExit() { runBehaviors(m_vExit); }
    virtual void onUnitTime() { runBehaviors(m_vUnitTime); }
    // Restarts the clock (and the enter behaviours with "bContinueEnter").
    virtual void continues();
    // Host and target become host; the enter behaviours run.
    virtual bool execute(lua_CRVSpriteAI* host, CRVPlugin* plugin, int call);
    // Builds the behaviours and the brain, once per instance.
    virtual void onInitModule();

    bool execute(lua_CRVSpriteAI* host) { return execute(host, nullptr, kPluginCallEnter); }
    // The enter behaviours on the unit, then straight back to the pool.
    static CRVPlugin* executePluginOnce(CRVPlugin* plugin, lua_CRVSpriteAI* unit);
    // Runs the precondition behaviours: whether one of them broke the run.
    static bool isPluginPreconditionBreak(CRVPlugin* plugin);

    // --- placement ---
    // Probability, overlay and continue rules, then the placement by
    // "nPluginType"; false (and back to the pool) when it is not placed.
    bool inset(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const engine::Point* point);
    bool checkOverlay() const;
    void checkContinue() const;
    bool toTarget(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const engine::Point* point);
    bool toLayer(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, engine::Node* layer,
                 const engine::Point* point);
    bool toMap(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const engine::Point* point);
    bool toUI(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const engine::Point* point);
    bool toScene(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const engine::Point* point);
    bool toTargetParent(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const engine::Point* point);
    // The point of the target "nPluginPositionIndex" names, in the node's
    // space (the target's own for null); (0, 0) without target.
    engine::Point getInsetPoint(lua_CRVSpriteAI* target, engine::Node* node) const;
    // "ptPosOffset" (tiles) carried into the node's space, added.
    engine::Point addPositionOffset(const engine::Point& point, engine::Node* node) const;
    void randPosition(const engine::Point& zone);
    void randAngle(const engine::Point& zone);
    // Scales to the wanted size (the zero size: the host's collision size)
    // by "nPluginFixSize".
    void fixPluginAutoScale(const engine::Size& wanted);

    // --- clocks and life cycle ---
    bool isStopParticlesTimeOut() const;
    // One unit-time tick per call once a unit time has passed.
    bool WaitingForUnitTime();
    void onPluginBorn();
    void runPluginAnimation(const std::string& name);
    void checkLinkage();
    // A unit-time behaviour: the life ends when the target leaves the
    // rectangle "ptValidDistance" spans around the living host.
    void checkValidDistance();
    // Ends the life at the next check (the life time becomes 0).
    void setLifeTime(float seconds) { m_fLifeTime = seconds; }
    float getLiveTime() const { return m_fLiveTime; }
    float getUnitTimeMark() const { return m_fUnitTimeMark; }

    // --- host, target and state ---
    // The live host and target (null once the unit left for the pool).
    lua_CRVSpriteAI* getHost() const;
    lua_CRVSpriteAI* getTarget() const;
    void setHost(lua_CRVSpriteAI* host);
    void setTarget(lua_CRVSpriteAI* target);
    int64_t getHostID() const { return m_nHostID; }
    int64_t getTargetID() const { return m_nTargetID; }
    // Grows with every reset: a holder that noted it can tell its plugin
    // from the same object handed out again by the pool.
    uint64_t getLifeSerial() const { return m_uLifeSerial; }
    // Lets go of host and target.
    void releaseUnits();
    bool getBreak() const { return m_bBreak; }
    void setBreak(bool stop) { m_bBreak = stop; }
    // The amount some effects take instead of their configured value.
    void setAmount(double amount) { m_pAmount = std::make_unique<double>(amount); }
    const double* getAmount() const { return m_pAmount.get(); }
    CRVSpriteModule* getBrain() const { return m_pBrain; }
    const CRVDataPlug* getServerRecord() const { return m_pServerRecord.get(); }

    Behaviors& getEnterBehaviors() { return m_vEnter; }
    Behaviors& getExitBehaviors() { return m_vExit; }
    Behaviors& getUnitTimeBehaviors() { return m_vUnitTime; }
    Behaviors& getPreconditionBehaviors() { return m_vPrecondition; }

    // The battle map's tile size ((1, 1) without a map), and a distance
    // in tiles in map pixels.
    static engine::Size mapTileSize();
    static engine::Point tilesToPixels(const engine::Point& tiles);

protected:
    // Clears the break flag and runs the leaves in order with the plugin
    // as agent, stopping after a leaf that set it.
    void runBehaviors(Behaviors& behaviors);
    // A null leaf is reported and left out.
    static void appendBehavior(Behaviors& behaviors, std::unique_ptr<BehaviorTree::BehaviorTreeNode> leaf);
    // The leaf that changes the action to the id.
    static std::unique_ptr<BehaviorTree::BehaviorTreeNode> changeActionLeaf(int actionId);
    // The brain module "sBrain" names (default "brain_Plugin").
    void createBrain();
    // The copy's steps into a made object.
    void copyInto(CRVPlugin* target);
    // The copy (what copyWithZone answers) into the zone's object, or into
    // a new T: each plugin class copies itself through it.
    template <class T> engine::Object* copyAs(engine::CopyZone* zone) {
        auto* target = zone && zone->object ? dynamic_cast<T*>(zone->object) : nullptr;
        if (!target) {
            target = new T();
            target->Lua_ArmSprite::init();
        }
        copyInto(target);
        return target;
    }
    bool placeByType(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const engine::Point* point);
    void applyPlacementZones();

    std::unique_ptr<double> m_pAmount;
    Behaviors m_vEnter;
    Behaviors m_vExit;
    Behaviors m_vUnitTime;
    Behaviors m_vPrecondition;
    engine::RefPtr<lua_CRVSpriteAI> m_pHost;
    engine::RefPtr<lua_CRVSpriteAI> m_pTarget;
    CRVSpriteModule* m_pBrain = nullptr; // a child of the plugin
    float m_fLiveTime = 0;
    int64_t m_nHostID = kNoUnitID;
    int64_t m_nTargetID = kNoUnitID;
    uint64_t m_uLifeSerial = 0;
    float m_fUnitTimeMark = 0;
    bool m_bBreak = false;
    bool m_bLoopPending = false;
    bool m_bValidDistanceCheck = false;
    std::unique_ptr<CRVDataPlug> m_pServerRecord;
};
