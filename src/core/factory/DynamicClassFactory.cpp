/*
 * Maps class names and numeric ids to creator functions, in two separate maps of one factory made
 * on first use. Creation by name runs the creator and returns its object, while lookup by id hands
 * back the function for the caller to run. purge() drops both maps, so a later share() starts
 * empty.
 */
#include "src/core/factory/DynamicClassFactory.h"

#include "engine/base/Assert.h"

namespace {
DynamicClassFactory* g_pFactory = nullptr;
}

DynamicClassFactory* DynamicClassFactory::share() {
    if (!g_pFactory) g_pFactory = new DynamicClassFactory();
    return g_pFactory;
}

void DynamicClassFactory::purge() {
    delete g_pFactory;
    g_pFactory = nullptr;
}

void DynamicClassFactory::reg(const std::string& name, CreateFunc creator) {
    if (name.empty()) {
        ENGINE_ASSERT(false, "");
        return;
    }
    m_createByName[name] = creator;
}

void DynamicClassFactory::reg(int id, CreateFunc creator) {
    if (creator) m_createById[id] = creator;
}

void* DynamicClassFactory::CreateClass(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = m_createByName.find(name);
    // reg() by name also stores a null creator, which counts here as an unknown name.
    if (it == m_createByName.end() || !it->second) return nullptr;
    return it->second();
}

void* DynamicClassFactory::CreateClass(const std::string& name, const std::string& fallback) {
    if (name.empty()) return nullptr;
    auto it = m_createByName.find(name);
    if (it != m_createByName.end() && it->second) return it->second();
    // An empty fallback gives null, since the one-name form rejects it.
    return CreateClass(fallback);
}

DynamicClassFactory::CreateFunc DynamicClassFactory::CreateClass(int id) {
    auto it = m_createById.find(id);
    return it == m_createById.end() ? nullptr : it->second;
}
