#include "src/online/OnlineSubsystem.h"

#include "src/core/util/qelUtil.h"
#include "src/online/device/ZRNOnlineParam.h"
#include "src/online/device/lua_ProtocolUser.h"
#include "src/online/device/lua_ZRNDevice.h"
#include "src/online/lua_IqelDownloadMgr.h"
#include "src/online/protorpc/FileDataHook.h"
#include "src/online/qelProtoBufFileData.h"

namespace {

void installProtoFileReader(lua_State*) {
    google::protobuf::io::qelProtoBufSetGetFileDataBufFuc(&::qelProtoBufSetGetFileDataBufFuc);
}

// The framework's exit logs the user out through the login bridge.
void logoutUserOnExit() {
    if (lua_ProtocolUser* user = lua_ProtocolUser::getInstance()) user->logoutUser();
}

void installExitLogout(lua_State*) {
    qelUtil::setExitSdkLogout(&logoutUserOnExit);
}

// The online parameters, read once at launch from the save folder, answer
// "ZRN_OnlineConfig_getValue" from then on.
void loadOnlineParams(lua_State*) {
    ZRNOnlineParam::init();
}

const StartupStep kSteps[] = {
    {StartupPlace::BeforeScriptStates, &installProtoFileReader},
    {StartupPlace::BeforeScriptStates, &installExitLogout},
    {StartupPlace::FrameworkLaunch, &loadOnlineParams},
    {StartupPlace::FrameGlobals, &lua_ZRNDevice::registerGlobals},
};

const SingletonPurge kPurges[] = {
    {Singleton::lua_IqelDownloadMgr, &lua_IqelDownloadMgr::purge},
};

const SubsystemDescription kOnline = {
    .number = 10,
    .name = "online services",
    .steps = kSteps,
    .purges = kPurges,
};

} // namespace

const SubsystemDescription& onlineSubsystem() {
    return kOnline;
}
