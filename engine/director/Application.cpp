/*
 * Keeps a process-wide pointer to the newest Application and turns the result of launch into an
 * exit status.
 */
#include "engine/director/Application.h"

#include "engine/director/Director.h"

namespace engine {

namespace {
Application* s_sharedApplication = nullptr;
} // namespace

Application::Application() {
    s_sharedApplication = this;
}

Application::~Application() {
    // An older instance that dies must leave a newer one registered.
    if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

Application* Application::sharedApplication() {
    return s_sharedApplication;
}

int Application::run() {
    return launch() ? 0 : 1;
}

void Application::setAnimationInterval(double interval) {
    Director::sharedDirector()->setAnimationInterval(interval);
}

} // namespace engine
