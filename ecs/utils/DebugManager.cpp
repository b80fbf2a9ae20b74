/*
 * Fills the overlay when the component awakes: the version code from the build settings goes into
 * the label, then the console template is instantiated under this object's transform. An unset
 * label or template is skipped.
 */
#include "ecs/utils/DebugManager.h"

#include "ecs/utils/OrvBuildSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/Instantiate.h"

#include <exception>
#include <stdexcept>

namespace Orv::Ecs {

std::string DebugManager::VersionText(const std::string& applicationVersion, int versionCode)
{
    return applicationVersion + "(" + std::to_string(versionCode) + ")";
}

void DebugManager::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    // These strings name the stored fields, so renaming one cuts existing data off from its
    // member. The console instance is left out because Awake makes it.
    visitor("_version", _version);
    visitor("_logConsoleTemplate", _logConsoleTemplate);
    visitor("_navigationDebug", _navigationDebug);
}

void DebugManager::Awake()
{
    SetVersion();
    if (auto* consoleTemplate = _logConsoleTemplate.Get()) {
        _logConsole.Reset(&Engine::Serialize::Instantiate(*consoleTemplate, &GetTransform()));
    }
}

void DebugManager::SetVersion()
{
    try {
        const auto resource = Engine::Assets::Resources::LoadText(OrvBuildSettings::FileName);
        if (!resource.Ok()) {
            // Caught below, so a resource that fails to load and one that fails to parse end in
            // the same log line; the label keeps its text and Awake goes on to the console.
            throw std::runtime_error(resource.Error);
        }
        const auto settings = OrvBuildSettings::FromJson(resource.Asset->Text);
        if (auto* label = _version.Get()) {
            label->SetText(VersionText(OrvBuildSettings::ApplicationVersion(), settings.VersionCode));
        }
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("error trying to set version from " + OrvBuildSettings::FilePath + ". " +
                                 error.what());
    }
}

} // namespace Orv::Ecs
