/*
 * Turns the text description of a two-armature soldier into resource files and registers them for
 * the tests. The writer runs first, because the data manager is then given the paths of the
 * picture, sheet and skeleton files it should have produced.
 */
#include "ArmatureFixtures.h"

#include "ArmatureFixture.h"
#include "engine/armature/ArmatureDataManager.h"

#include <gtest/gtest.h>

namespace engine::test {

// Order matters to the reader test, which expects blade at index 0, soldier at 1, and the
// soldier's bones as listed. Walk's three keys fill its length: 10 + 10 + 1 = 21 frames.
const char* const kSoldierDescription = R"(
# sprites: name, size, colour
sprite body 16x32 #c03020
sprite head 12x12 #e0c040
sprite arm 6x20 #3050d0
sprite blade 4x24 #e0e0e0

armature blade 30
bone blade - display=sprite:blade pivot=0.5,0
movement Spin frames=9 loop=1
key blade start=0 dur=8 r=0
key blade start=8 dur=1 r=360

armature soldier 30
bone body - x=0 y=16 display=sprite:body
bone head body y=22 z=2 display=sprite:head
bone arm body x=4 y=12 z=1 display=sprite:arm pivot=0.5,0.9
bone weapon arm y=-18 z=1 display=armature:blade
movement Stand frames=1
key arm start=0 dur=1 r=0
movement Walk frames=21 loop=1 durationTo=0
key body start=0 dur=10 y=0
key body start=10 dur=10 y=4 event=step
key body start=20 dur=1 y=0
key arm start=0 dur=10 r=-30
key arm start=10 dur=10 r=30
key arm start=20 dur=1 r=-30
movement Swing frames=10 durationTo=0
key arm start=0 dur=5 r=-90 easing=4 color=1,1,1,1,0,0,0,0
key arm start=5 dur=5 r=90 color=1,1,0.5,0.5,0,0.5,0,0 event=hit
key head start=0 dur=10 display=-1
)";

void writeArmatureFixture(const std::string& description, const std::string& dir, const std::string& name) {
    const std::string error = vek2::fixture::writeArmatureResource(description, dir, name);
    // An empty string means success. ASSERT_EQ leaves only this function, so the caller runs on.
    ASSERT_EQ(error, "");
}

void loadSoldier(const std::string& dir) {
    writeArmatureFixture(kSoldierDescription, dir, "soldier");
    ASSERT_TRUE(ArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
        dir + "/soldier.png", dir + "/soldier.plist", dir + "/soldier.xml"));
}

} // namespace engine::test
