#pragma once

#include "engine/plugin/PluginProtocol.h"

#include <map>
#include <string>

namespace engine {

class UserPlugin;

// Receives the results of a user plugin's actions, on the main thread.
class UserActionListener {
public:
    virtual ~UserActionListener() = default;
    virtual void onActionResult(UserPlugin* plugin, int code, const char* message) = 0;
};

// A login service.
class UserPlugin : public PluginProtocol {
public:
    virtual void configDeveloperInfo(const std::map<std::string, std::string>& info) = 0;
    virtual void login() = 0;
    virtual void logout() = 0;
    virtual bool isLogined() = 0;
    virtual std::string getSessionID() = 0;
    virtual void submitExtendData(const std::string& key, const std::string& json) = 0;

    void setActionListener(UserActionListener* listener) { listener_ = listener; }
    UserActionListener* getActionListener() const { return listener_; }

protected:
    // Hands a result to the listener, when one is set.
    void notifyActionResult(int code, const char* message) {
        if (listener_ != nullptr) listener_->onActionResult(this, code, message);
    }

private:
    UserActionListener* listener_ = nullptr;
};

} // namespace engine
