/*
 * Keeps the process's Java VM pointer and derives each thread's JNI environment from it. setJavaVM
 * has to run first; until then the environment getters return null and the string call returns an
 * empty string.
 */
#include "platform/jni/JniHelper.h"

namespace {
JavaVM* g_javaVM = nullptr;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    g_javaVM = vm;
}
JavaVM* JniHelper::getJavaVM() {
    return g_javaVM;
}

JNIEnv* JniHelper::getEnv() {
    if (!g_javaVM) return nullptr;
    JNIEnv* env = nullptr;
    if (g_javaVM->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return nullptr;
    return env;
}

JNIEnv* JniHelper::getAttachedEnv() {
    JNIEnv* env = getEnv();
    if (env || !g_javaVM) return env;
    if (g_javaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

// Copies the characters before releasing them, since the pointer from GetStringUTFChars is not
// valid afterwards. A null environment or string gives an empty result.
std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

std::string JniHelper::callStaticStringMethod(const char* className, const char* method) {
    JNIEnv* env = getAttachedEnv();
    if (!env) return {};
    std::string result;
    jclass cls = env->FindClass(className);
    if (cls) {
        jmethodID id = env->GetStaticMethodID(cls, method, "()Ljava/lang/String;");
        if (id) {
            jstring answer = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
            // After a throw the returned reference means nothing, so the text is read only when no
            // exception is pending.
            if (!env->ExceptionCheck()) result = jstringToString(env, answer);
            if (answer) env->DeleteLocalRef(answer);
        }
        env->DeleteLocalRef(cls);
    }
    // Also covers a failed class or method lookup, which leaves an exception pending that would
    // upset the caller's next JNI call.
    if (env->ExceptionCheck()) env->ExceptionClear();
    return result;
}
