/*
 * Stores a resource amount in the binary tables as an object header, the id and then the amount,
 * and reads them back in that order. A null object gives an empty id and zero.
 */
#include "core/config/ResourceAmount.h"

#include "core/config/ConfigJson.h"

namespace Orv::Core {

void ResourceAmount::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteString(ResourceId);
    writer.WriteInt32(Amount);
}

ResourceAmount ResourceAmount::Read(BinaryReader& reader)
{
    ResourceAmount value;
    auto count = reader.ReadObjectHeader("ResourceAmount", MemberCount);
    if (!count) {
        return value;
    }
    MemberReader members(reader, *count);
    members.String(value.ResourceId);
    members.Int(value.Amount);
    return value;
}

} // namespace Orv::Core
