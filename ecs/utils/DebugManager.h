#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Text.h"

namespace Orv::Ecs {

// The debug overlay: shows the application version with the build's version code, and opens the
// in-game log console from its template.
class DebugManager : public Engine::Scene::Component {
public:
    Engine::Ui::Text* Version() const { return _version.Get(); }
    void SetVersionLabel(Engine::Ui::Text* label) { _version.Reset(label); }
    void SetLogConsoleTemplate(Engine::Scene::GameObject* consoleTemplate)
    {
        _logConsoleTemplate.Reset(consoleTemplate);
    }
    // The path-finding facility's debug overlay, for the debug views.
    Engine::Scene::Component* NavigationDebug() const { return _navigationDebug.Get(); }
    // The console made when the overlay was created, or null.
    Engine::Scene::GameObject* LogConsole() const { return _logConsole.Get(); }

    // "1.4.2(57)".
    static std::string VersionText(const std::string& applicationVersion, int versionCode);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    void SetVersion();

    Engine::Scene::WeakRef<Engine::Ui::Text> _version;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _logConsoleTemplate;
    Engine::Scene::WeakRef<Engine::Scene::Component> _navigationDebug;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _logConsole;
};

} // namespace Orv::Ecs
