/*
 * Holds the tutorials table: typed rows filled through Fields, and lookups by id or by start type.
 * The flags of a row take effect at different stages of a tutorial: before the start, while it
 * runs and after it ends. The lookup by id sees every row, while the type lookups leave out muted
 * rows and those with unmet requirements.
 */
#pragma once

#include "core/config/ConfigJson.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>


namespace Orv::Tutorial {

enum class TutorialStartType : std::uint8_t { Custom = 0, OnGameStart = 1, LevelStart = 2 };

// One row of the tutorials table.
struct TutorialConfigData {
    bool Mute = false;
    // Key for lookups and the value kept in the set of passed tutorials.
    std::string Id;
    std::string TutorialSceneToLoad;
    // When true, the start waits for a loaded scene before making the logic core.
    bool NeedLoadScene = false;
    // Empty means the tutorial starts without a logic core.
    std::string LogicCoreTemplate;
    bool LoadSceneAfter = false;
    // Runs in the battle already open; CloseCurrentScreen, OpenScreenAfter and the two screen
    // flags after it matter only with this set.
    bool SettingsForTriggerTutorial = false;
    bool CloseCurrentScreen = false;
    bool OpenScreenAfter = false;
    bool OpenBattleScreen = false;
    bool OpenBaseScreen = false;
    bool CleanProfileAfter = false;
    bool CleanProfileBefore = false;
    bool BlockMainGameFlow = false;
    std::string SceneToLoadAfter;
    // Takes precedence on completion: the next tutorial is started and LoadSceneAfter is not used.
    bool LoadNextTutorialAfter = false;
    std::string NextTutoiralId;
    // Ids that all have to be passed first; an empty list asks for nothing. StartTutorial does not
    // check it.
    std::vector<std::string> RequiredPassed;
    TutorialStartType StartType = TutorialStartType::Custom;

    // The quoted names have to match the stored data, including the spelling NextTutoiralId and
    // TutorialStartType for the StartType field.
    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("Mute", Mute);
        visit("Id", Id);
        visit("TutorialSceneToLoad", TutorialSceneToLoad);
        visit("NeedLoadScene", NeedLoadScene);
        visit("LogicCoreTemplate", LogicCoreTemplate);
        visit("LoadSceneAfter", LoadSceneAfter);
        visit("SettingsForTriggerTutorial", SettingsForTriggerTutorial);
        visit("CloseCurrentScreen", CloseCurrentScreen);
        visit("OpenScreenAfter", OpenScreenAfter);
        visit("OpenBattleScreen", OpenBattleScreen);
        visit("OpenBaseScreen", OpenBaseScreen);
        visit("CleanProfileAfter", CleanProfileAfter);
        visit("CleanProfileBefore", CleanProfileBefore);
        visit("BlockMainGameFlow", BlockMainGameFlow);
        visit("SceneToLoadAfter", SceneToLoadAfter);
        visit("LoadNextTutorialAfter", LoadNextTutorialAfter);
        visit("NextTutoiralId", NextTutoiralId);
        visit("RequiredPassed", RequiredPassed);
        visit("TutorialStartType", StartType);
    }
};

// The start type is stored by name or by number.
void ReadValue(const Orv::Core::JsonValue& value, TutorialStartType& out);

// The tutorials table; row order is the priority of every lookup.
class TutorialsConfig {
public:
    TutorialsConfig() = default;
    explicit TutorialsConfig(std::vector<TutorialConfigData> rows) : _tutorialConfigDatas(std::move(rows)) {}

    static inline const std::string File = "Configs/TutorialsConfig";

    // The configuration's JSON ({"Tutorials": [rows]}); throws std::runtime_error naming the file and the
    // member on a malformed table.
    static TutorialsConfig FromJsonText(const std::string& text);

    const TutorialConfigData* GetConfigData(const std::string& id) const;
    static bool IsReqPassed(const std::set<std::string>& passed, const std::vector<std::string>& req);
    std::vector<const TutorialConfigData*> GetTutorialsByType(TutorialStartType type,
                                                              const std::set<std::string>& passed) const;
    const TutorialConfigData* GetTutorialByType(TutorialStartType type, const std::set<std::string>& passed) const;

    const std::vector<TutorialConfigData>& Rows() const { return _tutorialConfigDatas; }

private:
    std::vector<TutorialConfigData> _tutorialConfigDatas;
};

} // namespace Orv::Tutorial
