// The wizard's music list: one drawn row per track with its play button, name and cut length; a
// click on the play area previews the track's cut, one on the cut area opens the trim popup.
#include "src/start/ProjectWizard.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/start/MusicRowDrawing.h"
#include "src/start/ProjectWizardGeneration.h"
#include "src/start/WizardFilesPage.h"
#include "src/timeline/MusicTrack.h"

#include <algorithm>

// The rows hold no text of their own: ListBoxMusicDrawItem paints row i from TempTrackList's track
// i, so list and box must have the same count and order. One player serves the whole list, which
// is why starting a row first ends the one before.
void TFormWizardProject::BuildMusicList()
{
    // Lives as long as the form because the trim popup gets a raw pointer to it, and
    // OnHideFormCutMusic reads the new cut back from it later.
    ParamsFormCutMusic = std::make_unique<musictrim::TSoundParams>();
    ListBoxMusic->SetStyle(lbOwnerDrawFixed);
    ListBoxMusic->SetItemHeight(34);
    ListBoxMusic->SetColor(clWhite);
    ListBoxMusic->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &R, TOwnerDrawState State) {
        ListBoxMusicDrawItem(Index, R, State.Contains(odSelected));
    };
    ListBoxMusic->OnClick = [this](TObject *Sender) { ListBoxMusicClick(Sender); };
    ListBoxMusic->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        UpdateComponents();
    };
    ListBoxMusic->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        // With true as second argument ItemAtPos gives -1 below the last row, so the hand cursor
        // does not appear over the empty part of the box.
        const bool row = ListBoxMusic->ItemAtPos({X, Y}, true) >= 0;
        ListBoxMusic->SetCursor(
            row && WizardMusicArea(X, ListBoxMusic->ClientWidth()) != TWizardMusicArea::None ? crHandPoint
                                                                                             : crDefault);
    };
    ListBoxMusic->OnExit = [this](TObject *) { ResetMusicPreview(); };

    BassPlayer = new TBassPlayer(this);
    BassPlayer->SetName(QStringLiteral("BassPlayer"));
    BassPlayer->Init(nullptr);
    TimerBassPlayerPosition = new TTimer(this);
    TimerBassPlayerPosition->SetName(QStringLiteral("TimerBassPlayerPosition"));
    TimerBassPlayerPosition->SetEnabled(false);
    // The end of a cut is found by polling, so playback can run past CutEnd by about one tick of
    // 20 ms.
    TimerBassPlayerPosition->SetInterval(20);
    TimerBassPlayerPosition->SetOnTimer([this](TObject *Sender) { TimerBassPlayerPositionTimer(Sender); });
    // Shared by the natural end and by a pause. The repaint is needed to turn the row's stop
    // square back into the play triangle.
    const TNotifyEvent stopped = [this](TObject *) {
        TimerBassPlayerPosition->SetEnabled(false);
        ListBoxMusic->Invalidate();
    };
    BassPlayer->OnEndPlaying = stopped;
    BassPlayer->OnPause = stopped;
}

// Brings the player back to rest before another row or the trim popup uses it. The timer goes off
// first, so no tick looks at a player that is being stopped. A failure is logged and not passed
// on, and the list is repainted in that case too.
void TFormWizardProject::ResetMusicPreview()
{
    TimerBassPlayerPosition->SetEnabled(false);
    try {
        BassPlayer->Stop();
        BassPlayer->ClearParams();
    } catch (...) {
        LogSwallowedException("TFormWizardProject.ResetMusicPreview");
    }
    ListBoxMusic->Invalidate();
}

void TFormWizardProject::UpdateTrackList(int32_t SelectIndex)
{
    // The rows are rebuilt before the selection is set, because WizardTrackSelection needs the new
    // row count to settle SelectIndex.
    ListBoxMusic->Items().Clear();
    for (int32_t i = 0; i < TempTrackList->Count(); ++i)
        ListBoxMusic->Items().Add(QString());
    ListBoxMusic->SetItemIndex(WizardTrackSelection(SelectIndex, ListBoxMusic->Items().Count()));
    UpdateComponents();
}

void TFormWizardProject::ListBoxMusicDrawItem(int32_t Index, const TRect &R, bool Selected)
{
    TCanvas *canvas = ListBoxMusic->Canvas();
    const TMusicTrack *track =
        DrawMusicListRow(canvas, R, *TempTrackList, Index, Selected, TMusicRowSelection::Gradient,
                         ListBoxMusic->Color(), ListBoxMusic->Font().Color);
    if (!track)
        return;
    // The play mark turns into a stop while this row's file plays from the list.
    const bool playing = MusicRowPlaying(*BassPlayer, ListBoxMusic, *track);
    // Both marks share the middle line iy + 12. For a row at Left 0, Top 34 this gives ix 6, iy
    // 37: the square spans 11..25 by 42..56, and the triangle runs from x 12 to its tip at 26, 49.
    const int32_t ix = R.Left + 6, iy = R.Top + 3;
    canvas->Brush().Style = bsSolid;
    // TColor holds its bytes as blue, green, red, so 0x3030D0 is a red and 0x309030 a green.
    canvas->Pen().Color = playing ? TColor(0x3030D0) : TColor(0x309030);
    canvas->Brush().Color = canvas->Pen().Color;
    if (playing)
        canvas->Rectangle(ix + 5, iy + 5, ix + 19, iy + 19);
    else
        canvas->Polygon({{ix + 6, iy + 4}, {ix + 6, iy + 20}, {ix + 20, iy + 12}});
    canvas->Brush().Style = bsClear;
    if (Selected) {
        // The scissors of the cut area.
        const int32_t cx = R.Right - 24 + 8, cy = R.Top + 8 + 8;
        // A polygon of two points is a plain line; the two cross in a 12 pixel X centred 16 pixels
        // from the row's right and top edges.
        canvas->Pen().Color = clBlack;
        canvas->Polygon({{cx - 6, cy - 6}, {cx + 6, cy + 6}});
        canvas->Polygon({{cx - 6, cy + 6}, {cx + 6, cy - 6}});
    }
}

// The preview is always stopped first; only then does the place of the click decide between
// trimming, playing and nothing more. A null Sender therefore just stops the sound and refreshes
// the form.
void TFormWizardProject::ListBoxMusicClick(TObject *Sender)
{
    const int32_t i = ListBoxMusic->ItemIndex();
    const TMusicTrack *track = i >= 0 && i < TempTrackList->Count() ? TempTrackList->GetTrack(i) : nullptr;
    // Must be read before ResetMusicPreview, which stops the player. It makes the play area a
    // toggle: a click on the row that plays leaves it stopped instead of starting it again.
    const bool wasPlaying =
        track != nullptr && BassPlayer->Mode() == bsmPlay && BassPlayer->FileName == track->FileName;
    ResetMusicPreview();
    if (Sender != nullptr && track != nullptr) {
        // OnClick brings no coordinates, so the cursor is asked. The event also comes when the
        // arrow keys change the selection; a cursor outside the selected row then gives None and
        // nothing opens or plays.
        const TPoint at = ListBoxMusic->ScreenToClient(Mouse->CursorPos());
        const TWizardMusicArea area = ListBoxMusic->ItemAtPos(at, true) == i
                                          ? WizardMusicArea(at.X, ListBoxMusic->ClientWidth())
                                          : TWizardMusicArea::None;
        try {
            if (area == TWizardMusicArea::Cut) {
                // The file is opened only to learn its length for the popup and is closed again
                // before the popup gets the same player.
                BassPlayer->Close();
                BassPlayer->ClearParams();
                BassPlayer->FileName = track->FileName;
                if (BassPlayer->Open())
                    ParamsFormCutMusic->Duration = BassPlayer->Length();
                BassPlayer->Close();
                // Made at the first trim and used again afterwards, so the player, the parameters
                // and the position are set anew for each click.
                if (FormCutMusic == nullptr)
                    FormCutMusic = new TFormCutMusic(this);
                FormCutMusic->SetBassPlayer(BassPlayer);
                ParamsFormCutMusic->FileName = track->FileName;
                ParamsFormCutMusic->CutBegin = track->CutBegin;
                ParamsFormCutMusic->CutEnd = track->CutEnd;
                FormCutMusic->LoadParams(ParamsFormCutMusic.get());
                const TRect row = ListBoxMusic->ItemRect(i);
                const TPoint corner = ListBoxMusic->ClientToScreen({0, row.Bottom});
                int32_t left = corner.X + row.Right - FormCutMusic->Width() / 2 + 10;
                const int32_t screen = Screen ? Screen->Width() : left + FormCutMusic->Width();
                // Keeps the popup on the screen. With corner.X 400, row.Right 300, a popup 200
                // wide and a screen of 800, left is 610 and becomes 600. The max comes last, so a
                // popup wider than the screen starts at 0.
                left = std::max(0, std::min(left, screen - FormCutMusic->Width()));
                FormCutMusic->SetLeft(left);
                FormCutMusic->SetTop(corner.Y);
                FormCutMusic->OnChangeCut = [this](TObject *) { OnHideFormCutMusic(); };
                FormCutMusic->Show();
            } else if (area == TWizardMusicArea::Play && !wasPlaying) {
                BassPlayer->FileName = track->FileName;
                BassPlayer->UserData = ListBoxMusic;
                BassPlayer->MaxVolume = TempTrackList->Volume();
                if (BassPlayer->Open()) {
                    // The cut becomes the player's limits, which TimerBassPlayerPositionTimer
                    // relies on: for a cut from 10 to 25 it stops at 25 and goes back to 10.
                    BassPlayer->MinPosition = track->CutBegin;
                    BassPlayer->MaxPosition = track->CutEnd;
                    BassPlayer->SetPosition(track->CutBegin);
                    BassPlayer->FaderIn = TempTrackList->FadersEnabled() ? TempTrackList->FadersStart() : 0;
                    BassPlayer->FaderOut = TempTrackList->FadersEnabled() ? TempTrackList->FadersEnd() : 0;
                    TimerBassPlayerPosition->SetEnabled(true);
                    BassPlayer->Play();
                }
            }
        } catch (...) {
            LogSwallowedException("TFormWizardProject.ListBoxMusicClick");
        }
    }
    ListBoxMusic->Invalidate();
    UpdateComponents();
}

void TFormWizardProject::TimerBassPlayerPositionTimer(TObject *)
{
    if (BassPlayer->Mode() != bsmPlay || BassPlayer->Position() < BassPlayer->MaxPosition)
        return;
    // Pausing keeps the file open, and the position is put back to the start of the cut.
    BassPlayer->Pause();
    BassPlayer->SetPosition(BassPlayer->MinPosition);
    TimerBassPlayerPosition->SetEnabled(false);
    ListBoxMusic->Invalidate();
}

void TFormWizardProject::OnHideFormCutMusic()
{
    const int32_t i = ListBoxMusic->ItemIndex();
    // The selection is looked up again here, since it is the current row and not a remembered
    // track that receives the cut; without a valid row the values are dropped.
    if (i >= 0 && i < TempTrackList->Count()) {
        TMusicTrack *track = TempTrackList->GetTrack(i);
        track->CutBegin = ParamsFormCutMusic->CutBegin;
        track->CutEnd = ParamsFormCutMusic->CutEnd;
    }
    ListBoxMusic->Invalidate();
    UpdateComponents();
}
