#pragma once
// The files step's shuffle: the thumbnails of the files browser and the wizard's file list are
// reordered by the same moves, so that the thumbnail at each position belongs to the file at it.
#include "src/project/WizardFileItems.h"

#include <cstdint>
#include <functional>

class TImageEnMView;

namespace postcard
{

// Gives a pseudo-random integer from 0 to Bound - 1.
using TShuffleRandom = std::function<int32_t(int32_t Bound)>;
// Moves the entry at From so that it stands at To afterwards.
using TShuffleMove = std::function<void(int32_t From, int32_t To)>;

// For each position i from 0 to Count - 1 in turn, draws d from 0 to CurrentCount() - 1 and, when
// d differs from i and is a valid position, moves the entry at i to d. A move that raises ends the
// loop; the moves made stay. The order comes from these moves, not from a uniform shuffle.
void ShuffleEntries(int32_t Count, const std::function<int32_t()> &CurrentCount, const TShuffleRandom &Random,
                    const TShuffleMove &Move);

// The shuffle of the browser and FileItems together, the browser locked meanwhile.
void ShuffleFiles(TImageEnMView &Browser, TWizardFileItems &FileItems, const TShuffleRandom &Random);

// The shuffle's pseudo-random draw.
int32_t ShuffleRandom(int32_t Bound);

} // namespace postcard
