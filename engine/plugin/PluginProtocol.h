#pragma once

#include <string>

namespace engine {

// The base of every plugin: its name, as the manager loaded it.
class PluginProtocol {
public:
    virtual ~PluginProtocol() = default;
    const std::string& getPluginName() const { return name_; }
    void setPluginName(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

} // namespace engine
