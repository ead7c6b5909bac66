/*
 * Feeds SkeletonReader XML held in memory and checks the SkeletonFile it fills. The fixture
 * soldier covers well-formed input, and hand-written XML shows which input is refused as a whole
 * and which parts are dropped while the rest is kept. The last test covers the rule for relative
 * paths on its own.
 */
#include "ArmatureFixture.h"
#include "ArmatureFixtures.h"

#include "engine/armature/SkeletonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Builds the XML in memory, without writing files. ASSERT macros cannot be used in a function that
// returns a value, so a failure is only recorded here and the size checks in the caller stop the
// test.
SkeletonFile readSoldier() {
    vek2::fixture::ArmatureResourceText text;
    EXPECT_EQ(vek2::fixture::buildArmatureResource(test::kSoldierDescription, "soldier", text), "");
    SkeletonFile file;
    EXPECT_TRUE(SkeletonReader::read(text.xml.data(), text.xml.size(), file, "soldier.xml"));
    return file;
}

TEST(SkeletonReaderTest, ReadsArmaturesBonesDisplaysAndMovementsAsDescribed) {
    const SkeletonFile file = readSoldier();
    ASSERT_EQ(file.armatures.size(), 2u);
    // Armatures and animations keep the order of the description: blade is 0, soldier is 1.
    const ArmatureData& soldier = file.armatures[1];
    EXPECT_EQ(soldier.name, "soldier");
    EXPECT_EQ(soldier.frameRate, 30);
    ASSERT_EQ(soldier.bones.size(), 4u);
    const char* names[] = {"body", "head", "arm", "weapon"};
    // The description's "-" parent, which marks a root bone, arrives as an empty string.
    const char* parents[] = {"", "body", "body", "arm"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(soldier.bones[i].name, names[i]);
        EXPECT_EQ(soldier.bones[i].parent, parents[i]);
    }
    const BoneData& arm = soldier.bones[2];
    EXPECT_EQ(arm.zOrder, 1);
    EXPECT_FLOAT_EQ(arm.rest.x, 4);
    EXPECT_FLOAT_EQ(arm.rest.y, 12);
    ASSERT_EQ(arm.displays.size(), 1u);
    EXPECT_EQ(arm.displays[0].type, DisplayType::Sprite);
    EXPECT_FLOAT_EQ(arm.displays[0].pivot.y, 0.9f);
    EXPECT_EQ(soldier.bones[3].displays[0].type, DisplayType::Armature);
    EXPECT_EQ(soldier.bones[3].displays[0].name, "blade");

    ASSERT_EQ(file.animations.size(), 2u);
    const AnimationData& animation = file.animations[1];
    EXPECT_EQ(animation.movementNames(), (std::vector<std::string>{"Stand", "Walk", "Swing"}));
    const MovementData* walk = animation.getMovement("Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->duration, 21);
    EXPECT_TRUE(walk->loop);
    const MovementData* swing = animation.getMovement("Swing");
    EXPECT_FALSE(swing->loop);
    const MovementBoneData* armTrack = swing->getMovementBoneData("arm");
    ASSERT_EQ(armTrack->frames.size(), 2u);
    EXPECT_EQ(armTrack->frames[0].tweenEasing, 4);
    // The colour is optional, so its presence is asserted before it is dereferenced. This key
    // lists 1,1,0.5,0.5,0,0.5,0,0: four multipliers, then four offsets, of which only the red one
    // is not zero.
    ASSERT_TRUE(armTrack->frames[1].color.has_value());
    EXPECT_FLOAT_EQ(armTrack->frames[1].color->greenMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(armTrack->frames[1].color->redOffset, 0.5f);
    EXPECT_EQ(armTrack->frames[1].event, "hit");
    EXPECT_EQ(swing->getMovementBoneData("head")->frames[0].displayIndex, -1);
}

std::string skeleton(const std::string& inner) {
    return "<skeleton version=\"1\">" + inner + "</skeleton>";
}

TEST(SkeletonReaderTest, RefusesFilesThatAreNotSkeletonsOrNestTooDeep) {
    // Ten thousand levels can exhaust the stack of a parser that recurses once per level without a
    // limit.
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not XML", "<skeleton><armature name='a'>"},
        {"another root", "<plist/>"},
        {"deep nesting", skeleton(deep)},
    };
    for (const auto& c : cases) {
        SkeletonFile file;
        EXPECT_FALSE(SkeletonReader::read(c.text.data(), c.text.size(), file, c.what)) << c.what;
        // A refused file must leave nothing behind, even in the case where an armature was already
        // opened before the text broke off.
        EXPECT_TRUE(file.armatures.empty()) << c.what;
    }
}

TEST(SkeletonReaderTest, SkipsWhatBreaksTheFormatAndKeepsTheRest) {
    // One character over the limit, the shortest name that must be refused.
    const std::string longName(SkeletonReader::kMaxNameLength + 1, 'x');
    const std::string text = skeleton(
        "<armature name='a'>"
        "<bone name='root'/>"
        "<bone name='" +
        longName +
        "'/>"
        "<bone name='root'/>"
        "<bone name='orphan' parent='missing'/>"
        "<bone name='fx'>"
        "<display type='particle' name='../../etc/fire.plist'/>"
        "<display type='particle' name='/abs/fire.plist'/>"
        "<display type='particle' name='map/fire.plist'/>"
        "<display type='bogus' name='x'/>"
        "</bone>"
        "</armature>"
        "<animation name='a'><movement name='m' frames='4'>"
        "<track bone='root'><frame duration='2'/><frame start='2' easing='99'/><frame start='0'/></track>"
        "</movement></animation>");
    SkeletonFile file;
    ASSERT_TRUE(SkeletonReader::read(text.data(), text.size(), file, "t"));
    const ArmatureData& a = file.armatures.at(0);
    // Five bones are listed. The one with the overlong name and the second "root" are dropped,
    // which leaves root, orphan and fx.
    ASSERT_EQ(a.bones.size(), 3u);
    EXPECT_EQ(a.bones[1].name, "orphan");
    // An unknown parent does not cost the bone: its parent is cleared and it stays as a root.
    EXPECT_EQ(a.bones[1].parent, "");
    // Of the four displays, the path that climbs with "..", the absolute path and the unknown type
    // are dropped.
    ASSERT_EQ(a.bones[2].displays.size(), 1u);
    EXPECT_EQ(a.bones[2].displays[0].name, "map/fire.plist");
    const auto& frames = file.animations.at(0).movements.at(0).bones.at(0).frames;
    // The first frame has no start and gets 0. The third starts at 0 again, after a frame at 2,
    // and is dropped. An easing of 99 is not a reason to drop a frame; it is clamped to the
    // maximum.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].start, 0);
    EXPECT_EQ(frames[1].start, 2);
    EXPECT_EQ(frames[1].tweenEasing, kTweenEasingMax);
}

// Refused are the empty path, a leading slash, a backslash and any ".." component, even in
// "map/../x", which would stay inside the directory. Dots within a name, as in "a..b", are
// allowed.
TEST(SkeletonReaderTest, SafeRelativePaths) {
    const struct {
        const char* path;
        bool safe;
    } cases[] = {{"map/fire.plist", true}, {"fire.plist", true}, {"a..b/c", true},    {"", false},
                 {"/etc/passwd", false},   {"../x", false},      {"map/../x", false}, {"map/..", false},
                 {"map\\x", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SkeletonReader::isSafeRelativePath(c.path), c.safe) << c.path;
}

} // namespace
} // namespace engine
