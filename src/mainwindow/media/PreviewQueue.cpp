// The window's working effect stack, the queue of slide thumbnails to refresh and the cached
// picture of the current slide.
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Refresher.h"
#include "src/project/ItemPreviews.h"
#include "src/project/ItemPreviewsBinding.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <exception>

// Holds what the preview needs to show slides: one working effect stack, a queue of slide indexes
// whose thumbnails need renewing, and the picture made last for a slide. The stack appears on its
// first use, and this deleter frees it here, where its type is complete. Queue requests go through
// AddPreviewQueueItem, while UpdatePreviewCurFrame renders straight into the caller's record.
void TMainForm::TManagerEffectsDeleter::operator()(TVideoEffectsManager *P) const
{
    delete P;
}

TVideoEffectsManager &TMainForm::ManagerEffects()
{
    if (!FManagerEffects)
        FManagerEffects.reset(new TVideoEffectsManager());
    return *FManagerEffects;
}

void TMainForm::AddPreviewQueueItem(int32_t Index, bool Forced)
{
    if (!PreviewRefresher || Index < 0)
        return;
    // A refresh request never stops the edit that asked for it.
    try {
        if (Forced)
            PreviewRefresher->Queue().Append(Index);
        else
            PreviewRefresher->Queue().Add(Index);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("AddPreviewQueueItem: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::AddCurSynchrToArray(bool Forced)
{
    if (!TimeLine)
        return;
    const int32_t index = TimeLine->FrameIndex();
    if (index >= 0)
        AddPreviewQueueItem(index, Forced);
}

void TMainForm::UpdatePreviewCurFrame(TPreviewCurFrameRec &Rec, int32_t Index, int64_t Position)
{
    if (GetCurrentThreadId() != MainThreadID || !Editor || !Editor->StoryBoard)
        return;
    // A picture is reused only for the same index and position: a record of slide 3 at 0, asked
    // for slide 3 at 40, is rendered again.
    if (Rec.IsSlide && Rec.FPreview && Rec.FIndex == Index && Rec.FPTS == Position)
        return;
    // Dropped before rendering, so that if GetMiniPreview throws or returns null, the old index
    // and position cannot pass the check above.
    Rec.FPreview.reset();
    const TProjectVideoEditor &editor = *Editor;
    TItemPreviews previews(
        *Editor->StoryBoard,
        [&editor] {
            TStoryBoardSizes sizes;
            sizes.Picture = editor.StoryBoardRatio;
            sizes.Thumbnail = editor.SlideThumbnailSize;
            return sizes;
        },
        NewPreviewEffectStack);
    Rec.FPreview = previews.GetMiniPreview(Index, Position, false);
    Rec.IsSlide = true;
    Rec.FIndex = Index;
    Rec.FPTS = Position;
}
