#pragma once
// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, preset and final complement), used for
// packed containers and for stable names of copied pictures.
#include <QString>
#include <cstdint>

class TStream;

// The 256-entry table of the reflected polynomial.
const uint32_t *Crc32Table();
// Runs the update step over Length bytes, without preset or complement.
uint32_t Crc32Update(uint32_t Crc, const void *Buffer, int64_t Length);
// CRC-32 of the string's UTF-16LE code units; 0 for the empty string.
uint32_t Crc32OfString(const QString &S);
// CRC-32 of the stream's bytes from its position to its end; 0 when a read fails.
uint32_t Crc32OfStream(TStream *Stream);
