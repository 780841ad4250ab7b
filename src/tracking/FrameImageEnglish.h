#pragma once
// The branding frame: a never-shown frame holding the program's branding pictures once, from
// which windows copy the logo, the program name artwork and the about-box picture.
#include "platform/vcl/Forms.h"

#include <cstdint>

class TImage;
class TImage32;

class TFrameImageEnglish : public vcl::TFrame
{
public:
    // Makes the pictures, sets ScreenScale from the screen's pixels per inch and, when that is not
    // exactly 1, scales ImageTop, ImageEnglishBox and Image32 with their controls.
    explicit TFrameImageEnglish(TComponent *AOwner);
    // The same for a given pixels-per-inch value.
    TFrameImageEnglish(TComponent *AOwner, int32_t PixelsPerInch);
    ~TFrameImageEnglish() override;

    // Owned by the frame as components.
    TImage *ImageEnglishBox = nullptr;
    TImage *ImageProgramName = nullptr;
    TImage *ImageTop = nullptr;
    TImage *ImageInfo = nullptr;
    TImage32 *ImageLogo = nullptr;
    TImage32 *Image32 = nullptr;
};

// Created by the module start without owner or parent; lives for the whole run.
extern TFrameImageEnglish *FrameImageEnglish;
void FrameImageEnglishInitialization();
void FrameImageEnglishFinalization();
