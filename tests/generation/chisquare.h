// Pearson's chi-square statistic, for the tests that check a draw is uniform.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// Of observed counts against expected ones.
inline double ChiSquare(const std::vector<double>& observed, const std::vector<double>& expected) {
    double sum = 0;
    for (std::size_t i = 0; i < observed.size(); ++i)
        sum += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
    return sum;
}

// Of counts against `total` draws spread evenly over them.
template <class Counts> double ChiSquare(const Counts& counts, int total) {
    const double expected = double(total) / double(counts.size());
    double sum = 0;
    for (const int c : counts)
        sum += (c - expected) * (c - expected) / expected;
    return sum;
}

// The one-in-a-million critical value of the chi-square distribution with `freedom` degrees of
// freedom (Wilson–Hilferty). Draws that reseed from the clock cannot be given a fixed seed, so
// their tests take this bound: a run fails by chance about once in a million, while a real bias
// still lies far beyond it.
inline double Critical(int freedom) {
    const double k = freedom;
    const double z = 4.753;
    const double t = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
    return k * t * t * t;
}
