/*
 * Throws a set of named weapons from above the first target. onRealFight calls createNote once per
 * configured name, and each call draws a speed, builds the weapon, sets the speed on its bounce
 * module and launches it.
 */
#include "src/battle/skills/CRVSpriteFightPriestWake.h"

#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/CRVSpriteFightBouncePhysics.h"
#include "src/battle/skills/TroopWeapons.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <string>

using engine::Point;

namespace {

// Notes start this many tiles above where the target stands.
constexpr float kNoteHeight = 2.8f;

} // namespace

void CRVSpriteFightPriestWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // The loop also runs without an item, which empties names left from an earlier setup.
    for (int i = 0; i < kNotes; ++i)
        m_sWeaponWake[i] =
            item ? item->getString("sWeaponWake" + std::to_string(i + 1), 1, "") : std::string();
}

void CRVSpriteFightPriestWake::onRealFight() {
    for (const std::string& name : m_sWeaponWake)
        createNote(name);
}

lua_CRVSpriteAI* CRVSpriteFightPriestWake::createNote(const std::string& name) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return nullptr;
    lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    // With no target the notes drop from above the host itself.
    lua_CRVSpriteAI* origin = first ? first : unit;
    // A draw of 0 to 599 becomes -3.00 to 2.99: 0 gives -3, 450 gives 1.5. It is taken before the
    // weapon is built, so a note that cannot be created still uses up one number of the battle
    // generator.
    const int r = BF_rand() % 600;
    const Point speed(static_cast<float>(r - 300) / 100, 0);
    const Point position = origin->getPosition() + Point(0, kNoteHeight * battleTileSize().height);
    CRVSpriteFightParam param;
    fillFightParam(first, param);
    lua_CRVSpriteAI* note = createWeapon(position, param, name);
    if (!note) return nullptr;
    if (auto* bounce = dynamic_cast<CRVSpriteFightBouncePhysics*>(note->getFightModule()))
        bounce->setSpeed(speed);
    else
        ENGINE_ASSERT(false, "createNote ! the note does not bounce");
    launchWeapon(note, unit, true);
    return note;
}
