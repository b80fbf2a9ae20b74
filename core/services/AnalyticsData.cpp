/*
 * Converts the analytics figures to stored JSON and back, with both directions driven by the
 * member list in AnalyticsData::Fields.
 */
#include "core/services/AnalyticsData.h"

#include "core/config/StoredJson.h"

#include <fmt/format.h>

namespace Orv::Core {

std::string AnalyticsData::PlayerHpRatio() const
{
    return fmt::format("{}/{}", PlayerCurrentHp, PlayerMaxHp);
}

nlohmann::ordered_json AnalyticsData::ToJson() const
{
    return StoredJsonWriter::RecordToStored(*this);
}

std::optional<AnalyticsData> AnalyticsData::FromJson(std::string_view text)
{
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    const auto record = StoredJsonValue::parse(text, nullptr, false);
    if (record.is_discarded()) {
        return std::nullopt;
    }
    AnalyticsData data;
    try {
        StoredJsonReader::ReadRecord(record, data, "");
    } catch (const StoredJsonError&) {
        // Reading may stop halfway, so the partly filled record is dropped as a whole.
        return std::nullopt;
    }
    return data;
}

} // namespace Orv::Core
