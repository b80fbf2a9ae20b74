/*
 * Adapts a plain callback to the reactor interface, so that a caller need not write a class of its
 * own.
 */
#pragma once

#include "core/profiles/IConditionReactor.h"

#include <functional>
#include <utility>

namespace Orv::Core {

// A reactor over one callback.
class ConditionReactor final : public IConditionReactor {
public:
    explicit ConditionReactor(std::function<void(bool)> reaction) : _reaction(std::move(reaction)) {}
    void React(bool conditionIsMet) override
    {
        // Calling an empty std::function would throw, so an empty callback is ignored.
        if (_reaction) {
            _reaction(conditionIsMet);
        }
    }

private:
    std::function<void(bool)> _reaction;
};

} // namespace Orv::Core
