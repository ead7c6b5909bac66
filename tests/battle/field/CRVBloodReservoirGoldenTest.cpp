// The plain HP bar as it draws: a quarter full, its value layer over its
// background inside the frame. VEK2_UPDATE_GOLDEN=1 rewrites
// tests/battle/field/golden/.
#include "GoldenImage.h"

#include "src/battle/field/CRVBloodHost.h"
#include "src/battle/field/CRVBloodReservoir.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

class QuarterUnit : public engine::Node, public CRVBloodHost {
public:
    engine::Node* getBloodHostNode() override { return this; }
    int getBloodCurrentHP() const override { return 25; }
    int getBloodMaxHP() const override { return 100; }
};

class BloodReservoirGoldenTest : public engine::test::GLContextTest {};

TEST_F(BloodReservoirGoldenTest, AQuarterFullBar) {
    engine::ThreadAutoreleasePool pool;
    engine::Scene* scene = engine::Scene::create();
    auto* unit = new QuarterUnit();
    unit->init();
    unit->autorelease();
    CRVBloodReservoir* bar = CRVBloodReservoir::createBlood(unit, engine::Size(42, 8));
    // Drawn two and a half times larger, centred at (62.5, 60).
    engine::Node* holder = engine::Node::create();
    holder->setScale(2.5f);
    holder->addChild(unit);
    holder->addChild(bar);
    bar->setPosition(engine::Point(25, 24));
    scene->addChild(holder);
    scene->onEnter();
    bar->setActive(true);
    bar->refresh();
    engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
    actions->update(0);
    actions->update(1.0f); // the fade in and the value's ease are over
    ASSERT_NEAR(bar->getBloodPercent(), 0.25f, 1e-4);
    beginFrame();
    holder->visit();
    m_context->present();
    EXPECT_TRUE(
        engine::test::matchesGolden(m_context->readPixels(), "tests/battle/field/golden/hp_bar_quarter.png"));
    scene->onExit();
    bar->release();
}

} // namespace
