#pragma once
// A picture made from an image drawn by code, handed to the start windows' button setters (which
// copy it).
#include "platform/vcl/Graphics.h"

#include <QImage>

struct PictureOf {
    TPicture Picture;
    explicit PictureOf(const QImage &Image)
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        bitmap.AssignImage(Image);
        Picture.SetGraphic(&bitmap);
    }
    operator const TPicture &() const { return Picture; }
};
