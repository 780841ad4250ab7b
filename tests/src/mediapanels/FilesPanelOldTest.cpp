// The older files panel over recording hosts: its pages and their footage report, the voice page's
// tracking, the start page's layout, its links' hover and click, the sound button's badge.
#include "src/mediapanels/FilesPanelOld.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/PrepareMusicLibrary.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/audiotools/FrameAudioRecordHost.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/mediapanels/CategoryRows.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/SoundPage.h"
#include "src/timeline/MusicTrack.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/BinStubHost.h"
#include "tests/src/mediapanels/FilesPanelStub.h"

#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// The older panel asks for the main window's open dialogs and its timeline; its music library
// confirms one track.
struct TOldPanelStub : mediatest::TFilesPanelStub {
    // Unlike in the newer panel's tests, postcards are enabled and the music library confirms at
    // once, so a single click on either button gives a result to check.
    TOldPanelStub()
    {
        Postcard = true;
        LibraryResult = 1;
        LibraryFiles = {QStringLiteral("/home/u/.q/Audio/MusicLibrary/a.mp3")};
        LibraryTitles = {QStringLiteral("A")};
    }
    // Just the address is kept, so that a test can compare it with the button it clicked.
    void AddVideosAndPhotos(TObject *Sender) override { VideosSender = Sender; }
    void AddMusicFiles() override { ++MusicDialogs; }
    // Recognises the timeline by address alone, so the plain Timeline object below is enough to
    // play it.
    bool IsTimeline(const TObject *Sender) const override { return Sender == &Timeline; }

    TObject Timeline;
    int32_t MusicDialogs = 0;
    TObject *VideosSender = nullptr;
};

class FilesPanelOldTest : public mediatest::TFilesPanelFixture<TFramePanelFilesOld, TOldPanelStub>
{
protected:
    void SetUp() override
    {
        TFilesPanelFixture::SetUp();
        // Places the buttons and links before each test; the tests that aim at points take their
        // coordinates from this layout.
        Panel->PanelAddFilesResize();
    }
    void TearDown() override
    {
        TFilesPanelFixture::TearDown();
        // The cursor belongs to the global Screen and would carry over from a hover test into the
        // next one. Screen may be null, hence the check.
        if (Screen)
            Screen->SetCursor(crDefault);
    }
    // The numbers differ from the newer panel's: 1 is footage, 2 sounds and 3 the voice page,
    // which gives null until its frame has been created.
    TControl *PageControl(int32_t Page) const
    {
        switch (Page) {
        case 1:
            return Panel->FrameAddFootages();
        case 2:
            return Panel->FrameAddSounds();
        case 3:
            return Panel->FrameAudioRecord ? Panel->FrameAudioRecord->PanelFrameAudioRecord : nullptr;
        default:
            return Panel->PanelAddFiles;
        }
    }
    // The result is in the coordinates of the control's parent. For controls placed on the start
    // page these are the ones its mouse handlers take.
    TPoint Centre(const TControl *C) const
    {
        return {C->Left() + C->Width() / 2, C->Top() + C->Height() / 2};
    }
    // Press and release belong together: a release without a press runs no link.
    void Click(int32_t X, int32_t Y)
    {
        Panel->PanelAddFilesMouseDown(mbLeft, {}, X, Y);
        Panel->PanelAddFilesMouseUp(mbLeft, {}, X, Y);
    }
};

TEST_F(FilesPanelOldTest, StartsOnTheStartPageWithItsButtonsAndLinks)
{
    EXPECT_EQ(Panel->Page(), 0);
    EXPECT_TRUE(Panel->PanelAddFiles->Visible());
    EXPECT_FALSE(Panel->FrameAddFootages()->Visible());
    EXPECT_FALSE(Panel->FrameAddSounds()->Visible());
    EXPECT_EQ(Panel->FrameAudioRecord, nullptr);
    EXPECT_TRUE(Panel->LabelScreenCam->Visible());
    EXPECT_FALSE(Panel->LabelTextToSpeech->Visible());
    EXPECT_FALSE(Panel->ImageViewTextToSpeech->Visible());
    EXPECT_FALSE(Panel->ImageHoverAdFiles->Visible());
    for (const TLabel *L : {Panel->LabelWeb, Panel->LabelScreenCam, Panel->LabelTextToSpeech})
        EXPECT_EQ(L->Font().Color, TFramePanelFilesOld::kLinkColour);
    EXPECT_FALSE(Panel->ImageViewWeb->Enabled());
    // The page bar leads back: the pages carry no Back button of their own.
    EXPECT_FALSE(Panel->FrameAddFootages()->PanelButtonBack->Visible());
    EXPECT_FALSE(Panel->FrameAddSounds()->PanelButtonBack->Visible());

    // Pixels: the four white buttons stand in a 2 × 2 grid on the grey page.
    const QImage Shot = Panel->PanelAddFiles->Widget()->grab().toImage();
    // Each sample lies 12 in from the right edge and 12 down, where the button's white face must
    // show.
    for (const TImageButton *B : {Panel->ButtonAddVideos, Panel->ButtonAddMusic, Panel->ButtonMusicCollection,
                                  Panel->ButtonAddVideoCard}) {
        SCOPED_TRACE(B->Name().toStdString());
        EXPECT_EQ(Shot.pixelColor(B->Left() + B->Width() - 12, B->Top() + 12), QColor(Qt::white));
    }
    // Three pixels left of the first button is already page, so its grey proves that the button
    // ends where it should.
    EXPECT_EQ(Shot.pixelColor(Panel->ButtonAddVideos->Left() - 3, Panel->ButtonAddVideos->Top() + 20),
              QColor(0xF8, 0xF8, 0xF8));
    // Equal tops put the first two buttons in one row, and equal lefts put the collection button
    // in the first column: enough to tell a grid from a single row.
    EXPECT_EQ(Panel->ButtonAddMusic->Top(), Panel->ButtonAddVideos->Top());
    EXPECT_EQ(Panel->ButtonMusicCollection->Left(), Panel->ButtonAddVideos->Left());
}

TEST_F(FilesPanelOldTest, EachPageShowsItsPanelAndBoldButton)
{
    struct TCase {
        void (TFramePanelFilesOld::*Click)(TObject *);
        int32_t Page;
        TSpeedButton *TFramePanelFilesOld::*Button;
    };
    // The cases run in order on one panel. Footage comes twice, the second time from the voice
    // page, so leaving that page is covered too.
    const TCase Cases[] = {
        {&TFramePanelFilesOld::ButtonAddFootagesClick, 1, &TFramePanelFilesOld::ButtonAddFootages},
        {&TFramePanelFilesOld::ButtonAddSoundClick, 2, &TFramePanelFilesOld::ButtonAddSound},
        {&TFramePanelFilesOld::ButtonMicRecordClick, 3, &TFramePanelFilesOld::ButtonMicRecord},
        {&TFramePanelFilesOld::ButtonAddFootagesClick, 1, &TFramePanelFilesOld::ButtonAddFootages},
        {&TFramePanelFilesOld::ButtonAddFilesClick, 0, &TFramePanelFilesOld::ButtonAddFiles},
    };
    // Setting up may already have shown the player, so only the difference is checked at the end.
    const int32_t Shown = Files.PlayerShown;
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Page);
        (Panel.get()->*C.Click)(nullptr);
        EXPECT_EQ(Panel->Page(), C.Page);
        EXPECT_EQ(Panel->PanelAddFilesTop->Tag(), C.Page);
        for (int32_t Other = 0; Other <= 3; ++Other) {
            if (TControl *P = PageControl(Other)) {
                EXPECT_EQ(P->Visible(), Other == C.Page) << Other;
            }
        }
        // Compares every button, not just the current one, so a button left bold from the previous
        // page fails as well.
        for (TSpeedButton *B :
             {Panel->ButtonAddFiles, Panel->ButtonAddFootages, Panel->ButtonAddSound, Panel->ButtonMicRecord})
            EXPECT_EQ(Bold(B), B == Panel.get()->*C.Button);
        const TSpeedButton *Current = Panel.get()->*C.Button;
        // The underline is inset by 10 on both sides: a button at 100 that is 120 wide gets a line
        // from 110, 100 wide.
        EXPECT_EQ(Panel->ImageSelectAdFiles->Width(), Current->Width() - 20);
        EXPECT_EQ(Panel->ImageSelectAdFiles->Left(), Current->Left() + 10);
        EXPECT_EQ(Stub.Locks, 0);
    }
    // This variant never rebinds the shared preview controls.
    EXPECT_EQ(Stub.Bound, -1);
    EXPECT_GE(Stub.FootageButtons, 2);
    // Start and voice pages show the main player.
    EXPECT_EQ(Files.PlayerShown - Shown, 2);
}

TEST_F(FilesPanelOldTest, EachFootageVisitIsReportedOnceWhenLeft)
{
    // On the start page already: nothing at all.
    Panel->ButtonAddFilesClick(nullptr);
    EXPECT_TRUE(Stub.Events.isEmpty());

    // In this table fstNone means that the test sets no status and lets the visit keep the one it
    // began with.
    struct TCase {
        mediapages::TFootageStatus Status;
        const char *Value;
    };
    // The first row therefore expects "NoChange", the status a visit starts with. Values are
    // compared exactly, so the trailing space in "Preview " counts.
    const TCase Cases[] = {{mediapages::fstNone, "NoChange"},
                           {mediapages::fstBrowse, "Browse"},
                           {mediapages::fstPreview, "Preview "},
                           {mediapages::fstAddToProject, "AddToProject"}};
    for (const TCase &C : Cases) {
        Stub.Events.clear();
        Panel->ButtonAddFootagesClick(nullptr);
        EXPECT_EQ(Panel->FrameAddFootages()->FootageStatus(), mediapages::fstNoChange);
        if (C.Status != mediapages::fstNone)
            Panel->FrameAddFootages()->SetFootageStatus(C.Status);
        // Going to the sounds is what ends the visit and sends the report. The following move to
        // the start page must not send a second one, so exactly one event is expected.
        Panel->ButtonAddSoundClick(nullptr);
        Panel->ButtonAddFilesClick(nullptr);
        EXPECT_EQ(Stub.Events, QStringList{QStringLiteral("FootageWork:") + QLatin1String(C.Value)});
        // Back at fstNone after the report, which marks that no visit is open.
        EXPECT_EQ(Panel->FrameAddFootages()->FootageStatus(), mediapages::fstNone);
    }
}

TEST_F(FilesPanelOldTest, TheVoicePageNamesWhereTheUserAsked)
{
    struct TCase {
        TObject *Sender;
        const char *Value;
    };
    // The timeline and the bar's own button are recognised as senders; the null sender falls to
    // the remaining value.
    const TCase Cases[] = {{&Stub.Timeline, "Timeline"},
                           {Panel->ButtonMicRecord, "OldPanelButtonTop"},
                           {nullptr, "OldPanelButtonMic"}};
    for (const TCase &C : Cases) {
        Stub.Events.clear();
        // Returns to the start page first, so that each request really opens the voice page.
        // Events was cleared before this, so the check also shows that leaving the voice page
        // reports nothing.
        Panel->ButtonAddFilesClick(nullptr);
        Panel->ButtonMicRecordClick(C.Sender);
        EXPECT_EQ(Stub.Events, QStringList{QStringLiteral("AddVoice:") + QLatin1String(C.Value)});
        EXPECT_EQ(Panel->Page(), 3);
        ASSERT_NE(Panel->FrameAudioRecord, nullptr);
        EXPECT_TRUE(Panel->FrameAudioRecord->PanelFrameAudioRecord->Visible());
    }
}

TEST_F(FilesPanelOldTest, LeavingTheVoicePageOrHidingStopsACountdown)
{
    Panel->ButtonMicRecordClick(nullptr);
    TFrameAudioRecord *Rec = Panel->FrameAudioRecord;
    ASSERT_NE(Rec, nullptr);
    // Stands for a running countdown without waiting for a timer; moving to the sound page must
    // reset it.
    Rec->fCounterTag = 1;
    Panel->ButtonAddSoundClick(nullptr);
    EXPECT_EQ(Rec->fCounterTag, 0);
    EXPECT_FALSE(Rec->PanelFrameAudioRecord->Visible());

    Panel->ButtonMicRecordClick(nullptr);
    Rec->fCounterTag = 1;
    // Hiding the panel has a second duty besides stopping the countdown: it must drop the interval
    // selection.
    Stub.Interval.isSelect = true;
    Panel->SetPanelFilesVisible(false);
    EXPECT_EQ(Rec->fCounterTag, 0);
    EXPECT_FALSE(Stub.Interval.isSelect);
}

TEST_F(FilesPanelOldTest, ButtonsReachTheMainWindowsCommands)
{
    // Called through OnClick rather than by the handler's name, so the test also proves that the
    // button is wired to its command.
    Panel->ButtonAddVideos->OnClick(Panel->ButtonAddVideos);
    EXPECT_EQ(Stub.VideosSender, Panel->ButtonAddVideos);
    Panel->ButtonAddMusic->OnClick(Panel->ButtonAddMusic);
    EXPECT_EQ(Stub.MusicDialogs, 1);
    Panel->ButtonAddVideoCard->OnClick(Panel->ButtonAddVideoCard);
    EXPECT_EQ(Stub.PostcardSender, Panel->ButtonAddVideoCard);
    Panel->ButtonMusicCollection->OnClick(Panel->ButtonMusicCollection);
    EXPECT_EQ(Stub.CollectionMusic, QStringList{"/home/u/.q/Audio/MusicLibrary/a.mp3"});
    // A label's click runs its command directly; the menu's call names itself.
    Panel->LabelWeb->OnClick(Panel->LabelWeb);
    EXPECT_EQ(Stub.WebCams, 1);
    Panel->LabelScreenCam->OnClick(Panel->LabelScreenCam);
    // No sender here, which is reported as "Menu", while the label's click before it was reported
    // as "Button".
    Panel->ButtonScreenCamClick(nullptr);
    EXPECT_EQ(Stub.Recorders, 2);
    // Web camera, postcard and the two open dialogs add no event; only these three commands do, in
    // the order they were run.
    EXPECT_EQ(Stub.Events,
              (QStringList{"AddMusic:Collection", "AddScreenCast:Button", "AddScreenCast:Menu"}));
}

TEST_F(FilesPanelOldTest, TheStartPageLaysOutByItsHeight)
{
    struct TCase {
        int32_t W, H;
    };
    // One roomy page and three low ones of different widths, so that both the full and the
    // squeezed layout are covered.
    const TCase Cases[] = {{560, 640}, {560, 330}, {420, 280}, {900, 300}};
    for (const TCase &C : Cases) {
        SCOPED_TRACE(testing::Message() << C.W << "x" << C.H);
        // The page bar takes its height from the panel, so it is added here to leave the page
        // exactly C.H high; the ASSERT below confirms it.
        Panel->SetBounds(0, 0, C.W, C.H + Panel->PanelAddFilesTop->Height());
        Panel->PanelAddFilesResize();
        const int32_t W = Panel->PanelAddFiles->Width(), H = Panel->PanelAddFiles->Height();
        ASSERT_EQ(H, C.H);
        const TImageButton *V = Panel->ButtonAddVideos;
        const int32_t bw = V->Width(), bh = V->Height();
        const int32_t h1 = Panel->LabelAddFile1->Height();
        // The second text line shows only if the page has room for the bar's height, two text
        // lines, two rows of buttons and both link labels. With a bar of 40, lines of 20, buttons
        // of 90 and labels of 18, that is 40 + 40 + 180 + 36 = 296: a page of 330 shows the line,
        // one of 280 hides it.
        const bool Second = H >= Panel->PanelAddFilesTop->Height() + 2 * h1 + 2 * bh +
                                     Panel->LabelWeb->Height() + Panel->LabelScreenCam->Height();
        EXPECT_EQ(Panel->LabelAddFile2->Visible(), Second);
        // Holds even when the second line is hidden: it is still placed right below the first.
        EXPECT_EQ(Panel->LabelAddFile2->Top(), Panel->LabelAddFile1->Top() + h1);
        EXPECT_GE(Panel->LabelAddFile1->Top(), 0);
        EXPECT_LE(Panel->LabelAddFile1->Top() + h1, V->Top());
        // The grid, centred, 9 apart.
        EXPECT_EQ(V->Left(), (W - 2 * bw - 9) / 2);
        EXPECT_EQ(Panel->ButtonAddMusic->Left(), V->Left() + bw + 9);
        EXPECT_EQ(Panel->ButtonAddVideoCard->Top(), V->Top() + bh + 9);
        // The links under it: the screen recorder first, both labels 5 right of their icons.
        const int32_t d = Panel->ButtonMusicCollection->Top() + bh;
        EXPECT_GT(Panel->LabelScreenCam->Top(), d);
        EXPECT_GE(Panel->LabelWeb->Top(), Panel->LabelScreenCam->Top() + Panel->LabelScreenCam->Height());
        EXPECT_LE(Panel->LabelWeb->Top() + Panel->LabelWeb->Height(), H);
        EXPECT_EQ(Panel->ImageViewWeb->Left(), Panel->ImageViewScreenCam->Left());
        // The icon takes 18 and the gap 5, so a label starts 23 right of its icon's left edge.
        EXPECT_EQ(Panel->LabelWeb->Left(), Panel->ImageViewWeb->Left() + 18 + 5);
        // The exact gap is fixed only when the page has this much room below the grid: 18 with the
        // second text line, 9 without it. On lower pages the links are squeezed, and just their
        // order and staying inside the page are checked.
        if (H >= d + Panel->LabelWeb->Height() + 36) {
            EXPECT_EQ(Panel->LabelScreenCam->Top(), d + (Second ? 18 : 9));
        }
    }
}

TEST_F(FilesPanelOldTest, LinkAreasAnswerTheirPoints)
{
    // An area runs from the left of the icon to the right end of the label, gap included.
    const TRect Web = Panel->LinkArea(TFramePanelFilesOld::lkWeb);
    const TRect Cam = Panel->LinkArea(TFramePanelFilesOld::lkScreenCam);
    EXPECT_EQ(Web.Left, Panel->ImageViewWeb->Left());
    EXPECT_EQ(Web.Right, Panel->LabelWeb->Left() + Panel->LabelWeb->Width());
    // This link's label is hidden, so its area is empty and no point can hit it.
    EXPECT_TRUE(Panel->LinkArea(TFramePanelFilesOld::lkTextToSpeech).IsEmpty());

    using L = TFramePanelFilesOld;
    struct TCase {
        TPoint Point;
        bool InWeb, InCam;
    };
    // The rows test the edges: left and top belong to the area, right and bottom do not, so
    // Cam.Right - 1 hits and Cam.Right misses. The point 20 right of the web icon falls in the gap
    // between the icon, 18 wide, and the label, which starts at 23, and must still count.
    const TCase Cases[] = {
        {Centre(Panel->ImageViewWeb), true, false},
        {Centre(Panel->LabelWeb), true, false},
        {{Panel->ImageViewWeb->Left() + 20, Centre(Panel->ImageViewWeb).Y}, true, false},
        {Centre(Panel->ImageViewScreenCam), false, true},
        {{Cam.Right - 1, Cam.Top}, false, true},
        {{Cam.Right, Cam.Top}, false, false},
        {{Web.Left - 1, Web.Top + 1}, false, false},
        {{Web.Left, Web.Bottom}, false, false},
        {Centre(Panel->ButtonAddVideos), false, false},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Point.X << "," << C.Point.Y);
        EXPECT_EQ(Panel->InLink(L::lkWeb, C.Point.X, C.Point.Y), C.InWeb);
        EXPECT_EQ(Panel->InLink(L::lkScreenCam, C.Point.X, C.Point.Y), C.InCam);
    }
    // A hidden screen-recorder label takes its link out of play.
    Panel->LabelScreenCam->SetVisible(false);
    // The same point hit the link in the table above, so the miss is due to the hidden label
    // alone.
    const TPoint P = Centre(Panel->ImageViewScreenCam);
    EXPECT_FALSE(Panel->InLink(L::lkScreenCam, P.X, P.Y));
}

TEST_F(FilesPanelOldTest, LinksLightUnderTheMouseAndRunOnRelease)
{
    using L = TFramePanelFilesOld;
    const TPoint Web = Centre(Panel->ImageViewWeb);
    const TPoint Cam = Centre(Panel->ImageViewScreenCam);
    // Kept before any hover, so the test can see both that the lit icon differs and that the
    // normal one comes back.
    const QImage NormalWeb = Panel->ImageViewWeb->Picture();

    Panel->PanelAddFilesMouseMove({}, Web.X, Web.Y);
    EXPECT_TRUE(Panel->LinkHovered(L::lkWeb));
    EXPECT_EQ(Panel->LabelWeb->Font().Color, TFramePanelFilesOld::kLinkHoverColour);
    EXPECT_NE(Panel->ImageViewWeb->Picture(), NormalWeb);
    ASSERT_NE(Screen, nullptr);
    EXPECT_EQ(Screen->Cursor(), crHandPoint);

    // Goes straight from one link to the other with no empty spot between, so lighting the new
    // link has to unlight the old one.
    Panel->PanelAddFilesMouseMove({}, Cam.X, Cam.Y);
    EXPECT_TRUE(Panel->LinkHovered(L::lkScreenCam));
    EXPECT_FALSE(Panel->LinkHovered(L::lkWeb));
    EXPECT_EQ(Panel->LabelWeb->Font().Color, TFramePanelFilesOld::kLinkColour);
    EXPECT_EQ(Panel->ImageViewWeb->Picture(), NormalWeb);

    // A point near the page's corner, outside both links.
    Panel->PanelAddFilesMouseMove({}, 2, 2);
    EXPECT_FALSE(Panel->LinkHovered(L::lkScreenCam));
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // A label gets its own mouse events, so entering it must light the link just as moving over
    // the page does.
    Panel->LabelWebMouseEnter(Panel->LabelWeb);
    EXPECT_TRUE(Panel->LinkHovered(L::lkWeb));
    Panel->PanelAddFilesMouseLeave(nullptr);
    EXPECT_FALSE(Panel->LinkHovered(L::lkWeb));
    EXPECT_EQ(Screen->Cursor(), crDefault);

    // A press elsewhere and a release on the web-cam icon records from the web camera.
    Panel->PanelAddFilesMouseDown(mbLeft, {}, 2, 2);
    // The release decides which link runs; the press only has to have happened somewhere on the
    // page.
    Panel->PanelAddFilesMouseUp(mbLeft, {}, Web.X, Web.Y);
    EXPECT_EQ(Stub.WebCams, 1);
    // A release with no press on the page does nothing.
    Panel->PanelAddFilesMouseUp(mbLeft, {}, Web.X, Web.Y);
    EXPECT_EQ(Stub.WebCams, 1);
    Click(Cam.X, Cam.Y);
    EXPECT_EQ(Stub.Recorders, 1);
    EXPECT_EQ(Stub.Events, QStringList{"AddScreenCast:Button"});
    Click(2, 2);
    // One web camera and one recorder from before: the click at (2, 2), outside the links, adds
    // nothing.
    EXPECT_EQ(Stub.WebCams + Stub.Recorders, 2);
    // The page's tag must be 0 again after a complete click, so that no press stays pending.
    EXPECT_EQ(Panel->PanelAddFiles->Tag(), 0);
}

TEST_F(FilesPanelOldTest, OnlyTheSoundButtonCarriesTheNewBadge)
{
    // Tells whether a picture holds any strongly red pixel. The limits leave room for shades of
    // the badge's colour, and the search stops at the first match.
    auto BadgeRed = [](const QImage &Shot) {
        for (int32_t Y = 0; Y < Shot.height(); ++Y)
            for (int32_t X = 0; X < Shot.width(); ++X) {
                const QColor C = Shot.pixelColor(X, Y);
                if (C.red() > 200 && C.green() < 90 && C.blue() < 90)
                    return true;
            }
        return false;
    };
    EXPECT_FALSE(BadgeRed(Panel->ButtonAddSound->Widget()->grab().toImage()));
    Panel->FrameAddSounds()->FButtonAddSoundNewIconVisible = true;
    EXPECT_TRUE(BadgeRed(Panel->ButtonAddSound->Widget()->grab().toImage()));
    // The flag is still set here, so this shows that it affects the sound button and not its
    // neighbour.
    EXPECT_FALSE(BadgeRed(Panel->ButtonAddFootages->Widget()->grab().toImage()));
}

// The badge shows whole, its last letter too, on a sound button as narrow as its caption allows.
TEST_F(FilesPanelOldTest, TheNewBadgeShowsWholeInsideTheSoundButton)
{
    Panel->FrameAddSounds()->FButtonAddSoundNewIconVisible = true;
    const int32_t badge = mediapages::NewBadgeIcon().width();
    TSpeedButton *b = Panel->ButtonAddSound;
    // The width that caption and icon need together; a button without an image list counts no
    // icon.
    const int32_t caption = QFontMetrics(b->Font().ToQFont()).horizontalAdvance(b->Caption()) +
                            (b->Images() ? b->Images()->Width() : 0);
    // One comfortable width and one tight one: with a caption of 70 and a badge of 30, the button
    // is 160 and then 116 wide.
    for (const int32_t width : {caption + badge + 60, caption + badge + 16}) {
        SCOPED_TRACE(width);
        b->SetWidth(width);
        const QImage shot = b->Widget()->grab().toImage();
        // These starting values mean that nothing red was found: right then stays at -1, and the
        // ASSERT below ends the test before the two are subtracted.
        int32_t left = shot.width(), right = -1;
        for (int32_t y = 0; y < shot.height(); ++y)
            for (int32_t x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 90 && c.blue() < 90) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(right, 0);
        // Red in the very last column would mean that the badge runs into the button's edge and
        // may be cut.
        EXPECT_LT(right, shot.width() - 1);
        // Two columns of slack allow for pale edges: a badge of 30 seen in columns 10 to 37
        // measures 28 and still passes.
        EXPECT_GE(right - left + 1, badge - 2);
    }
}

TEST_F(FilesPanelOldTest, ThePageBarUnderlinesTheButtonUnderTheMouse)
{
    // Raises the event directly, so no real mouse is needed. The hover line has the same inset of
    // 10 on both sides as the line under the current page's button.
    Panel->ButtonAddSound->OnMouseEnter(Panel->ButtonAddSound);
    EXPECT_TRUE(Panel->ImageHoverAdFiles->Visible());
    EXPECT_EQ(Panel->ImageHoverAdFiles->Left(), Panel->ButtonAddSound->Left() + 10);
    EXPECT_EQ(Panel->ImageHoverAdFiles->Width(), Panel->ButtonAddSound->Width() - 20);
    Panel->ButtonAddSound->OnMouseLeave(Panel->ButtonAddSound);
    EXPECT_FALSE(Panel->ImageHoverAdFiles->Visible());
}

TEST_F(FilesPanelOldTest, ReTranslationReachesThePanel)
{
    // Has to exist before the language file is loaded and stay until the test ends.
    testsupport::ProgramFolderScope Folder;
    LoadLanguageFile(LANG_ENGLISH);
    Panel->InitLangResource();
    EXPECT_EQ(Panel->ButtonAddFiles->Caption(), "Files");
    EXPECT_EQ(Panel->ButtonAddVideos->Text(), "Add\r\nvideos and photos");
    EXPECT_EQ(Panel->LabelWeb->Caption(), "Record from the web camera");
    EXPECT_EQ(Panel->FrameAddSounds()->ButtonBack->Text(), "Back");
    // Puts the shared language back, so that tests which run later do not find the English texts.
    LoadLanguageFile(LANG_CUSTOM);
}

} // namespace
