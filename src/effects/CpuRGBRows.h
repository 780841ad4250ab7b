#pragma once
// Rows of the processor filters in AVX2, in a file of their own: the intrinsics' header switches
// the vectoriser of the file that includes it to its cheapest cost model, which leaves the other
// rows' loops scalar. Each gives the plain rule's levels bit for bit and returns how far it got;
// the caller does the rest of the row.
#include <cstddef>
#include <cstdint>

namespace cpurgb::rows
{
// The nine-sample median network: ordering each pair in turn leaves the middle value in sample 4.
inline constexpr uint8_t MedianPairs[19][2] = {{1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {1, 2},
                                               {4, 5}, {7, 8}, {0, 3}, {5, 8}, {4, 7}, {3, 6}, {1, 4},
                                               {2, 5}, {4, 7}, {4, 2}, {6, 4}, {4, 2}};

// Whether the processor runs AVX2.
bool Wide();
// Out's byte e is the median of the nine rows' bytes e, 32 bytes at a time.
size_t MedianAvx2(const uint8_t *const *Rows, uint8_t *Out, size_t N);
// Unsharp masking, eight pixels at a time: where a pixel's colour differs from its blurred colour
// (three planes of floats: blue, green, red) by more than the square root of Limit2 (or always) the
// difference is added Strength times; alpha stays.
int32_t UnsharpPlanesAvx2(const uint8_t *In, const float *const Blur[3], uint8_t *Out, int32_t Width,
                          float Strength, float Limit2, bool Always);
// The levels of the first three channels of Count pixels into three planes, eight pixels at a time.
int32_t ChannelLevelsAvx2(const uint8_t *In, float *const Planes[3], int32_t Count);
// Out's bytes e from From on, 32 at a time before To: the 3 x 3 sum of K (row by row) times the bytes
// of Rows (above, centre, below) at e - 4, e and e + 4, clamped to 0..255. The rows are read from
// From - 4 to To + 3.
size_t ConvolutionAvx2(const uint8_t *const *Rows, const int16_t *K, uint8_t *Out, size_t From, size_t To);
// Out's floats e below N, 8 at a time: the levels of In's bytes.
size_t LevelsAvx2(const uint8_t *In, float *Out, size_t N);
// Out's bytes e below N, 32 at a time: from zero, Weights[k] times level e of Rows[k] added in the
// order of k, divided by Total, rounded and clamped as a texture stores it.
size_t GaussianColumnAvx2(const float *const *Rows, const float *Weights, size_t Count, float Total,
                          uint8_t *Out, size_t N);
// The same along a row of levels: from zero, Weights[k] times level e + 4 (k - R) of Row added in the
// order of k, rounded and clamped, for e from From on, 32 at a time before To. Row is read from
// From - 4 R to To + 4 R - 1.
size_t GaussianRowAvx2(const float *Row, const float *Weights, int32_t R, uint8_t *Out, size_t From,
                       size_t To);
} // namespace cpurgb::rows
