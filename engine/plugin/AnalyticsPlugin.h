/*
 * Declares the calls an analytics service has to implement and holds no behaviour or state of its
 * own. PluginManager::loadPlugin returns the base type, so a caller casts to this one first.
 */
#pragma once

#include "engine/plugin/PluginProtocol.h"

#include <map>
#include <string>

namespace engine {

// An analytics service: sessions, errors, events, timed events, levels and
// the player's login.
class AnalyticsPlugin : public PluginProtocol {
public:
    virtual void startSession(const std::string& appKey) = 0;
    virtual void stopSession() = 0;
    virtual void setSessionContinueMillis(long millis) = 0;
    virtual void setCaptureUncaughtException(bool capture) = 0;
    virtual void logError(const std::string& id, const std::string& message) = 0;
    // The map holds each parameter name once, in sorted order.
    virtual void logEvent(const std::string& id, const std::map<std::string, std::string>& params,
                          long value) = 0;
    // Begin and end share nothing but the id, so that is what pairs them.
    virtual void logTimedEventBegin(const std::string& id) = 0;
    virtual void logTimedEventEnd(const std::string& id) = 0;
    virtual void startLevel(const std::string& name) = 0;
    virtual void finishLevel(const std::string& name) = 0;
    virtual void failLevel(const std::string& name) = 0;
    virtual void login(const std::string& json) = 0;
};

} // namespace engine
