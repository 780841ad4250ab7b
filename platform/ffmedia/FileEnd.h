#pragma once
// Where a file's sound and pictures really end, for containers that keep no length.
#include <cstdint>

class TFFDecoder;

// Microseconds from the start of the file open in Decoder to the end of its last sound or picture.
// Where the container keeps no length (MPEG-TS, MPEG-PS) the libraries guess it from the times of
// the last packets, and that guess stops where the last packet of sound starts, though it holds
// several blocks; the file's tail is read block by block instead. Elsewhere the file's duration;
// -1 when unknown.
int64_t ReadFileEndUs(const TFFDecoder &Decoder);
