#pragma once
// A finished film's picture, read back the way the program reads clips.
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"

#include <QString>

namespace mediafixtures
{

// The film's frame N, decoded with the program's own decoder.
inline bool FilmFrame(const QString &File, int N, TBitmap32 &Out)
{
    TFFDecoder decoder;
    if (!decoder.LoadFile(File))
        return false;
    for (int i = 0; i <= N; ++i)
        if (!decoder.Decode() || !decoder.CopyToBitmap(Out))
            return false;
    return true;
}

} // namespace mediafixtures
