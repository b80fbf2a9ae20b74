/*
 * Ties a reactor to an entity; ConditionCheckSystem skips null ones.
 */
#pragma once

#include "core/profiles/IConditionReactor.h"

#include <memory>

namespace Orv::Core {

struct ConditionReactorComponent {
    std::shared_ptr<IConditionReactor> Reactor;
};

} // namespace Orv::Core
