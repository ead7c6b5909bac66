#pragma once

#include "engine/base/Object.h"

namespace engine {

// The event that accompanies a touch dispatch (carries nothing yet).
class Event : public Object {};

} // namespace engine
