#pragma once

#include <string>

namespace engine::test {

// A soldier of four sprite bones (body, head, arm, a nested "blade"
// armature on the arm) with the movements "Stand" (1 frame), "Walk" (a
// 20-frame loop with a step event) and "Swing" (a 10-frame colour-keyed
// strike that does not loop); "blade" spins in its own movement "Spin".
extern const char* const kSoldierDescription;

// Writes resource `name` from the description into `dir` with the
// project's fixture writer; fails the test on a description error.
void writeArmatureFixture(const std::string& description, const std::string& dir, const std::string& name);

// Writes the soldier as "<dir>/soldier.*" and adds it to the shared
// armature data manager.
void loadSoldier(const std::string& dir);

} // namespace engine::test
