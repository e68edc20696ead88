#pragma once
// A node as the driver shows it (see docs/driver.md for the fields).

#include "engine/core/Node.h"
#include "host/driver/Json.h"

namespace tg::driver {

void writeNode(Json& j, const eng::Node* node, bool withChildren);

} // namespace tg::driver
