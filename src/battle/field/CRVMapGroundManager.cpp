/*
 * Builds the ground areas from the map's objects and answers cell queries by scanning them in
 * order. Loading replaces the former set: each object's name picks a class, the new record reads
 * its own rectangle, and the list takes ownership. Pointers handed out by getGround() therefore
 * end with the next load or clear.
 */
#include "src/battle/field/CRVMapGroundManager.h"

#include "src/battle/field/CRVMapGround.h"
#include "src/battle/field/CRVMapLava.h"
#include "src/battle/field/CRVMapWater.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/core/factory/DynamicClassFactory.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/tilemap/TiledObjectGroup.h"

CRVMapGroundManager::CRVMapGroundManager() = default;

// Defined here, where CRVMapGround is a complete type, because destroying the owning pointers
// needs its destructor.
CRVMapGroundManager::~CRVMapGroundManager() = default;

CRVMapGround* CRVMapGroundManager::createGround(const std::string& className) {
    using Creator = void* (*)();
    Creator direct = nullptr;
    if (className == "CRVMapGround")
        direct = &CRVMapGround::createDynamicClass;
    else if (className == "CRVMapWater")
        direct = &CRVMapWater::createDynamicClass;
    else if (className == "CRVMapLava")
        direct = &CRVMapLava::createDynamicClass;
    if (!direct) return nullptr;
    // Only the three ground names reach the factory, so what it makes is
    // a ground record; without a registration the class makes itself.
    DynamicClassFactory* factory = DynamicClassFactory::share();
    void* object = factory->isRegistered(className) ? factory->CreateClass(className) : direct();
    // The void pointer is read back as the base class, which relies on the base lying at the start
    // of the object, as it does with the single inheritance of these classes.
    return static_cast<CRVMapGround*>(object);
}

void CRVMapGroundManager::load(CRVTMXTiledMap* map) {
    // Comes before the checks, so a null map or one without the group leaves no areas behind.
    clear();
    if (!map) return;
    engine::TiledObjectGroup* group = map->objectGroupNamed("GroundLayer");
    if (!group) return;
    engine::Array* objects = group->getObjects();
    for (unsigned i = 0; i < objects->count(); ++i) {
        auto* object = dynamic_cast<engine::Dictionary*>(objects->objectAtIndex(i));
        if (!object) break;
        const std::string name = object->valueForKey("name")->getCString();
        CRVMapGround* ground = createGround(name);
        if (!ground) {
            engine::log("GroundLayer: \"%s\" is not a ground class; object skipped", name.c_str());
            continue;
        }
        ground->load(object, map);
        m_grounds.emplace_back(ground);
    }
}

void CRVMapGroundManager::clear() {
    m_grounds.clear();
}

CRVMapGround* CRVMapGroundManager::getGround(int column, int row) const {
    // Where areas overlap, the object that stands earlier in the map's group wins.
    for (const auto& ground : m_grounds)
        if (ground->isIn(column, row)) return ground.get();
    return nullptr;
}

int32_t CRVMapGroundManager::getGroundType(int column, int row) const {
    const CRVMapGround* ground = getGround(column, row);
    return ground ? ground->getGroundType() : 0;
}
