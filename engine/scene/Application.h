// The game's application: the host creates one and calls its life-cycle operations.
#pragma once

namespace tern {

class Application {
  public:
    // The application constructed last (null before and after it).
    static Application* shared();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Launch: configures the engine and shows the first scene. Returns whether it succeeded.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the application: runs the launch operation and returns its answer.
    bool run();
};

}  // namespace tern
