/*
 * Connects the native crash handler to the Java shell through one shared state.
 * exception_handler_init looks up the Java classes and methods and stores the VM, and
 * setReportsDirectory installs the handler for a folder. When a dump has been written,
 * breakpad_callback logs its path and, if the bindings are complete, passes it to the shell
 * wrapped in a Java exception object. Init has to come before a crash for the path to reach Java,
 * because the callback gives up without a VM.
 */
#include "platform/jni/NativeExceptionBridge.h"

#include "engine/base/PlatformLog.h"
#include "platform/crash/ExceptionHandler.h"
#include "platform/crash/SafeText.h"

#include <cstdarg>
#include <cstdio>

namespace native_exception {

namespace {

constexpr const char* kTag = "NATIVE_EXCEPTION_HANDLER";

// Kept at namespace scope because the callback ignores its context argument and finds the VM and
// bindings here. The two class fields hold global references, which unbind has to delete.
struct BridgeState {
    JavaVM* vm = nullptr;
    jclass exceptionClass = nullptr;
    jmethodID exceptionConstructor = nullptr;
    jclass handlerClass = nullptr;
    jmethodID handleException = nullptr;
    crash::MinidumpDescriptor* descriptor = nullptr;
    crash::ExceptionHandler* handler = nullptr;
};
BridgeState g_state;

} // namespace

void debug(const char* fmt, ...) {
    // Longer messages are cut to 2047 characters plus the terminator.
    char buffer[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    engine::PlatformLog::write(engine::PlatformLog::Error, kTag, buffer);
}

void debugFromSignal(const char* text) {
    engine::PlatformLog::writeFromSignal(engine::PlatformLog::Error, kTag, text);
}

void exception_handler_init(JNIEnv* env, JavaVM* vm) {
    // A second load hook call must not leak the first call's references.
    unbind(env);
    bind(env);
    g_state.vm = vm;
}

void exception_handler_uninit(JNIEnv* env) {
    unbind(env);
    release();
    g_state.vm = nullptr;
}

// Stops at the first lookup that fails and keeps what was found before it. If NativeException is
// missing, for instance, the handler class and its method stay set, isBound answers false, and a
// later unbind still frees the class.
void bind(JNIEnv* env) {
    jclass handlerClass = env->FindClass("org/tessarin/com/NativeExceptionHandler");
    if (!handlerClass) {
        // A failed lookup leaves a Java exception pending, and it has to be cleared before further
        // JNI calls.
        env->ExceptionClear();
        debug("ExceptionHandlerClass not bound");
        return;
    }
    // FindClass returns a local reference that ends with the native call. The global one outlives
    // it and keeps the class loaded, which the cached method ID depends on.
    g_state.handlerClass = static_cast<jclass>(env->NewGlobalRef(handlerClass));
    env->DeleteLocalRef(handlerClass);
    g_state.handleException = env->GetStaticMethodID(g_state.handlerClass, "handleException",
                                                     "(Lorg/tessarin/com/NativeException;)V");
    if (!g_state.handleException) {
        env->ExceptionClear();
        debug("ExceptionHandlerMethod not bound");
        return;
    }
    jclass exceptionClass = env->FindClass("org/tessarin/com/NativeException");
    if (!exceptionClass) {
        env->ExceptionClear();
        debug("ExceptionClass not bound");
        return;
    }
    g_state.exceptionClass = static_cast<jclass>(env->NewGlobalRef(exceptionClass));
    env->DeleteLocalRef(exceptionClass);
    g_state.exceptionConstructor =
        env->GetMethodID(g_state.exceptionClass, "<init>", "(Ljava/lang/String;)V");
    if (!g_state.exceptionConstructor) {
        env->ExceptionClear();
        debug("ExceptionConstructor not bound");
    }
}

// May be called with nothing or only part bound. Method IDs are not references, so they are just
// reset.
void unbind(JNIEnv* env) {
    if (g_state.handlerClass) env->DeleteGlobalRef(g_state.handlerClass);
    if (g_state.exceptionClass) env->DeleteGlobalRef(g_state.exceptionClass);
    g_state.handlerClass = nullptr;
    g_state.exceptionClass = nullptr;
    g_state.handleException = nullptr;
    g_state.exceptionConstructor = nullptr;
}

bool isBound() {
    return g_state.handlerClass && g_state.handleException && g_state.exceptionClass &&
           g_state.exceptionConstructor;
}

void release() {
    // The handler was constructed from the descriptor, so it goes first, in the reverse order of
    // creation.
    delete g_state.handler;
    g_state.handler = nullptr;
    delete g_state.descriptor;
    g_state.descriptor = nullptr;
}

void setReportsDirectory(const char* folder) {
    // The old pair has to go before the pointers are overwritten, or it would leak.
    release();
    g_state.descriptor = new crash::MinidumpDescriptor(folder);
    g_state.handler = new crash::ExceptionHandler(*g_state.descriptor, breakpad_callback, nullptr, true);
}

bool isInstalled() {
    return g_state.handler && g_state.handler->isInstalled();
}
const char* reportsDirectory() {
    return g_state.descriptor ? g_state.descriptor->directory() : "";
}

// The callback runs inside the crash handler: its lines are put together
// in a fixed buffer and written without lock or allocation.
bool breakpad_callback(const crash::MinidumpDescriptor& descriptor, void*, bool succeeded) {
    // The 32 spare bytes cover the 11 characters of the prefix, the newline and the terminator.
    char line[crash::MinidumpDescriptor::kMaxPath + 32];
    crash::SafeText text(line, sizeof line);
    text.append("Dump path: ");
    text.append(descriptor.path());
    text.append("\n");
    debugFromSignal(line);
    JNIEnv* env = nullptr;
    if (!g_state.vm || g_state.vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK ||
        !env) {
        debugFromSignal("Failed to get the environment");
        return false;
    }
    debugFromSignal("attaching thread ...");
    g_state.vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    // Incomplete bindings skip only the Java call; the dump's own result is still returned.
    if (isBound()) {
        jstring path = env->NewStringUTF(descriptor.path());
        jobject exception = env->NewObject(g_state.exceptionClass, g_state.exceptionConstructor, path);
        env->CallStaticVoidMethod(g_state.handlerClass, g_state.handleException, exception);
        env->DeleteLocalRef(exception);
    }
    debugFromSignal("exception handled");
    return succeeded;
}

} // namespace native_exception
