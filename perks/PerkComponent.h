#pragma once

namespace Orv::Perks {

// The tag of a perk entity: a perk that casts a buff or deals damage is the attacker of record.
struct PerkComponent {};

} // namespace Orv::Perks
