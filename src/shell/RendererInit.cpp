// The renderer's init entry of the shared library: the wiring step, then
// the core's start.

#include "src/core/ShellExports.h"
#include "src/shell/InstallSubsystems.h"

extern "C" void vek2_rendererInit(int width, int height) {
    installSubsystems();
    vek2_startRenderer(width, height);
}
