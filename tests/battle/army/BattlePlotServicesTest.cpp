// What the battle field asks of the plot runner about boss plots.
#include "src/battle/army/BattlePlotServices.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

namespace {

class EndListener : public engine::Object {
public:
    void heard(engine::Object*) { ++count; }
    int count = 0;
};

// The runner observes the boss plot's start itself: the services end no
// boss plot; only without a runner does the field's fallback end it at once.
TEST(BattlePlotServicesTest, OnlyTheFallbackEndsABossPlotAtOnce) {
    engine::ThreadAutoreleasePool pool;
    EndListener ends;
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        &ends, callfuncO_selector(EndListener::heard), notification::BossPlotEnd, nullptr);
    EXPECT_TRUE(BattlePlotServices::shared()->isPlotFinished()) << "no runner, no plot";
    BattlePlotServices::shared()->bossPlotPosted("Dorvanel");
    EXPECT_EQ(ends.count, 0);
    CRVBattlePlotServices fallback;
    fallback.bossPlotPosted("Dorvanel");
    EXPECT_EQ(ends.count, 1);
    CRVNotificationCenter::purgeNotificationCenter();
}

} // namespace
