/*
 * Creates plugins on demand from registered factories and owns them; callers get plain pointers
 * that end with unloadPlugin or end.
 */
#include "engine/plugin/PluginManager.h"

namespace engine {

namespace {

std::unique_ptr<PluginManager> g_instance;
JavaVM_* g_javaVM = nullptr;

} // namespace

PluginManager* PluginManager::getInstance() {
    if (!g_instance) g_instance = std::make_unique<PluginManager>();
    return g_instance.get();
}

void PluginManager::end() {
    // Drops the factories as well as the plugins; the Java VM pointer is kept outside the instance
    // and survives.
    g_instance.reset();
}

void PluginManager::setJavaVM(JavaVM_* vm) {
    g_javaVM = vm;
}

JavaVM_* PluginManager::getJavaVM() {
    return g_javaVM;
}

void PluginManager::registerFactory(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

void PluginManager::unregisterFactory(const std::string& name) {
    // A plugin already loaded under the name stays loaded.
    factories_.erase(name);
}

PluginProtocol* PluginManager::loadPlugin(const std::string& name) {
    if (auto loaded = loaded_.find(name); loaded != loaded_.end()) return loaded->second.get();
    const auto factory = factories_.find(name);
    // Calling an empty std::function would throw, so it counts as no factory.
    if (factory == factories_.end() || !factory->second) return nullptr;
    std::unique_ptr<PluginProtocol> plugin = factory->second();
    if (!plugin) return nullptr;
    // Named before it is stored, so later loads find it complete.
    plugin->setPluginName(name);
    return (loaded_[name] = std::move(plugin)).get();
}

void PluginManager::unloadPlugin(const std::string& name) {
    loaded_.erase(name);
}

} // namespace engine
