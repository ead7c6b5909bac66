/*
 * Fills the shared subsystem registry from the core upward and answers with the registry's own
 * check.
 */
#include "src/shell/InstallSubsystems.h"

#include "src/battle/army/BattleArmySubsystem.h"
#include "src/battle/field/BattleFieldSubsystem.h"
#include "src/battle/heroes/BattleHeroesSubsystem.h"
#include "src/battle/skills/BattleSkillsSubsystem.h"
#include "src/battle/units/BattleUnitsSubsystem.h"
#include "src/core/wiring/CoreSubsystem.h"
#include "src/core/wiring/Subsystems.h"
#include "src/online/OnlineSubsystem.h"
#include "src/scene/SceneSubsystem.h"
#include "src/shell/ShellSubsystem.h"
#include "src/ui/UiSubsystem.h"

bool installSubsystems() {
    Subsystems& subsystems = Subsystems::shared();
    // Only an empty registry is filled, so a repeat call adds no second copy of a description.
    if (subsystems.empty()) {
        subsystems.install(coreSubsystem());
        subsystems.install(battleFieldSubsystem());
        subsystems.install(battleUnitsSubsystem());
        subsystems.install(battleSkillsSubsystem());
        subsystems.install(battleArmySubsystem());
        subsystems.install(battleHeroesSubsystem());
        subsystems.install(uiSubsystem());
        subsystems.install(sceneSubsystem());
        subsystems.install(onlineSubsystem());
        // Last: its registrars run after the subsystems' own steps at each
        // place.
        subsystems.install(shellSubsystem());
    }
    // The check stands outside the branch: it runs on each call, so a call that installs nothing
    // still answers for the wiring as it is now.
    return subsystems.check();
}
