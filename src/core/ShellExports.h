#pragma once

// The entries of the library that a shell calls: the Java shell on a device
// (through the JNI wrappers), the desktop host and the test shells here.
// Coordinates are surface pixels with the origin at the top left.

#if defined(__GNUC__)
#define VEK2_EXPORT __attribute__((visibility("default")))
#else
#define VEK2_EXPORT
#endif

extern "C" {

// The shell's folders, answered later to the folder queries. Call before init.
VEK2_EXPORT void vek2_setShellFolders(const char* internalFiles, const char* externalFiles,
                                      const char* externalStorage, const char* cache);
// The application package: a folder or a zip archive of one. Call before init.
VEK2_EXPORT void vek2_setPackagePath(const char* package);

// Time: the host may run the library on a virtual clock that moves only
// when it is advanced. Its wall clock starts at the real time of the call
// and then advances with it; vek2_setVirtualWallClock puts the wall clock
// at a fixed Unix time (seconds), for runs that repeat exactly.
VEK2_EXPORT void vek2_useVirtualClock(double startSeconds);
VEK2_EXPORT void vek2_setVirtualWallClock(double unixSeconds);
VEK2_EXPORT void vek2_advanceVirtualClock(double seconds);

// The renderer's init entry: installs the subsystems (the shell library's
// wiring step), then starts the game once with the surface size.
VEK2_EXPORT void vek2_rendererInit(int width, int height);
// One frame.
VEK2_EXPORT void vek2_renderFrame(void);

enum Vek2TouchPhase {
    VEK2_TOUCH_BEGAN = 0,
    VEK2_TOUCH_MOVED = 1,
    VEK2_TOUCH_ENDED = 2,
    VEK2_TOUCH_CANCELLED = 3
};
VEK2_EXPORT void vek2_touch(int phase, int id, float x, float y);

enum Vek2Key { VEK2_KEY_BACK = 0, VEK2_KEY_MENU = 1 };
VEK2_EXPORT void vek2_key(int key);

// Text from the platform keyboard (UTF-8) for the text field being edited.
VEK2_EXPORT void vek2_text(const char* utf8);

VEK2_EXPORT void vek2_pause(void);
VEK2_EXPORT void vek2_resume(void);

// Saves the frame last drawn as a PNG file; nonzero on success.
VEK2_EXPORT int vek2_saveFrame(const char* pngPath);

// The battle's step hashes: sink gets the text of each battle's start
// ("battle seed S") and of each of its logic steps (a line with the step's
// hash, then one line per unit: position, HP and statuses); null stops.
VEK2_EXPORT void vek2_setStepHashSink(void (*sink)(const char* text, void* context), void* context);

// Nonzero once the game has asked to end.
VEK2_EXPORT int vek2_wantsExit(void);
// The desktop host's exit, on its rendering thread: the SDK's logout, then
// the application torn down.
VEK2_EXPORT void vek2_exit(void);
// The Java shell's exit entry, from any Java thread: only the SDK's logout
// runs there; the teardown runs on the rendering thread in place of its
// next frame.
VEK2_EXPORT void vek2_requestExit(void);
}

// The core's half of the renderer's init entry: starts the game once with
// the surface size, with the subsystems installed so far.
void vek2_startRenderer(int width, int height);
