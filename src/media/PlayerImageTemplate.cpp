// Template playback of TPlayerImage: a layered graphics document rendered into the source picture,
// its timed layers shown and hidden by the position.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/project/layers/VisibleLayerUpdate.h"

#include <cmath>
#include <vector>

namespace
{
using applog::LogI;

// Halves go away from zero, whatever the rounding mode is: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundI(double V)
{
    return int32_t(std::lround(V));
}

// Null covers three cases alike: no view, no pages, or a first item that is no TVyqPage. Callers
// therefore test the result instead of the page count.
TVyqPage *FirstPage(TVyqView *view)
{
    if (!view || !view->Pages() || view->Pages()->Count() < 1)
        return nullptr;
    return dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
}

// Goes page by page and layer by layer in index order, skipping items of other types.
// VyqViewSetFormatSize walks twice and pairs the results by position, so Fn must not add, remove
// or reorder layers.
template <typename F> void ForEachLayer(TVyqView *View, F Fn)
{
    if (!View || !View->Pages())
        return;
    for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(p));
        if (!page || !page->Layers())
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l)
            if (auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l)))
                Fn(layer);
    }
}

// The template text into the document, its missing pictures looked for in Folder. False when the
// text does not load: the document is then one empty page.
bool LoadTemplateFromString(TVyqView *v, QString Text, const QString &Folder)
{
    if (!v)
        return false;
    try {
        v->UnSelectLayer(true);
        for (int32_t p = 0; v->Pages() && p < v->Pages()->Count(); ++p)
            if (auto *page = dynamic_cast<TVyqPage *>(v->Pages()->Items(p)))
                page->Layers()->Clear(true);
        // An empty text counts as loaded: the layers are cleared, nothing is parsed, and the
        // result is true.
        bool loaded = true;
        if (!Text.isEmpty()) {
            // Whatever stands before the XML declaration is cut off, as the parser gets the text
            // from there on. With three characters in front n is 3 and those three go; at 0 or -1
            // the text stays as it is. The "version" form is looked for only when the "encoding"
            // form is absent.
            qsizetype n = Text.indexOf(QLatin1String("<?xml encoding"));
            if (n < 0)
                n = Text.indexOf(QLatin1String("<?xml version"));
            if (n > 0)
                Text.remove(0, n);
            loaded = v->LoadFromString(Text);
        }
        if (loaded) {
            CorrectDocumentPathLayers(v, Folder, false);
            return true;
        }
        v->Empty();
        v->Format()->SetUnits(u_Px);
        v->Format()->SetDpi(96);
    } catch (...) {
        LogSwallowedException("LoadTemplateFromString");
    }
    return false;
}

// The document's drawing size: that of its buffer.
TPoint ViewSize(const TVyqView *View)
{
    return TPoint{View->Buffer()->Width(), View->Buffer()->Height()};
}

// View size, scale and the document's realignment after a format size change.
void ApplyViewSize(TVyqView *view, TPoint S)
{
    view->Format()->SetSize(TFloatPoint{float(S.X), float(S.Y)});
    view->Resize(S.X, S.Y);
    // The size is read back from the format, so the scale fits what the format holds and not what
    // was asked for. A buffer of 1280x720 over a format of 1280x720 gives scale 1; a zero side
    // would divide by zero and leaves the scale alone.
    const TFloatPoint f = view->Format()->Size();
    const TPoint v = ViewSize(view);
    if (f.X != 0 && f.Y != 0)
        view->SetViewScale(TFloatPoint{float(v.X) / f.X, float(v.Y) / f.Y});
}
} // namespace

// Width for height H, by FRatio if both its parts are set: 16:9 with H = 720 gives 1280x720. H is
// a float, so the ratio is not cut to an integer. Without a ratio the proportions of FBitmapOrig
// serve, and a bitmap of no height gives a square.
TFloatPoint TPlayerImage::SizeFromRatio(float H) const
{
    if (FRatio.X != 0 && FRatio.Y != 0)
        return TFloatPoint{H * FRatio.X / FRatio.Y, H};
    const int32_t sh = FBitmapOrig->Height();
    return TFloatPoint{sh > 0 ? H / sh * FBitmapOrig->Width() : H, H};
}

// Changes the format size but keeps each layer's proportions. The layer sizes are noted before the
// change; afterwards a layer keeps its new width and gets its height from the old proportions. A
// layer once 200x100 and now 300 wide becomes 300x150.
void TPlayerImage::VyqViewSetFormatSize(TVyqView *view, TFloatPoint NewSize)
{
    LogI(QStringLiteral("TPlayerImage.VyqViewSetFormatSize bgn"));
    if (!view)
        return;
    std::vector<TFloatPoint> sizes;
    ForEachLayer(view, [&](TVyqLayer *L) { sizes.push_back(L->LocationSize()); });
    LogI(QStringLiteral("TPlayerImage.VyqViewSetFormatSize [1]"));
    view->Format()->SetSize(NewSize);
    const TFloatPoint f = view->Format()->Size();
    if (f.X != 0 && f.Y != 0) {
        const TPoint v = ViewSize(view);
        if (v.X > 0 && v.Y > 0)
            view->SetViewScale(TFloatPoint{float(v.X) / f.X, float(v.Y) / f.Y});
        else
            view->SetViewScale(TFloatPoint{1, 1});
    }
    LogI(QStringLiteral("TPlayerImage.VyqViewSetFormatSize [2]"));
    size_t i = 0;
    ForEachLayer(view, [&](TVyqLayer *L) {
        // Taken outside the try, so a layer that raises still uses up its entry and the later
        // layers keep their own sizes.
        const TFloatPoint old = sizes[i++];
        try {
            auto *bmp = dynamic_cast<TVyqLayerBitmap *>(L);
            const bool prop = bmp && bmp->Prop();
            // Prop is off while the size is set, so that width and height are applied under the
            // same setting for every bitmap layer; its former value returns afterwards.
            if (bmp)
                bmp->SetProp(false);
            const TFloatPoint now = L->LocationSize();
            // A layer that had no width has no proportions to restore, and the division would
            // fail.
            if (old.X != 0)
                L->SetLocationSize(TFloatPoint{now.X, now.X / old.X * old.Y});
            if (bmp)
                bmp->SetProp(prop);
        } catch (...) {
            LogI(QStringLiteral("TPlayerImage.VyqViewSetFormatSize exception"));
        }
    });
    LogI(QStringLiteral("TPlayerImage.VyqViewSetFormatSize end"));
}

void TPlayerImage::SetFormatSize()
{
    if (!FVyqView)
        return;
    try {
        TVyqFormatPrint *f = FVyqView->Format();
        // Units and dpi come before Size() is read, so the height handed to SizeFromRatio is taken
        // under the pixel setting. The height stays and the width follows the ratio.
        f->SetUnits(u_Px);
        f->SetDpi(96);
        VyqViewSetFormatSize(FVyqView.get(), SizeFromRatio(f->Size().Y));
    } catch (...) {
        LogSwallowedException("TPlayerImage.SetFormatSize");
    }
}

// Builds a new document under CS_Hook, sizes it, then either prints its first page or prepares its
// timed layers. An exception or a text that does not load gives false; a document without pages
// still gives true, with nothing printed.
bool TPlayerImage::LoadImageFromTemplate(const QString &TemplateValue, const QString &TempPath, TPoint Ratio)
{
    LogI(QStringLiteral("TPlayerImage.LoadImageFromTemplate bgn"));
    bool result = false;
    // The calls for the main thread wait until the lock is left.
    bool animated = false;
    CS_Hook.Enter();
    try {
        // A document without a window: this runs on the loader's thread, where no control may be made.
        FVyqView.reset();
        FVyqView = VyqMake<TVyqView>();
        FRatio = Ratio;
        TVyqView *view = FVyqView.get();
        view->Format()->SetSize(SizeFromRatio(view->Format()->Size().Y));
        view->SetViewScale(TFloatPoint{1, 1});
        LogI(QStringLiteral("TPlayerImage.LoadImageFromTemplate [2]"));
        // A template that does not load is reported; the frame stays the black one of Open.
        if (LoadTemplateFromString(FVyqView.get(), TemplateValue, TempPath)) {
            SetFormatSize();
            const TFloatPoint fs = view->Format()->Size();
            // The limit has the document's own proportions: 1920x1080 with FFilterHeight 720 gives
            // a limit of 720 / 1080 * 1920 = 1280 by 720.
            TPoint s{RoundI(fs.X), RoundI(fs.Y)};
            // Without an output height the document keeps its own size.
            if (FFilterHeight > 0 && s.Y > 0)
                LimitVideoFrameSize(s, true, RoundI(double(FFilterHeight) / s.Y * s.X), FFilterHeight, true);
            ApplyViewSize(FVyqView.get(), s);
            FBitmapOrig->SetSize(std::max(s.X, 1), std::max(s.Y, 1));
            LogI(QStringLiteral("TPlayerImage.LoadImageFromTemplate [3]"));
            if (view->Pages()->Count() > 0) {
                // UserData holds the layer timing. With it, the first picture is left to
                // VyqUpdateLayers after the lock; without it, the page never changes with the
                // position and is printed here once.
                if (!view->UserData().isEmpty()) {
                    LoadLayersAnimationFromString(FVyqView.get(), view->UserData(), FDuration / 1000);
                    FLayersAnimation = true;
                    FVyqPrevTime = -1;
                    FVyqNextTime = -1;
                    animated = true;
                } else {
                    FBitmapOrig->Clear(clBlack32);
                    if (TVyqPage *page = FirstPage(FVyqView.get()))
                        page->Print(FBitmapOrig.get());
                    FastResetBitmap();
                }
            }
            FOldPTS = -1;
            result = true;
        }
    } catch (...) {
        LogI(QStringLiteral("TPlayerImage.LoadImageFromTemplate eexception"));
        result = false;
    }
    CS_Hook.Leave();
    try {
        // VyqUpdateLayers enters CS_Hook itself, so a Deliver that waited for another thread while
        // this one held the lock could block both.
        if (animated)
            Deliver([this] { VyqUpdateLayers(); });
        if (result && FVideoHookEvent && !IsPhotoPanZoom())
            FireVideoHookSelf();
    } catch (...) {
        LogSwallowedException("TPlayerImage.LoadImageFromTemplate");
    }
    LogI(QStringLiteral("TPlayerImage.LoadImageFromTemplate end"));
    return result;
}

// Both callers hold CS_Hook, as FBitmapOrig is resized and redrawn here. Clearing first removes
// what a layer hidden since the last call had drawn.
void TPlayerImage::PaintTemplatePage()
{
    TVyqPage *page = FirstPage(FVyqView.get());
    if (!page)
        return;
    const TFloatPoint fs = FVyqView->Format()->Size();
    const int32_t w = std::max(RoundI(fs.X), 1), h = std::max(RoundI(fs.Y), 1);
    if (FBitmapOrig->Width() != w || FBitmapOrig->Height() != h)
        FBitmapOrig->SetSize(w, h);
    FBitmapOrig->Clear(clBlack32);
    page->Print(FBitmapOrig.get());
    FastResetBitmap();
}

// The layers are switched before CS_Hook is entered, under a lock of their own; only the painting
// holds CS_Hook. FPTS and FDuration are in microseconds and are passed on as milliseconds: 2500000
// becomes 2500.
void TPlayerImage::VyqUpdateLayers()
{
    if (!FVyqView)
        return;
    VyqUpdateVisibleLayer(FVyqView.get(), FPTS / 1000, FVyqPrevTime, FVyqNextTime, FDuration / 1000,
                          FVyqUpdateVisibleLayerLock);
    CS_Hook.Enter();
    try {
        PaintTemplatePage();
    } catch (...) {
        LogSwallowedException("TPlayerImage.VyqUpdateLayers");
    }
    CS_Hook.Leave();
}

// Resets both remembered times to -1 before the update, as loading and SetDuration do, so the
// update does not start from times noted for an earlier state.
void TPlayerImage::RefreshTemplateLayersAtPosition()
{
    FVyqPrevTime = -1;
    FVyqNextTime = -1;
    Deliver([this] { VyqUpdateLayers(); });
}

// Like VyqUpdateLayers, but for the caller's time, already in milliseconds, instead of FPTS, and
// directly on the calling thread.
void TPlayerImage::UpdateTemplateLayers(int64_t TimeMs)
{
    if (!FVyqView)
        return;
    VyqUpdateVisibleLayer(FVyqView.get(), TimeMs, FVyqPrevTime, FVyqNextTime, FDuration / 1000,
                          FVyqUpdateVisibleLayerLock);
    CS_Hook.Enter();
    try {
        PaintTemplatePage();
    } catch (...) {
        LogSwallowedException("TPlayerImage.UpdateTemplateLayers");
    }
    CS_Hook.Leave();
}

// Needs a loaded document, as FVyqView is not tested. A lower document is first scaled up to H:
// 640x360 with H = 720 becomes 1280x720. A higher one is left to the limit, which has the same
// proportions. The position then returns to 0 and the new picture is sent to the hook.
void TPlayerImage::RefitTemplate(int32_t H)
{
    const TFloatPoint fs = FVyqView->Format()->Size();
    TPoint s{RoundI(fs.X), RoundI(fs.Y)};
    if (s.Y <= 0 || H <= 0)
        return;
    if (s.Y < H)
        s = TPoint{RoundI(double(H) / s.Y * s.X), H};
    LimitVideoFrameSize(s, true, RoundI(double(H) / s.Y * s.X), H, false);
    ApplyViewSize(FVyqView.get(), s);
    CS_Hook.Enter();
    try {
        FBitmapOrig->SetSize(std::max(s.X, 1), std::max(s.Y, 1));
        FBitmapOrig->Clear(clBlack32);
        if (TVyqPage *page = FirstPage(FVyqView.get()))
            page->Print(FBitmapOrig.get());
    } catch (...) {
        LogSwallowedException("TPlayerImage.RefitTemplate");
    }
    CS_Hook.Leave();
    FastResetBitmap();
    FPTS = 0;
    FOldPTS = 0;
    try {
        if (!IsPhotoPanZoom())
            FireVideoHookSelf();
    } catch (...) {
        LogSwallowedException("TPlayerImage.RefitTemplate");
    }
}

// The value is stored in any case; the layers are updated only for a template with timed layers,
// whose visibility is worked out with the duration.
void TPlayerImage::SetDuration(int64_t Value)
{
    FDuration = Value;
    if (!FVyqView || !FLayersAnimation)
        return;
    FVyqPrevTime = -1;
    FVyqNextTime = -1;
    Deliver([this] { VyqUpdateLayers(); });
}
