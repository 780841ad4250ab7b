// Blurred margins of clip frames placed in fit mode.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "src/effects/VclBitmapFrame.h"
#include "src/render/ExportJob.h"
#include "src/render/StillPicture.h"
#include "src/render/Video.h"

#include <memory>

// Draws the blurred margins around a clip's frame by handing the frame and the clip's placement to
// the shared still-picture routine.
bool TExportJob::BackgroundBlur(const TBitmap32 &BmpSrc, TBitmap32 &BmpDest, const TVideo &AVideo)
{
    return render::DrawClipBlurredMargins(AVideo, AVideo.PositionInfo.Tp, BmpSrc, BmpDest);
}

bool TExportJob::BackgroundBlur(const TBitmap &BmpSrc, TBitmap32 &BmpDest, const TVideo &AVideo)
{
    TBitmap32 source;
    VclBitmapToFrame(BmpSrc, source);
    source.SetResampler(std::make_unique<TDraftResampler>());
    // The converted copy is made fully opaque, so leftover alpha values cannot affect the drawing;
    // BmpSrc itself stays untouched.
    source.ResetAlpha();
    source.SetDrawMode(dmOpaque);
    return BackgroundBlur(source, BmpDest, AVideo);
}
