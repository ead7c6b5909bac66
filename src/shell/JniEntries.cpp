// The entries that the Java shell calls through JNI. They do what the
// desktop host's entries do, through the same code.

#include "engine/base/PlatformLog.h"
#include "engine/plugin/PluginManager.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/NativeExceptionBridge.h"
#include "src/core/ShellExports.h"

#include <jni.h>

#include <string>

namespace {

// The shell's folders, asked of the shell's utility class.
void askShellFolders() {
    const std::string internal = JniHelper::callStaticStringMethod(kShellUtilClass, "getInternalFilesDir");
    const std::string external = JniHelper::callStaticStringMethod(kShellUtilClass, "getExternalFilesDir");
    const std::string storage = JniHelper::callStaticStringMethod(kShellUtilClass, "getExternalStorageDir");
    // On a device the cache folder is the internal files folder.
    vek2_setShellFolders(internal.c_str(), external.c_str(), storage.c_str(), internal.c_str());
}

} // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    // The engine's JNI bridge, then the plugin framework's.
    JniHelper::setJavaVM(vm);
    engine::PluginManager::setJavaVM(vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK || !env) {
        engine::PlatformLog::write(engine::PlatformLog::Error, "JNI", "Failed to get the environment");
        return -1;
    }
    native_exception::exception_handler_init(env, vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNI_OnUnload(JavaVM* vm, void*) {
    engine::PlatformLog::write(engine::PlatformLog::Debug, "JNI", "JNI_OnUnload()");
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK || !env) {
        engine::PlatformLog::write(engine::PlatformLog::Error, "JNI", "Failed to get the environment");
        return;
    }
    native_exception::exception_handler_uninit(env);
}

JNIEXPORT void JNICALL Java_org_tessarin_com_VekRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                    jint height) {
    // A re-created surface finds the game started: the init entry then
    // does nothing, and the folders asked again are the same.
    askShellFolders();
    vek2_rendererInit(width, height);
}

JNIEXPORT void JNICALL Java_org_tessarin_com_VekActivity_nativeNetworkSwitch(JNIEnv*, jclass, jint kind) {
    engine::PlatformLog::printf(engine::PlatformLog::Debug, "main", "Network Switch to %d",
                                static_cast<int>(kind));
}

JNIEXPORT void JNICALL Java_org_tessarin_com_VekActivity_nativeExit(JNIEnv*, jclass) {
    vek2_requestExit();
}

JNIEXPORT void JNICALL
Java_org_tessarin_com_NativeExceptionHandler_nativeSetReportsDirectory(JNIEnv* env, jclass, jstring folder) {
    native_exception::debug("init breakpad");
    const std::string path = JniHelper::jstringToString(env, folder);
    native_exception::debug("set reports directory: %s\n", path.c_str());
    native_exception::setReportsDirectory(path.c_str());
    native_exception::debug("init breakpad done");
}

JNIEXPORT void JNICALL Java_org_tessarin_com_NativeExceptionHandler_nativeRelease(JNIEnv*, jclass) {
    native_exception::release();
}

} // extern "C"
