#pragma once

struct lua_State;

// The start-up steps that the subsystems above the core provide: the core
// calls them at their places in the launch, the reset and the main state's
// bring-up, and skips the ones nobody set. The shell library, which links
// every subsystem, sets them when it is loaded, before a shell calls any
// entry.
struct StartupHooks {
    // The game delegate's constructor, before any script state exists
    // (the proto importer's file reader).
    void (*beforeScriptStates)() = nullptr;
    // initConfig's three groups of script classes: ahead of the plot
    // coroutine, after it, and closing the step. Without the first, the
    // core registers its own sound class there.
    void (*registerNativeOwnedClasses)(lua_State* L) = nullptr;
    void (*registerPlotClasses)(lua_State* L) = nullptr;
    // initConfig's globals of the UI: the touch lookup "qelGetObjByGUID".
    void (*registerUiGlobals)(lua_State* L) = nullptr;
    void (*registerLastClasses)(lua_State* L) = nullptr;
    // After initConfig at launch and on every reset: the UI classes, then
    // the engine-wrapper script API.
    void (*registerEngineApi)(lua_State* L) = nullptr;
    // The framework launch: installs the touch-sound player of the UI.
    void (*setTouchSoundPlayer)(unsigned (*player)(const char* file, bool loop)) = nullptr;
    // The main state's bring-up: the framework's collected script classes.
    void (*registerFrameClasses)(lua_State* L) = nullptr;

    static StartupHooks& shared();
};

// Plays an effect through the audio facade; the touch-sound player.
unsigned qelPlayEffect(const char* file, bool loop);

// Calls a hook with the state when both are set.
inline void runStartupHook(void (*hook)(lua_State*), lua_State* L) {
    if (hook && L) hook(L);
}
