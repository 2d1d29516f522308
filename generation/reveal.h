// The rolling reveal: how long each passing text of the roll shows (slowing down over about 1.5 s)
// and which texts of the press's set pass. The roll only shows: the press is drawn and kept before
// it, and its passing texts come from a generator of their own, never the press's.
#pragma once

#include "press.h"
#include "random.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tavrin {

// The whole roll, in milliseconds, about what the frames' waits add up to.
inline constexpr int kRevealMs = 1500;
// The most texts one passing frame shows: a press of several rolls one short line of them.
inline constexpr std::size_t kRevealLine = 3;

// How long each passing frame stays before the next (the last one before the result), in
// milliseconds: growing, so that the roll slows down, and adding up to kRevealMs.
std::vector<int> RevealDelays();

// The passing frames of a roll for a press of `count` drawn with `request`: one list for each of
// `frames` frames, of min(count, kRevealLine) texts of the set the press draws from (the 学号 of
// its list, or the numbers its entries admit), each picked uniformly by `generator`. Empty when
// the entries admit no set. Leaves the press's generators alone.
std::vector<std::vector<std::string>> RevealFrames(const PressRequest& request, std::size_t count,
                                                   std::size_t frames, PressGenerator& generator);
// The same from a generator seeded afresh from the system's entropy.
std::vector<std::vector<std::string>> RevealFrames(const PressRequest& request, std::size_t count,
                                                   std::size_t frames);

} // namespace tavrin
