// The wizard's music page: tracks from the music library or from files laid end to end, one drawn
// row each with its play picture, title, trim area and cut length; delete, clear, moves, and the
// music volume and fades.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/PrepareMusicLibrary.h"
#include "src/audiotools/MusicLibraryDialog.h"
#include "src/audiotools/MusicListActions.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/postcard/MusicStep.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/TemplateCatalogue.h"
#include "src/start/MusicRowDrawing.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t MusicMessageError = 16;
constexpr int32_t MusicMessageInfo = 64;
constexpr int32_t MusicIdYes = 6;
// The side of each row picture in pixels. RowPicture's coordinates are written for this size, and
// the drawing of a row uses it to place the scissors.
constexpr int32_t RowPictureSize = 24;

// Joined to the caption of the open dialog's filter with a bar between them; the patterns
// themselves are separated by semicolons.
const QString MusicFilePatterns = QStringLiteral(
    "*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;*.MPC;*.OFR;*.OGG;*.RA;*.TTA;*.WAV;*.WMA");

// R holds edges, not a size: Rect(10, 20, 160, 80) makes a button 150 wide and 60 high. The click
// handler is left to the caller.
TButton *MusicButton(TFormWizardPostcard *Form, TWinControl *Parent, const char *Name,
                     const char16_t *Caption, const TRect &R)
{
    auto *b = new TButton(Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetParent(Parent);
    b->SetCaption(QString::fromUtf16(Caption));
    b->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
    return b;
}

// The row pictures: a green play triangle, a red stop square, the scissors of the trim area.
QImage RowPicture(int32_t Kind)
{
    QImage image(RowPictureSize, RowPictureSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it has to be cleared before painting; transparent lets
    // the row's background show around the shape.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Kind 0 is play and 1 is stop; any other value draws the scissors.
    if (Kind == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 144, 48));
        p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(7, 20), QPointF(20, 12)}));
    } else if (Kind == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(208, 48, 48));
        p.drawRect(6, 6, 12, 12);
    } else {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 17), 3.5, 3.5);
        p.drawEllipse(QPointF(17, 17), 3.5, 3.5);
        p.drawLine(QPointF(9, 14), QPointF(18, 3));
        p.drawLine(QPointF(15, 14), QPointF(6, 3));
    }
    return image;
}

} // namespace

// Creates the page's controls, then connects their handlers, then the player and its timer. Runs
// once, after Pages[PageMusic] exists. The form owns the controls, so the raw pointers are not
// deleted by hand.
void TFormWizardPostcard::BuildMusicPage()
{
    TPanel *music = Pages[PageMusic];
    // Lives as long as the form keeps it, because the trim window is given a raw pointer to it and
    // ApplyMusicCut reads the result back from it.
    ParamsFormCutMusic = std::make_unique<musictrim::TSoundParams>();

    ButtonMusicCollection =
        MusicButton(this, music, "ButtonMusicCollection", u"Коллекция\nмузыки", Rect(10, 20, 160, 80));
    ButtonMusicCollection->SetHint(QString::fromUtf16(u"Добавление музыки из коллекции"));
    ButtonMusicCollection->SetShowHint(true);
    ButtonAddMusicFile =
        MusicButton(this, music, "ButtonAddMusicFile", u"Добавить\nсвою музыку", Rect(10, 90, 160, 150));

    PanelBoxMusic = new TPanel(this);
    PanelBoxMusic->SetName(QStringLiteral("PanelBoxMusic"));
    PanelBoxMusic->SetParent(music);
    PanelBoxMusic->SetBounds(175, 20, 795, 400);
    PanelBoxMusic->SetBevelOuter(bvNone);
    PanelBoxMusic->SetShowCaption(false);
    ListBoxMusic = new TListBox(this);
    ListBoxMusic->SetName(QStringLiteral("ListBoxMusic"));
    ListBoxMusic->SetParent(PanelBoxMusic);
    ListBoxMusic->SetAlign(alClient);
    // The list items are empty strings. Their number is what matters: it has to match
    // TempTrackList, from which ListBoxMusicDrawItem takes the content of each row.
    ListBoxMusic->SetStyle(lbOwnerDrawFixed);
    ListBoxMusic->SetItemHeight(34);
    ListBoxMusic->SetColor(clWhite);
    LabelHintMusic = new TLabel(this);
    LabelHintMusic->SetName(QStringLiteral("LabelHintMusic"));
    LabelHintMusic->SetParent(PanelBoxMusic);
    LabelHintMusic->SetAutoSize(true);
    LabelHintMusic->SetCaption(QString::fromUtf16(u"Выберите музыку из коллекции или добавьте свою"));
    ButtonMusicLibrary = MusicButton(this, PanelBoxMusic, "ButtonMusicLibrary",
                                     u"Коллекция музыки\nБолее 200 композиций", Rect(0, 0, 300, 64));
    ButtonAddMusicFromFile = MusicButton(this, PanelBoxMusic, "ButtonAddMusicFromFile",
                                         u"Добавить музыку из файла", Rect(0, 0, 300, 64));
    // Connected only after the hint and both buttons exist, since the handler moves all three.
    PanelBoxMusic->OnResize = [this](TObject *) { PanelBoxMusicResize(); };

    // The bottom bar.
    ButtonMusicFaders =
        MusicButton(this, music, "ButtonMusicFaders", u"Громкость и эффекты", Rect(175, 430, 355, 466));
    ButtonAddMusic1 =
        MusicButton(this, music, "ButtonAddMusic1", u"Добавить музыку", Rect(362, 430, 522, 466));
    ButtonDeleteMusic = MusicButton(this, music, "ButtonDeleteMusic", u"Удалить", Rect(529, 430, 639, 466));
    LabelMoveMusic = new TLabel(this);
    LabelMoveMusic->SetName(QStringLiteral("LabelMoveMusic"));
    LabelMoveMusic->SetParent(music);
    LabelMoveMusic->SetAutoSize(true);
    LabelMoveMusic->SetCaption(QString::fromUtf16(u"Переместить аудио:"));
    LabelMoveMusic->SetLeft(648);
    LabelMoveMusic->SetTop(440);
    ButtonGoTop = MusicButton(this, music, "ButtonGoTop", u"▲", Rect(790, 430, 826, 466));
    ButtonGoTop->SetHint(QString::fromUtf16(u"Переместить выше"));
    ButtonGoBottom = MusicButton(this, music, "ButtonGoBottom", u"▼", Rect(830, 430, 866, 466));
    ButtonGoBottom->SetHint(QString::fromUtf16(u"Переместить ниже"));
    for (TButton *b : {ButtonGoTop, ButtonGoBottom})
        b->SetShowHint(true);
    ButtonClearMusic = MusicButton(this, music, "ButtonClearMusic", u"Очистить", Rect(874, 430, 970, 466));
    LabelMusicTime1 = new TLabel(this);
    LabelMusicTime2 = new TLabel(this);
    // The two duration labels stand one below the other, at 480 and 504.
    int32_t top = 480;
    for (TLabel *l : {LabelMusicTime1, LabelMusicTime2}) {
        l->SetName(QLatin1String(l == LabelMusicTime1 ? "LabelMusicTime1" : "LabelMusicTime2"));
        l->SetParent(music);
        l->SetAutoSize(true);
        l->SetLeft(175);
        l->SetTop(top);
        top += 24;
    }

    PopupMenuMusic = new TPopupMenu(this);
    PopupMenuMusic->SetName(QStringLiteral("PopupMenuMusic"));
    ItemMusicLibrary1 = new TMenuItem(this);
    ItemMusicLibrary1->SetName(QStringLiteral("ItemMusicLibrary1"));
    ItemMusicLibrary1->SetCaption(QString::fromUtf16(u"Выбрать из каталога музыки..."));
    auto *line = new TMenuItem(this);
    line->SetName(QStringLiteral("N1Music"));
    line->SetCaption(QStringLiteral("-"));
    ItemAddMusic = new TMenuItem(this);
    ItemAddMusic->SetName(QStringLiteral("ItemAddMusic"));
    ItemAddMusic->SetCaption(QString::fromUtf16(u"Выбрать файл..."));
    for (TMenuItem *item : {ItemMusicLibrary1, line, ItemAddMusic})
        PopupMenuMusic->Items()->Add(item);

    // Six controls share this handler, and Sender tells it whether to open the library or the file
    // dialog, so it must be passed on. ButtonAddMusic1 is not one of them: it opens the menu
    // through ButtonAddMusicClick, despite the similar names.
    const TNotifyEvent add = [this](TObject *Sender) { ButtonAddMusic1Click(Sender); };
    for (TButton *b : {ButtonMusicCollection, ButtonAddMusicFile, ButtonMusicLibrary, ButtonAddMusicFromFile})
        b->OnClick = add;
    ItemMusicLibrary1->OnClick = add;
    ItemAddMusic->OnClick = add;
    ButtonAddMusic1->OnClick = [this](TObject *) { ButtonAddMusicClick(); };
    ButtonDeleteMusic->OnClick = [this](TObject *) { ButtonDeleteMusicClick(); };
    ButtonClearMusic->OnClick = [this](TObject *) { ButtonClearMusicClick(); };
    ButtonGoTop->OnClick = [this](TObject *) { ButtonGoTopClick(); };
    ButtonGoBottom->OnClick = [this](TObject *) { ButtonGoBottomClick(); };
    ButtonMusicFaders->OnClick = [this](TObject *) { ButtonMusicFadersClick(); };

    ListBoxMusic->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &R, TOwnerDrawState State) {
        ListBoxMusicDrawItem(Index, R, State.Contains(odSelected));
    };
    // Sender is passed on here because ListBoxMusicClick treats a null one as a call from code and
    // then ignores the pointer.
    ListBoxMusic->OnClick = [this](TObject *Sender) { ListBoxMusicClick(Sender); };
    ListBoxMusic->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        UpdateComponents();
    };
    ListBoxMusic->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        ListBoxMusicMouseMove(X, Y);
    };
    ListBoxMusic->OnExit = [this](TObject *) { ListBoxMusicExit(); };

    // One player serves the row preview, the library dialog and the trim window. Whoever takes it
    // over has to stop the preview first and set its own file and range.
    BassPlayer = new TBassPlayer(this);
    BassPlayer->SetName(QStringLiteral("BassPlayer"));
    // The library's path has to be in place before Init is called.
    BassPlayer->BassLibrary = ProgramFolder + QStringLiteral("Bass/bass.dll");
    BassPlayer->Init(nullptr);
    BassPlayer->OnEndPlaying = [this](TObject *) { BassPlayerEndPlaying(); };
    BassPlayer->OnPause = [this](TObject *) { BassPlayerPause(); };
    TimerBassPlayerPosition = new TTimer(this);
    TimerBassPlayerPosition->SetName(QStringLiteral("TimerBassPlayerPosition"));
    TimerBassPlayerPosition->SetEnabled(false);
    // The end of a cut is found by polling, so a preview can run past it by about one 20 ms tick.
    TimerBassPlayerPosition->SetInterval(20);
    TimerBassPlayerPosition->SetOnTimer([this](TObject *) { TimerBassPlayerPositionTimer(); });
    // The first layout is made by hand, as the panel got its size before the handler was
    // connected.
    PanelBoxMusicResize();
}

void TFormWizardPostcard::PanelBoxMusicResize()
{
    // The gap follows the screen scale: 6 at a scale of 1, 9 at 1.5.
    const int32_t gap = int32_t(std::lround(ScreenScale * 6));
    const int32_t w = PanelBoxMusic->Width(), h = PanelBoxMusic->Height();
    // The two buttons are centred as one block. With heights of 64, a gap of 6 and a panel 400
    // high the block is 134, so the first button starts at 133 and the second at 133 + 64 + 6 =
    // 203.
    const int32_t pair = ButtonMusicLibrary->Height() + gap + ButtonAddMusicFromFile->Height();
    const int32_t left = (w - ButtonMusicLibrary->Width()) / 2;
    const int32_t top = (h - pair) / 2;
    ButtonMusicLibrary->SetLeft(left);
    ButtonMusicLibrary->SetTop(top);
    ButtonAddMusicFromFile->SetLeft(left);
    ButtonAddMusicFromFile->SetTop(top + ButtonMusicLibrary->Height() + gap);
    // A panel too small for the hint keeps it at the left and top edge instead of moving it to a
    // negative position.
    LabelHintMusic->SetLeft(std::max(0, (w - LabelHintMusic->Width()) / 2));
    LabelHintMusic->SetTop(std::max(0, top - LabelHintMusic->Height() - 2 * gap));
}

void TFormWizardPostcard::ButtonAddMusicClick()
{
    // The menu opens at the button's lower left corner; Popup is given screen coordinates, hence
    // the conversion.
    const TPoint at = ButtonAddMusic1->ClientToScreen(TPoint{0, ButtonAddMusic1->Height()});
    PopupMenuMusic->PopupComponent = ButtonAddMusic1;
    PopupMenuMusic->Popup(at.X, at.Y);
}

void TFormWizardPostcard::ButtonAddMusic1Click(TObject *Sender)
{
    // Stopped before a dialog opens: the library dialog is handed the same BassPlayer.
    StopMusicPreview();
    QStringList files, titles;
    // The three library controls are named; any other sender gets the file dialog.
    if (Sender == ItemMusicLibrary1 || Sender == ButtonMusicLibrary || Sender == ButtonMusicCollection) {
        const TFormMusicLibraryParams params =
            WizardMusicLibraryParams(ProgramFolder, FHost.AppDataPath(), BassPlayer);
        // Files the dialog may have listed before it was cancelled are dropped, so the common path
        // below adds nothing.
        if (ShowMusicLibraryDialog(this, params, files, titles) != mrOk)
            files.clear();
    } else {
        // On this path titles stays empty; AddMusicFiles gets the file names alone.
        TPostcardOpenDialog settings;
        settings.Filter = CAPTION_ALL_MUSIC + u'|' + MusicFilePatterns;
        settings.InitialDir = ProgramOptions.FAudioPath;
        settings.MultiSelect = true;
        files = FHost.RunOpenDialog(settings);
        // The folder of the first file is remembered for the next time. A cancelled dialog returns
        // no files and leaves the old folder.
        if (!files.isEmpty())
            ProgramOptions.FAudioPath = QFileInfo(files.first()).absolutePath() + u'/';
    }
    if (!files.isEmpty())
        AddMusicFiles(files, titles);
    UpdateComponents();
}

// Returns how many tracks were really added, which can be fewer than the files given; the failures
// are gathered in one message.
int32_t TFormWizardPostcard::AddMusicFiles(const QStringList &Files, const QStringList &Titles)
{
    QString errors;
    const int32_t added = AddMusicTracks(*BassPlayer, *TempTrackList, Files, Titles, true, errors);
    // One empty row per added track, not per file, so that rows and tracks keep the same indexes.
    for (int32_t i = 0; i < added; ++i)
        ListBoxMusic->Items().Add(QString());
    if (added > 0) {
        // The last added track becomes the selected one. The null sender makes the click handler
        // skip its hit test, so no preview or trim window starts from where the pointer happens to
        // be.
        ListBoxMusic->SetItemIndex(ListBoxMusic->Count() - 1);
        ListBoxMusicClick(nullptr);
    }
    if (!errors.isEmpty())
        ShowMessageBoxStyled(MSG_ERR_NOT_ADD_MUSIC + u'\n' + errors, MusicMessageInfo, QString(), nullptr);
    UpdateComponents();
    return added;
}

void TFormWizardPostcard::ListTemplateMusic()
{
    // Fills the page's own list from the time line's tracks. The page edits TempTrackList from
    // here on, and the rows are rebuilt to match it.
    postcard::ListTemplateTracks(*FTimeLine->TrackList(), *TempTrackList, postcard::AudioFileLength);
    FillMusicList(-1);
    ListBoxMusic->SetTag(1);
}

// Rebuilds the rows after a change in the tracks and selects Index as far as it fits. The tracks
// have to be final before the call, since the row count is taken from them.
void TFormWizardPostcard::FillMusicList(int32_t Index)
{
    ListBoxMusic->Items().Clear();
    for (int32_t i = 0; i < TempTrackList->Count(); ++i)
        ListBoxMusic->Items().Add(QString());
    // Index may no longer exist: deleting the last of three tracks asks for row 2 while only rows
    // 0 and 1 are left. MusicListSelection settles it from the new count.
    ListBoxMusic->SetItemIndex(postcard::MusicListSelection(Index, ListBoxMusic->Count()));
    UpdateComponents();
}

// Called before the tracks change, before a dialog opens and when the list loses the focus. It
// also clears the player's settings, so anything wanted from the player has to be read before.
void TFormWizardPostcard::StopMusicPreview()
{
    // Switched off first, so the position check does not run on a player that is being cleared.
    TimerBassPlayerPosition->SetEnabled(false);
    try {
        BassPlayer->ClearParams();
    } catch (const Exception &) {
        // A failure in the player is only logged; the caller goes on with its own work.
        LogSwallowedException("TFormWizardPostcard.StopMusicPreview");
    }
    ListBoxMusic->Invalidate();
}

// Starts the preview of a row's cut, or stops it if that file is already playing. An index outside
// the list only stops what plays.
void TFormWizardPostcard::PlayMusicTrack(int32_t Index)
{
    const TMusicTrack *track =
        Index >= 0 && Index < TempTrackList->Count() ? TempTrackList->GetTrack(Index) : nullptr;
    // Has to be read before StopMusicPreview, which ends the playing state it looks at.
    const bool wasPlaying = track && BassPlayer->Mode() == bsmPlay && BassPlayer->FileName == track->FileName;
    StopMusicPreview();
    if (!track || wasPlaying)
        return;
    // Marks the list as the player's current user. ListBoxMusicClick checks the mark, and the row
    // drawing passes the list along to tell whether a row plays.
    BassPlayer->UserData = ListBoxMusic;
    BassPlayer->FileName = track->FileName;
    BassPlayer->MaxVolume = TempTrackList->Volume();
    // Zero means that the file could not be opened. The message names the file without its folder,
    // and neither the timer nor the playback starts.
    if (BassPlayer->Open() == 0) {
        ShowMessageBoxStyled(QString(MSG_ERR_OPEN_FILENAME_AUDIO)
                                 .replace(QStringLiteral("%s"), QFileInfo(track->FileName).fileName()),
                             MusicMessageError, QString(), nullptr);
        return;
    }
    // Only the cut is heard: playback starts at CutBegin, and the timer's handler ends it at
    // MaxPosition.
    BassPlayer->MinPosition = track->CutBegin;
    BassPlayer->MaxPosition = track->CutEnd;
    BassPlayer->SetPosition(track->CutBegin);
    // With the fades switched off both lengths are set to 0 explicitly, whatever the list still
    // holds for them.
    const bool faders = TempTrackList->FadersEnabled();
    BassPlayer->FaderIn = faders ? TempTrackList->FadersStart() : 0;
    BassPlayer->FaderOut = faders ? TempTrackList->FadersEnd() : 0;
    TimerBassPlayerPosition->SetEnabled(true);
    BassPlayer->Play();
    ListBoxMusic->Invalidate();
}

// Handles a real click and, with a null Sender, a selection made by code. Either way the running
// preview stops; only a real click can then open the trim window or start a row.
void TFormWizardPostcard::ListBoxMusicClick(TObject *Sender)
{
    const int32_t s = ListBoxMusic->ItemIndex();
    const TMusicTrack *track = s >= 0 && s < TempTrackList->Count() ? TempTrackList->GetTrack(s) : nullptr;
    // Remembered before the stop below. Without it a click on the stop picture would stop the
    // track and start it again at once.
    const bool wasPlaying = track && BassPlayer->UserData == ListBoxMusic && BassPlayer->Mode() == bsmPlay &&
                            BassPlayer->FileName == track->FileName;
    StopMusicPreview();
    if (Sender && track) {
        // The click event carries no coordinates, so the pointer's position is asked for and
        // converted to the list's own.
        const TPoint at = ListBoxMusic->ScreenToClient(Mouse->CursorPos());
        // With true only an existing row counts, so a click in the empty space below the last
        // track starts nothing, even though a row is still selected.
        const bool onRow = ListBoxMusic->ItemAtPos(at, true) >= 0;
        const postcard::TMusicRowZone zone = postcard::MusicRowZone(at.X, ListBoxMusic->ClientWidth());
        try {
            if (onRow && zone == postcard::TMusicRowZone::Cut)
                OpenMusicCut(s);
            else if (onRow && zone == postcard::TMusicRowZone::Play && !wasPlaying)
                PlayMusicTrack(s);
        } catch (const Exception &) {
            LogSwallowedException("TFormWizardPostcard.ListBoxMusicClick", track->FileName);
        }
    }
    ListBoxMusic->Invalidate();
    UpdateComponents();
}

// Index must be a valid row; it is not checked here. ListBoxMusicClick, the caller, has already
// found a track for it.
void TFormWizardPostcard::OpenMusicCut(int32_t Index)
{
    const TMusicTrack *track = TempTrackList->GetTrack(Index);
    BassPlayer->Close();
    BassPlayer->ClearParams();
    BassPlayer->FileName = track->FileName;
    // The length comes from the file itself when it opens, otherwise from the duration stored with
    // the track. The player is closed again before the trim window gets it.
    ParamsFormCutMusic->Duration = BassPlayer->Open() != 0 ? BassPlayer->Length() : track->Duration;
    BassPlayer->Close();
    // Created at the first use and kept; later calls load new parameters into the same window.
    if (!FormCutMusic) {
        FormCutMusic = new TFormCutMusic(this);
        FormCutMusic->SetName(QStringLiteral("FormCutMusic"));
    }
    FormCutMusic->SetBassPlayer(BassPlayer);
    ParamsFormCutMusic->FileName = track->FileName;
    ParamsFormCutMusic->CutBegin = track->CutBegin;
    ParamsFormCutMusic->CutEnd = track->CutEnd;
    FormCutMusic->LoadParams(ParamsFormCutMusic.get());
    const TRect row = ListBoxMusic->ItemRect(Index);
    const TPoint origin = ListBoxMusic->ClientToScreen(TPoint{0, 0});
    // The window is centred 10 pixels right of the row's right edge, then pushed back onto the
    // screen. With the list at 400, a row ending at 795 and a window 500 wide it would start at
    // 955; on a screen 1366 wide it ends at 1455, so it moves to 866.
    int32_t left = origin.X + row.Right - FormCutMusic->Width() / 2 + 10;
    if (left < 0)
        left = 0;
    // Without a Screen object the limit equals the window's own right edge, so the check below
    // changes nothing.
    const int32_t screen = Screen ? Screen->Width() : left + FormCutMusic->Width();
    if (left + FormCutMusic->Width() > screen)
        left = screen - FormCutMusic->Width();
    FormCutMusic->SetLeft(left);
    FormCutMusic->SetTop(origin.Y + row.Bottom);
    FormCutMusic->OnChangeCut = [this](TObject *) { ApplyMusicCut(); };
    // Show does not wait for the window to close. The list can change meanwhile, which is why
    // ApplyMusicCut looks up the row and compares the file name.
    FormCutMusic->Show();
}

void TFormWizardPostcard::ApplyMusicCut()
{
    const int32_t s = ListBoxMusic->ItemIndex();
    if (s >= 0 && s < TempTrackList->Count()) {
        TMusicTrack *track = TempTrackList->GetTrack(s);
        // A cut of another file (the row changed under the window) or an empty one is not taken.
        if (ParamsFormCutMusic->FileName == track->FileName &&
            ParamsFormCutMusic->CutEnd > ParamsFormCutMusic->CutBegin) {
            track->CutBegin = ParamsFormCutMusic->CutBegin;
            track->CutEnd = ParamsFormCutMusic->CutEnd;
        }
        // A new cut length moves the start of what follows, so the tracks after this one are laid
        // end to end again; the track itself keeps its start.
        postcard::RelayMusicTracks(*TempTrackList, s + 1);
    }
    ListBoxMusic->Invalidate();
    UpdateComponents();
}

void TFormWizardPostcard::ListBoxMusicDrawItem(int32_t Index, const TRect &R, bool Selected)
{
    TCanvas *canvas = ListBoxMusic->Canvas();
    // Draws the common part of the row and returns its track. Null means there is no track to add
    // pictures for.
    const TMusicTrack *track =
        DrawMusicListRow(canvas, R, *TempTrackList, Index, Selected, TMusicRowSelection::Framed,
                         ListBoxMusic->Color(), ListBoxMusic->Font().Color);
    if (!track)
        return;
    // The picture shows what a click will do: stop for the row that plays, play for the others.
    canvas->Draw(R.Left + 6, R.Top + 3,
                 RowPicture(MusicRowPlaying(*BassPlayer, ListBoxMusic, *track) ? 1 : 0));
    // Only the selected row gets the scissors, centred in its height: a row of 34 leaves (34 - 24)
    // / 2 = 5 pixels above them.
    if (Selected)
        canvas->Draw(R.Right - RowPictureSize - 6, R.Top + (R.Bottom - R.Top - RowPictureSize) / 2,
                     RowPicture(2));
}

void TFormWizardPostcard::ListBoxMusicMouseMove(int32_t X, int32_t Y)
{
    // The hand appears only over an existing row and inside the zones MusicRowHandZone accepts;
    // elsewhere the cursor goes back to the default.
    const bool row = ListBoxMusic->ItemAtPos(TPoint{X, Y}, true) >= 0;
    ListBoxMusic->SetCursor(row && postcard::MusicRowHandZone(X, ListBoxMusic->ClientWidth()) ? crHandPoint
                                                                                              : crDefault);
}

void TFormWizardPostcard::ListBoxMusicExit()
{
    StopMusicPreview();
}

void TFormWizardPostcard::DeleteSelectedMusic()
{
    ButtonDeleteMusicClick();
}

void TFormWizardPostcard::ButtonDeleteMusicClick()
{
    // Without a valid selection nothing happens, and a running preview is left alone.
    const int32_t s = ListBoxMusic->ItemIndex();
    if (s < 0 || s >= TempTrackList->Count())
        return;
    StopMusicPreview();
    TempTrackList->DelTrack(s, false);
    // After the deletion the next track has index s, so laying out from s closes the gap. The same
    // index then selects that track.
    postcard::RelayMusicTracks(*TempTrackList, s);
    FillMusicList(s);
}

void TFormWizardPostcard::ButtonClearMusicClick()
{
    // Comes before the question, so the preview ends even if the user then answers no. An empty
    // list is not asked about.
    StopMusicPreview();
    if (TempTrackList->Count() == 0 || ShowMessageBoxStyled(MSG_QUE_CLEAR_MUSIC, MB_YESNO | MB_ICONQUESTION,
                                                            QString(), nullptr) != MusicIdYes)
        return;
    TempTrackList->Clear();
    ListBoxMusic->Items().Clear();
    UpdateComponents();
}

void TFormWizardPostcard::ButtonGoTopClick()
{
    const int32_t s = ListBoxMusic->ItemIndex();
    // The first row cannot go up, so row 1 is the lowest that may.
    if (s < 1 || s >= TempTrackList->Count())
        return;
    StopMusicPreview();
    // Holds back repainting while rows are cleared and refilled. The call with nullptr at the end
    // must be reached, so no return belongs in between.
    LockWindowUpdateNested(Handle());
    // The moved track takes over the start of the one above, and the rest is laid out from s. With
    // lengths 30 and 20 at starts 0 and 30, the second moves to 0 and the first to 20.
    TempTrackList->GetTrack(s)->SetTimeStart(TempTrackList->GetTrack(s - 1)->TimeStart());
    TempTrackList->MoveTrack(s, s - 1);
    postcard::RelayMusicTracks(*TempTrackList, s);
    FillMusicList(s - 1);
    LockWindowUpdateNested(nullptr);
}

void TFormWizardPostcard::ButtonGoBottomClick()
{
    const int32_t s = ListBoxMusic->ItemIndex();
    // The last row has no neighbour below. An empty list ends here too, as its selection cannot
    // pass both tests.
    if (s < 0 || s >= TempTrackList->Count() - 1)
        return;
    StopMusicPreview();
    LockWindowUpdateNested(Handle());
    // Here the neighbour moves up and takes this track's start; the selected track, now at s + 1,
    // and those after it are laid out again. The selection follows the moved track.
    TempTrackList->GetTrack(s + 1)->SetTimeStart(TempTrackList->GetTrack(s)->TimeStart());
    TempTrackList->MoveTrack(s, s + 1);
    postcard::RelayMusicTracks(*TempTrackList, s + 1);
    FillMusicList(s + 1);
    LockWindowUpdateNested(nullptr);
}

void TFormWizardPostcard::ButtonMusicFadersClick()
{
    StopMusicPreview();
    // Owned by the wizard: a window owned by the main window would open behind the modal wizard.
    if (!EditMusicListFaders(this, *TempTrackList, FTimeLine->TrackList()))
        return;
    // Reached only when the dialog reports a change; otherwise the page stays as it is, apart from
    // the stopped preview.
    UpdateComponents();
}

void TFormWizardPostcard::TimerBassPlayerPositionTimer()
{
    // A MaxPosition of zero or less means that no end is set, and the track then plays to the end
    // of its file.
    if (BassPlayer->Mode() != bsmPlay || BassPlayer->MaxPosition <= 0 ||
        BassPlayer->Position() < BassPlayer->MaxPosition)
        return;
    BassPlayer->Pause();
    // Rewound to the start of the cut, not of the file, so the player rests inside its range.
    BassPlayer->SetPosition(BassPlayer->MinPosition);
    TimerBassPlayerPosition->SetEnabled(false);
    ListBoxMusic->Invalidate();
}

void TFormWizardPostcard::BassPlayerEndPlaying()
{
    // The player's end event is ignored while another step of the wizard is shown.
    if (FStep != PageMusic)
        return;
    BassPlayer->SetPosition(0);
    ListBoxMusic->Invalidate();
    TimerBassPlayerPosition->SetEnabled(false);
}

void TFormWizardPostcard::BassPlayerPause()
{
    // Nothing moves while the player is paused, so polling stops and the row's picture is drawn
    // again.
    TimerBassPlayerPosition->SetEnabled(false);
    ListBoxMusic->Invalidate();
}

void TFormWizardPostcard::UpdateMusicDurationLabels()
{
    int64_t music = 0;
    // Counts what is heard of each track, not the length of its file: cuts of 5000 to 65000 and 0
    // to 30000 add up to 90000. An empty list gives 0.
    for (int32_t i = 0; i < TempTrackList->Count(); ++i)
        music += TempTrackList->GetTrack(i)->CutEnd - TempTrackList->GetTrack(i)->CutBegin;
    LabelMusicTime2->SetCaption(CAPTION_CARD_PROJECT_ALL_DURATION + u' ' +
                                postcard::FormatTemplateDuration(FProjectDuration));
    LabelMusicTime1->SetCaption(CAPTION_CARD_MUSIC_ALL_DURATION + u' ' +
                                postcard::FormatTemplateDuration(music));
}
