/*
 * Keeps a global pointer to the newest application; each object remembers its predecessor and
 * restores it when destroyed.
 */
#include "engine/platform/Application.h"

namespace eng {

namespace {
Application* g_application = nullptr;
} // namespace

Application::Application() : previous_(g_application) { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = previous_;
}

Application* Application::getInstance() { return g_application; }

} // namespace eng
