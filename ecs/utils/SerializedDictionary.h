#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Orv::Ecs {

// A dictionary that configuration assets store as two parallel lists.
template <typename TKey, typename TValue>
class SerializedDictionary : public std::map<TKey, TValue> {
public:
    std::vector<TKey> keyData;
    std::vector<TValue> valueData;

    // Before storing: the lists become the pairs, in the dictionary's order.
    void OnBeforeSerialize()
    {
        keyData.clear();
        valueData.clear();
        for (const auto& [key, value] : *this) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    // After loading: the pairs are rebuilt up to the shorter list; a later duplicate key wins.
    void OnAfterDeserialize()
    {
        this->clear();
        const std::size_t count = std::min(keyData.size(), valueData.size());
        for (std::size_t i = 0; i < count; ++i) {
            (*this)[keyData[i]] = valueData[i];
        }
    }
};

using StringFloatDictionary = SerializedDictionary<std::string, float>;

} // namespace Orv::Ecs
