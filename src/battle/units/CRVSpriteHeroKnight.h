#pragma once

#include "src/battle/units/CRVSpriteHero.h"

#include <set>

namespace engine {
class Bone;
}

// A mounted hero: the mount, a prop from the pool, rides as a child at the
// rider's "Saddle" bone and mirrors the rider's actions; on the actions the
// knight's item lists it is left standing on the map, and it is mounted
// again on the next other action or action end.
class CRVSpriteHeroKnight : public CRVSpriteHero {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteHeroKnight)

    CRVSpriteHeroKnight() = default;
    ~CRVSpriteHeroKnight() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void setVisible(bool visible) override;
    void onExit() override;
    void setAnimationRate(float rate) override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void changeAction(int actionId) override;
    void initConfig(const std::string& name) override;
    void recover() override;
    void reset() override;
    bool playAction(const std::string& movement) override;
    void setActive(bool active) override;
    bool setPause(bool pause) override;
    void trashNow() override;
    void addProperty(const std::string& point, const std::string& prop) override;
    void deleteProperty(const std::string& point) override;
    void onInitModule() override;
    void cleanup() override;

    void initMount();
    void rideMount();
    void downFromMount(int actionId);
    void checkDownFromMount(int actionId);
    void setMount(lua_CRVSpriteAI* prop);
    void releaseMembers();
    lua_CRVSpriteAI* getMount() const { return m_pMount; }
    bool isDismounted() const { return m_bDismounted; }
    const std::set<int>& getDismountActions() const { return m_dismountActions; }

private:
    int saddleZOrder();

    bool m_bDismounted = false;
    lua_CRVSpriteAI* m_pMount = nullptr; // retained
    engine::Bone* m_pSaddle = nullptr;   // a bone of this knight's own armature
    std::set<int> m_dismountActions;
};
