// The wizard's music page through its buttons: tracks from files and from the music library laid
// end to end, files that do not open listed in one message, delete and moves laying the tracks again,
// the play picture starting and stopping a row, the volume and fades reaching both track lists, and
// cancelled dialogs changing nothing.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/QorvMusicLibrary.h"
#include "src/audiotools/FadersForm.h"
#include "src/audiotools/MusicLibraryDialog.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/postcard/MusicStep.h"
#include "src/postcard/PostcardHost.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using testsupport::TFormAnswer;
using namespace wizardtest;

class TMusicPageHost : public TWizardHost
{
public:
    using TWizardHost::TWizardHost;
    QString UserPostcardTemplatesFolder() const override
    {
        return FUserFolder + QStringLiteral("Postcards/");
    }
};

// A quiet tone of Seconds, small enough for long tracks.
QString Tone(const TempDir &Dir, const QString &Name, int32_t Seconds)
{
    // Gives the path, or an empty string when ffmpeg fails, which callers assert on before they
    // use the file. At 8000 mono samples a second, 90 s of 16-bit sound takes about 1.4 MB.
    const QString path = Dir.file(Name);
    const bool ok = testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=440:d=%1:r=8000").arg(Seconds), QStringLiteral("-ac"), QStringLiteral("1")},
        path);
    return ok ? path : QString();
}

// Start times in list order, in milliseconds, so that one comparison checks both the order and the
// absence of gaps.
std::vector<int64_t> Starts(const TTrackList &List)
{
    std::vector<int64_t> starts;
    for (int32_t i = 0; i < List.Count(); ++i)
        starts.push_back(List.GetTrack(i)->TimeStart());
    return starts;
}

// Lengths of the cuts rather than of the files. Tones of different lengths make these values
// identify the tracks after a move.
std::vector<int64_t> Lengths(const TTrackList &List)
{
    std::vector<int64_t> lengths;
    for (int32_t i = 0; i < List.Count(); ++i)
        lengths.push_back(List.GetTrack(i)->GetCutDuration());
    return lengths;
}

// The page with its own form and host in a fresh user folder.
struct TMusicPage {
    // The order of these members matters: the host takes its folder from Dir and the form takes
    // the host. Destruction runs the other way, so the form goes first and the folder last.
    TempDir Dir;
    TMusicPageHost Host{Dir.file(QStringLiteral("user/"))};
    TFormWizardPostcard Form{nullptr, Host, Shipped()};

    // A click in the list at X on row Row, as the pointer leaves it.
    void ClickRow(int32_t Row, int32_t X)
    {
        // The handler is called directly and no mouse press reaches the list, so the row has to be
        // selected by hand first.
        Form.ListBoxMusic->SetItemIndex(Row);
        const TRect r = Form.ListBoxMusic->ItemRect(Row);
        // The handler gets only its sender, so the place of the click has to come from the
        // pointer. X picks the part of the row: 10 hits the play picture, the middle only selects,
        // and 20 short of the right edge opens the trim window.
        Mouse->SetCursorPos(Form.ListBoxMusic->ClientToScreen({X, r.Top + 5}));
        Form.ListBoxMusicClick(Form.ListBoxMusic);
    }
};

TEST(MusicPage, TracksFromFilesLieEndToEndAndDeleteAndMovesLayThemAgain)
{
    TMusicPage page;
    TFormWizardPostcard &form = page.Form;
    const QString a = Tone(page.Dir, QStringLiteral("a60.wav"), 60);
    const QString b = Tone(page.Dir, QStringLiteral("b90.wav"), 90);
    const QString c = Tone(page.Dir, QStringLiteral("c30.wav"), 30);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty() || c.isEmpty());
    // ProgramOptions is global, so the start folder is set here instead of relying on what an
    // earlier test left.
    ProgramOptions.FAudioPath = page.Dir.file(QStringLiteral("start/"));

    // Chosen is the host's answer to the file dialog, and Asked records what the page requested,
    // so no real dialog opens.
    page.Host.Chosen = {a, b, c};
    form.ButtonAddMusicFromFile->Click();
    ASSERT_EQ(page.Host.Asked.size(), 1u);
    EXPECT_TRUE(page.Host.Asked[0].MultiSelect);
    EXPECT_EQ(page.Host.Asked[0].InitialDir, page.Dir.file(QStringLiteral("start/")));
    EXPECT_TRUE(page.Host.Asked[0].Filter.contains(QStringLiteral("*.WAV")));
    // The folder of the first file is the next start.
    EXPECT_EQ(ProgramOptions.FAudioPath, QFileInfo(a).absolutePath() + u'/');
    ASSERT_EQ(form.TempTrackList->Count(), 3);
    EXPECT_EQ(form.ListBoxMusic->Count(), 3);
    // Rows carry no text of their own; the list box holds just one empty item for each track.
    EXPECT_EQ(form.ListBoxMusic->Items().Strings(0), QString());
    // The last track added becomes the selected row.
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 2);
    // Each start is the sum of the lengths before it: 60000, then 60000 + 90000 = 150000.
    EXPECT_EQ(Starts(*form.TempTrackList), (std::vector<int64_t>{0, 60000, 150000}));
    EXPECT_EQ(form.TempTrackList->GetTrack(1)->FileName, b);
    EXPECT_EQ(form.TempTrackList->GetTrack(1)->Duration, 90000);

    // Delete the first: the rest move up to 0.
    form.ListBoxMusic->SetItemIndex(0);
    form.ButtonDeleteMusicClick();
    EXPECT_EQ(Starts(*form.TempTrackList), (std::vector<int64_t>{0, 90000}));
    // The selection stays at index 0, which is now the 90 s track. The move below acts on that
    // selection.
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 0);
    // The new first one moves down: 30 s first.
    form.ButtonGoBottomClick();
    EXPECT_EQ(Lengths(*form.TempTrackList), (std::vector<int64_t>{30000, 90000}));
    EXPECT_EQ(Starts(*form.TempTrackList), (std::vector<int64_t>{0, 30000}));
    // The selection follows the moved track, so the opposite button pressed next brings the same
    // track back.
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 1);
    // And back up.
    form.ButtonGoTopClick();
    EXPECT_EQ(Lengths(*form.TempTrackList), (std::vector<int64_t>{90000, 30000}));
    EXPECT_EQ(Starts(*form.TempTrackList), (std::vector<int64_t>{0, 90000}));
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 0);

    // A shorter cut of the first one moves the second.
    form.TempTrackList->GetTrack(0)->CutBegin = 0;
    form.ApplyMusicCut();
    EXPECT_EQ(Starts(*form.TempTrackList), (std::vector<int64_t>{0, 90000}));

    // Clear asks first: No keeps the list, Yes empties it.
    TModalResult reply = mrNo;
    // The answer has to be in place before the click, because the click does not return until the
    // dialog closes. It captures reply by reference, so changing the variable later changes what
    // the same handler answers.
    TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(reply); });
    form.ButtonClearMusicClick();
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_EQ(form.TempTrackList->Count(), 2);
    reply = mrYes;
    form.ButtonClearMusicClick();
    EXPECT_EQ(answer.Shown, 2);
    EXPECT_EQ(form.TempTrackList->Count(), 0);
    EXPECT_EQ(form.ListBoxMusic->Count(), 0);
    // An empty list asks nothing.
    form.ButtonClearMusicClick();
    EXPECT_EQ(answer.Shown, 2);
}

TEST(MusicPage, FilesThatDoNotOpenAreListedInOneMessage)
{
    TMusicPage page;
    TFormWizardPostcard &form = page.Form;
    const QString a = Tone(page.Dir, QStringLiteral("a.wav"), 2);
    const QString c = Tone(page.Dir, QStringLiteral("c.wav"), 3);
    const QString bad = page.Dir.file(QStringLiteral("bad.mp3"));
    // The name looks like music but the content does not, so the file can only be refused when it
    // is opened.
    testsupport::WriteFileBytes(bad, "not music at all");
    ASSERT_FALSE(a.isEmpty() || c.isEmpty());

    QStringList texts;
    TFormAnswer<TMessageForm> answer([&](TMessageForm &M) {
        texts << (M.Message ? M.Message->Caption() : QString());
        M.SetModalResult(mrOk);
    });
    // The bad file stands between two good ones: the files after it must still be added, and c
    // must start right where a ends, at 2000.
    page.Host.Chosen = {a, bad, c};
    form.ButtonAddMusicFile->Click();
    ASSERT_EQ(form.TempTrackList->Count(), 2);
    EXPECT_EQ(form.TempTrackList->GetTrack(1)->FileName, c);
    EXPECT_EQ(Starts(*form.TempTrackList), (std::vector<int64_t>{0, 2000}));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(MSG_ERR_NOT_ADD_MUSIC)) << texts[0].toStdString();
    // The refused path stands on its own line at the very end, with no good file listed after it.
    EXPECT_TRUE(texts[0].endsWith(u'\n' + bad)) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(a));

    // A row whose file went away says so when played.
    form.Show();
    // The file is removed after its track was added, so the failure can only come up at play time.
    // The answer set above also takes this second message.
    QFile::remove(a);
    page.ClickRow(0, 10);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("a.wav"))) << texts[1].toStdString();
    EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
}

TEST(MusicPage, ThePlayPictureStartsAndStopsARow)
{
    TMusicPage page;
    TFormWizardPostcard &form = page.Form;
    const QString a = Tone(page.Dir, QStringLiteral("a.wav"), 4);
    const QString b = Tone(page.Dir, QStringLiteral("b.wav"), 4);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    page.Host.Chosen = {a, b};
    form.ButtonAddMusicFromFile->Click();
    ASSERT_EQ(form.TempTrackList->Count(), 2);
    form.Show();
    // The cut starts inside the file, so playing from the file's beginning would show as a
    // position below 1500.
    form.TempTrackList->GetTrack(1)->CutBegin = 1500;

    page.ClickRow(0, 10);
    ASSERT_EQ(form.BassPlayer->Mode(), bsmPlay);
    EXPECT_EQ(form.BassPlayer->FileName, a);
    // Another row's picture: that row from its cut's start.
    page.ClickRow(1, 10);
    ASSERT_EQ(form.BassPlayer->Mode(), bsmPlay);
    EXPECT_EQ(form.BassPlayer->FileName, b);
    // At least 1500 rather than exactly, since the sound is already running when the position is
    // read.
    EXPECT_GE(form.BassPlayer->Position(), 1500);
    // The playing row's picture stops it.
    page.ClickRow(1, 10);
    EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
    // The middle of a row only selects.
    page.ClickRow(0, form.ListBoxMusic->ClientWidth() / 2);
    // The player was stopped just before, so a click that wrongly started the row would be noticed
    // here.
    EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 0);

    // The right end opens the trim window on the row; its cut comes back and lays the next row.
    page.ClickRow(0, form.ListBoxMusic->ClientWidth() - 20);
    ASSERT_NE(form.FormCutMusic, nullptr);
    EXPECT_TRUE(form.FormCutMusic->Visible());
    EXPECT_EQ(form.FormCutMusic->Params().FileName, a);
    // The values are set as the trim window would leave them, and ApplyMusicCut carries them to
    // the track. The cut is then 3000 - 1000 = 2000 long, which is where the next row starts.
    form.ParamsFormCutMusic->CutBegin = 1000;
    form.ParamsFormCutMusic->CutEnd = 3000;
    form.ApplyMusicCut();
    EXPECT_EQ(form.TempTrackList->GetTrack(0)->CutBegin, 1000);
    EXPECT_EQ(Starts(*form.TempTrackList), (std::vector<int64_t>{0, 2000}));
    form.FormCutMusic->Hide();

    // The selected row is drawn on its light blue.
    form.ListBoxMusic->SetItemIndex(1);
    // RGB32 gives each pixel an opaque alpha, which the comparison with qRgb needs.
    const QImage shot = form.ListBoxMusic->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TRect r = form.ListBoxMusic->ItemRect(1);
    // The sample has to fall on plain background: 200 pixels in and 2 below the row's top. A
    // layout that draws text or a picture there would fail this check without the colour being
    // wrong.
    EXPECT_EQ(shot.pixel(200, r.Top + 2), qRgb(0xE9, 0xFB, 0xFF));
}

TEST(MusicPage, TheFadersReachBothListsAndTheirSwitchTheFades)
{
    TMusicPage page;
    TFormWizardPostcard &form = page.Form;
    const QString a = Tone(page.Dir, QStringLiteral("a.wav"), 4);
    ASSERT_FALSE(a.isEmpty());
    page.Host.Chosen = {a};
    form.ButtonAddMusicFromFile->Click();
    ASSERT_EQ(form.TempTrackList->Count(), 1);
    // These values are set on the step's list only, so finding them in the project's list later
    // shows that the fader window's OK copied them there.
    form.TempTrackList->SetFadersEnabled(true);
    form.TempTrackList->SetFadersStart(1500);
    form.TempTrackList->SetFadersEnd(2500);
    form.TempTrackList->SetVolume(100);
    form.Show();

    // Both rounds use the same form in this order, so the second one starts from the volume and
    // switch the first one left.
    const struct {
        bool Enabled;
        int64_t FadeIn, FadeOut;
    } cases[] = {{true, 1500, 2500}, {false, 0, 0}};
    for (const auto &k : cases) {
        TFormAnswer<TFormFaders> faders([&](TFormFaders &F) {
            EXPECT_TRUE(F.OnlyMusicParams());
            // The window has to open on the list's current volume, which is 100 in the first round
            // and 50 in the second.
            EXPECT_EQ(F.TrackBarVolumeMusic->Position(), form.TempTrackList->Volume());
            F.TrackBarVolumeMusic->SetPosition(50);
            F.CheckBoxEnabled1->SetChecked(k.Enabled);
            F.SetModalResult(mrOk);
        });
        form.ButtonMusicFadersClick();
        ASSERT_EQ(faders.Shown, 1);
        for (const TTrackList *list : {form.TempTrackList.get(), form.TimeLine()->TrackList()}) {
            EXPECT_EQ(list->Volume(), 50);
            EXPECT_EQ(list->FadersEnabled(), k.Enabled);
            // Switching the fades off leaves their lengths stored; only the switch changes, so
            // turning them on again needs no new values.
            EXPECT_EQ(list->FadersStart(), 1500);
            EXPECT_EQ(list->FadersEnd(), 2500);
        }
        page.ClickRow(0, 10);
        ASSERT_EQ(form.BassPlayer->Mode(), bsmPlay);
        // The player gets the effective fade: 1500 with the switch on, 0 with it off, although the
        // list still holds 1500.
        EXPECT_EQ(form.BassPlayer->FaderIn, k.FadeIn);
        EXPECT_EQ(form.BassPlayer->FaderOut, k.FadeOut);
        EXPECT_EQ(form.BassPlayer->MaxVolume, 50);
        // Leaving the list stops the sound. Without this the next round's click on the same row
        // would stop it instead of starting it with the new settings.
        form.ListBoxMusicExit();
        EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
    }

    // Cancel changes nothing.
    TFormAnswer<TFormFaders> cancel([](TFormFaders &F) {
        // The slider is moved before cancelling, so a window that applied its changes at once
        // would leave 10 in the lists instead of 50.
        F.TrackBarVolumeMusic->SetPosition(10);
        F.SetModalResult(mrCancel);
    });
    form.ButtonMusicFadersClick();
    ASSERT_EQ(cancel.Shown, 1);
    EXPECT_EQ(form.TempTrackList->Volume(), 50);
    EXPECT_EQ(form.TimeLine()->TrackList()->Volume(), 50);
}

TEST(MusicPage, TheLibraryAddsItsChoiceAndAnEmptyOrCancelledOneNothing)
{
    // The shipped library is copied into the user's folder on first use.
    testsupport::ProgramFolderScope shipped;
    // The page is built after the program folder scope, so the form already finds the shipped
    // files when it is constructed.
    TMusicPage page;
    TFormWizardPostcard &form = page.Form;
    const QString before = ProgramOptions.FAudioPath;

    // A cancelled file dialog, from the large button and from the add button's menu.
    form.ButtonAddMusicFromFile->Click();
    // Chosen is empty here, which the page has to take as a cancelled dialog: the request is
    // counted but nothing is added.
    EXPECT_EQ(page.Host.Asked.size(), 1u);
    bool menuShown = false;
    // The timer is set before the click because the open menu holds the click until it closes. The
    // callback closes the menu and then triggers the item's action itself.
    QTimer::singleShot(50, [&] {
        if (QMenu *menu = form.PopupMenuMusic->ActiveMenu()) {
            menuShown = true;
            menu->close();
            form.ItemAddMusic->Action()->trigger();
        }
    });
    form.ButtonAddMusic1->Click();
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(page.Host.Asked.size(), 2u);
    EXPECT_EQ(form.TempTrackList->Count(), 0);
    // The remembered folder changes only when files are chosen, so two cancelled dialogs leave it
    // as it was.
    EXPECT_EQ(ProgramOptions.FAudioPath, before);

    // Tracks is the running total on one shared list, so the first two cases must leave it at 0. A
    // choice made and then cancelled, and OK with nothing chosen, both add nothing.
    const struct {
        TModalResult Result;
        bool Choose;
        int32_t Tracks;
    } cases[] = {{mrCancel, true, 0}, {mrOk, false, 0}, {mrOk, true, 1}};
    TButton *const senders[] = {form.ButtonMusicCollection, form.ButtonMusicLibrary, form.ButtonMusicLibrary};
    QString chosenTitle;
    for (size_t i = 0; i < std::size(cases); ++i) {
        TFormAnswer<TFormMusicLibrary> library([&](TFormMusicLibrary &L) {
            // With an empty library nothing is chosen, and the last case then fails on its count
            // instead of reading a missing track.
            if (cases[i].Choose && L.Library().Count() > 0) {
                L.SelectTracks.push_back(L.Library().GetTrack(0));
                chosenTitle = L.Library().GetTrack(0)->GetTitleStr();
            }
            L.SetModalResult(cases[i].Result);
        });
        senders[i]->Click();
        ASSERT_EQ(library.Shown, 1) << i;
        EXPECT_EQ(form.TempTrackList->Count(), cases[i].Tracks) << i;
    }
    ASSERT_EQ(form.TempTrackList->Count(), 1);
    const TMusicTrack *track = form.TempTrackList->GetTrack(0);
    EXPECT_EQ(track->Title, chosenTitle);
    // The track must point at the copy in the user's data folder, not at the shipped file.
    EXPECT_TRUE(track->FileName.startsWith(page.Host.AppDataPath() + QStringLiteral("Audio/MusicLibrary/")))
        << track->FileName.toStdString();
    EXPECT_GT(track->Duration, 0);
}

TEST(MusicPage, TheStepRefreshEnablesTheBarAndShowsTheLargeButtonsOnlyOverAnEmptyList)
{
    TMusicPage page;
    TFormWizardPostcard &form = page.Form;
    const QString a = Tone(page.Dir, QStringLiteral("a.wav"), 2);
    ASSERT_FALSE(a.isEmpty());
    // Onto the music page of a template with no music of its own left.
    TFormAnswer<TMessageForm> answer([](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_GE(SelectTemplate(form, "holiday"), 0);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.AddFiles(HolidayFiles()), 3);
    form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
    // The template may bring its own tracks, so they are deleted one by one through the button.
    // Row 0 is selected each time because deletion acts on the selected row.
    while (form.TempTrackList->Count() > 0) {
        form.ListBoxMusic->SetItemIndex(0);
        form.ButtonDeleteMusicClick();
    }

    // The order of the flags is delete, clear, faders, up, down, and last whether the large
    // library button is visible.
    const auto state = [&] {
        return std::vector<bool>{form.ButtonDeleteMusic->Enabled(), form.ButtonClearMusic->Enabled(),
                                 form.ButtonMusicFaders->Enabled(), form.ButtonGoTop->Enabled(),
                                 form.ButtonGoBottom->Enabled(),    form.ButtonMusicLibrary->Visible()};
    };
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false, false, false, true}));
    // The same file three times gives three rows; duplicates are not merged.
    page.Host.Chosen = {a, a, a};
    form.ButtonAddMusicFile->Click();
    ASSERT_EQ(form.ListBoxMusic->Count(), 3);
    // The first row cannot go up and the last cannot go down. With no row selected, deletion and
    // both moves are off, while clearing and the faders stay on because they work on the whole
    // list.
    const struct {
        int32_t Row;
        std::vector<bool> Enabled;
    } rows[] = {{2, {true, true, true, true, false, false}},
                {1, {true, true, true, true, true, false}},
                {0, {true, true, true, false, true, false}},
                {-1, {false, true, true, false, false, false}}};
    for (const auto &r : rows) {
        form.ListBoxMusic->SetItemIndex(r.Row);
        form.UpdateComponents();
        EXPECT_EQ(state(), r.Enabled) << r.Row;
    }
    // The large buttons stand centred in the list's panel.
    const int32_t centre = form.ButtonMusicLibrary->Left() + form.ButtonMusicLibrary->Width() / 2;
    // One pixel of tolerance covers the halves lost when the widths are divided as integers.
    EXPECT_NEAR(centre, form.PanelBoxMusic->Width() / 2, 1);
    EXPECT_EQ(form.ButtonAddMusicFromFile->Left(), form.ButtonMusicLibrary->Left());
}

} // namespace
