#pragma once
// Small routines shared by the editor's windows, players and engines: run counters, a duration
// bucket for usage reports, tolerant float reading, natural text ordering, easing curves, a
// rounding rule, an aspect-ratio comparison, the audio extension table of audio extraction and the
// drop-down width of combo boxes.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TCustomIniFile;
class TsComboBox;
class TVyqProjectView;
class TVyqView;

// Program starts of this version ("Runs" + version digits): read, incremented, stored, returned.
// -1 when the settings key cannot be opened.
int32_t IncrementRunCount();
// The same for "RunsTools"; written only with Increment. 0 for a missing value.
int32_t GetToolsRunCount(bool Increment);
// ProgramVersion without points, with a "0" appended when fewer than two digits follow the point.
QString VersionDigits(const QString &Version);

// The length bucket sent with usage reports.
QString DurationBucketText(int64_t Seconds);

// The key as a float ("," read as "."), Default for an empty or foreign text.
double ReadIniFloat(TCustomIniFile *Ini, const QString &Section, const QString &Key, double Default);
bool SameColor32Arrays(const TArrayOfColor32 &A, const TArrayOfColor32 &B);
// Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
int64_t RoundHalfAwayFromZero(double X);
// Sizes as (width, height); a near match within one pixel, or within TolerancePercent, counts.
bool SameAspectRatio(const TPoint &A, const TPoint &B, int32_t TolerancePercent);

bool IsDigitChar(QChar C);
// Digits in a row at the 1-based position From; 0 when From is outside S or no digit.
int32_t DigitRunLength(const QString &S, int32_t From);
// -1, 0 or 1: case, "_" against " " and outer blanks do not count; digit runs compare as numbers.
int32_t CompareNaturalText(const QString &A, const QString &B, bool Descending);

// Text layers over all pages whose text is not empty.
int32_t CountTextLayersWithText(TVyqView *View);
int32_t CountTextLayersWithText(TVyqProjectView *View);
// Bytes that the frames of the animated GIF pictures of the document take at 4 bytes a pixel.
int64_t GetGifFramesMemorySize(TVyqView *View);
int64_t GetGifFramesMemorySize(TVyqProjectView *View);

// Easing curves over the normalised time t (0..1).
float BounceOutCurve(float t, float EndValue, float Amplitude);
float EaseBounceOut(float t, float Amplitude);
float EaseBounceIn(float t, float Amplitude);
float EaseBounceInOut(float t, float Amplitude);
float EaseSineInOut(float t);
float EaseCubicIn(float t);
float EaseCubicOut(float t);
float EaseCubicInOut(float t);

// File extension (point included) for audio extracted with that codec.
QString AudioCodecToExtension(const QString &CodecName);

// Widens the drop-down list of Box to its widest item plus ExtraWidth when that is wider than the
// box; items are measured with the box's canvas in the box's font, its size changed by FontSizeDelta.
void AdjustComboDropDownWidth(TsComboBox *Box, int32_t ExtraWidth, int32_t FontSizeDelta);
