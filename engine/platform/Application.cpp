#include "engine/platform/Application.h"

namespace eng {

namespace {
Application* g_application = nullptr;
} // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

} // namespace eng
