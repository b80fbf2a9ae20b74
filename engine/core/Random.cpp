/*
 * Produces a repeatable stream of 32-bit numbers from four state words and shapes it into floats,
 * ints and points. The shaped draws all go through NextUInt, so adding, removing or reordering
 * calls changes what follows for a given seed. Below and the two Inside functions can reject
 * draws, so they use a varying number of them.
 */
#include "engine/core/Random.h"

#include <glm/geometric.hpp>

namespace Engine::Core {

namespace {

// Steps x in place, which is why Seed gets two different values from one seed.
std::uint64_t SplitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

} // namespace

void Random::Seed(std::uint64_t seed)
{
    const std::uint64_t a = SplitMix64(seed);
    const std::uint64_t b = SplitMix64(seed);
    _s[0] = static_cast<std::uint32_t>(a);
    _s[1] = static_cast<std::uint32_t>(a >> 32);
    _s[2] = static_cast<std::uint32_t>(b);
    _s[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero for good, since the shifts and xors below turn zeros into
    // zeros.
    if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) {
        _s[0] = 1;
    }
}

std::uint32_t Random::NextUInt()
{
    // The result and t must be taken before _s[1] changes, and the xors must keep their order
    // because later ones read words already updated.
    const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

float Random::Value()
{
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes 1 reachable.
    constexpr float scale = 1.0f / 16777215.0f;
    return static_cast<float>(NextUInt() >> 8) * scale;
}

float Random::Fraction()
{
    // 24 bits over 2^24: the largest draw is 1 - 2^-24, exactly representable.
    constexpr float scale = 1.0f / 16777216.0f;
    return static_cast<float>(NextUInt() >> 8) * scale;
}

int Random::Below(int n)
{
    if (n <= 0) {
        return 0;
    }
    // Lemire's multiply-and-reject: unbiased without a division on the common path.
    const auto bound = static_cast<std::uint32_t>(n);
    // The high half is the result and the low half shows whether to redraw. With n = 6, a draw of
    // 3000000000 gives 18000000000, whose high half is 4.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        // This is 2^32 mod bound, 4 for a bound of 6; the division is reached only when low is
        // below bound.
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(m >> 32);
}

int Random::Range(int min, int max)
{
    if (max <= min) {
        return min;
    }
    // Widened first, because max - min can overflow an int.
    const auto span = static_cast<std::int64_t>(max) - min;
    if (span > INT32_MAX) {
        return static_cast<int>(min + static_cast<std::int64_t>(NextUInt() % static_cast<std::uint64_t>(span)));
    }
    return min + Below(static_cast<int>(span));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec2 Random::InsideUnitCircle()
{
    // Redrawing points outside the circle keeps the density even; about 79% of tries are accepted.
    for (;;) {
        const glm::vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

glm::vec3 Random::InsideUnitSphere()
{
    for (;;) {
        const glm::vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

} // namespace Engine::Core
