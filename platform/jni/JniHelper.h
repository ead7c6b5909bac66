#pragma once

#include <jni.h>

#include <string>

// The Java VM of the process and the calls the library makes into the
// Java shell.
class JniHelper {
public:
    static constexpr jint kJniVersion = JNI_VERSION_1_4;

    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, or null when the thread is not
    // attached (or no VM is known).
    static JNIEnv* getEnv();
    // The environment, attaching the calling thread when it has none.
    static JNIEnv* getAttachedEnv();

    static std::string jstringToString(JNIEnv* env, jstring text);
    // A static method of a shell class answering a string; empty when the
    // class, the method or the answer is missing (a pending Java exception
    // is cleared).
    static std::string callStaticStringMethod(const char* className, const char* method);
};

// The shell's utility class, which answers the folder queries.
inline constexpr const char* kShellUtilClass = "org/tessarin/com/VekShell";
