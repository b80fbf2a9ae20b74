#pragma once

// Switches off collisions between pairs of layers for as long as anyone asks, and puts each pair back as
// it was once the last asker lets go. The physics' layer table is global: two dashes that overlap share a
// pair, and the end of the first must not turn it back on under the second; a pair that was already off
// before anyone asked stays off. Restore gives back every pair still held (the battle's end).

#include <map>
#include <utility>

namespace Orv::Hero {

class LayerCollisionSwitches {
public:
    // A layer outside the table is never switched; false then.
    bool Ignore(int a, int b);
    // Lets go of one Ignore of the pair; nothing for a pair not held.
    void Release(int a, int b);
    void RestoreAll();

    [[nodiscard]] int Holds(int a, int b) const;

private:
    struct Held {
        int Count = 0;
        bool WasIgnored = false;
    };
    static std::pair<int, int> Key(int a, int b) { return a < b ? std::pair{a, b} : std::pair{b, a}; }
    std::map<std::pair<int, int>, Held> _held;
};

} // namespace Orv::Hero
