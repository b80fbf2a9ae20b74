// Feeds arbitrary bytes to every reader of the binary tables. A malformed input may only end in a
// BinaryError; anything else (a crash, a sanitizer report, another exception) is a finding.
#include "core/config/AttackType.h"
#include "core/config/BinaryError.h"
#include "core/config/Condition.h"
#include "core/config/EnemyLevelsConfig.h"
#include "core/config/PerkLevelsConfig.h"
#include "tools/tables/TableWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

template <typename Fn>
void Expect(Fn&& read)
{
    try {
        read();
    } catch (const Orv::Core::BinaryError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    Expect([&] {
        auto table = Orv::Core::EnemyLevelsConfig::Decode(bytes);
        if (table) {
            // What decodes must encode and decode again to the same bytes.
            auto once = Orv::Core::EncodeTableRecord(*table);
            auto twice = Orv::Core::EncodeTableRecord(*Orv::Core::EnemyLevelsConfig::Decode(once));
            if (once != twice) {
                __builtin_trap();
            }
        }
    });
    Expect([&] { Orv::Core::PerkLevelsConfig::Decode(bytes); });
    Expect([&] {
        Orv::Core::BinaryReader reader(bytes);
        Orv::Core::AttackType::ReadTagged(reader);
    });
    Expect([&] {
        Orv::Core::BinaryReader reader(bytes);
        Orv::Core::Conditions::Condition::ReadTagged(reader);
    });
    return 0;
}
