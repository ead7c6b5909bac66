#pragma once

#include "platform/crash/MinidumpDescriptor.h"

#include <jni.h>

// The bridge that hands native crash dumps to the Java shell: the shell's
// classes bound on library load, crash handling installed in the folder
// the shell names, and the callback that forwards a dump's path.
namespace native_exception {

void exception_handler_init(JNIEnv* env, JavaVM* vm);
void exception_handler_uninit(JNIEnv* env);
void bind(JNIEnv* env);
void unbind(JNIEnv* env);
// Removes the crash handling; nothing when none is installed.
void release();
// Installs crash handling writing into the folder (a previous one goes).
void setReportsDirectory(const char* folder);
bool breakpad_callback(const crash::MinidumpDescriptor& descriptor, void* context, bool succeeded);
void debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same line from inside a crash handler (async-signal-safe).
void debugFromSignal(const char* text);

// Whether crash handling is installed, and the folder it writes into.
bool isInstalled();
const char* reportsDirectory();
// Whether all four Java bindings exist.
bool isBound();

} // namespace native_exception
