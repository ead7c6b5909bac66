// The units' query forms (the filter stages, the box tests, the result
// list) over units standing on a battle map, against raw queries of the
// map's dynamic tree with the same boxes, in the same run. Units stand on
// a grid of 25-pixel boxes; each query box is one tile around a unit.
#include "bench/BenchGoals.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/EglContext.h"
#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/BattleUnitsSubsystem.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using engine::Point;

namespace {

constexpr int kQueries = 20000;
constexpr int kRounds = 15;

// The counter adds up over all queries of a round. The callback's true keeps the tree query going,
// so proxies after the first are met too.
struct Counter {
    const CRVMapTree* tree;
    int hits = 0;
    bool QueryCallback(int proxyId) {
        hits += tree->GetUserData(proxyId) != nullptr;
        return true;
    }
};

// The units are plain pointers that stay good only while the map holds its children; centres runs
// parallel to units, one position for each.
struct Field {
    CRVTMXTiledMap* map = nullptr;
    std::vector<lua_CRVSpriteAI*> units;
    std::vector<Point> centres;
};

// n units on a grid 60 pixels apart in x and 40 in y, half of each side.
void populate(Field& field, lua_CRVSpriteAI* model, int n) {
    // Rows fill first: unit 250 lands in column 50 of row 2, at (3000, 80).
    const int columns = 100;
    for (int i = 0; i < n; ++i) {
        auto* unit = static_cast<lua_CRVSpriteAI*>(model->copy());
        field.map->addChild(unit);
        // Gives back the count that came with the copy, so that the map is left as the holder of
        // the unit.
        unit->release();
        unit->recover();
        unit->setHasBorn(true);
        unit->setOffensive(i % 2 ? 1 : -1);
        unit->setScale(0.1f);
        unit->setPosition(Point(60.0f * (i % columns), 40.0f * (i / columns)));
        field.units.push_back(unit);
        field.centres.push_back(unit->getPosition());
    }
}

// The box reaches a whole tile to each side of the centre: with tiles of 100 by 50, a unit at
// (300, 80) gets the box from (200, 30) to (400, 130).
b2AABB boxAround(const Point& c, const engine::Size& tile) {
    return b2AABB{b2Vec2(c.x - tile.width, c.y - tile.height), b2Vec2(c.x + tile.width, c.y + tile.height)};
}

// The best of the rounds, in seconds per query, for both sides.
void measure(const Field& field, double& forms, double& raw, long& formHits, long& rawHits) {
    CRVQueryMap* queries = CRVQueryMap::current();
    const CRVMapTree* tree = field.map->getDynamicTree();
    const engine::Size tile = field.map->getTileSize();
    QueryFactor filter;
    filter.typeMask = 3;
    filter.layerMask = 1;
    filter.side = 1;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // One list serves every query, so it is held from here until the rounds are over.
    list->retain();
    const size_t n = field.centres.size();
    forms = raw = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        long hits = 0;
        forms = std::min(forms, benchSeconds([&] {
                                    for (int q = 0; q < kQueries; ++q) {
                                        // 7919 is a prime that divides none of the unit counts
                                        // used, so the walk meets every unit before it repeats
                                        // one: with 1000 units it goes 0, 919, 838 and so on. The
                                        // raw side takes the same walk.
                                        const Point& c = field.centres[(q * 7919) % n];
                                        // The four forms take turns, 5000 queries each in a round,
                                        // so the time is their plain average.
                                        switch (q % 4) {
                                        case 0:
                                            queries->querySpriteByPixel(c, 1, 1, list, filter);
                                            break;
                                        case 1:
                                            queries->querySpriteByPixel(c, 1, list, filter);
                                            break;
                                        case 2:
                                            queries->querySprite(boxAround(c, tile), list, filter);
                                            break;
                                        default:
                                            // This form takes its centre in tiles, not pixels:
                                            // (300, 80) becomes (3, 1.6).
                                            queries->querySprite(Point(c.x / tile.width, c.y / tile.height),
                                                                 1, list, filter);
                                        }
                                        // The count is read before the list is emptied for the
                                        // next query; both are part of the timed work.
                                        hits += list->count();
                                        list->clean();
                                    }
                                }) / kQueries);
        // Assigned, not added: each round repeats the same queries, so the last round's count is
        // already the total for kQueries queries.
        formHits = hits;
        Counter counter{tree};
        raw = std::min(raw, benchSeconds([&] {
                                for (int q = 0; q < kQueries; ++q) {
                                    const Point& c = field.centres[(q * 7919) % n];
                                    tree->Query(&counter, boxAround(c, tile));
                                }
                            }) / kQueries);
        rawHits = counter.hits;
    }
    list->release();
}

} // namespace

int main() {
    auto context = engine::EglContext::createHeadless(64, 64);
    if (!context) {
        std::printf("no headless GL ES 2.0 context\n");
        return 1;
    }
    engine::ThreadAutoreleasePool pool;
    BenchGoals goals;
    // The unit "u" names its eye entry here; the config, the class registrations and the services
    // all have to be in place before the model is created below.
    CRVSpriteConfigManager::share()->load(
        R"({"g":{"u":{"sEye":"eye","nType":1},"eye":{"nType":2,"nTypeMask":3,"nLayerMask":1}}})", 0, 2);
    const SubsystemDescription& units = battleUnitsSubsystem();
    for (const DynamicClassEntry& entry : units.dynamicClasses)
        DynamicClassFactory::share()->reg(entry.name, entry.create);
    units.installServices();
    lua_CRVSpriteAI* model = lua_CRVSpriteAI::createFromConfig("u");
    if (!model || !model->getEye()) {
        goals.fail("no unit with an eye");
        return goals.exitCode();
    }
    // The pool is cleared after each unit count, so the model needs a count of its own to last
    // through all three.
    model->retain();
    double ratioAt1000 = 0;
    for (int n : {100, 1000, 5000}) {
        Field field;
        field.map = new CRVTMXTiledMap();
        field.map->init();
        field.map->setTileSize(engine::Size(100, 50));
        populate(field, model, n);
        double forms = 0, raw = 0;
        long formHits = 0, rawHits = 0;
        measure(field, forms, raw, formHits, rawHits);
        std::printf("info unit_queries %d units: %.1f ns per query form, %.1f ns per raw tree query "
                    "(%.2f units found, %.2f proxies met per query)\n",
                    n, forms * 1e9, raw * 1e9, static_cast<double>(formHits) / kQueries,
                    static_cast<double>(rawHits) / kQueries);
        // Queries that find nothing would make the timing meaningless, so that is a failure of its
        // own.
        if (formHits == 0) goals.fail("the query forms found nothing");
        // Only the run with 1000 units decides the goal; the other two are printed for
        // information.
        if (n == 1000) ratioAt1000 = forms / raw;
        for (lua_CRVSpriteAI* unit : field.units)
            unit->reset();
        field.map->removeAllChildrenWithCleanup(true);
        field.map->release();
        // Clearing the pool here lets go of the autoreleased objects of this pass before the next
        // map is built.
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    model->release();
    CRVSpriteTargetManager::purge();
    units.removeServices();
    goals.atMost("unit_queries", ratioAt1000, 1.3);
    return goals.exitCode();
}
