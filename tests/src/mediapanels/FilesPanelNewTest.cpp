// The files panel over recording hosts: which page shows what, Back to the home page, adding files
// through the panel, gathering a project's files, the tools, and the layout of a small panel.
#include "src/mediapanels/FilesPanelNew.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/PrepareMusicLibrary.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/audiotools/FrameAudioRecordHost.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/SoundPage.h"
#include "src/timeline/MusicTrack.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/BinStubHost.h"
#include "tests/src/mediapanels/FilesPanelStub.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Closes the loop that the real main window would close: a page's Back button calls the host, and
// the host calls the panel's own handler.
struct TPanelStub : mediatest::TFilesPanelStub {
    // The main window sends the pages' Back to the panel.
    void PageBack() override { Panel->ButtonBackClick(nullptr); }

    // Not owned, and null until SetUp fills it; PageBack dereferences it unchecked, so no page may
    // go back before then.
    TFramePanelFilesNew *Panel = nullptr;
};

class FilesPanelNewTest : public mediatest::TFilesPanelFixture<TFramePanelFilesNew, TPanelStub>
{
protected:
    void SetUp() override
    {
        TFilesPanelFixture::SetUp();
        // Taken after the base SetUp has run, so that PageBack acts on the same panel the tests
        // drive.
        Stub.Panel = Panel.get();
    }
    // Gives the control whose visibility stands for a page. Page 4 gives null until the recording
    // frame has been created, so callers must check; 0 falls to the start page.
    TControl *PageControl(int32_t Page) const
    {
        switch (Page) {
        case 1:
            return Panel->FrameProjectFiles()->PanelProjectFiles;
        case 2:
            return Panel->FrameAddFootages();
        case 3:
            return Panel->FrameAddSounds();
        case 4:
            return Panel->FrameAudioRecord ? Panel->FrameAudioRecord->PanelFrameAudioRecord : nullptr;
        default:
            return Panel->PanelAddFiles;
        }
    }
};

TEST_F(FilesPanelNewTest, StartsOnTheStartPageWithItsTools)
{
    EXPECT_EQ(Panel->Page(), 0);
    EXPECT_EQ(Panel->OldMenuIndex(), 0);
    EXPECT_TRUE(Panel->PanelAddFiles->Visible());
    EXPECT_FALSE(Panel->FrameProjectFiles()->PanelProjectFiles->Visible());
    EXPECT_TRUE(Panel->PanelAddFilesButtons->Visible());
    EXPECT_TRUE(Panel->ButtonScreenCam->Visible());
    EXPECT_FALSE(Panel->ButtonTextToSpeech->Visible());
    // Checked together with ToolsReachTheMainWindow, which calls this button's handler directly
    // and expects no postcard.
    EXPECT_FALSE(Panel->ButtonAddVideoCard->Enabled());
    EXPECT_EQ(Panel->FrameAudioRecord, nullptr);
    EXPECT_TRUE(Bold(Panel->ButtonFiles));
    EXPECT_FALSE(Bold(Panel->ButtonAddSound));
    EXPECT_EQ(Panel->FilesMainMenu->Items().Count(), 5);

    // Pixels: the add button's blue face sits in the middle of the start page.
    Panel->PanelAddFilesResize();
    // The resize handler above has placed the button, so the sample point and the centring check
    // below use its final position.
    const QImage Shot = Panel->PanelAddFiles->Widget()->grab().toImage();
    const TImageButton *B = Panel->ButtonAddFiles;
    const QColor Face = Shot.pixelColor(B->Left() + 20, B->Top() + 6);
    EXPECT_EQ(Face, QColor(0x31, 0x7F, 0xCC));
    // One pixel of slack covers the integer halving: a button 101 wide has its middle taken at 50,
    // not 50.5.
    EXPECT_NEAR(B->Left() + B->Width() / 2, Panel->PanelAddFiles->Width() / 2, 1);
}

TEST_F(FilesPanelNewTest, EachPageShowsItsPanelBarAndToolRow)
{
    // Button is a pointer to member, so that the table can name a button without holding a panel.
    // Home is the page that OldMenuIndex must report once the case has run.
    struct TCase {
        int32_t Page;
        bool Tools;
        TSpeedButton *TFramePanelFilesNew::*Button;
        int32_t Home;
    };
    // The cases run in order on one panel, and Home depends on that. Pages 0, 1 and 4 become the
    // home page, while 2 and 3 leave it alone: page 3 expects home 1 after pages 1 and 2, but home
    // 4 when it follows page 4.
    const TCase Cases[] = {
        {1, true, &TFramePanelFilesNew::ButtonFiles, 1},
        {2, false, &TFramePanelFilesNew::ButtonAddFootages, 1},
        {3, false, &TFramePanelFilesNew::ButtonAddSound, 1},
        {4, false, &TFramePanelFilesNew::ButtonMicRecord, 4},
        {3, false, &TFramePanelFilesNew::ButtonAddSound, 4},
        {0, true, &TFramePanelFilesNew::ButtonFiles, 0},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Page);
        Panel->SetPage(C.Page);
        Panel->FilesMainMenuClick(nullptr);
        for (int32_t Other = 1; Other <= 4; ++Other) {
            // The recording frame does not exist in the first three cases, so page 4 is skipped
            // there.
            if (TControl *P = PageControl(Other)) {
                EXPECT_EQ(P->Visible(), Other == C.Page) << Other;
            }
        }
        if (C.Page == 0) {
            EXPECT_TRUE(Panel->PanelAddFiles->Visible());
        }
        EXPECT_EQ(Panel->PanelAddFilesButtons->Visible(), C.Tools);
        EXPECT_TRUE(Bold(Panel.get()->*C.Button));
        EXPECT_EQ(Panel->OldMenuIndex(), C.Home);
        // Checked after each page change, so a lock left behind is reported with the page that
        // left it.
        EXPECT_EQ(Stub.Locks, 0);
    }
    // The recording frame came with page 4 and its timer runs only while it shows.
    ASSERT_NE(Panel->FrameAudioRecord, nullptr);
    // The last case went to page 0, so the timer must have stopped; LeavingOrHidingStopsACountdown
    // checks that it runs while the page shows.
    EXPECT_FALSE(Panel->FrameAudioRecord->TimerForBassPlayer->Enabled());
    EXPECT_EQ(Stub.Events, QStringList{"AddVoice:ListItem"});
    // Page 3 bound the shared sound controls to the sound page; page 1 binds them to the bin.
    EXPECT_EQ(Stub.Bound, 3);
}

TEST_F(FilesPanelNewTest, FilesButtonAndBackReturnToTheHomePage)
{
    // With an empty bin the Files button leads to the start page; once the bin holds a file, the
    // same click leads to page 1.
    Panel->ButtonFilesClick(nullptr);
    EXPECT_EQ(Panel->Page(), 0);
    Files.Files = {"/m/a.jpg"};
    // The test wrote the host's list directly, so the bin has to be told to read it again.
    Panel->FrameProjectFiles()->InitImageEnFiles();
    Panel->ButtonFilesClick(nullptr);
    EXPECT_EQ(Panel->Page(), 1);
    EXPECT_EQ(Stub.Bound, 1);

    // Home is the page the visit starts from and must return to; Open is the click handler that
    // leaves it.
    struct TCase {
        int32_t Home;
        void (TFramePanelFilesNew::*Open)(TObject *);
    };
    // Homes 1 and 4 are each tried with both pages, in alternating order, so a home remembered
    // from the case before would show up as a wrong page.
    const TCase Cases[] = {{1, &TFramePanelFilesNew::ButtonAddFootagesClick},
                           {1, &TFramePanelFilesNew::ButtonAddSoundClick},
                           {4, &TFramePanelFilesNew::ButtonAddSoundClick},
                           {4, &TFramePanelFilesNew::ButtonAddFootagesClick},
                           {0, &TFramePanelFilesNew::ButtonAddFootagesClick}};
    for (const TCase &C : Cases) {
        Panel->SetPage(C.Home);
        Panel->PanelFilesRefr();
        (Panel.get()->*C.Open)(nullptr);
        EXPECT_FALSE(Stub.SeekLocked);
        EXPECT_GE(Panel->Page(), 2);
        // The pages' own Back buttons reach the panel through the main window.
        const bool Footage = Panel->Page() == 2;
        // Footage was read before this click, because Back changes the page and the failure
        // message still has to name the one that was left.
        if (Footage)
            Panel->FrameAddFootages()->ButtonBack->OnClick(nullptr);
        else
            Panel->FrameAddSounds()->ButtonBack->OnClick(nullptr);
        EXPECT_EQ(Panel->Page(), C.Home) << C.Home << (Footage ? " footage" : " sound");
    }
}

TEST_F(FilesPanelNewTest, AddFilesAppendsOnlyNewMediaAndSelects)
{
    Files.Files = {"/m/old.jpg"};
    Panel->FrameProjectFiles()->InitImageEnFiles();

    // Only overlays or listed paths: nothing at all changes.
    Panel->FrameProjectFiles()->ImageEnFiles->SelectImages({0});
    // Overlays are recognised by extension in either letter case. Since nothing in the call is
    // new, even the request to select is ignored: the selection made above must survive.
    Panel->AddFiles({"/lib/x.plvcvdt", "/lib/Y.PLVCVDT", "/m/old.jpg"}, true);
    EXPECT_EQ(Files.Files, QStringList{"/m/old.jpg"});
    EXPECT_EQ(Files.Modified, 0);
    EXPECT_EQ(Panel->Page(), 0);
    EXPECT_TRUE(Panel->FrameProjectFiles()->ImageEnFiles->IsSelected(0));

    // A new path joins; with the selection the listed one is selected too.
    Panel->AddFiles({"/m/new.mp4", "/m/old.jpg", "/lib/z.plvcvdt"}, true);
    // Of the three paths the overlay is dropped, the listed one is not added twice and one is
    // appended, which gives two files, both selected.
    EXPECT_EQ(Files.Files, (QStringList{"/m/old.jpg", "/m/new.mp4"}));
    EXPECT_EQ(Files.Modified, 1);
    EXPECT_EQ(Panel->Page(), 1);
    const TFrameProjectFiles *Bin = Panel->FrameProjectFiles();
    EXPECT_EQ(Bin->ImageEnFiles->MultiSelectedImagesCount(), 2);
    // The thumbnail is looked up by path, so the check does not depend on the order of the bin.
    EXPECT_TRUE(Bin->ImageEnFiles->IsSelected(Bin->ImageEnFilesFileExists("/m/old.jpg")));

    // Without the selection nothing stays selected.
    Panel->AddFiles({"/m/third.mp3"}, false);
    // Two thumbnails were selected before this call, so the zero shows that the old selection is
    // cleared, not merely left unextended.
    EXPECT_EQ(Bin->ImageEnFiles->MultiSelectedImagesCount(), 0);
    EXPECT_EQ(Bin->ImageEnFiles->SelectedImage(), -1);
}

TEST_F(FilesPanelNewTest, AddFileShowsTheBinUnlessARecordingIsSaved)
{
    Panel->AddFile("/m/a.jpg");
    EXPECT_EQ(Files.Files, QStringList{"/m/a.jpg"});
    EXPECT_EQ(Panel->Page(), 1);
    Panel->AddFile("/m/a.jpg");
    // The second call with the same path neither appended nor marked the project again, so the
    // count stays at 1.
    EXPECT_EQ(Files.Modified, 1);

    Panel->ButtonMicRecordClick(nullptr);
    ASSERT_NE(Panel->FrameAudioRecord, nullptr);
    // A tag of 1 on the save button makes AddFile keep the recording page on show; the file still
    // joins the project. With the tag back at 0, the next file switches to the bin.
    Panel->FrameAudioRecord->ButtonSave->SetTag(1);
    Panel->AddFile("/rec/voice.mp3");
    EXPECT_EQ(Files.Files.last(), "/rec/voice.mp3");
    EXPECT_EQ(Panel->Page(), 4);
    Panel->FrameAudioRecord->ButtonSave->SetTag(0);
    Panel->AddFile("/rec/voice2.mp3");
    EXPECT_EQ(Panel->Page(), 1);
}

TEST_F(FilesPanelNewTest, TheOpenDialogAddsSelectsAndShowsTheBin)
{
    // Cancelled: nothing.
    Panel->ButtonAddFilesClick(nullptr);
    // Chosen is empty by default, which stands for a cancelled dialog. The filter is recorded all
    // the same, since the dialog was opened.
    EXPECT_EQ(Files.Modified, 0);
    EXPECT_EQ(Files.LastFilterIndex, 4);
    EXPECT_TRUE(
        Files.LastFilter.endsWith("*.PNG;;*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;"
                                  "*.MPC;*.OFR;*.OGG;*.RA;*.TTA;*.WAV;*.WMA"));
    EXPECT_EQ(Panel->Page(), 0);

    // Only listed files: none appended, yet modified, selected and on show.
    Files.Files = {"/m/a.jpg", "/m/b.mp4"};
    // Both paths are already listed. Unlike AddFiles, which leaves the project unmodified in that
    // case, the dialog marks it and selects them. The bin was not refreshed by the test, so the
    // handler must do that as well.
    Files.Chosen = {"/m/b.mp4", "/m/a.jpg"};
    Panel->ButtonAddFilesClick(nullptr);
    EXPECT_EQ(Files.Files.size(), 2);
    EXPECT_EQ(Files.Modified, 1);
    EXPECT_EQ(Panel->Page(), 1);
    EXPECT_EQ(Panel->FrameProjectFiles()->ImageEnFiles->MultiSelectedImagesCount(), 2);
}

TEST_F(FilesPanelNewTest, UpdateFilesGathersTheProjectsOwnFilesOnce)
{
    TProjectUsedFiles Used;
    // The clip appears twice and must be gathered once; the title entry is not taken at all.
    Used.Slides = {{1, "/v/clip.mp4"},
                   {2, "/p/photo.jpg"},
                   {3, "/p/slide.png"},
                   {4, "/t/title.ttl"},
                   {1, "/v/clip.mp4"}};
    // Only layer.png is new here: star.png lies in the program's own Data folder, glow is an
    // overlay whose extension is matched in upper case, and photo.jpg already came from the
    // slides.
    Used.LayerPictures = {"/p/layer.png", "/opt/q/Data/Pictures/star.png", "/f/glow.PLVCVDT", "/p/photo.jpg"};
    Used.MusicTracks = {"/s/song.mp3", "/home/u/.q/Audio/MusicLibrary/calm.mp3"};
    // The bell comes from the program's Data folder and is skipped, as is the library track above;
    // voice.mp3 is taken.
    Used.VoiceTracks = {"/opt/q/Data/Sounds/bell.wav", "/r/voice.mp3"};
    Files.Files = {"/s/song.mp3"};
    Panel->UpdateFiles(Used);
    // The listed song stays first, followed by three files from slides, one from layers and one
    // from the voice tracks: 1 + 3 + 1 + 1 = 6.
    EXPECT_EQ(Files.Files, (QStringList{"/s/song.mp3", "/v/clip.mp4", "/p/photo.jpg", "/p/slide.png",
                                        "/p/layer.png", "/r/voice.mp3"}));
    // Gathering changes the list without marking the project as modified or leaving the start
    // page.
    EXPECT_EQ(Files.Modified, 0);
    EXPECT_EQ(Panel->Page(), 0);
    EXPECT_EQ(Panel->FrameProjectFiles()->List().Count(), 6);
}

TEST_F(FilesPanelNewTest, ToolsReachTheMainWindow)
{
    // The sender decides the reported origin: the button gives "Button", and the null sender on
    // the next line gives "Menu".
    Panel->ButtonScreenCam->OnClick(Panel->ButtonScreenCam);
    Panel->ButtonScreenCamClick(nullptr);
    EXPECT_EQ(Stub.Recorders, 2);
    Panel->ButtonWeb->OnClick(Panel->ButtonWeb);
    EXPECT_EQ(Stub.WebCams, 1);
    Panel->ButtonAddVideoCardClick(Panel->ButtonAddVideoCard);
    EXPECT_EQ(Stub.Postcards, 0);

    // A cancelled collection adds nothing; a confirmed one adds its tracks.
    Panel->ButtonMusicCollectionClick(nullptr);
    EXPECT_EQ(Stub.Params.AppID, "PLAVIC");
    EXPECT_EQ(Stub.Params.SrcPath, "/opt/q/Audio/MusicLibrary/");
    EXPECT_EQ(Stub.Params.DstAppDataPath, "/home/u/.q/Audio/MusicLibrary/");
    EXPECT_EQ(Stub.Params.Language, "english");
    EXPECT_TRUE(Stub.CollectionMusic.isEmpty());
    // The library takes the language name in lower case, so "German" must arrive as "german".
    Stub.Language = "German";
    Stub.LibraryResult = 1;
    Stub.LibraryFiles = {"/home/u/.q/Audio/MusicLibrary/a.mp3"};
    Stub.LibraryTitles = {"A"};
    Panel->ButtonMusicCollectionClick(nullptr);
    EXPECT_EQ(Stub.Params.Language, "german");
    EXPECT_EQ(Stub.CollectionMusic, Stub.LibraryFiles);
    // The cancelled collection left no entry, so AddMusic appears once although the button was
    // clicked twice.
    EXPECT_EQ(Stub.Events,
              (QStringList{"AddScreenCast:Button", "AddScreenCast:Menu", "AddMusic:Collection"}));
}

TEST_F(FilesPanelNewTest, LeavingOrHidingStopsACountdown)
{
    Panel->ButtonMicRecordClick(nullptr);
    TFrameAudioRecord *Rec = Panel->FrameAudioRecord;
    ASSERT_NE(Rec, nullptr);
    EXPECT_TRUE(Rec->TimerForBassPlayer->Enabled());
    // Set by hand to stand for a running countdown, so the test need not wait for a timer.
    Rec->fCounterTag = 1;
    Panel->ButtonFilesClick(nullptr);
    EXPECT_EQ(Rec->fCounterTag, 0);
    EXPECT_FALSE(Rec->PanelFrameAudioRecord->Visible());

    Panel->ButtonMicRecordClick(nullptr);
    Rec->fCounterTag = 1;
    Stub.Interval.isSelect = true;
    Panel->SetPanelFilesVisible(false);
    EXPECT_FALSE(Panel->PanelFilesVisible());
    EXPECT_EQ(Rec->fCounterTag, 0);
    EXPECT_FALSE(Stub.Interval.isSelect);
    // The same value again does nothing.
    Stub.Interval.isSelect = true;
    // If the hiding code ran again, it would clear isSelect as it did above; the flag staying true
    // shows that an unchanged value returns early.
    Panel->SetPanelFilesVisible(false);
    EXPECT_TRUE(Stub.Interval.isSelect);
}

TEST_F(FilesPanelNewTest, ASmallPanelCompactsItsToolsAndPageBar)
{
    const int32_t Full = Panel->PanelAddFilesButtons->Height();
    // This height and the next one differ by just 40: with 200 beyond the full tool row the tools
    // compact, with 240 they return to full size.
    Panel->SetBounds(0, 0, 560, 44 + Full + 200);
    Panel->PanelFilesResize();
    EXPECT_EQ(Panel->PanelAddFilesButtons->Height(), 74);
    EXPECT_FALSE(Panel->ButtonMusicCollection->ShowText());
    EXPECT_EQ(Panel->ButtonWeb->Width(), 70);
    EXPECT_LT(Panel->ButtonMusicCollection->Left(), Panel->ButtonScreenCam->Left());

    Panel->SetBounds(0, 0, 560, 44 + Full + 240);
    Panel->PanelFilesResize();
    EXPECT_EQ(Panel->PanelAddFilesButtons->Height(), Full);
    EXPECT_TRUE(Panel->ButtonMusicCollection->ShowText());
    // The picture must be rebuilt along with the button; a compact one left over would be narrower
    // than its button.
    EXPECT_EQ(Panel->ButtonMusicCollection->NormalImage().Width(), Panel->ButtonMusicCollection->Width());

    // Too narrow for any caption: icons only, all at the base width.
    Panel->SetBounds(0, 0, 120, 640);
    ASSERT_EQ(Panel->PanelAddFilesTop->Width(), 120);
    const int32_t s = Panel->ImageShapeAddFiles->Width();
    for (const TSpeedButton *B :
         {Panel->ButtonFiles, Panel->ButtonAddFootages, Panel->ButtonAddSound, Panel->ButtonMicRecord}) {
        EXPECT_TRUE(B->Caption().isEmpty());
        // Four buttons share what three separators leave. With a separator of 4, a bar of 120
        // gives (120 - 12) / 4 = 27 each, and one of 900 gives 222.
        EXPECT_EQ(B->Width(), (120 - 3 * s) / 4);
    }
    // Wide again: the captions come back.
    Panel->SetBounds(0, 0, 900, 640);
    EXPECT_FALSE(Panel->ButtonMicRecord->Caption().isEmpty());
    EXPECT_EQ(Panel->ButtonMicRecord->Width(), (900 - 3 * s) / 4);
}

TEST_F(FilesPanelNewTest, ReTranslationReachesThePanelAndItsPages)
{
    // Must be in place before the language file is loaded and last until the end of the test.
    testsupport::ProgramFolderScope Folder;
    LoadLanguageFile(LANG_ENGLISH);
    Panel->InitLangResource();
    EXPECT_EQ(Panel->ButtonFiles->Caption(), "Files");
    EXPECT_EQ(Panel->ButtonAddFiles->Text(), "Add files");
    EXPECT_EQ(Panel->ButtonMusicCollection->Text(), "Music\r\ncollection");
    EXPECT_EQ(Panel->FrameAddSounds()->ButtonBack->Text(), "Back");
    EXPECT_EQ(Panel->FrameProjectFiles()->ButtonAddFiles->Text(), "Add files");
    // The loaded language is shared by the whole program, so it is put back for later tests. The
    // checks above are EXPECTs, which let a failing test still reach this line.
    LoadLanguageFile(LANG_CUSTOM);
}

} // namespace
