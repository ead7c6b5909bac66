/*
 * Checks how armature resources are counted, cached and refused, and how the action name table
 * answers bad lookups. The fixture writes three small resources and each test drives the shared
 * manager by name, then asks the engine's data manager whether the armature data is really there.
 * Loads and removals of one resource must balance before its data goes, unless an open cache keeps
 * it.
 */
#include "UnitsArmatureFixture.h"

#include "ArmatureFixtures.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Array.h"
#include "src/battle/units/ArmatureActionEvent.h"
#include "src/battle/units/ArmatureResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::ArmatureDataManager;

class ArmatureResourceManagerTest : public engine::test::UnitsArmatureTest {
protected:
    void SetUp() override {
        UnitsArmatureTest::SetUp();
        writeResource(engine::test::kSoldierDescription, "soldier");
        writeResource("sprite a 4x4\narmature knight\nbone a - display=sprite:a\n", "knight");
        writeResource("sprite b 4x4\narmature archer\nbone b - display=sprite:b\n", "archer");
        m_manager = ArmatureResourceManager::share();
    }
    // Without a shared data manager nothing counts as loaded, and the short circuit keeps the
    // check from asking for one.
    static bool dataLoaded(const char* name) {
        return ArmatureDataManager::hasSharedArmatureDataManager() &&
               ArmatureDataManager::sharedArmatureDataManager()->getArmatureData(name) != nullptr;
    }
    ArmatureResourceManager* m_manager = nullptr;
};

// A name counts up to its first underscore, so "soldier_elite", "soldier" and "soldier_x" are one
// entry. Two loads make the count 2, the first removal leaves the data in place, the second frees
// it and a third has nothing left to remove.
TEST_F(ArmatureResourceManagerTest, NamesWithASuffixShareOneCountedResource) {
    EXPECT_TRUE(m_manager->loadArmatureResource("soldier_elite"));
    EXPECT_TRUE(m_manager->loadArmatureResource("soldier"));
    EXPECT_EQ(m_manager->getArmResReferenceOutside("soldier_x"), 2);
    EXPECT_TRUE(dataLoaded("soldier"));
    EXPECT_TRUE(m_manager->removeArmatureResource("soldier"));
    EXPECT_TRUE(dataLoaded("soldier"));
    EXPECT_TRUE(m_manager->removeArmatureResource("soldier_elite"));
    EXPECT_FALSE(dataLoaded("soldier"));
    EXPECT_FALSE(m_manager->removeArmatureResource("soldier"));
    EXPECT_EQ(m_manager->getArmResReferenceOutside(nullptr), 0);
}

TEST_F(ArmatureResourceManagerTest, TheCacheKeepsUpToItsLimitLoadedUntilItCloses) {
    // With a limit of 1 the order of the removals decides: the knight goes first and takes the
    // only place, so the archer is unloaded at once.
    m_manager->openCache(1);
    ASSERT_TRUE(m_manager->loadArmatureResource("knight"));
    ASSERT_TRUE(m_manager->loadArmatureResource("archer"));
    m_manager->removeArmatureResource("knight");
    m_manager->removeArmatureResource("archer");
    EXPECT_TRUE(dataLoaded("knight"));
    EXPECT_FALSE(dataLoaded("archer"));
    EXPECT_TRUE(m_manager->isInCachePool("knight"));
    // A cached resource comes back without reading its files again.
    ASSERT_TRUE(m_manager->loadArmatureResource("knight"));
    // The count starts again at 1 when a resource comes back from the cache, so a single removal
    // is enough to put it back.
    EXPECT_EQ(m_manager->getArmResReferenceOutside("knight"), 1);
    m_manager->removeArmatureResource("knight");
    // Opening the cache again first frees what the old one kept.
    m_manager->openCache(-1);
    EXPECT_FALSE(dataLoaded("knight"));
    EXPECT_TRUE(m_manager->getIsOpenCache());
}

TEST_F(ArmatureResourceManagerTest, MissingFilesAndNamesThatLeaveMapFail) {
    // "archer" is a well-formed name that now fails for its missing file alone; SetUp wrote that
    // file.
    std::filesystem::remove(dir() + "/map/archer.xml");
    // "a/b_c" is cut to "a/b" first and still holds a separator, so the cut does not get it past
    // the check.
    const char* refused[] = {"archer", "nobody", "", "../soldier", "map/soldier", "..", "a/b_c"};
    for (const char* name : refused) {
        EXPECT_FALSE(m_manager->loadArmatureResource(name)) << name;
        EXPECT_FALSE(m_manager->isInLoadedPool(name)) << name;
    }
    EXPECT_EQ(ArmatureResourceManager::getTureName(std::string(300, 'k')).size(),
              ArmatureResourceManager::kMaxNameLength);
    // A name after the first underscore does not count.
    EXPECT_EQ(ArmatureResourceManager::getTureName("soldier_../x"), "soldier");
}

TEST_F(ArmatureResourceManagerTest, RemovingEverythingEmptiesBothPools) {
    m_manager->openCache(-1);
    m_manager->loadArmatureResource("knight");
    // A second load raises the knight's count but adds no name, so the list holds 2 names after
    // three loads.
    m_manager->loadArmatureResource("knight");
    m_manager->loadArmatureResource("soldier");
    engine::Array* names = m_manager->getAllLoadArmResName();
    EXPECT_EQ(names->count(), 2u);
    // This ignores the counts: the knight, loaded twice, goes in one call and is not kept by the
    // open cache either.
    m_manager->removeAllArmatureResource();
    EXPECT_FALSE(m_manager->isInLoadedPool("knight"));
    EXPECT_FALSE(m_manager->isInCachePool("knight"));
    EXPECT_FALSE(dataLoaded("soldier"));
}

TEST(ArmatureActionEventTest, IdsOutsideTheNamesAndUnknownNames) {
    // The two directions are filled separately and have to agree: names() maps an id to a name by
    // position, index() maps a name back to its id. An id outside the names gives an empty string,
    // an unknown name gives -1.
    ArmatureActionEvent table;
    table.names() = {"Walk", "Fight"};
    table.index() = {{"Walk", 0}, {"Fight", 1}};
    EXPECT_EQ(table.get(1), "Fight");
    EXPECT_EQ(table.get(-1), "");
    EXPECT_EQ(table.get(2), "");
    EXPECT_EQ(table.get("Fight"), 1);
    EXPECT_EQ(table.get("Run"), -1);
}

} // namespace
