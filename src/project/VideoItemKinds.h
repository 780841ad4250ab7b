#pragma once
// The clip classes by their stored kind ("TypeItem").
#include <cstdint>
#include <memory>

class TVideoItem;

// A new empty clip of Kind: 1 video file, 2 photo, 3 slide, 4 title card; null for any other.
std::unique_ptr<TVideoItem> NewVideoItemOfType(int64_t Kind);
