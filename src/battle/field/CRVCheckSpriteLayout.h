#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
}
class CRVMapUnit;

// Picks the row a unit stands in as the map puts it on the field: a random
// row of its "ptLayout" range, or for the player's heroes fixed spreading
// rules over the rows 1 to 3. One per battle.
class CRVCheckSpriteLayout {
public:
    static CRVCheckSpriteLayout* share();
    static void purge();

    void init();
    void calculSpriteLayout(CRVMapUnit* unit);
    void calculNormalLayout(CRVMapUnit* unit);
    void calculHeroLayout(CRVMapUnit* unit);
    // "nPriority" 1 gives 1, 2 or 3 give 2, any other value 3.
    int checkHeroPriority(CRVMapUnit* unit) const;
    // 20 for a mounted hero, else 10.
    int checkHeroType(CRVMapUnit* unit) const;

    // The heroes placed and still in the battle.
    int getPlacedHeroCount();

private:
    // A placed hero, held weakly with its unit id: a hero the pool took
    // back (gone, or reused under a new id) no longer counts.
    struct PlacedHero {
        engine::WeakRef<engine::Node> node;
        int64_t unitId = 0;
        float row = 0;
    };

    CRVCheckSpriteLayout() = default;
    void dropRecycledHeroes();
    int countRow(int row) const;
    float rowByPlacedHeroes(CRVMapUnit* unit);
    // A random row of the unit's range; an inverted range gives its first row.
    float randomRow(CRVMapUnit* unit) const;

    std::vector<PlacedHero> m_vecPlacedHeroes;
    int32_t m_nPlacedHeroes = 0;
};
