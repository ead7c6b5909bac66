// The test shell's own native entries: what the Java test shell needs
// beyond the library's entries (the virtual clock, running frames, a
// deliberate crash). Linked against the library, loaded after it.

#include "src/core/ShellExports.h"

#include <jni.h>

#include <cstdint>

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT jint JNICALL Java_org_tessarin_com_VekTestShell_nativeOnLoadAnswer(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) return -2;
    return JNI_OnLoad(vm, nullptr);
}

JNIEXPORT void JNICALL Java_org_tessarin_com_VekTestShell_nativeSetPackagePath(JNIEnv* env, jclass,
                                                                               jstring path) {
    const char* chars = env->GetStringUTFChars(path, nullptr);
    vek2_setPackagePath(chars);
    env->ReleaseStringUTFChars(path, chars);
}

JNIEXPORT void JNICALL Java_org_tessarin_com_VekTestShell_nativeUseVirtualClock(JNIEnv*, jclass,
                                                                                jdouble start) {
    vek2_useVirtualClock(start);
}

JNIEXPORT void JNICALL Java_org_tessarin_com_VekTestShell_nativeRunFrames(JNIEnv*, jclass, jint count,
                                                                          jdouble dt) {
    for (jint i = 0; i < count; ++i) {
        vek2_advanceVirtualClock(dt);
        vek2_renderFrame();
    }
}

JNIEXPORT void JNICALL Java_org_tessarin_com_VekTestShell_nativeCrash(JNIEnv*, jclass) {
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

} // extern "C"
