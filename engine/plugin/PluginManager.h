#pragma once

#include "engine/plugin/PluginProtocol.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

struct JavaVM_;

namespace engine {

// Makes plugins by name. Nothing is registered by default: a factory is
// registered for each plugin the application offers. A loaded plugin stays
// until it is unloaded by name (or the manager is purged); loading a name
// again answers the same plugin.
class PluginManager {
public:
    using Factory = std::function<std::unique_ptr<PluginProtocol>()>;

    static PluginManager* getInstance();
    static void end();

    void registerFactory(const std::string& name, Factory factory);
    void unregisterFactory(const std::string& name);

    // Null when no factory has the name; callers test the plugin's kind.
    PluginProtocol* loadPlugin(const std::string& name);
    void unloadPlugin(const std::string& name);
    // The plugin framework's JNI bridge: the Java VM that plugins backed by
    // Java classes would call (the library's load hands it over; no plugin
    // here uses it).
    static void setJavaVM(JavaVM_* vm);
    static JavaVM_* getJavaVM();

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<PluginProtocol>> loaded_;
};

} // namespace engine
