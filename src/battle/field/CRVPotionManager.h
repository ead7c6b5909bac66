#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <map>
#include <vector>

class CRVMapUnit;

// The potion kinds; 0 is no potion.
enum PotionType : int32_t {
    Potion_None = 0,
    Potion_Thunder = 1,
    Potion_Defense = 2,
    Potion_Soul = 3,
    Potion_Treatment = 4,
    Potion_Corrotion = 5,
    Potion_Awaken = 6,
};

// A potion card's values (their meaning per kind: see CRVPotionManager).
struct PotionInfo {
    int32_t m_nPower = 0;
    int32_t m_nTimes = 0;
    int32_t m_nScope = 0;
    float m_fCoolDown = 0;
};

// True when the first unit stands left of the second on screen.
bool compareSpritePos(CRVMapUnit* a, CRVMapUnit* b);

// Carries out the six potions the cards release on the field: lightning
// strikes, a defence shield, a soul link that shares damage, healing
// pulses, corrosion of the enemies and an awakening buff; holds the
// kinds' cooldown flags. A node that is never on stage, marked running so
// that its update and its own actions play. One per battle.
class CRVPotionManager : public engine::Node {
public:
    static constexpr int kKinds = 7;
    static constexpr int kScopeCenters = 10;

    static CRVPotionManager* share();
    static CRVPotionManager* existing();
    static void purge();

    ~CRVPotionManager() override;

    // A kind outside 0 to 6 is refused (false).
    bool setPotionInfo(int kind, const PotionInfo& info);
    const PotionInfo& getPotionInfo(int kind) const;
    // The kind's cooldown runs; false for a kind outside 0 to 6.
    bool isPotionCD(int kind) const;
    void setPotionCD(int kind, bool running);

    // At a release point in world space.
    void useThunderPotion(const engine::Point& point);
    void useDefensePotion(const engine::Point& point);
    void useSoulPotion(const engine::Point& point);
    void useTreatmentPotion(const engine::Point& point);
    void useCorrotionPotion(const engine::Point& point);
    void useAwakenPotion(const engine::Point& point);

    // The hit hooks (the hit record).
    void executeDefensePotion(engine::Object* record);
    void executeSoulPotion(engine::Object* record);

    void setPausePotion(bool pause);
    // The cards' black cover layer, which pauses with the potions (weakly).
    static void setBlackCover(engine::Node* cover);

    void update(float dt) override;
    void checkDefenseEffectTime();
    void checkSoulEffectTime();
    void endDefensePotion() { m_mapDefended.clear(); }
    void endSoulPotion() { m_mapSoulLinked.clear(); }

    void createThunder(int slot);
    void createTreatment(int slot);
    void linkSpriteEffectAndAffect();
    void plusScopeCenterIndex() { m_nScopeCenterIndex = (m_nScopeCenterIndex + 1) % kScopeCenters; }

    int getScopeCenterIndex() const { return m_nScopeCenterIndex; }
    const engine::Point& getScopeCenter(int slot) const { return m_aScopeCenter[slot]; }
    int getDefenseSeconds() const { return m_nDefenseSeconds; }
    int getSoulSeconds() const { return m_nSoulSeconds; }
    std::size_t getDefendedCount() const { return m_mapDefended.size(); }
    std::size_t getSoulLinkedCount() const { return m_mapSoulLinked.size(); }

private:
    // A shielded or linked unit, by its unit id (the order of the map), held
    // weakly: a unit the pool took back is ignored.
    struct Affected {
        engine::WeakRef<engine::Node> node;
        float remaining = 0;
    };
    using AffectedMap = std::map<int64_t, Affected>;
    struct Linked {
        engine::WeakRef<engine::Node> node;
        int64_t unitId = 0;
    };

    CRVPotionManager();
    void removeObservers();
    static CRVMapUnit* liveUnit(const engine::WeakRef<engine::Node>& node, int64_t unitId);
    // The units of the area of the kind's scope around a centre in map
    // space; false (after the failed check) without a live map.
    bool queryArea(const char* function, int kind, const engine::Point& centre, int typeMask,
                   std::vector<CRVMapUnit*>& units);
    // A buff on the unit keeping its size, with a life time; it rises unless
    // told not to.
    engine::Node* addBuff(const char* name, CRVMapUnit* unit, float lifeTime, bool rise = true);
    engine::Point toMapSpace(const engine::Point& world) const;
    // The delayed potions: the step at the next ring slot, repeated.
    void runRepeated(int kind, void (CRVPotionManager::*step)(int), float interval,
                     const engine::Point& point);
    static void countDown(AffectedMap& map);
    void addChain(CRVMapUnit* from, CRVMapUnit* to);

    engine::Point m_aScopeCenter[kScopeCenters];
    PotionInfo m_aPotionInfo[kKinds];
    int32_t m_nScopeCenterIndex = 0;
    bool m_abPotionCD[kKinds] = {};
    int32_t m_nSoulSeconds = 0;
    AffectedMap m_mapSoulLinked;
    std::vector<Linked> m_vecSoulLinked;
    int32_t m_nDefenseReduce = 0;
    int32_t m_nDefenseSeconds = 0;
    AffectedMap m_mapDefended;
    float m_fLastTick = 0;
    float m_fTickClock = 0;
    float m_fTickInterval = 1.0f;
    int32_t m_nCurrentLinkSprite = 0;
};
