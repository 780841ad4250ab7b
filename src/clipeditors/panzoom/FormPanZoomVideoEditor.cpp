/*
 * Plays a private copy of a video clip with its motion while two stills show the frames at the
 * ends of the effect range. Loading copies the clip, decodes the stills, places the rectangles on
 * them, then opens the player and starts the thread that decodes later stills. Edits in the shared
 * form reach the player through WriteWorkingCopy and SeekPlayer, and its positions come back
 * through PlayerPosition. The player counts microseconds from the start of the file, the bar from
 * the clip's cut begin, so times crossing between them are shifted by CutBeginMs() * 1000.
 */
#include "src/clipeditors/panzoom/FormPanZoomVideoEditor.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/panzoom/PanZoomPreviewThread.h"
#include "src/compose/FramePlacement.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"
#include "src/media/PlayClipSettings.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"

#include <algorithm>
#include <cmath>

TFormPanZoomVideoEditor::TFormPanZoomVideoEditor(TComponent *AOwner)
    : TPanZoomEditorForm(AOwner, "FormPanZoomVideoEditor", {1050, 600})
{
    // The player opens this copy and not the clip, so edits can be previewed and still be
    // cancelled.
    FVideoItemTmp = std::make_unique<TVideoItemFile>();
    FPlayer = std::make_unique<TMyFFPlayer>();
    // The editor turns the stills itself; the preview shows the working copy's own turn.
    FPlayer->NoRotateApplyFilter = true;
    // The preview moves the picture by the working copy's motion, as the film will.
    FPlayer->SetPanZoomPainter(compose::PlayerPanZoomPainter());
    // PlayerPosition moves the bar and may pause the player, so its events have to arrive on the
    // main thread.
    FPlayer->SetTriggerEventInMainThread(true);
    FPlayer->SetOnPosition([this](TObject *, int64_t P) { PlayerPosition(P); });
    ProgressTimer->SetOnTimer([this](TObject *Sender) { ProgressTimerTimer(Sender); });
    SoundButton = cutting::Make<TsSpeedButton>(this, PanelPlayer, "SoundButton");
    SoundButton->SetFlat(true);
    SoundButton->SetShowHint(true);
    SoundButton->SetAnchors({akTop, akRight});
    SoundButton->SetBounds(PanelPlayer->Width() - cutting::Scale(40), cutting::Scale(12), cutting::Scale(26),
                           cutting::Scale(26));
    SoundButton->OnClick = [this](TObject *Sender) { SoundButtonClick(Sender); };
    SoundButton->OnMouseEnter = [this](TObject *) {
        SoundButton->SetHint(SoundButton->Tag() == 1 ? CAPTION_PLAYER_SOUND_ON : CAPTION_PLAYER_SOUND_OFF);
    };
    PanelPreview->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    UpdateSoundButton();
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
}

TFormPanZoomVideoEditor::~TFormPanZoomVideoEditor()
{
    // Both timers' handlers call the player, so they stop before it is freed. The working copy the
    // player has opened is a base class member and outlives this destructor.
    SeekTimer->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
    // The thread hands stills to the views: it goes before them.
    FUpdatePreviewTherad.reset();
    if (FPlayer)
        FPlayer->Stop(true);
    FPlayer.reset();
}

// A 1920 x 1080 source gets scale=w=1280:h=-1, where -1 lets FFmpeg's scale filter keep the
// proportions. A square frame meets neither size test and is not scaled.
QString TFormPanZoomVideoEditor::BuildVideoFilters(TPoint OrigSize, bool Deinterlace)
{
    // Commas separate the filters of a chain, so decimal commas in the colour text become dots,
    // and this must happen before yadif and scale are appended with their own commas.
    QString f = QLatin1Char(' ') + NeutralColourFilterText();
    f.replace(QLatin1Char(','), QLatin1Char('.'));
    if (Deinterlace)
        f += QStringLiteral(", yadif");
    // Upright frames are brought to about 1080 high with the width rounded up to a multiple of 8:
    // 1080 x 1920 gives 607.5, rounded to 608, which already is one. Zero means no scaling.
    int32_t w = 0;
    if (OrigSize.X > OrigSize.Y && OrigSize.X > 1280)
        w = 1280;
    else if (OrigSize.Y > OrigSize.X && OrigSize.Y > 1080)
        w = (int32_t(std::nearbyint(1080.0 / OrigSize.Y * OrigSize.X)) + 7) / 8 * 8;
    if (w > 0)
        f += QStringLiteral(", scale=w=%1:h=-1").arg(w);
    return f;
}

int64_t TFormPanZoomVideoEditor::CutBeginMs() const
{
    auto *file = dynamic_cast<const TVideoItemFile *>(FVideoItemTmp.get());
    return file ? file->CutBegin : 0;
}

// False leaves the view's picture as it was; LoadFromVideoItem then decides what stands in.
bool TFormPanZoomVideoEditor::LoadFramePreview(bool Start, int64_t Time)
{
    auto *file = dynamic_cast<TVideoItemFile *>(FVideoItemTmp.get());
    if (!file)
        return false;
    std::unique_ptr<TBitmap32> frame;
    if (!DecodePanZoomFrameAt({}, file->VideoFile, Time, frame) || !frame)
        return false;
    TurnAsClip(FVideoItem ? *FVideoItem : *file, *frame);
    TImage32 *view = Start ? Image32Start : Image32End;
    view->Bitmap().Assign(*frame);
    view->Changed();
    return true;
}

// An item that is not a file clip of type 1 leaves the form untouched. If the file is missing or
// the start still cannot be decoded, the range is loaded but there are no rectangles, player or
// thread.
void TFormPanZoomVideoEditor::LoadFromVideoItem(TVideoItem *Item)
{
    auto *file = dynamic_cast<TVideoItemFile *>(Item);
    if (!file || Item->TypeItem != 1)
        return;
    FVideoItem = Item;
    TVideoItem *copy = FVideoItemTmp.get();
    TProjectVideoEditor::CopyItem(Item, copy);
    FVideoItemTmp->PanZoomInfo.Apply = true;
    // The range comes first because the stills are decoded at its ends: a cut begin of 2000 ms and
    // a range begin of 500000 µs ask for the frame at 2500000 µs.
    SetRange(panzoomedit::RangeFromInfo(Item->PanZoomInfo, file->CutBegin, Item->GetCutDuration()));
    if (FileExists(file->VideoFile)) {
        try {
            const panzoomedit::TEffectRange r = Range();
            const bool start = LoadFramePreview(true, file->CutBegin * 1000 + r.Begin);
            const bool end = LoadFramePreview(false, file->CutBegin * 1000 + r.End);
            // The start picture stands in for a missing end one, because the presets are loaded on
            // the assumption that both views have one picture size.
            if (start && !end)
                Image32End->Bitmap().Assign(Image32Start->Bitmap());
            // LoadRegions measures in the still's pixels, so it needs the picture; the copy must
            // then hold the motion before the player opens it.
            if (start) {
                LoadRegions(*Item);
                WriteWorkingCopy();
                OpenPreviewVideo();
                TPanZoomPreviewSource source;
                source.VideoFile = file->VideoFile;
                source.Angle = Item->GetAngleRotate();
                FUpdatePreviewTherad = std::make_unique<TUpdatePreviewTherad>(
                    source,
                    [this](bool Start, const TBitmap32 &Frame) {
                        TImage32 *view = Start ? Image32Start : Image32End;
                        view->Bitmap().Assign(Frame);
                        view->Changed();
                    },
                    [](bool, int64_t) {});
            }
        } catch (...) {
            LogSwallowedException("TFormPanZoomVideoEditor.LoadFromVideoItem");
        }
    }
    // Placing the rectangles can set IsModified, so the flag is cleared last.
    FormResize(this);
    IsModified = false;
}

void TFormPanZoomVideoEditor::OpenPreviewVideo()
{
    auto *file = dynamic_cast<TVideoItemFile *>(FVideoItemTmp.get());
    FVideoFilters = BuildVideoFilters(file->OrigSize, Deinterlacing && file->Interlaced() == 1);
    FPlayer->SetVideoPanel(PanelPreview);
    FPlayer->SetBackColor(TColor(0xDADADA));
    FPlayer->SetAngleRotate(file->GetAngleRotate());
    FOpened = FPlayer->OpenFile(FVideoItemTmp.get(), false, FVideoFilters);
    if (!FOpened)
        return;
    // Microseconds per frame, or 40000 (25 fps) when the player reports none. The arrow buttons
    // step by it and ButtonPlayClick uses it to recognise the end.
    const int64_t frame = FPlayer->FrameDuration();
    FFrameDuration = frame > 0 ? double(frame) : 40000.0;
    // No three-frame floor here: a typed range keeps its tenth of a second.
    WriteWorkingCopy();
    if (file->CutBegin > 0)
        FPlayer->Seek(file->CutBegin * 1000, true);
    FPlayer->UpdateScreenPosition();
    UpdateTimeLabels();
    UpdateSoundButton();
    ShowImagePlay();
}

void TFormPanZoomVideoEditor::WriteWorkingCopy()
{
    if (!FVideoItemTmp)
        return;
    try {
        // The qualified call runs the shared writing code on the copy, whatever overrides exist.
        TPanZoomEditorForm::ApplyToVideoItem(FVideoItemTmp.get());
        // The player's render thread reads the pan-zoom: the player swaps it under its lock.
        FPlayer->UpdatePanZoom(FVideoItemTmp->PanZoomInfo);
    } catch (...) {
        LogSwallowedException("TFormPanZoomVideoEditor.WriteWorkingCopy");
    }
}

void TFormPanZoomVideoEditor::SeekPlayer(int64_t Time)
{
    if (!FOpened)
        return;
    // The seek runs muted. Afterwards the sound stays off if the button says so or if the player
    // was muted before.
    const bool mute = FPlayer->Mute();
    FPlayer->SetMute(true);
    FPlayer->Seek(CutBeginMs() * 1000 + std::clamp<int64_t>(Time, 0, ProgressBar->Max()), true);
    // The sound button says whether the preview is heard.
    FPlayer->SetMute(SoundButton->Tag() == 1 || mute);
    FPlayer->UpdateScreenPosition();
}

void TFormPanZoomVideoEditor::PausePlayer()
{
    if (FOpened && FPlayer->Playing()) {
        FPlayer->Pause();
        ShowImagePlay();
    }
}

void TFormPanZoomVideoEditor::ShowImagePlay()
{
    ButtonImagePlay->SetVisible(FOpened);
    ButtonImagePlay->BringToFront();
    ButtonPlay->SetDown(false);
}

// The result is not limited to the bar; the range buttons clamp it themselves.
int64_t TFormPanZoomVideoEditor::PlayerTime() const
{
    return FOpened ? FPlayer->Time() - CutBeginMs() * 1000 : ProgressBar->Position();
}

void TFormPanZoomVideoEditor::SoundButtonClick(TObject *)
{
    SoundButton->SetTag(SoundButton->Tag() == 0 ? 1 : 0);
    FPlayer->SetMute(SoundButton->Tag() == 1);
    SoundButton->SetHint(SoundButton->Tag() == 1 ? CAPTION_PLAYER_SOUND_ON : CAPTION_PLAYER_SOUND_OFF);
    UpdateSoundButton();
}

// The player's own mute state decides the tag, which SeekPlayer and ButtonPlayClick read later.
void TFormPanZoomVideoEditor::UpdateSoundButton()
{
    const bool muted = FPlayer->Mute();
    SoundButton->SetTag(muted ? 1 : 0);
    SoundButton->SetCaption(muted ? QStringLiteral("🔇") : QStringLiteral("🔊"));
    SoundButton->SetHint(muted ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
}

void TFormPanZoomVideoEditor::ButtonPlayClick(TObject *)
{
    if (!FOpened)
        return;
    // After typing or stepping a range end the preview stands at that end, so playing first
    // returns to the remembered position.
    if (FCutFlag) {
        FPlayer->Seek(CutBeginMs() * 1000 + FOldPosition, true);
        FCutFlag = false;
    }
    ProgressTimer->SetEnabled(true);
    const bool playing = FPlayer->Playing();
    if (!playing) {
        ButtonImagePlay->SetVisible(false);
        // Less than a frame before the end, play starts over: with a bar of 5000000 and frames of
        // 40000, any time above 4960000 does.
        if (FPlayer->Time() - CutBeginMs() * 1000 > ProgressBar->Max() - int64_t(FFrameDuration)) {
            FPlayer->Seek(CutBeginMs() * 1000, true);
            ProgressBar->SetPosition(0);
        }
    }
    FPlayer->SetMute(SoundButton->Tag() == 1);
    FPlayer->PlayPause();
    ButtonPlay->SetDown(!playing);
    if (playing) {
        ShowImagePlay();
        FOldPosition = ProgressBar->Position();
    }
}

void TFormPanZoomVideoEditor::RangeEndMoved(bool Start, int64_t Time)
{
    if (!FUpdatePreviewTherad)
        return;
    if (Start)
        FUpdatePreviewTherad->SetSeekPTSStart(Time);
    else
        FUpdatePreviewTherad->SetSeekPTSEnd(Time);
}

void TFormPanZoomVideoEditor::PlayerPosition(int64_t APTS)
{
    try {
        // While the user drags something on the bar, playback must not move the position.
        if (ProgressBar->Moving() != msNone)
            return;
        int64_t t = std::max<int64_t>(0, APTS - CutBeginMs() * 1000);
        // The player plays the source file, which can go on after the clip's end, so playback is
        // paused here.
        if (t >= ProgressBar->Max()) {
            t = ProgressBar->Max();
            PausePlayer();
        }
        ProgressBar->SetPosition(t);
    } catch (...) {
        LogSwallowedException("TFormPanZoomVideoEditor.PlayerPosition");
    }
}

void TFormPanZoomVideoEditor::ProgressTimerTimer(TObject *)
{
    // The timer runs again only while the player plays. The labels wait for a pending seek too,
    // because UpdateTimeLabels rewrites CutEdit, where the user may be typing.
    ProgressTimer->SetEnabled(false);
    if (FOpened && ProgressBar->Moving() == msNone && !SeekTimer->Enabled())
        UpdateTimeLabels();
    ProgressTimer->SetEnabled(FOpened && FPlayer->Playing());
}
