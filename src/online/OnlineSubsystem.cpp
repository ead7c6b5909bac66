#include "src/online/OnlineSubsystem.h"

#include "src/online/device/lua_ZRNDevice.h"
#include "src/online/lua_IqelDownloadMgr.h"
#include "src/online/protorpc/FileDataHook.h"
#include "src/online/qelProtoBufFileData.h"

namespace {

void installProtoFileReader(lua_State*) {
    google::protobuf::io::qelProtoBufSetGetFileDataBufFuc(&::qelProtoBufSetGetFileDataBufFuc);
}

const StartupStep kSteps[] = {
    {StartupPlace::BeforeScriptStates, &installProtoFileReader},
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
