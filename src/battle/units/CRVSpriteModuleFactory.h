#pragma once

#include "src/battle/units/CRVSpriteModule.h"

#include <span>
#include <string>
#include <type_traits>

// The module classes that configuration items may name ("sClass"). The
// dynamic class factory makes an object of any registered name; only a
// name listed here is taken as a module, through its own class, so that an
// item naming another kind of class yields no module.
class CRVSpriteModuleClasses {
public:
    using Cast = CRVSpriteModule* (*)(void* made);
    struct Row {
        const char* name;
        Cast cast;
    };

    // Launch-time registration by the subsystems that own module classes.
    static void add(std::span<const Row> rows);
    static void remove(std::span<const Row> rows);
    static Cast find(const std::string& name);
};

template <class T> CRVSpriteModule* castModuleFromFactory(void* made) {
    return static_cast<T*>(made);
}

#define VEK2_MODULE_CLASS_ROW(ClassName)                                                                     \
    CRVSpriteModuleClasses::Row {                                                                            \
#ClassName, &castModuleFromFactory < ClassName>                                                      \
    }

// The module of the configuration item (set 0) named itemName: the class
// its "sClass" names, else defaultClass, else made by makeDefault (when
// there is one); null for an empty or missing item or a class that is not
// a registered module.
// The module is autoreleased, configured, added to the host's children and
// tagged with the item name.
CRVSpriteModule* createModuleNode(Lua_ArmSprite* host, const std::string& itemName,
                                  const std::string& defaultClass, CRVSpriteModule* (*makeDefault)());

// The same, as a module of class T (a module of another kind is refused).
// An abstract T has no module of its own: only a named class makes one.
template <class T>
T* createModule(Lua_ArmSprite* host, const std::string& itemName, const std::string& defaultClass = "") {
    CRVSpriteModule* (*makeDefault)() = nullptr;
    if constexpr (!std::is_abstract_v<T>) makeDefault = []() -> CRVSpriteModule* { return new T(); };
    CRVSpriteModule* made = createModuleNode(host, itemName, defaultClass, makeDefault);
    T* module = dynamic_cast<T*>(made);
    if (made && !module) made->removeFromParentAndCleanup(true);
    return module;
}
