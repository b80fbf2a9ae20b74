#pragma once

namespace Orv::Ecs {

// A position in a list the entity was made from (a hero ability: its place on the panel, from 0).
struct IndexComponent {
    int Index = 0;
};

} // namespace Orv::Ecs
