#pragma once

namespace Orv::Combat {

// The hero's health bar link.
struct HealthViewLinkComponent {};

} // namespace Orv::Combat
