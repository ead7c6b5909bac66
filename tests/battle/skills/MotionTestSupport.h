#pragma once

#include "SkillsBattleFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "src/battle/field/RVBattleRandom.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace engine::test {

// The value the battle generator answers next from the seed, by its own
// rule (seed * 214013 + 2531011, bits 16 to 30), and the seed after it.
inline int nextBattleRandom(uint32_t& seed) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7fff);
}

// A screen of w x h for as long as it lives (the map sits at the world's
// origin, so the screen spans map x 0 .. w).
class ScreenOf {
public:
    ScreenOf(float w, float h) {
        m_view.setFrameSize(w, h);
        m_view.setDesignResolutionSize(w, h, ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
    }
    ~ScreenOf() { engine::Director::sharedDirector()->setOpenGLView(nullptr); }
    ScreenOf(const ScreenOf&) = delete;
    ScreenOf& operator=(const ScreenOf&) = delete;

private:
    engine::GLView m_view;
};

// A unit that counts how often it heard that its weapon's fight is over.
class WeaponOwner : public lua_CRVSpriteAI {
public:
    void notifyWeaponFightFinish() override { ++finished; }
    int finished = 0;
};

// A battle of units that move through engine actions, on a virtual clock.
class MotionBattleTest : public SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        m_savedSeed = RVBattleRandom::shared()->getSeed();
    }
    void TearDown() override {
        RVBattleRandom::shared()->setSeed(m_savedSeed);
        SkillsBattleTest::TearDown();
    }
    // Frames of dt: each unit's update and its attack's, then the actions
    // (resumed first: the map is on no stage); after each frame the probe
    // runs, and the frames end early when it answers false.
    static void runFrames(std::initializer_list<lua_CRVSpriteAI*> units, float dt, int frames,
                          const std::function<bool()>& probe = nullptr) {
        std::vector<lua_CRVSpriteAI*> list(units);
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        for (int i = 0; i < frames; ++i) {
            for (lua_CRVSpriteAI* unit : list) {
                actions->resumeTarget(unit);
                unit->update(dt);
                if (auto* fight = fightOf(unit)) fight->update(dt);
            }
            actions->update(dt);
            if (probe && !probe()) return;
        }
    }

    uint32_t m_savedSeed = 0;
};

} // namespace engine::test
