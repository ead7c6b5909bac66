#pragma once

#include "src/binding/Lunar.h"
#include "src/binding/ScriptGlobalEntry.h"

#include <span>
#include <string>

// Script class ZRNDevice (no methods) and the device globals: language,
// UUID and package version from the Java shell, and the advertising,
// analytics, badge, e-mail and video services, which answer fixed values
// in this system.
class lua_ZRNDevice {
public:
    static const char className[];
    static Lunar<lua_ZRNDevice>::RegType methods[];

    lua_ZRNDevice();
    explicit lua_ZRNDevice(lua_State*);
    ~lua_ZRNDevice();

    // The last object scripts made, or null once it is collected.
    static lua_ZRNDevice* shareZRNDevice();

    // The 27 globals, in registration order.
    static std::span<const ScriptGlobalEntry> globals();
    static void registerGlobals(lua_State* L);

    static std::string getDeviceUUID();
    static std::string getCurrentLanguage();
    static std::string getBundleVersion();

    // The end of a played video: the script's "on_callback_play_video_url".
    static void onFinishPlayVieo();
    // The completion of a download: the global named by the third string,
    // called with (success, first, second, fourth).
    static void downHttpUrlCallback(bool success, const std::string& first, const std::string& second,
                                    const std::string& third, const std::string& fourth);
};
