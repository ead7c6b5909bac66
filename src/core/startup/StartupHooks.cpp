#include "src/core/startup/StartupHooks.h"

StartupHooks& StartupHooks::shared() {
    static StartupHooks hooks;
    return hooks;
}
