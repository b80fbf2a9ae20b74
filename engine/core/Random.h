#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Engine::Core {

// A small, fast, seedable generator (xoshiro128**). Each world or service owns one, so a seeded run
// repeats exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x0badc0ffee0ddf00ULL) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();

    // A float in [0, 1]; both ends can come up.
    float Value();
    // A float in [0, 1): 1 never comes up, so "draw < chance" holds never for 0 and always for 1.
    float Fraction();
    // An int in [0, n); n <= 0 yields 0.
    int Below(int n);
    // An int in [min, max); max <= min yields min.
    int Range(int min, int max);
    // A float in [min, max], both ends included.
    float Range(float min, float max);
    glm::vec2 InsideUnitCircle();
    glm::vec3 InsideUnitSphere();

private:
    std::uint32_t _s[4]{};
};

} // namespace Engine::Core
