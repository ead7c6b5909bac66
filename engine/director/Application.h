#pragma once

namespace engine {

// The application the host runs. The game derives from it; the host calls
// run() once and then Director::mainLoop once per frame, and reports the
// application going to the background and coming back.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application constructed last (null when none lives).
    static Application* sharedApplication();

    // Sets up the director and the first scene; false aborts the run.
    virtual bool launch() { return true; }
    virtual void enterBackground() {}
    virtual void enterForeground() {}

    // Launches the application: 0 on success, 1 when launch failed.
    int run();
    // Sets the director's animation interval (seconds per frame).
    void setAnimationInterval(double interval);
};

} // namespace engine
