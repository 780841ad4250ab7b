// The effects page's preview video: the working stack on up to 15 s of the current clip.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/cutting/Player.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectPreviewVideo.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace
{

// What the encoder is given for clip Item: a video file is decoded from its cut, a photo painted
// from its file, any other clip from the picture the preview shows of it.
TEffectPreviewSource SourceOf(TMainForm &Form, int32_t Clip, const TVideoItem &Item)
{
    TEffectPreviewSource source;
    // The rectangle is copied in any case, but it counts only when cropping is switched on and
    // both its sides are positive.
    source.Crop = Item.CropInfo.FApply && Item.CropInfo.W > 0 && Item.CropInfo.H > 0;
    source.CropX = Item.CropInfo.X;
    source.CropY = Item.CropInfo.Y;
    source.CropW = Item.CropInfo.W;
    source.CropH = Item.CropInfo.H;
    // The class and the type number must both match; an item where they disagree falls through to
    // the branches below and is treated as a still.
    if (const auto *video = dynamic_cast<const TVideoItemFile *>(&Item); video && Item.TypeItem == 1) {
        source.File = video->VideoFile;
        source.Width = video->VideoSize.X > 0 ? video->VideoSize.X : Item.OrigSize.X;
        source.Height = video->VideoSize.Y > 0 ? video->VideoSize.Y : Item.OrigSize.Y;
        source.CutBeginMs = video->CutBegin;
        // A cut whose end is not after its beginning is taken to last for the clip's duration:
        // with a beginning of 4000, an end of 0 and a duration of 6000, the end becomes 10000.
        source.CutEndMs = video->CutEnd > video->CutBegin ? video->CutEnd : video->CutBegin + Item.Duration;
        return source;
    }
    source.Still = true;
    if (const auto *photo = dynamic_cast<const TVideoItemPhoto *>(&Item); photo && Item.TypeItem == 2) {
        source.File = photo->PhotoFile;
        return source;
    }
    // The picture comes from the preview and not from the source file, so the crop rectangle set
    // above is switched off for it. If the preview gives nothing, the source keeps an empty
    // picture.
    source.Crop = false;
    TPreviewCurFrameRec rec;
    Form.UpdatePreviewCurFrame(rec, Clip, 0);
    if (rec.FPreview && !rec.FPreview->Empty())
        source.Picture = rec.FPreview->Image().copy();
    return source;
}

} // namespace

// Encodes the preview behind a modal progress window and returns the path of the finished file,
// which the caller must delete. An empty string means there was no usable clip, the encoder did
// not start or the user cancelled; a failed encoding throws an Exception with the message to show.
QString TEffectsPage::MakeEffectPreviewVideo()
{
    TTimeLineModel &model = *FForm.TimeLineModel();
    const int32_t clip = model.FrameIndex();
    if (clip < 0 || clip >= model.FrameList()->Count())
        return QString();
    const auto *item = dynamic_cast<const TVideoItem *>(model.FrameList()->GetFrame(clip)->DataPointer());
    if (!item)
        return QString();
    TEffectPreviewSource source = SourceOf(FForm, clip, *item);
    TBitmap32 layers;
    FForm.GetVYQImage(&layers);
    if (!layers.Empty())
        source.Layers = layers.Image().copy();
    // In the private temporary folder, so a file left by a crash goes with it.
    const QString output = TempManager ? TempManager->AddFile(QStringLiteral(".mkv"))
                                       : GetTempPath() +
                                             NewGuidString().remove(u'{').remove(u'}').replace(u'-', u'_') +
                                             QStringLiteral(".mkv");
    TEffectPreviewVideo video(source, FForm.ManagerEffects(), output);

    auto progress = std::make_unique<TProgressForm>(&FForm);
    ProgressForm = progress.get();
    // Clears the global pointer on every way out, exceptions included. The guard is declared after
    // the window's owner, so it runs first and the global never points to a destroyed window.
    const auto forgetProgress = qScopeGuard([] { ProgressForm = nullptr; });
    progress->ProgressBar->SetMax(100);
    progress->ProgressBar->SetPosition(0);
    progress->SetSettingsDlg(&FForm, true);
    progress->SetCaption(CAPTION_WAIT_PROCESSING);
    // Both callbacks hold the owning pointer by reference and test it, since the window is
    // released below while the encoder still exists and may yet be cancelled.
    video.OnProgress = [&progress](int32_t Percent) {
        if (progress)
            progress->ProgressBar->SetPosition(Percent);
    };
    video.OnEnded = [&progress] {
        if (progress) {
            progress->CancelBtn->SetEnabled(false);
            progress->Close();
        }
    };
    // Cancel only marks the window; the window goes when the mark is seen.
    QTimer cancelWatch;
    cancelWatch.setInterval(50);
    QObject::connect(&cancelWatch, &QTimer::timeout, [&] {
        if (progress && progress->Stop && !video.Ended())
            progress->Close();
    });
    Screen->SetCursor(crHourGlass);
    bool started = video.Start();
    if (started) {
        cancelWatch.start();
        // The end comes as a queued event: one that comes before the window shows still closes it.
        if (!video.Ended())
            progress->ShowModal();
        cancelWatch.stop();
    }
    Screen->SetCursor(crDefault);
    // Must be read before the window is released, because the mark is kept in it. A cancel that
    // arrives once the encoding has ended is ignored, and the finished file is used.
    const bool cancelled = progress->Stop && !video.Ended();
    ProgressForm = nullptr;
    progress.reset();
    if (!started)
        return QString();
    if (cancelled) {
        video.Cancel();
        return QString();
    }
    if (video.Failed()) {
        video.Cancel();
        // The encoder's own message is preferred; the general one stands in when it gives none.
        const QString message = video.LastError().isEmpty() ? MSG_PREPARE_PREVIEW : video.LastError();
        throw Exception(message);
    }
    return output;
}

// Makes the preview file, plays it in a modal window and deletes it. A failure is shown as a
// warning, while an empty name ends the click silently, so a cancel brings up no message.
void TEffectsPage::SpeedButtonEffectPreviewClick(TObject *)
{
    QString file;
    try {
        file = MakeEffectPreviewVideo();
    } catch (const Exception &E) {
        ShowMessageBoxStyled(E.Message(), MB_ICONWARNING, QString(), nullptr);
        return;
    }
    if (file.isEmpty())
        return;
    // Set before the existence check and before the player is created, so the file is removed on
    // each later way out, and only after the player that had it open is gone.
    const auto removeFile = qScopeGuard([&file] { QFile::remove(file); });
    if (!QFileInfo::exists(file)) {
        ShowMessageBoxStyled(MSG_FILE_NOT_FOUND, MB_ICONINFORMATION, QString(), nullptr);
        return;
    }
    {
        TPlayerFrm player(&FForm);
        if (player.Open)
            player.Open->SetVisible(false);
        player.NameFile = file;
        player.SetCaption(CAPTION_PLAY_PREVIEW_EFFECT);
        player.ShowModal();
    }
}
