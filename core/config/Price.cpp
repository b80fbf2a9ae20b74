#include "core/config/Price.h"

#include "core/config/ConfigJson.h"

namespace Orv::Core {

const std::shared_ptr<const Price>& Price::Free()
{
    static const std::shared_ptr<const Price> instance = std::make_shared<const Price>();
    return instance;
}

void Price::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteCount(static_cast<std::int32_t>(ResourceAmounts.size()));
    for (const auto& amount : ResourceAmounts) {
        amount.Write(writer);
    }
}

std::shared_ptr<Price> Price::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("Price", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto price = std::make_shared<Price>();
    MemberReader members(reader, *count);
    members(price->ResourceAmounts, [](BinaryReader& r) {
        std::vector<ResourceAmount> amounts;
        if (auto n = r.ReadCount()) {
            amounts.reserve(static_cast<std::size_t>(*n));
            for (std::int32_t i = 0; i < *n; ++i) {
                amounts.push_back(ResourceAmount::Read(r));
            }
        }
        return amounts;
    });
    return price;
}

} // namespace Orv::Core
