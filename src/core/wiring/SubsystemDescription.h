#pragma once

#include "src/core/factory/DynamicClassEntry.h"
#include "src/core/wiring/Singleton.h"

#include <span>

struct lua_State;

// The places of the launch, the reset and the main state's bring-up where
// the subsystems' start-up steps run, each in the order the subsystems
// were installed.
enum class StartupPlace {
    // The game delegate's constructor, before any script state exists (the
    // step gets no state).
    BeforeScriptStates,
    // The framework launch, after the texture framework (the touch-sound
    // player); the step gets no state.
    FrameworkLaunch,
    // Every new main state: the framework's globals ahead of the system
    // library (the tutorial overlay's), and its collected script classes.
    FrameGlobals,
    FrameClasses,
    // The launch's first step, before the class names: the scene loader's
    // game node parsers; the step gets no state.
    LaunchParsers,
    // initConfig, after the animation banks: the tables the battle reads
    // (the action rates, the hit table); the step gets no state.
    ConfigTables,
    // initConfig: the native-owned script classes ahead of the plot
    // coroutine, the two after it, the globals after the core's own, and
    // the classes that close the step.
    NativeOwnedClasses,
    PlotClasses,
    ConfigGlobals,
    LastClasses,
    // After initConfig, at launch and on every reset: the engine-wrapper
    // script API.
    EngineApi,
};

// A start-up step of a subsystem at its place.
struct StartupStep {
    StartupPlace place;
    void (*run)(lua_State* L);
};

// The purge of a singleton the subsystem owns. A subsystem lists every
// singleton it owns; one it has not built yet is listed with a null purge,
// so that the wiring check knows the gap is meant.
struct SingletonPurge {
    Singleton singleton;
    void (*purge)();
};

// What one subsystem library adds to the core. Each library exposes one of
// these; the shell's wiring step installs them in order.
struct SubsystemDescription {
    // 1 to 10; 0 for the shell's own wiring (the script registrars).
    int number = 0;
    const char* name = "";
    std::span<const StartupStep> steps;
    std::span<const SingletonPurge> purges;
    std::span<const DynamicClassEntry> dynamicClasses;
    // Installs and removes the services the subsystem provides to lower
    // ones (the battle field's unit, army, plot and HUD services).
    // Runs first in every step of the game delegate's update (the sheet
    // batch queue and the frame-sliced scene-file loader).
    void (*stepUpdate)() = nullptr;
    void (*installServices)() = nullptr;
    void (*removeServices)() = nullptr;
};
