#pragma once
// The application as the engine sees it: one object, created by the application's start hook, that
// answers the four callbacks of the platform (context attributes, launch finished, background, foreground).

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The registered application, or null before the start hook ran.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

private:
    // A second application (a test's) registers over the first and hands it back when it goes.
    Application* previous_ = nullptr;
};

// Defined by the application: runs once when the program starts and creates the application object.
void applicationStartHook();

} // namespace eng
