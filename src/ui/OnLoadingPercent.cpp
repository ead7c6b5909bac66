/*
 * Lets blocking code redraw the running scene through the director, limited by a switch and a
 * clock. The state is static, so callers share one interval.
 */
#include "src/ui/OnLoadingPercent.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "src/core/system/lua_system.h"

bool OnLoadingPercent::m_bEnable = false;
float OnLoadingPercent::s_fLastRedraw = 0;
OnLoadingPercent::Clock OnLoadingPercent::s_clock = nullptr;

void OnLoadingPercent::setClock(Clock clock) {
    s_clock = clock;
    // Times of different clocks cannot be compared, so the last redraw goes back to 0.
    s_fLastRedraw = 0;
}

void OnLoadingPercent::refreshLoading() {
    if (!m_bEnable) return;
    const float now = s_clock ? s_clock() : lua_system::getCpuClock();
    if (now - s_fLastRedraw < 0.1f) return;
    // Stored before the scene is tested, so a hidden or missing scene uses up the interval too.
    s_fLastRedraw = now;
    engine::Director* director = engine::Director::sharedDirector();
    engine::Scene* scene = director->getRunningScene();
    if (scene && scene->isVisible()) director->drawScene();
}
