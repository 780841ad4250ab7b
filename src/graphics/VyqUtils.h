#pragma once
// Free routines of the graphics library: paths and files, float geometry, the library's random
// source and bitmap resampler and drawing-mode helpers.
//
// Paths use '/' on this system; routines that split paths accept '\' as well, so Windows-style
// relative names split the same way. The routines that Foundation already gives are used from
// there: GetUniqueFolderPath, StrToFloatDefAnySep, RoundFloatRect, FitAspectInFloatRectRounded
// (content width before height) and ResizeBitmap32.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <memory>

class TCustomResampler;
class TCustomKernel;
class TStringList;

// Length units of a page format.
enum TVyqUnits { u_Px, u_Mm, u_Cm, u_Inch };

// Paths and files -----------------------------------------------------------------------------

// The process's private temporary folder (GetTempPath) with a trailing delimiter.
QString GetTempFolderPath();
// A shell folder (CSIDL value), created when missing; the application data folder when the folder
// cannot be given. With a trailing delimiter.
QString GetSpecialFolderPath(int32_t Csidl);
// The folder part of a path after its drive (kept with its trailing delimiter when a drive is
// present, without it otherwise).
QString ExtractFolderWithoutDrive(const QString &Path);
// The file name without folder and extension.
QString ExtractFileTitle(const QString &Path);
// Every '\' turned into this system's delimiter '/'.
QString ToBackslashes(const QString &Text);
// ToBackslashes of the path with a delimiter appended unless it ends in one; empty stays empty.
QString AddTrailingBackslash(const QString &Path);
// False when the file exists; otherwise creates it empty (with missing folders) and gives whether
// it exists now.
bool CreateEmptyFile(const QString &Path);
// False when the folder exists; otherwise creates every missing level.
bool CreateFolderPath(const QString &Path);
// Deletes the folder's contents (links are removed, never followed) and, with RemoveSelf, the
// folder. ClearAttributes makes entries writable first. The result reflects the last entry
// handled unless StopOnError stops at the first failure.
bool ClearFolderTree(const QString &Path, bool ClearAttributes, bool StopOnError, bool RemoveSelf);
// base/name+ext, or base/name_0+ext, base/name_1+ext … : the first that names no file.
QString GetUniqueFilePath(const QString &Base, const QString &Name, const QString &Extension);

// Numbers and geometry ------------------------------------------------------------------------

int32_t ClampInteger(int32_t Min, int32_t Value, int32_t Max);
float ClampFloat(float Min, float Value, float Max);
TFloatPoint ClampFloatPoint(float Min, const TFloatPoint &Point, float Max);
TFloatRect ClampFloatRect(float Min, const TFloatRect &Rect, float Max);
TFloatRect ScaleFloatRect(const TFloatRect &Rect, float Fx, float Fy);
TFloatRect UnscaleFloatRect(const TFloatRect &Rect, float Fx, float Fy);
// Turns the vector by Angle degrees.
TFloatPoint RotateFloatPoint(const TFloatPoint &Vector, float Angle);
// Into [0, 360); not-finite angles give 0.
float NormalizeAngle(float Angle);
// Degrees in [0, 360) from C->P to C->Q.
float AngleAtVertex(const TFloatPoint &P, const TFloatPoint &C, const TFloatPoint &Q);
// Sign of (B - A) x (P - A).
int32_t PointSide(const TFloatPoint &A, const TFloatPoint &B, const TFloatPoint &P);
// Strictly inside; a point on an edge is outside.
bool PointInTriangle(const TFloatPoint &A, const TFloatPoint &B, const TFloatPoint &C, const TFloatPoint &P);
bool PointInQuad(const TFloatPoint &A, const TFloatPoint &B, const TFloatPoint &C, const TFloatPoint &D,
                 const TFloatPoint &P);
// Mode 0: Aspect scaled to fit inside Box; mode 1: scaled to cover it; otherwise, or with a side
// not above 0, Box unchanged.
TFloatPoint FitSizeToAspect(const TFloatPoint &Box, const TFloatPoint &Aspect, int32_t Mode);
// (w/W, h/H); mode 1 both the smaller, mode 2 both the larger; (1, 1) with a side not above 0.
TFloatPoint ScaleFactorsToFit(const TFloatPoint &Size, const TFloatPoint &Base, int32_t Mode);

// Random numbers (one process-wide generator, never reseeded) ---------------------------------

uint32_t RandomKiss();
// 0 .. Max.
uint32_t RandomInt(uint32_t Max);
// Min .. Max.
int32_t RandomRange(int32_t Min, int32_t Max);
// The next Count values of RandomInt(Max) and RandomRange(Min, Max), drawn without a call each.
void RandomIntBlock(uint32_t *Out, size_t Count, uint32_t Max);
void RandomRangeBlock(int32_t *Out, size_t Count, int32_t Min, int32_t Max);

// Bitmaps ------------------------------------------------------------------------------------

// A class reference of a resampler or kernel: a maker of a new default instance.
using TCustomResamplerClass = std::unique_ptr<TCustomResampler> (*)();
using TCustomKernelClass = std::unique_ptr<TCustomKernel> (*)();
template <class R> std::unique_ptr<TCustomResampler> NewResampler()
{
    return std::make_unique<R>();
}
template <class K> std::unique_ptr<TCustomKernel> NewKernel()
{
    return std::make_unique<K>();
}

void EnsureResamplerClass(TBitmap32 *Bitmap, TCustomResamplerClass ResamplerClass);
void SetBitmapResampler(TBitmap32 *Bitmap, TCustomResamplerClass ResamplerClass, TPixelAccessMode AccessMode,
                        TCustomKernelClass KernelClass);
// The target gets a resampler of the source's class with the source's settings.
void CopyResampler(TBitmap32 *Target, const TBitmap32 *Source);
void CopyDrawMode(TBitmap32 *Target, const TBitmap32 *Source);
void ApplyDrawMode(TBitmap32 *Bitmap, TDrawMode DrawMode);
void ApplyDrawAndCombineMode(TBitmap32 *Bitmap, TDrawMode DrawMode, TCombineMode CombineMode);

// Fonts --------------------------------------------------------------------------------------

// Names of the scalable font families that cover Cyrillic, sorted, each at most 64 characters;
// filled on first use (empty without a GUI application).
TStringList *LibraryFontList();
