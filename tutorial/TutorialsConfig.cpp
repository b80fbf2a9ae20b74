/*
 * Parses the tutorials table from JSON and answers lookups over its rows. FromJsonText reads the
 * whole document into a table and moves the rows into the returned object; the type lookups then
 * filter those rows by requirements, start type and Mute, keeping table order. Row results are
 * pointers into the object's own list, so they hold only while it exists unchanged.
 */
#include "tutorial/TutorialsConfig.h"

#include <nlohmann/json.hpp>

namespace Orv::Tutorial {

namespace {

// The file as a record: the list of rows.
struct TutorialsTable {
    std::vector<TutorialConfigData> Tutorials;

    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("Tutorials", Tutorials);
    }
};

} // namespace

// A null value means Custom; names have to match exactly, including case.
void ReadValue(const Orv::Core::JsonValue& value, TutorialStartType& out)
{
    if (value.Value.is_null()) {
        out = TutorialStartType::Custom;
    } else if (value.Value.is_number_integer()) {
        const auto number = value.Value.get<std::int64_t>();
        if (value.Value.is_number_unsigned() || number < 0 || number > 2) {
            value.Fail("unknown value " + value.Value.dump());
        }
        out = static_cast<TutorialStartType>(number);
    } else if (value.Value == "Custom") {
        out = TutorialStartType::Custom;
    } else if (value.Value == "OnGameStart") {
        out = TutorialStartType::OnGameStart;
    } else if (value.Value == "LevelStart") {
        out = TutorialStartType::LevelStart;
    } else {
        value.Fail("unknown value " + value.Value.dump());
    }
}

TutorialsConfig TutorialsConfig::FromJsonText(const std::string& text)
{
    // With exceptions off, bad text yields a discarded value, which is turned into a ConfigError
    // naming the file.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        throw Orv::Core::ConfigError(File + ": not valid JSON");
    }
    // The context takes a function for referenced configurations; here using it is an error.
    Orv::Core::ConfigJsonContext context([](const std::string& address) -> nlohmann::json {
        throw Orv::Core::ConfigError(address + ": the tutorials reference no other configuration");
    });
    auto table = context.ReadDocument<TutorialsTable>(json, File);
    return TutorialsConfig(std::move(table->Tutorials));
}

// Ignores Mute and requirements, so a muted row can still be started by id; with duplicate ids the
// first row wins.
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
    // An empty list passes. With Tutorial_1 and Tutorial_2 required and only Tutorial_1 passed,
    // the second one gives false.
    for (const auto& id : req) {
        if (!passed.contains(id)) {
            return false;
        }
    }
    return true;
}

// Rows already passed are still included; callers check that themselves.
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
