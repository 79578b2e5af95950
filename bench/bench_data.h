#pragma once
// Data the benchmarks share: a heating curve of n samples, deterministic.
#include <cmath>
#include <cstdint>

// The temperature of sample i: a slow rise, a plateau with ripple, some noise.
inline double benchCurveY(std::int64_t i)
{
    const double t = double(i);
    std::uint64_t h = std::uint64_t(i) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    const double noise = double(h % 1000) / 1000.0 - 0.5;
    return 20 + 140 * (1 - std::exp(-t / 20000.0)) + 1.5 * std::sin(t / 50.0) + noise;
}
