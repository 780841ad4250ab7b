/*
 * Redraws the thumbnails of a preset browser on a worker thread and hands each finished picture to
 * the main thread. Execute waits while paused, then runs a pass over the items; a pass takes those
 * tagged to be drawn, applies the preset file found beside each one to a private copy of the
 * source frame and stores the result through Synchronize. NewUpdate supplies a frame and tags the
 * items again, and a generation count keeps results of an older frame out. Category captions,
 * compared under the text lock, tell whether a result still belongs to the page on show.
 */
#include "src/effects/UpdaterCurrPresetPage.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"

#include <QFileInfo>

#include <chrono>
#include <exception>
#include <thread>

int32_t PresetThumbWidth = 120;
int32_t PresetThumbHeight = 90;

void StorePresetThumbnailAt(TBitmap32List &List, TImageEnMView *Browser, int32_t Index,
                            const TBitmap32 &Thumbnail)
{
    if (Index < 0)
        return;
    // Appending to a short list would put it on an earlier item's place.
    while (List.Count() <= Index)
        List.Add();
    // With 2 pictures in the list and Index 4 the list has grown to 5 by now, and places 2 and 3
    // hold empty pictures.
    List.Bitmap(Index).Assign(Thumbnail);
    if (Browser != nullptr && Index < Browser->ImageCount())
        Browser->SetImage(Index, Thumbnail.Image());
}

namespace
{

constexpr auto kPollSleep = std::chrono::milliseconds(30);
// Ten sleeps of 30 ms: a paused thread asks the main thread about the tags roughly every 300 ms,
// but looks at its exit flag after each sleep.
constexpr int32_t kPollsPerLook = 10;

} // namespace

TUpdaterCurrPresetPage::TUpdaterCurrPresetPage(bool CreateSuspended, TImageEnMView *ABrowser,
                                               IPresetThumbnailHost *AHost)
    : TThread(CreateSuspended), FBrowser(ABrowser), FHost(AHost), PreviewIMG(std::make_unique<TBitmap32>()),
      OriginalBitmap(std::make_unique<TBitmap32>()), Effects(std::make_unique<TVideoEffectsManager>()),
      WorkBitmap(std::make_unique<TBitmap32>())
{
    Effects->VideoOverlayEffectPlayerFlag = false;
}

TUpdaterCurrPresetPage::~TUpdaterCurrPresetPage()
{
    // The body uses this object's members: it must end before they go.
    try {
        Stop();
    } catch (const std::exception &) {
        // Logged and not passed on, because an exception that leaves a destructor ends the
        // program.
        LogSwallowedException("TUpdaterCurrPresetPage.Destroy");
    }
}

void TUpdaterCurrPresetPage::BreakCurUpdate()
{
    if (FPreviewEffectsParams != nullptr)
        FPreviewEffectsParams->Index = -1;
    NeedExit = true;
}

void TUpdaterCurrPresetPage::CheckBreak()
{
    // NeedExit is cleared again by Execute and NewUpdate, so it cuts short a pass; FExit is never
    // cleared and ends the loop.
    NeedExit = true;
    FExit = true;
}

void TUpdaterCurrPresetPage::Stop()
{
    CheckBreak();
    Terminate();
    // The flags are set before the wait, so the body is already asked to leave. A thread that was
    // never started or has ended is not waited for.
    if (Started() && !Finished())
        WaitFor();
}

void TUpdaterCurrPresetPage::SetOriginalBitmap(const TBitmap32 &Bitmap)
{
    // Pixels, size and generation change under one lock, so TakeSourceFrame cannot pair a new
    // picture with an old size.
    const std::lock_guard<std::mutex> lock(LockOriginalBitmap);
    OriginalBitmap->Assign(Bitmap);
    W = Bitmap.Width();
    H = Bitmap.Height();
    ++FFrameGeneration;
}

void TUpdaterCurrPresetPage::SetCategoryStartName(const QString &Value)
{
    const std::lock_guard<std::mutex> lock(FTextLock);
    FCategoryStartName = Value;
}

QString TUpdaterCurrPresetPage::CategoryStartName() const
{
    const std::lock_guard<std::mutex> lock(FTextLock);
    return FCategoryStartName;
}

void TUpdaterCurrPresetPage::NewUpdate(const TBitmap32 &Bitmap)
{
    // Pause and break come first, so the running pass takes up no further items while the frame
    // and the tags change.
    FPause = true;
    NeedExit = true;
    try {
        SetOriginalBitmap(Bitmap);
        SetAllTags(TagToDraw);
    } catch (const std::exception &) {
        LogSwallowedException("TUpdaterCurrPresetPage.NewUpdate");
    }
    // Raised before FPause drops: a pass that ends in between sees it and does not put the pause
    // back. These flags are set even after a failed copy, so the thread is not left paused.
    FNewUpdate = true;
    NeedExit = false;
    FPause = false;
}

// Main thread only.
void TUpdaterCurrPresetPage::SetAllTags(intptr_t Tag)
{
    if (FBrowser == nullptr)
        return;
    for (int32_t i = 0; i < FBrowser->ImageCount(); ++i)
        FBrowser->SetImageTag(i, Tag);
}

bool TUpdaterCurrPresetPage::AnyTagToDraw(int32_t Count)
{
    bool found = false;
    // Synchronize returns only after the main thread has run the block, so the local result can be
    // captured by reference.
    Synchronize([&] {
        if (FBrowser == nullptr)
            return;
        for (int32_t i = 0; i < Count && i < FBrowser->ImageCount(); ++i)
            if (FBrowser->ImageTag(i) == TagToDraw) {
                found = true;
                return;
            }
    });
    return found;
}

void TUpdaterCurrPresetPage::Execute()
{
    while (!FExit) {
        try {
            FNewUpdate = false;
            int32_t polls = 0;
            while (FPause && !FExit && !FNewUpdate) {
                std::this_thread::sleep_for(kPollSleep);
                // FPause stays set on this path. The raised FNewUpdate is what lets RunPass work
                // in spite of it, and the next round clears it and waits again.
                if (++polls % kPollsPerLook == 0 && AnyTagToDraw(ImageCount))
                    FNewUpdate = true;
            }
            NeedExit = false;
            if (FExit)
                return;
            Synchronize([this] { ImageCount = FBrowser != nullptr ? FBrowser->ImageCount() : 0; });
            if (NeedExit)
                return;
            RunPass();
            // The owner's record is filled only after a pass that was not broken off, restarted or
            // begun by the look at the tags.
            if (FPreviewEffectsParams != nullptr && !FNewUpdate && !FExit && !NeedExit)
                Synchronize([this] {
                    FPreviewEffectsParams->Index = FHost != nullptr ? FHost->PresetFrameIndex() : -1;
                    FPreviewEffectsParams->PTS = FPTS;
                });
            bool sameCategory = false;
            {
                const std::lock_guard<std::mutex> lock(FTextLock);
                sameCategory = FCurrentCategoryName == FCategoryStartName;
            }
            // While the caption last seen differs from the one the pass was started for, the loop
            // goes round again without pausing.
            if (!FNewUpdate && sameCategory)
                FPause = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } catch (const EThread &) {
            // The main loop has ended: nobody will serve the calls any more.
            return;
        } catch (const std::exception &) {
            LogSwallowedException("TUpdaterCurrPresetPage.Execute");
        }
    }
}

void TUpdaterCurrPresetPage::RunPass()
{
    for (int32_t i = 0; i < ImageCount; ++i) {
        if (Leaving())
            return;
        // A pause set during the pass skips the remaining items and leaves their tags alone, so
        // they can be drawn later.
        if (FPause && !FNewUpdate)
            continue;
        try {
            bool restart = false;
            {
                const std::lock_guard<std::mutex> lock(FTextLock);
                // The current caption is recorded by SyncStoreThumbnail, so a pass can learn of a
                // change only after an item. Started for A with B now on show, item 0 is dropped;
                // at item 1 B becomes the start name and the pass begins anew.
                if (FCurrentCategoryName != FCategoryStartName && i > 0) {
                    FCategoryStartName = FCurrentCategoryName;
                    restart = true;
                }
            }
            if (restart) {
                // Called after the text lock is released: the main thread takes that lock too, and
                // waiting for it with the lock held could block both threads.
                Synchronize([this] { SetAllTags(TagToDraw); });
                FNewUpdate = true;
                return;
            }
            // Starts as done, so an item that has gone from the browser is skipped below.
            intptr_t state = TagDone;
            QString file;
            Synchronize([&] {
                if (FBrowser == nullptr || i >= FBrowser->ImageCount())
                    return;
                state = FBrowser->ImageTag(i);
                const QFileInfo info(FBrowser->ImageFileName(i));
                // Only the last suffix is replaced: Warm.v2.png leads to Warm.v2.eff in the same
                // folder.
                file = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".eff");
            });
            if (NeedExit)
                return;
            if (state != TagToDraw)
                continue;
            // Marked before the drawing, so a NewUpdate made meanwhile can set the tag back to be
            // drawn.
            Synchronize([&] {
                if (FBrowser != nullptr && i < FBrowser->ImageCount())
                    FBrowser->SetImageTag(i, TagBusy);
            });
            if (NeedExit)
                return;
            // Everything heavy happens here, on this thread; the main thread only stores the result.
            const uint64_t generation = TakeSourceFrame();
            try {
                Effects->LoadPresetFromFile(file);
                if (NeedExit)
                    return;
                EffectsGetPreview();
            } catch (const EThread &) {
                // Passed on past the general handler to Execute, which ends the thread on it.
                throw;
            } catch (const std::exception &) {
                LogSwallowedException("TUpdaterCurrPresetPage.LoadPreset", file);
            }
            const std::unique_ptr<TBitmap32> thumb = MakeThumbnail();
            Synchronize([&] { SyncStoreThumbnail(i, *thumb, generation); });
        } catch (const EThread &) {
            throw;
        } catch (const std::exception &) {
            LogSwallowedException("TUpdaterCurrPresetPage.Item");
        }
    }
}

uint64_t TUpdaterCurrPresetPage::TakeSourceFrame()
{
    // Only the copy is made under the lock, so a new frame never waits for a rendering.
    const std::lock_guard<std::mutex> lock(LockOriginalBitmap);
    // The frame is copied once for all items drawn from it. Both counts start at 0, so nothing is
    // copied before the first frame is given.
    if (WorkGeneration != FFrameGeneration) {
        WorkBitmap->Assign(*OriginalBitmap);
        // The source is a frame of the video, which has no transparency; a picture composed onto a
        // cleared one comes with its alpha left at 0, and the colour effects keep that alpha, so
        // the thumbnail would show nothing of it.
        TColor32 *p = WorkBitmap->Bits();
        // Only the alpha byte changes: 0x00204060 becomes 0xFF204060.
        for (size_t i = 0, n = size_t(WorkBitmap->Width()) * size_t(WorkBitmap->Height()); i < n; ++i)
            p[i] |= 0xFF000000u;
        WorkW = W;
        WorkH = H;
        WorkGeneration = FFrameGeneration;
    }
    return WorkGeneration;
}

void TUpdaterCurrPresetPage::EffectsGetPreview()
{
    try {
        Effects->GetPreview(*WorkBitmap, *PreviewIMG, WorkW, WorkH);
    } catch (const std::exception &) {
        if (AppLog != nullptr)
            AppLog->LogI(QStringLiteral("TUpdaterCurrPresetPage.EffectsGetPreview Exception"));
    }
}

std::unique_ptr<TBitmap32> TUpdaterCurrPresetPage::MakeThumbnail()
{
    auto thumb = std::make_unique<TBitmap32>();
    thumb->SetSize(PresetThumbWidth, PresetThumbHeight);
    // The background goes in first: it shows wherever the picture does not cover the thumbnail,
    // and is all there is when the preview is empty.
    thumb->Clear(Color32(FBackground.load()));
    try {
        if (!PreviewIMG->Empty()) {
            ResizeBitmap32(PreviewIMG.get(), PresetThumbWidth, PresetThumbHeight, true);
            const TRect r = FitAspectInRectAligned(TRect{0, 0, PresetThumbWidth, PresetThumbHeight},
                                                   PreviewIMG->Width(), PreviewIMG->Height(), 2, 2);
            thumb->Draw(r, PreviewIMG->BoundsRect(), *PreviewIMG);
        }
    } catch (const std::exception &) {
        LogSwallowedException("TUpdaterCurrPresetPage.MakeThumbnail");
    }
    return thumb;
}

void TUpdaterCurrPresetPage::SyncStoreThumbnail(int32_t Index, const TBitmap32 &Thumbnail,
                                                uint64_t Generation)
{
    const QString caption = FHost != nullptr ? FHost->PresetCategoryCaption() : QString();
    {
        const std::lock_guard<std::mutex> lock(FTextLock);
        // Recorded even when the thumbnail is then dropped, since this is how RunPass and Execute
        // notice that the user has changed category.
        FCurrentCategoryName = caption;
        if (caption != FCategoryStartName)
            return;
    }
    // A frame given while this one was drawn has set the item back to be drawn again.
    if (Generation != FFrameGeneration)
        return;
    if (FBrowser == nullptr || Index >= FBrowser->ImageCount())
        return;
    try {
        if (FHost != nullptr)
            FHost->StorePresetThumbnail(Index, Thumbnail);
    } catch (const std::exception &) {
        LogSwallowedException("TUpdaterCurrPresetPage.SyncStoreThumbnail");
    }
    // Reached after a failed store as well, so the item does not stay marked as in work.
    FBrowser->SetImageTag(Index, TagDone);
    FBrowser->Invalidate();
}
