#pragma once

// The system's half of the hot-update teardown, after the director has let
// go of its scenes and targets: the engine's caches go, the GL state is
// checked, then the restart runs (lua_system::executeHotUpdate). Installed
// as the director's hotUpdateTeardown hook.
void hotUpdateTeardown();
