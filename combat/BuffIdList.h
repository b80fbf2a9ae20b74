#pragma once

// The ids of the buffs an attacker casts, as one immutable list that its copies share: the list passes from
// an attacker to its projectiles, its cast events and their unpacked copies without a heap allocation per
// copy, so a frame of buffed hits allocates nothing. It reads like the vector it was made from (iteration,
// size, index, comparison with a vector); giving it a new list replaces the whole list, and nothing edits
// a list in place.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orv::Combat {

class BuffIdList {
public:
    using value_type = std::string;
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;

    BuffIdList() = default;
    BuffIdList(std::initializer_list<std::string> ids) : BuffIdList(std::vector<std::string>(ids)) {}
    BuffIdList(std::vector<std::string> ids)  // NOLINT(google-explicit-constructor): reads as the vector
        : _ids(ids.empty() ? nullptr : std::make_shared<const std::vector<std::string>>(std::move(ids)))
    {
    }

    [[nodiscard]] const std::vector<std::string>& Ids() const { return _ids != nullptr ? *_ids : Empty(); }
    // Where a vector is asked for (a copy of the ids to keep, say).
    operator const std::vector<std::string>&() const { return Ids(); }  // NOLINT(google-explicit-constructor)
    [[nodiscard]] const_iterator begin() const { return Ids().begin(); }
    [[nodiscard]] const_iterator end() const { return Ids().end(); }
    [[nodiscard]] std::size_t size() const { return Ids().size(); }
    [[nodiscard]] bool empty() const { return Ids().empty(); }
    [[nodiscard]] const std::string& operator[](std::size_t index) const { return Ids()[index]; }

    friend bool operator==(const BuffIdList& a, const BuffIdList& b) { return a.Ids() == b.Ids(); }
    friend bool operator==(const BuffIdList& a, const std::vector<std::string>& b) { return a.Ids() == b; }

private:
    static const std::vector<std::string>& Empty()
    {
        static const std::vector<std::string> empty;
        return empty;
    }

    std::shared_ptr<const std::vector<std::string>> _ids;
};

} // namespace Orv::Combat
