#include "tutorial/TutorialsConfig.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Orv::Tutorial {

namespace {

template <typename T>
void Read(const nlohmann::json& row, const char* name, T& field)
{
    if (auto it = row.find(name); it != row.end() && !it->is_null()) {
        field = it->get<T>();
    }
}

TutorialStartType ReadStartType(const nlohmann::json& row)
{
    const auto it = row.find("TutorialStartType");
    if (it == row.end() || it->is_null()) {
        return TutorialStartType::Custom;
    }
    if (it->is_number_integer()) {
        const int value = it->get<int>();
        if (value < 0 || value > 2) {
            throw std::runtime_error("unknown TutorialStartType " + std::to_string(value));
        }
        return static_cast<TutorialStartType>(value);
    }
    const auto name = it->get<std::string>();
    if (name == "Custom") {
        return TutorialStartType::Custom;
    }
    if (name == "OnGameStart") {
        return TutorialStartType::OnGameStart;
    }
    if (name == "LevelStart") {
        return TutorialStartType::LevelStart;
    }
    throw std::runtime_error("unknown TutorialStartType " + name);
}

} // namespace

TutorialsConfig TutorialsConfig::FromJsonText(const std::string& text)
{
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw std::runtime_error("[TutorialsConfig]: not a JSON object");
    }
    std::vector<TutorialConfigData> rows;
    const auto list = json.find("Tutorials");
    if (list == json.end() || !list->is_array()) {
        throw std::runtime_error("[TutorialsConfig]: no Tutorials list");
    }
    try {
        for (const auto& row : *list) {
            TutorialConfigData data;
            Read(row, "Mute", data.Mute);
            Read(row, "Id", data.Id);
            Read(row, "TutorialSceneToLoad", data.TutorialSceneToLoad);
            Read(row, "NeedLoadScene", data.NeedLoadScene);
            Read(row, "LogicCoreTemplate", data.LogicCoreTemplate);
            Read(row, "LoadSceneAfter", data.LoadSceneAfter);
            Read(row, "SettingsForTriggerTutorial", data.SettingsForTriggerTutorial);
            Read(row, "CloseCurrentScreen", data.CloseCurrentScreen);
            Read(row, "OpenScreenAfter", data.OpenScreenAfter);
            Read(row, "OpenBattleScreen", data.OpenBattleScreen);
            Read(row, "OpenBaseScreen", data.OpenBaseScreen);
            Read(row, "CleanProfileAfter", data.CleanProfileAfter);
            Read(row, "CleanProfileBefore", data.CleanProfileBefore);
            Read(row, "BlockMainGameFlow", data.BlockMainGameFlow);
            Read(row, "SceneToLoadAfter", data.SceneToLoadAfter);
            Read(row, "LoadNextTutorialAfter", data.LoadNextTutorialAfter);
            Read(row, "NextTutoiralId", data.NextTutoiralId);
            Read(row, "RequiredPassed", data.RequiredPassed);
            data.StartType = ReadStartType(row);
            rows.push_back(std::move(data));
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("[TutorialsConfig]: ") + error.what());
    }
    return TutorialsConfig(std::move(rows));
}

const TutorialConfigData* TutorialsConfig::GetConfigData(const std::string& id) const
{
    for (const auto& row : _tutorialConfigDatas) {
        if (row.Id == id) {
            return &row;
        }
    }
    return nullptr;
}

bool TutorialsConfig::IsReqPassed(const std::set<std::string>& passed, const std::vector<std::string>& req)
{
    for (const auto& id : req) {
        if (!passed.contains(id)) {
            return false;
        }
    }
    return true;
}

std::vector<const TutorialConfigData*> TutorialsConfig::GetTutorialsByType(TutorialStartType type,
                                                                           const std::set<std::string>& passed) const
{
    std::vector<const TutorialConfigData*> result;
    for (const auto& row : _tutorialConfigDatas) {
        if (IsReqPassed(passed, row.RequiredPassed) && row.StartType == type && !row.Mute) {
            result.push_back(&row);
        }
    }
    return result;
}

const TutorialConfigData* TutorialsConfig::GetTutorialByType(TutorialStartType type,
                                                             const std::set<std::string>& passed) const
{
    auto rows = GetTutorialsByType(type, passed);
    return rows.empty() ? nullptr : rows.front();
}

} // namespace Orv::Tutorial
