// The player bar's save-frame button: the frame on show with its effects, its proportions and the
// layers, written where the user chooses; a small window then offers to open it.
#include "src/mainwindow/media/SaveFrame.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/IEBitmap.h"
#include "platform/imageio/ImageEnIO.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/compose/FrameCompose.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/FFmpegOptions.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/ItemPreviewRender.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/sharedforms/FormFinalSave.h"

#include <QFileInfo>
#include <cmath>
#include <memory>

namespace
{

// Turns the frame being shown into a picture file. The button's handler pauses playback, has
// FrameAtSourceSize render the clip's frame at its own size with its effects, and falls back to
// the player's slot when that fails. FrameAsSeen then applies the proportions and prints the
// layers over it, all before the save dialog opens, so the file holds the frame as it was at the
// click. WriteFramePicture stores it under the chosen name. Effects are built in a separate stack,
// which leaves the player's own untouched unless the fallback runs.
TVyqPage *FirstPage(TVyqProjectView *View)
{
    return View ? ::FirstPage(View->View()) : nullptr;
}

// The player controls are off while the command runs and on again on every way out.
class TControlsOff
{
public:
    explicit TControlsOff(TPreviewPart &Part) : FPart(Part) { FPart.EnablePlayerConrtols(false); }
    ~TControlsOff() { FPart.EnablePlayerConrtols(true); }
    TControlsOff(const TControlsOff &) = delete;
    TControlsOff &operator=(const TControlsOff &) = delete;

private:
    TPreviewPart &FPart;
};

// The size the composed picture keeps: the source's, or its crop's in source pixels, turned.
TPoint SourceFrameSize(const TBitmap32 &O, const TComposeItem &C, int32_t Angle)
{
    TPoint Size{O.Width(), O.Height()};
    // Crop values are in source pixels, while O may have another size, so they are scaled by O
    // over the source size. With O at 1280x720, a source of 1920x1080 and a crop of 960x540, the
    // result is 640x360.
    if (C.CropInfo.FApply && C.CropInfo.W > 0 && C.CropInfo.H > 0) {
        TPoint Src = C.CropInfo.SrcSize;
        if (Src.X == 0 && Src.Y == 0) {
            Src = C.OrigSize;
            // User proportions replace the stored height: a width of 720 at 4:3 gives 720 / 4 * 3
            // = 540.
            if (C.Kind == 1 && C.DARUserInfo.X != 0 && C.DARUserInfo.Y != 0)
                Src.Y = int32_t(std::lround(double(C.OrigSize.X) / C.DARUserInfo.X * C.DARUserInfo.Y));
        }
        // Both sides must be positive, as they are divisors; the lower bound of 1 keeps a tiny
        // crop from rounding down to an empty picture.
        if (Src.X > 0 && Src.Y > 0)
            Size = {std::max(1, int32_t(double(C.CropInfo.W) * O.Width() / Src.X)),
                    std::max(1, int32_t(double(C.CropInfo.H) * O.Height() / Src.Y))};
    }
    // Quarter turns swap the sides, so 640x360 at 90 or 270 degrees becomes 360x640; 0 and 180
    // leave them.
    if (Angle % 180 != 0)
        std::swap(Size.X, Size.Y);
    return Size;
}

} // namespace

// Renders Item at PTS into B without the player: the frame is decoded or drawn into O, then
// composed with an effect stack that lives only for this call. False means no usable picture, and
// the caller must then find another source.
bool FrameAtSourceSize(const TVideoItem &Item, int64_t PTS, TBitmap32 &B)
{
    TBitmap32 O;
    if (Item.TypeItem == 1) {
        const auto *File = dynamic_cast<const TVideoItemFile *>(&Item);
        if (!File || !DecodePreviewFrame(File->VideoFile, std::max<int64_t>(PTS, 0),
                                         PreviewVideoFilters(Item.UpdateVideo), O))
            return false;
    } else if (std::unique_ptr<TVideoItem> Copy = Item.NewPictureCopy()) {
        // A copy draws the picture, so the project's item stays as it is.
        Copy->GetPreview(&O, QString());
    }
    if (O.Empty())
        return false;
    TVideoEffectsManager Stack;
    Stack.VideoOverlayEffectPlayerFlag = false;
    if (Item.EffectsData.trimmed().isEmpty())
        Stack.ClearEffects();
    else
        Stack.LoadFromString(Item.EffectsData, true, false);
    bool FlipH = false, FlipV = false;
    // The angle must be set before SourceFrameSize reads it back from the stack below, or a
    // quarter-turned clip would be composed into a frame with its sides the wrong way round.
    Stack.SetAngleRotate(Item.GetAngleRotate(FlipH, FlipV));
    std::unique_ptr<TQorvQtEffects> Qt;
    if (Item.TypeItem == 1 && !Item.EffectsQtData.isEmpty()) {
        Qt = std::make_unique<TQorvQtEffects>();
        Qt->LoadFromString(Item.EffectsQtData);
    }
    TComposeItem C = ComposeItemOf(Item);
    // The display proportions are the caller's to apply; a crop's coordinates still follow them.
    C.DARInfo = {0, 0};
    if (!C.CropInfo.FApply)
        C.DARUserInfo = {0, 0};
    const TPoint Size = SourceFrameSize(O, C, Stack.AngleRotate());
    // The effect rectangle and the frame size in Env both come from Size, so effects and
    // composition work on the same area.
    Stack.SetEffectRect(TRect{0, 0, Size.X, Size.Y});
    TComposeEnv Env;
    Env.FrameWidth = Size.X;
    Env.FrameHeight = Size.Y;
    Env.DARInfo = {0, 0};
    Env.IsImage = Item.TypeItem != 1;
    Env.PTS = PTS;
    Env.Effects = &Stack;
    Env.Qt = Qt.get();
    return ComposeFrame(O, B, C, Env) && !B.Empty();
}

// The default extension matters to WriteFramePicture, which picks the format from the suffix of
// the name that comes back.
void SetUpSaveFrameDialog(TSaveDialog &Dialog)
{
    Dialog.SetName(QStringLiteral("SaveFrameDialog"));
    Dialog.DefaultExt = QStringLiteral("jpg");
    Dialog.Filter =
        ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.SaveFrameDialog.Filter"),
                       QString::fromUtf16(u"Файлы JPEG|*.jpg;*.jpeg|Файлы BMP|*.bmp"));
    Dialog.Options = {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing};
}

QString ProposedFrameName(const QString &Prefix, const QString &ClipFile, int64_t PositionMs)
{
    // Milliseconds become microseconds for the formatter, so 1500 is passed as 1500000, and a
    // negative position counts as 0. Colons are replaced because Windows does not allow them in
    // file names.
    const QString time = FormatMicrosecondsTime(std::max<int64_t>(PositionMs, 0) * 1000, true, true)
                             .replace(QLatin1Char(':'), QLatin1Char('-'));
    return Prefix + QLatin1Char(' ') + QFileInfo(ClipFile).completeBaseName() + QStringLiteral(" (") + time +
           QLatin1Char(')');
}

// Works on the copy W and assigns it to B at the end; an empty B is left as it is. The height
// stays and the width follows Aspect: 576 lines at 16:9 become 1024 wide. A null Page means no
// layers are added.
void FrameAsSeen(TBitmap32 &B, int32_t Rotation, TPoint Aspect, bool IsTitle, TVyqPage *Page, TPoint PageSize)
{
    if (B.Empty())
        return;
    TBitmap32 W;
    W.Assign(B);
    if (Rotation > 0 || (Aspect.X != 1 && Aspect.Y != 1)) {
        if (Aspect.X != 0 && Aspect.Y != 0)
            ResizeBitmap32(&W, int32_t(std::lround(double(B.Height()) * Aspect.X / Aspect.Y)), B.Height(),
                           false);
    }
    // The page prints its layers on a cleared buffer, so a title's picture and a clip's alike take
    // them blended from a copy.
    (void)IsTitle;
    // Taken when page and frame differ in size, as with a page of 800x450 and a frame of
    // 1920x1080. Equal sizes, or a page size that is not positive, go to the branch below, which
    // prints at the frame's own size.
    if (Page && PageSize.X > 0 && PageSize.Y > 0 && (PageSize.X != W.Width() || PageSize.Y != W.Height())) {
        // The layers stand on the preview's page: printed there, the part over the picture is
        // scaled onto the frame.
        TBitmap32 T(PageSize.X, PageSize.Y);
        T.Clear(0);
        Page->Print(&T);
        T.SetDrawMode(dmBlend);
        T.SetMasterAlpha(255);
        const TRect over =
            FitAspectInRectAligned(TRect{0, 0, PageSize.X, PageSize.Y}, W.Width(), W.Height(), 2, 2);
        W.Draw(W.BoundsRect(), over, T);
    } else if (Page) {
        TBitmap32 T;
        T.Assign(W);
        Page->Print(&T);
        T.SetDrawMode(dmBlend);
        T.SetMasterAlpha(255);
        W.Draw(0, 0, T);
    }
    B.Assign(W);
}

void WriteFramePicture(const TBitmap32 &B, const QString &FileName)
{
    TIEBitmap picture;
    picture.AssignBitmap32(B);
    TImageEnIO writer(&picture);
    // The suffix is compared in lower case, so "A.BMP" is written as BMP too; other names pass
    // ioUnknown and leave the format to the writer.
    const bool bitmap = QFileInfo(FileName).suffix().toLower() == QLatin1String("bmp");
    writer.SaveToFile(FileName, bitmap ? ioBMP : ioUnknown);
}

void TPreviewPart::ButtonFrameSaveClick(TObject *)
{
    if (!FFPlayers || FFPlayers->FilePlayIndex() < 0)
        return;
    TControlsOff controls(*this);
    // The play button's own pause, so that the music and the button follow; Cancel plays on.
    const bool wasPlaying = FFPlayers->Playing();
    // The same handler toggles both ways: this call pauses, and the one after Cancel starts
    // playback again. wasPlaying keeps a preview that was already paused from being started.
    if (wasPlaying)
        ButtonPlayClick(&FForm);
    TPlayerContext *ctx = FFPlayers->MainContext();
    const TItemList items = FFPlayers->Items();
    const int32_t index = FFPlayers->FilePlayIndex();
    if (!ctx || index >= int32_t(items.size()))
        return;
    const TVideoItem &item = *items[size_t(index)];
    TBitmap32 B;
    {
        TFrameRec &slot = ctx->FFrames[size_t(ctx->IdxFramePlay.load())];
        const int64_t pts = slot.PTS;
        // The preview's pictures are scaled to the player; the frame is saved at the clip's size.
        bool decoded = false;
        // An exception here counts as a failed decode: it is logged and the shown frame is used
        // instead.
        try {
            decoded = FrameAtSourceSize(item, pts == NoPTS ? 0 : pts, B);
        } catch (...) {
            LogSwallowedException("ButtonFrameSaveClick");
        }
        if (!decoded) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("ButtonFrameSaveClick: no frame decoded at the clip's size, the "
                                            "shown frame is saved"));
            TSlotLock lock(slot, QStringLiteral("ButtonFrameSaveClick"));
            // The slot may hold a frame whose effects were not applied yet. They are applied under
            // the slot's lock, and the flag is set so that they are not applied a second time.
            if (!slot.processed && !slot.BmpOrig->Empty()) {
                ctx->FrameApplyEffects(slot);
                slot.processed = true;
            }
            B.Assign(*slot.BmpEff);
        }
    }
    const int32_t rotation = ctx->EffectsManager() ? ctx->EffectsManager()->AngleRotate() : 0;
    TPoint aspect{1, 1};
    // Only a file item of type 1 with both values set brings its own proportions; otherwise 1:1
    // stands.
    if (const auto *file = dynamic_cast<const TVideoItemFile *>(&item);
        file && item.TypeItem == 1 && file->DARUserInfo.X != 0 && file->DARUserInfo.Y != 0)
        aspect = file->DARUserInfo;
    {
        // The layers are printed under the lock that guards them against the painting. The block
        // ends before the tick and the dialog, so neither runs with the lock held.
        std::lock_guard layers(CS_UpdateLayer);
        FrameAsSeen(B, rotation, aspect, item.TypeItem == 4, FirstPage(FForm.LayerView()),
                    TPoint{FFPlayers->FrameWidth(), FFPlayers->FrameHeight()});
    }
    // Marks a frame as due, so that the tick called directly below has something to draw.
    FUpdatePosition = true;
    TimerViewTimer(TimerView);

    TPlayerCustom *player = ctx->FPlayer();
    TSaveDialog dialog(&FForm);
    SetUpSaveFrameDialog(dialog);
    dialog.FileName =
        ProposedFrameName(CAPTION_FRAME, player ? player->FileName() : QString(), ProgressBar->Position());
    // Only Cancel resumes playback; after a chosen name the preview stays paused.
    if (!dialog.Execute()) {
        if (wasPlaying)
            ButtonPlayClick(&FForm);
        return;
    }
    const QString chosen = dialog.FileName;
    auto finalSave = std::make_unique<TFormFinalSave>(&FForm);
    // FormFinalSave only borrows the window, which the local pointer owns; it is cleared at the
    // end, before that owner goes out of scope.
    FormFinalSave = finalSave.get();
    try {
        // An empty picture is raised as an exception so that it reaches the user through the same
        // message as a failed write.
        if (B.Empty())
            throw EFCreateError(QStringLiteral("No frame is shown"));
        WriteFramePicture(B, chosen);
        FormFinalSave->Execute(MSG_INF_SAVE_FRAME_1 + QLatin1Char('\n') + MSG_INF_SAVE_FRAME_2,
                               FForm.Caption(), chosen);
    } catch (const Exception &E) {
        ShowMessageBox(MSG_ERR_SAVE_IMAGE + QLatin1Char('\n') + QString::fromLatin1(E.ClassName()) +
                           QStringLiteral(" - ") + E.Message(),
                       MB_ICONWARNING);
    }
    FormFinalSave = nullptr;
}

void TMainForm::ButtonFrameSaveClick(TObject *Sender)
{
    Preview().ButtonFrameSaveClick(Sender);
}
