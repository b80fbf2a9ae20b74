#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/prefs/FilePreferencesBackend.h"
#include "engine/prefs/Preferences.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    CLI::App cli{"orv: a 3D action and tower-defence game"};
    bool headless = false;
    std::int64_t frames = 0;
    std::string dataDir;
    cli.add_flag("--headless", headless, "Run the frame loop without a window, renderer or audio device");
    cli.add_option("--frames", frames, "Stop after this many frames (0: run until quit)")->check(CLI::NonNegativeNumber);
    cli.add_option("--data", dataDir, "Folder for preferences and local data (default: $XDG_DATA_HOME/orv)");
    CLI11_PARSE(cli, argc, argv);

    try {
        auto backend = std::make_unique<Engine::App::HeadlessBackend>();
        Engine::App::Application app(std::move(backend));
        const auto dataFolder = Engine::Platform::DataFolder::Resolve(
            dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(dataDir));
        app.SetDataFolder(dataFolder);
        app.UsePreferences(std::make_unique<Engine::Prefs::Preferences>(
            std::make_unique<Engine::Prefs::FilePreferencesBackend>(dataFolder)));
        return app.Run(frames);
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("orv: {}", error.what());
        return 1;
    }
}
