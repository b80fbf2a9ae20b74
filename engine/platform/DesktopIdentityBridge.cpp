/*
 * Hands out one identifier per bridge through the same class lookup, static call and callback as
 * the plugin. FindClass gives a provider, whose call asks the bridge for the identifier and
 * answers before it returns. The identifier comes from memory, then from the stored file, and is
 * made anew only when both fail. The end of the file keeps the process-wide bridge, which falls
 * back to one without a folder.
 */
#include "engine/platform/DesktopIdentityBridge.h"

#include <fmt/format.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace Engine::Platform {

namespace {

std::string NewIdentifier()
{
    // A random (version 4) UUID.
    std::random_device device;
    std::uint64_t high = (static_cast<std::uint64_t>(device()) << 32) | device();
    std::uint64_t low = (static_cast<std::uint64_t>(device()) << 32) | device();
    // Bits 12 to 15 become the version digit 4, so a third group of abcd turns into 4bcd.
    high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    // The top two bits become binary 10, so a fourth group of ffff turns into bfff.
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    // IsIdentifier must accept this padded lower-case form, or the stored file would be replaced
    // on the next run.
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xffff, high & 0xffff,
                       low >> 48, low & 0xffffffffffffULL);
}

class DesktopProvider final : public IAppIdProviderClass {
public:
    explicit DesktopProvider(DesktopIdentityBridge* bridge) : _bridge(bridge) {}

    void CallStatic(std::string_view method, const PlatformActivity&,
                    std::shared_ptr<IAppIdProviderCallback> callback) override
    {
        if (method != IApplicationIdentityBridge::GetAppIdMethod) {
            throw std::runtime_error(fmt::format("No static method '{}' in {}", method,
                                                 IApplicationIdentityBridge::ProviderClassName));
        }
        std::string error;
        std::string identifier = _bridge->Identifier(&error);
        if (identifier.empty()) {
            callback->onError(error);
        } else {
            callback->onSuccess(std::move(identifier));
        }
    }

private:
    // Not owned: the bridge must outlive the providers it hands out.
    DesktopIdentityBridge* _bridge;
};

} // namespace

DesktopIdentityBridge::DesktopIdentityBridge(std::filesystem::path dataFolder) : _dataFolder(std::move(dataFolder)) {}

std::shared_ptr<IAppIdProviderClass> DesktopIdentityBridge::FindClass(std::string_view className)
{
    if (className != ProviderClassName) {
        throw std::runtime_error(fmt::format("Class not found: {}", className));
    }
    return std::make_shared<DesktopProvider>(this);
}

// Checks the shape only: 36 characters, dashes at four fixed places, lower-case hex elsewhere. The
// version and variant digits are not looked at, and upper case fails.
bool DesktopIdentityBridge::IsIdentifier(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string DesktopIdentityBridge::Identifier(std::string* error)
{
    // Held through the file work, so two threads asking at once cannot make two different
    // identifiers.
    std::lock_guard lock(_mutex);
    if (!_identifier.empty()) {
        return _identifier;
    }
    if (_dataFolder.empty()) {
        _identifier = NewIdentifier();
        return _identifier;
    }
    const auto path = _dataFolder / IdentifierFileName;
    {
        std::ifstream in(path);
        std::string stored;
        if (in && std::getline(in, stored) && IsIdentifier(stored)) {
            _identifier = stored;
            return _identifier;
        }
    }
    std::string made = NewIdentifier();
    std::error_code ignored;
    std::filesystem::create_directories(_dataFolder, ignored);
    // Written beside the target and then renamed over it, so a failed write leaves the old file as
    // it was.
    const auto temporary = std::filesystem::path(path).concat(".tmp");
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << made << "\n";
        // Pushes the buffered text out so that a write error shows in the check below.
        out.flush();
        if (!out) {
            if (error != nullptr) {
                *error = "Cannot store the application identifier in " + path.string();
            }
            return {};
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        if (error != nullptr) {
            *error = "Cannot store the application identifier in " + path.string() + ": " + renameError.message();
        }
        return {};
    }
    // Remembered only once stored; after a failure the field stays empty and the next call tries
    // again.
    _identifier = made;
    return _identifier;
}

namespace {

std::mutex& BridgeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IApplicationIdentityBridge>& InstalledBridge()
{
    static std::shared_ptr<IApplicationIdentityBridge> bridge;
    return bridge;
}

} // namespace

std::shared_ptr<IApplicationIdentityBridge> IApplicationIdentityBridge::Current()
{
    std::lock_guard lock(BridgeMutex());
    auto& bridge = InstalledBridge();
    // Installing a null bridge also leads here, so the next caller gets a new default one.
    if (!bridge) {
        bridge = std::make_shared<DesktopIdentityBridge>(std::filesystem::path());
    }
    return bridge;
}

void IApplicationIdentityBridge::Install(std::shared_ptr<IApplicationIdentityBridge> bridge)
{
    std::lock_guard lock(BridgeMutex());
    InstalledBridge() = std::move(bridge);
}

} // namespace Engine::Platform
