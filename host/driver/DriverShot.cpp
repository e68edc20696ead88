#include "host/driver/DriverShot.h"

namespace tg::driver {

eng::GLView* makeDriverView(const eng::Size&) { return nullptr; }

bool captureFrame(const std::string&, std::string* why) {
    *why = "this build draws nothing: screenshots need the renderer";
    return false;
}

} // namespace tg::driver
