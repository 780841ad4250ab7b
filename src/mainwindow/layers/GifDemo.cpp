/*
 * Plays one GIF at a time into a picture control it does not own. Play loads the file into a
 * reader made once and reused; the reader's OnChange then calls Paint, which renders the current
 * frame into the picture until Stop.
 */
#include "src/mainwindow/layers/GifDemo.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/views/Image32.h"

#include <QFileInfo>

TGifDemo::TGifDemo() = default;

// Defined here because the header only forward-declares TGifReader, and unique_ptr needs the full
// type to delete it.
TGifDemo::~TGifDemo() = default;

bool TGifDemo::Play(TImage32 &Image, const QString &File, std::optional<TColor32> Background)
{
    if (!FReader) {
        FReader = std::make_unique<TGifReader>();
        FReader->OnChange = [this] { Paint(); };
    }
    // The old animation stops before the picture is switched, so its frames cannot land in the new
    // one.
    FReader->SetAnimate(false);
    if (FImage != nullptr && FImage != &Image)
        FImage->SetVisible(false);
    FImage = &Image;
    Image.SetVisible(false);
    if (!QFileInfo(File).isFile() || !FReader->LoadFromFile(File))
        return false;
    FReader->SetRestoreColor(Background.value_or(0));
    FReader->Loop = true;
    FReader->SetCurrentIndex(0);
    // Paint skips a hidden picture, so this must come before the first frame is drawn.
    Image.SetVisible(true);
    Image.BringToFront();
    Paint();
    FReader->SetAnimate(true);
    return true;
}

void TGifDemo::Stop()
{
    if (FReader)
        FReader->SetAnimate(false);
    if (FImage != nullptr)
        FImage->SetVisible(false);
}

void TGifDemo::Paint()
{
    try {
        if (FImage == nullptr || !FImage->Visible())
            return;
        TBitmap32 frame;
        FReader->RenderCurrent(frame);
        FImage->SetBitmap(frame);
    } catch (...) {
        LogSwallowedException("TGifDemo.Paint", QString());
    }
}
