#pragma once
// The bytes this thread holds in blocks from operator new while a THeldBlocks lives, at their
// highest: what a step costs in memory at its worst moment, not only after it.
#include <cstddef>

class THeldBlocks
{
public:
    THeldBlocks();
    ~THeldBlocks();
    THeldBlocks(const THeldBlocks &) = delete;
    THeldBlocks &operator=(const THeldBlocks &) = delete;
    size_t Peak() const;
};
