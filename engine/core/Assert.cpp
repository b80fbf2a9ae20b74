#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Engine::Core {

void ContractBroken(const char* condition, std::string_view message, const char* file, int line) noexcept
{
    // stderr and no allocation: the program may be in no state to log through the engine.
    std::fprintf(stderr, "%s:%d: contract broken: %.*s (%s)\n", file, line, static_cast<int>(message.size()),
                 message.data(), condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace Engine::Core
