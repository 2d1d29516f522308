// The rolling reveal's schedule and its passing texts.
#include "reveal.h"

#include "engine.h"

#include <algorithm>
#include <numeric>

namespace tavrin {

namespace {

// The roll starts fast and eases out: each wait grows with the square of its place.
constexpr int kRevealFrames = 18;
// No wait is shorter than this, even where its weighted share of kRevealMs rounds lower.
constexpr int kFastestMs = 25;

} // namespace

// Weights run 1 + 7t² for t from 0 to 1 over the 18 frames, so the last weighs 8 times the first,
// and each wait is its share of kRevealMs, truncated. The weights add up to about 61.24, so the
// first wait is 1500 / 61.24 ≈ 24, raised to 25, and the last ≈ 195.
std::vector<int> RevealDelays() {
    std::vector<double> weights;
    for (int i = 0; i < kRevealFrames; ++i) {
        const double at = static_cast<double>(i) / (kRevealFrames - 1);
        weights.push_back(1.0 + 7.0 * at * at);
    }
    const double total = std::accumulate(weights.cbegin(), weights.cend(), 0.0);
    std::vector<int> delays;
    for (const double weight : weights)
        delays.push_back(std::max(kFastestMs, static_cast<int>(kRevealMs * weight / total)));
    // The rounding's remainder goes to the slowest, last wait.
    delays.back() += kRevealMs - std::accumulate(delays.cbegin(), delays.cend(), 0);
    return delays;
}

std::vector<std::vector<std::string>> RevealFrames(const PressRequest& request, std::size_t count,
                                                   std::size_t frames, PressGenerator& generator) {
    // A count of 0 gives no frames at all.
    const std::size_t perFrame = std::min(count, kRevealLine);
    std::vector<std::vector<std::string>> shown;
    if (perFrame == 0)
        return shown;
    // Each frame gets perFrame texts, each from an index drawn uniformly below `size`.
    const auto roll = [&](auto&& pick, std::uint64_t size) {
        for (std::size_t f = 0; f < frames; ++f) {
            std::vector<std::string>& frame = shown.emplace_back();
            for (std::size_t i = 0; i < perFrame; ++i)
                frame.push_back(pick(generator.below(size)));
        }
    };
    // Labels decide the texts whatever the entries say.
    if (!request.labels.empty()) {
        roll([&](std::uint64_t i) { return request.labels[i]; }, request.labels.size());
        return shown;
    }
    const PrepareOutcome prepared =
        AdmissibleSet(request.minimum, request.maximum, request.precision, request.separator);
    if (!prepared.isSet())
        return shown;
    const DrawSet& set = prepared.set();
    if (request.roster.empty()) {
        roll([&](std::uint64_t i) { return set.text(i); }, set.size());
        return shown;
    }
    // When ListedIndices gives nothing, no frames are rolled.
    const std::vector<std::uint64_t> listed = ListedIndices(set, request.roster);
    if (!listed.empty())
        roll([&](std::uint64_t i) { return set.text(listed[i]); }, listed.size());
    return shown;
}

std::vector<std::vector<std::string>> RevealFrames(const PressRequest& request, std::size_t count,
                                                   std::size_t frames) {
    PressGenerator generator = PressGenerator::FromEntropy();
    return RevealFrames(request, count, frames, generator);
}

} // namespace tavrin
