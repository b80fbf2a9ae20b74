#pragma once

#include <string_view>

// Checked contracts. ORV_ASSERT(condition, message) states a rule a header documents ("the entity must be
// alive"): in debug and sanitizer builds a broken rule stops the program at once, naming the place, the
// condition and the message, so the fault shows where it is made and not frames later as corrupt state. In
// release builds the check compiles to nothing and the condition is not evaluated, so it may cost what it
// needs but must have no effect of its own. It is for programming errors only: bad data the game reads gets
// an error or an exception, never an assertion.
//
// ORV_ASSERTIONS tells whether checks are compiled in (1) or not (0); a file may set it before its first
// include to force either.
#if !defined(ORV_ASSERTIONS)
#if !defined(NDEBUG) || defined(ORV_SANITIZE_BUILD)
#define ORV_ASSERTIONS 1
#else
#define ORV_ASSERTIONS 0
#endif
#endif

namespace Engine::Core {

// Writes "<file>:<line>: contract broken: <message> (<condition>)" to stderr and aborts.
[[noreturn]] void ContractBroken(const char* condition, std::string_view message, const char* file, int line) noexcept;

} // namespace Engine::Core

#if ORV_ASSERTIONS
#define ORV_ASSERT(condition, message)                                                                        \
    ((condition) ? static_cast<void>(0) : ::Engine::Core::ContractBroken(#condition, (message), __FILE__, __LINE__))
#else
#define ORV_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
