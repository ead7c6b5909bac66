// The bone-name conventions read as their sscanf patterns read them, with
// bounded fields.
#include "src/battle/units/ArmatureBoneNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ArmatureBoneNames;

// The count says how many fields matched, as sscanf would return it, and a field that did not
// match keeps its default: id -1 or an empty parent. Only the count tells a missing id from a real
// -1: "Collision_-1_arm" gives 2 and -1, "PlugIn_x_arm" gives 0 and -1. Whitespace ends a field,
// so "arm left" gives "arm".
TEST(ArmatureBoneNamesTest, FieldsMatchedInOrder) {
    const struct {
        std::string name;
        const char* prefix;
        int count, id;
        const char* parent;
    } idCases[] = {
        {"Collision_3_body", "Collision_", 2, 3, "body"}, {"Collision_3", "Collision_", 1, 3, ""},
        {"Collision_", "Collision_", 0, -1, ""},          {"Collision_-1_arm", "Collision_", 2, -1, "arm"},
        {"PlugIn_2_arm left", "PlugIn_", 2, 2, "arm"},    {"PlugIn_x_arm", "PlugIn_", 0, -1, ""},
        {"Collision", "Collision_", 0, -1, ""},
    };
    for (const auto& c : idCases) {
        const Fields f = matchIdAndParent(c.name, c.prefix);
        EXPECT_EQ(f.count, c.count) << c.name;
        EXPECT_EQ(f.id, c.id) << c.name;
        EXPECT_EQ(f.parent, c.parent) << c.name;
    }
    EXPECT_EQ(matchId("ShootPoint_7", "ShootPoint_").id, 7);
    EXPECT_EQ(matchId("ShootPoint", "ShootPoint_").count, 0);

    // An empty field matches nothing and stops the reading there: "Particle__T_1_body" gives 0
    // fields although a mode, an id and a parent follow.
    const struct {
        std::string name;
        int count;
        const char* file;
        char mode;
        int id;
        const char* parent;
    } particleCases[] = {
        {"Particle_fire_T_1_body", 4, "fire", 'T', 1, "body"},
        {"Particle_fire_s_2", 3, "fire", 's', 2, ""},
        {"Particle_fire", 1, "fire", 0, -1, ""},
        {"Particle__T_1_body", 0, "", 0, -1, ""},
        {"Particle_../x_T_1_body", 4, "../x", 'T', 1, "body"},
        {"Bone_fire_T_1", 0, "", 0, -1, ""},
    };
    for (const auto& c : particleCases) {
        const Fields f = matchParticle(c.name);
        EXPECT_EQ(f.count, c.count) << c.name;
        EXPECT_EQ(f.text, c.file) << c.name;
        // Rows with fewer than two fields list 0 only as a filler, so their mode is not compared.
        if (c.count >= 2) EXPECT_EQ(f.mode, c.mode) << c.name;
        EXPECT_EQ(f.id, c.id) << c.name;
        EXPECT_EQ(f.parent, c.parent) << c.name;
    }
}

TEST(ArmatureBoneNamesTest, LongFieldsAreCutAndPathsStayUnderMap) {
    // Both long fields are cut, yet all four still match, so the rest of a long field has to be
    // skipped and not read as the next one.
    const std::string longName = "Particle_" + std::string(1000, 'f') + "_T_1_" + std::string(1000, 'p');
    const Fields f = matchParticle(longName);
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.text.size(), kMaxField);
    EXPECT_EQ(f.parent.size(), kMaxField);
    // The number does not fit in an int and stops at the largest one instead of wrapping.
    EXPECT_EQ(matchIdAndParent("Collision_99999999999999_x", "Collision_").id, 2147483647);
    // matchParticle passes "../x" through as a file field, so refusing separators, ".." and empty
    // names is a separate step. A dot inside a name is allowed.
    for (const char* unsafe : {"../x", "a/b", "..", "a\\b", ""})
        EXPECT_FALSE(isSafeFileField(unsafe)) << unsafe;
    EXPECT_TRUE(isSafeFileField("fire.big"));
}

} // namespace
