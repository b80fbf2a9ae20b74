#include "common/identity/PlatformIdentity.h"

#include "common/Platform.h"
#include "common/identity/AndroidIdentity.h"
#include "common/identity/RegularIdentity.h"
#include "engine/async/Exceptions.h"

namespace Quorin::Application::Identity {

using namespace Engine::Async;

PlatformIdentity::PlatformIdentity() : PlatformIdentity(Create()) {}

PlatformIdentity::PlatformIdentity(std::unique_ptr<IApplicationIdentity> identity) : _identity(std::move(identity)) {}

std::unique_ptr<IApplicationIdentity> PlatformIdentity::Create()
{
    // The identity plugin answers through the engine's bridge: the phone's own on Android, the engine's
    // stand-in on the desktop. Where no plugin exists the device's own identifier serves.
    if constexpr (Common::Platform::IsAndroid || Common::Platform::IsDesktop) {
        return std::make_unique<AndroidIdentity>();
    } else {
        return std::make_unique<RegularIdentity>();
    }
}

Task<IdentityResult> PlatformIdentity::RequestAsync(CancellationToken token, TimeSpan timeout)
{
    try {
        _source.Cancel();
        _source = CancellationTokenSource::CreateLinkedTokenSource({token});
        co_return co_await _identity->RequestAsync(_source.Token(), timeout);
    } catch (const TaskCanceledException&) {
        co_return FailedIdentity("TaskCanceledException");
    } catch (const OperationCanceledException&) {
        co_return FailedIdentity("OperationCanceledException");
    } catch (...) {
        co_return FailedIdentity("Unexpected exception: " + ExceptionText(std::current_exception()));
    }
}

} // namespace Quorin::Application::Identity
