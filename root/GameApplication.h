#pragma once
// The application object: context attributes, launch, background and foreground.

#include "engine/platform/Application.h"

namespace tg {

class GameApplication : public eng::Application {
public:
    GameApplication();
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace tg
