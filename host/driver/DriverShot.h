#pragma once
// What the driver needs from the drawing side: its view and a capture of the current frame.

#include <memory>
#include <string>

#include "engine/core/GLView.h"

namespace tg::driver {

// The view the driver runs with (null: the runtime's plain headless view). Ownership passes to the caller.
std::unique_ptr<eng::GLView> makeDriverView(const eng::Size& frameSize);

// Writes the current frame as a PNG. False with a reason when it cannot.
bool captureFrame(const std::string& path, std::string* why);

} // namespace tg::driver
