#pragma once

#include "common/identity/IApplicationIdentity.h"
#include "common/identity/Options.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Quorin::Application::Identity {

struct PackageVersion {
    int Major;
    int Minor;
    int Build;
    std::string ToString() const { return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build); }
};

// The request for the installed application's identifier. It never raises: timeouts, cancellation and
// errors become a failed result whose message lists every try. It tries Options::RetryAttempts + 1 times
// with a pause between tries, then raises Completed with the result.
class ApplicationIdentity {
public:
    static constexpr PackageVersion Version{1, 4, 0};

    using CompletedHandler = std::function<void(const IdentityResult&)>;

    // Default options: 5-second tries, no token, a 5-second pause, two tries.
    static Engine::Async::Task<IdentityResult> RequestAsync();
    static Engine::Async::Task<IdentityResult> RequestAsync(Options options);

    // Completed: safe to add to and remove from on any thread; handlers run on the main thread.
    static std::uint64_t AddCompleted(CompletedHandler handler);
    static void RemoveCompleted(std::uint64_t handler);

    // The one identity every request uses.
    static std::shared_ptr<IApplicationIdentity> Identity();
    // Puts another identity in its place and returns the old one (tests).
    static std::shared_ptr<IApplicationIdentity> ReplaceIdentity(std::shared_ptr<IApplicationIdentity> identity);

    static std::string VersionLine() { return "Application Identity v." + Version.ToString(); }

private:
    static Engine::Async::Task<IdentityResult> RetrieveAsync(Options options);
    static void RaiseCompleted(const IdentityResult& result);
    static void PrintVersion();
    static const bool VersionPrinter;
};

} // namespace Quorin::Application::Identity
