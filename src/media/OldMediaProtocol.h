#pragma once
// How texts, pictures and stream records cross the flat media library's boundary, shared by the
// decoder and player wrappers of that library.
#include "platform/ffmedia/FFTypes.h"

#include <QString>
#include <cstdint>
#include <functional>

class TBitmap32;
struct TVideoStreamInfoOld;
struct TFileStreamInfoOld;
struct TShortStringOld;

using TOldTextEntry = bool (*)(void *H, char *Buffer, int32_t *Size);

// Asks for the size, then for the bytes: exactly that many 8-bit characters. Empty when the entry is
// missing, answers false or reports no text.
QString ReadOldText(TOldTextEntry Entry, void *H);
// Asks Call for the size of a BMP file image, then for the image, and loads it into Bitmap; false,
// with Bitmap untouched, when any step fails. Exceptions from Call pass through.
bool ReadOldPicture(const std::function<bool(void *Buffer, int64_t *Size)> &Call, TBitmap32 &Bitmap);

QString ShortTextFromOld(const TShortStringOld &S);
TVideoStreamInfo VideoStreamInfoFromOld(const TVideoStreamInfoOld &V);
// Takes the record's texts over and frees them.
TFileStreamInfo FileStreamInfoFromOld(TFileStreamInfoOld &F);
