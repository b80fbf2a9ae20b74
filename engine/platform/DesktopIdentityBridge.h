#pragma once

#include "engine/platform/IApplicationIdentityBridge.h"

#include <filesystem>
#include <mutex>

namespace Engine::Platform {

// The desktop stand-in for the identity plugin: answers at once, on the calling thread, with an
// identifier made on the first run and kept in the data folder ("app_set_id"), so it stays the same
// across runs of one installation. With no data folder it is stable for the run only. A file that does
// not hold an identifier is replaced by a new one.
class DesktopIdentityBridge final : public IApplicationIdentityBridge {
public:
    static constexpr const char* IdentifierFileName = "app_set_id";

    explicit DesktopIdentityBridge(std::filesystem::path dataFolder);

    PlatformActivity CurrentActivity() override { return PlatformActivity{1}; }
    [[nodiscard]] std::shared_ptr<IAppIdProviderClass> FindClass(std::string_view className) override;

    // The identifier, made and stored on first use; an error text when it cannot be stored.
    std::string Identifier(std::string* error);
    [[nodiscard]] static bool IsIdentifier(std::string_view text);

private:
    std::filesystem::path _dataFolder;
    std::mutex _mutex;
    std::string _identifier;
};

} // namespace Engine::Platform
