#include "tutorial/TutorialData.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Orv::Tutorial {

std::string TutorialData::ToJson() const
{
    nlohmann::json json = nlohmann::json::object();
    json["PassedTutorials"] = nlohmann::json::array();
    for (const auto& id : PassedTutorials) {
        json["PassedTutorials"].push_back(id);
    }
    return json.dump();
}

TutorialData TutorialData::FromJson(const std::string& text)
{
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw std::runtime_error("not a JSON object");
    }
    TutorialData data;
    const auto passed = json.find("PassedTutorials");
    if (passed == json.end() || !passed->is_array()) {
        throw std::runtime_error("no PassedTutorials array");
    }
    for (const auto& id : *passed) {
        if (!id.is_string()) {
            throw std::runtime_error("a passed tutorial id is not a string");
        }
        data.PassedTutorials.insert(id.get<std::string>());
    }
    return data;
}

} // namespace Orv::Tutorial
