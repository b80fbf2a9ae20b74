#pragma once

namespace Orv::Core {

// An entity whose conditions held at their last test (building spots, road sections).
struct ConditionPassedComponent {};

} // namespace Orv::Core
