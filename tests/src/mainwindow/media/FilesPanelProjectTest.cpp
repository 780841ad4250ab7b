// The media bin follows the window's project: an opened project shows its own files only, a new
// one none, a film the wizard made its files; and the preview area's controls reach the bin.
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/FilesPanelWindow.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/Posbar.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/CaptureLog.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <utility>
#include <vector>

using testsupport::FindNamed;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// Drives the real main window and reads back what the bin lists, which page is up and how a cell
// is drawn after projects are opened, saved, replaced or generated. Form holds the window once
// Make() or ShownPanel() has run; ShownPanel() also brings the files tab forward. AddSlides puts
// media on the storyboard without touching the bin, BinPaths reads the bin back sorted, and
// Sorted() brings an expected list into the same order. Answers to message boxes are queued in a
// TModalAnswers before the call that may ask.
class FilesPanelProjectTest : public testsupport::FilesPanelMediaTest
{
protected:
    // A clip and a photo on the storyboard.
    static void AddSlides(TMainForm &F, const QString &Clip, const QString &Photo)
    {
        // The item goes to the project editor as a raw pointer and is not deleted here. An ASSERT
        // that fails leaves this helper alone, not the test that called it, which is also why the
        // helper returns void.
        auto *clip = new TVideoItemFile;
        ASSERT_TRUE(clip->LoadFromFileVideo(Clip));
        F.ProjectEditor()->AddItem(clip, true);
        auto *photo = new TVideoItemPhoto;
        // Unlike the clip, the photo is not loaded here: a path and a length of 3000 are enough to
        // make it a slide.
        photo->PhotoFile = Photo;
        photo->Duration = 3000;
        F.ProjectEditor()->AddItem(photo, true);
    }

    // Sorting makes the comparison independent of the order in the bin. Duplicates are kept, so a
    // file listed twice still fails against a list that names it once.
    static QStringList BinPaths(TFramePanelFilesNew &Panel)
    {
        QStringList out;
        for (const auto &item : Panel.FrameProjectFiles()->List().Items())
            out << item.Path;
        out.sort();
        return out;
    }

    // Takes its list by value, so a braced list can be passed straight in and sorted in place.
    static QStringList Sorted(QStringList List)
    {
        List.sort();
        return List;
    }
};

} // namespace

TEST_F(FilesPanelProjectTest, OpenedProjectsShowTheirOwnFilesAndANewProjectNone)
{
    // A: its file list stored, with a file no slide uses. B: no stored list, its files come from
    // what it uses (a music track among them).
    const QString a = Dir.filePath(QStringLiteral("a.zerazo"));
    const QString b = Dir.filePath(QStringLiteral("b.zerazo"));
    {
        TMainForm &w = Make();
        AddSlides(w, Media->Clip, Media->Jpeg);
        // Two of the three are slides; the Mp3 is on no slide or track, so it can return to the
        // bin only through the stored list.
        w.ProjectEditor()->ProjectFiles() = QStringList{Media->Clip, Media->Jpeg, Media->Mp3};
        // The last argument is where the two saves differ: true here, where the list is to be
        // stored, false for b.
        w.ProjectEditor()->SaveProject(a, false, true);
        // Destroys the window, so w must not be used past this point. The next window starts with
        // neither the slides nor the list of this one.
        Form.reset();
    }
    {
        TMainForm &w = Make();
        AddSlides(w, Media->Clip2, Media->Png);
        // This track is the one user of the Mp3 in b. Finding the Mp3 in the bin later shows that
        // tracks are gathered along with slides.
        auto *track = new TMusicTrack(w.TimeLineModel()->TrackList());
        track->FileName = Media->Mp3;
        w.TimeLineModel()->TrackList()->AddTrack(track, true);
        w.ProjectEditor()->SaveProject(b, false, false);
        Form.reset();
    }

    TFramePanelFilesNew &panel = ShownPanel();
    TModalAnswers answers;
    // Has to exist before the first open, as the check at the end reads what was logged during all
    // of them.
    testsupport::TCaptureLog log;
    Form->ProjectOpen(a);
    EXPECT_EQ(BinPaths(panel), Sorted({Media->Clip, Media->Jpeg, Media->Mp3}));
    EXPECT_EQ(panel.Page(), TFramePanelFilesNew::pgFiles);
    EXPECT_TRUE(panel.FrameProjectFiles()->PanelProjectFiles->Visible());

    // Opened straight over a, with no new project between. The comparison is for the whole list,
    // so a Clip or Jpeg left over from a fails it just as a missing file of b would.
    Form->ProjectOpen(b);
    EXPECT_EQ(BinPaths(panel), Sorted({Media->Clip2, Media->Png, Media->Mp3}));
    EXPECT_EQ(Sorted(Form->ProjectEditor()->ProjectFiles()), Sorted({Media->Clip2, Media->Png, Media->Mp3}));
    EXPECT_FALSE(Form->ProjectEditor()->Modified()) << "gathering the used files is no edit";
    EXPECT_EQ(panel.Page(), TFramePanelFilesNew::pgFiles);

    // A No stands ready before the click, in case the window asks something before it drops the
    // project.
    answers.Box(IDNO);
    Form->MI_NewProjectClick(nullptr);
    EXPECT_TRUE(BinPaths(panel).isEmpty());
    // The list and the thumbnail view are separate objects, so both have to be seen empty.
    EXPECT_EQ(panel.FrameProjectFiles()->ImageEnFiles->ImageCount(), 0);
    EXPECT_EQ(panel.Page(), TFramePanelFilesNew::pgStart);

    // A project from memory takes the same road.
    TMemoryStream stream;
    Form->ProjectOpen(a);
    // The stream is filled while a is open, so it must later give the same three files as a did
    // from disk.
    Form->ProjectEditor()->SaveProject(&stream, true);
    answers.Box(IDNO);
    Form->MI_NewProjectClick(nullptr);
    // Without an empty bin here, files left over from a would satisfy the check after the stream
    // is opened.
    ASSERT_TRUE(BinPaths(panel).isEmpty());
    Form->ProjectOpenFromStream(stream);
    EXPECT_EQ(BinPaths(panel), Sorted({Media->Clip, Media->Jpeg, Media->Mp3}));
    EXPECT_EQ(panel.Page(), TFramePanelFilesNew::pgFiles);
    // One check for all the opens and new projects above; the joined texts name the unexpected box
    // when it fails.
    EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
    // Opening over a project whose slide pictures are still being made keeps it whole at once:
    // the pictures are not waited for behind the paused preview thread.
    EXPECT_EQ(log.Containing(QStringLiteral("not made in time")), QStringList());
}

TEST_F(FilesPanelProjectTest, FilesOnlyInTheBinAreSavedWithTheProjectAndComeBack)
{
    // p1 uses a clip and a photo; p2 holds two clips in the bin that no slide uses.
    const QString p1 = Dir.filePath(QStringLiteral("p1.zerazo"));
    const QString p2 = Dir.filePath(QStringLiteral("p2.zerazo"));
    TFramePanelFilesNew &panel = ShownPanel();
    // The two files must have arrived before the save, or p1 could be written without its slides.
    ASSERT_TRUE(testsupport::AddFilesAndWait(*Form, {Media->Clip2, Media->Jpeg}, 2));
    ASSERT_TRUE(Form->WriteProjectFile(p1));
    TModalAnswers answers;
    answers.Box(IDNO);
    Form->MI_NewProjectClick(nullptr);
    ASSERT_TRUE(BinPaths(panel).isEmpty());
    // These go to the bin alone while the storyboard is empty, so p2 has nothing but its file list
    // to bring them back from.
    panel.AddFiles({Media->Clip, Media->Turned}, false);
    ASSERT_EQ(BinPaths(panel), Sorted({Media->Clip, Media->Turned}));
    ASSERT_TRUE(Form->WriteProjectFile(p2));

    testsupport::TCaptureLog log;
    Form->ProjectOpen(p1);
    EXPECT_EQ(BinPaths(panel), Sorted({Media->Clip2, Media->Jpeg}));
    // Goes from p1 to p2 directly: the two files of p1 must leave the bin although nothing cleared
    // it in between.
    Form->ProjectOpen(p2);
    EXPECT_EQ(BinPaths(panel), Sorted({Media->Clip, Media->Turned}));
    EXPECT_EQ(Sorted(Form->ProjectEditor()->ProjectFiles()), Sorted({Media->Clip, Media->Turned}));
    EXPECT_EQ(panel.Page(), TFramePanelFilesNew::pgFiles);
    EXPECT_EQ(log.Containing(QStringLiteral("not made in time")), QStringList());
}

// Whether a bin item carries the used mark in its lower left corner, as the bin draws it.
bool DrawnAsUsed(TFrameProjectFiles &Bin, const QString &Path)
{
    // The path is compared exactly, case included, and the search stops at the first match.
    const auto &items = Bin.List().Items();
    int32_t index = -1;
    for (int32_t i = 0; i < int32_t(items.size()) && index < 0; ++i)
        if (items[i].Path == Path)
            index = i;
    // A function that returns a value cannot use ASSERT, so a path that is not in the bin is
    // recorded as a failure here.
    EXPECT_GE(index, 0) << Path.toStdString();
    const int32_t w = Bin.ImageEnFiles->ThumbWidth(), h = Bin.ImageEnFiles->ThumbHeight();
    QImage cell(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. White is a background the count below ignores, since
    // its red of 255 is far above the limit of 90.
    cell.fill(Qt::white);
    {
        // The inner scope ends the canvas and then the painter before the pixels are read. The
        // bin's own draw handler is called directly, with the cell's corner at 0, 0 of the image.
        QPainter painter(&cell);
        TCanvas canvas(&painter);
        Bin.ImageEnFilesImageDraw2(nullptr, index, 0, 0, &canvas);
    }
    // The mark's green disc; the bin draws no other green there.
    int32_t green = 0;
    // Looks at the lower half and the leftmost 30 columns: in a cell 100 high, rows 50 to 99,
    // which is 1500 pixels.
    for (int32_t y = h / 2; y < h; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            const QColor c = cell.pixelColor(x, y);
            // The comparison adds 1 or 0. A pixel of red 40, green 180, blue 60 counts; a light
            // grey of 160 in all three channels does not, because its red is too high.
            green += c.green() > 150 && c.red() < 90 && c.blue() < 110;
        }
    // Asks for at least 21 such pixels, so a few stray greenish ones from the thumbnail do not
    // pass for the mark.
    return green > 20;
}

// The bin marks each file the project uses: a clip, a picture layer, a music and a voice track;
// a file only in the bin, or used under another case of its name, goes unmarked.
TEST_F(FilesPanelProjectTest, TheBinMarksTheFilesTheProjectUsesAudioIncluded)
{
    TFramePanelFilesNew &panel = ShownPanel();
    const QString voice = Dir.filePath(QStringLiteral("voice.mp3"));
    const QString upper = Dir.filePath(QStringLiteral("UPPER.mp3"));
    // Both copies have the same bytes as the Mp3, so the different marks expected below can come
    // only from the paths. QFile::copy refuses an existing target, which the private folder rules
    // out.
    ASSERT_TRUE(QFile::copy(Media->Mp3, voice));
    ASSERT_TRUE(QFile::copy(Media->Mp3, upper));
    ASSERT_TRUE(testsupport::AddFilesAndWait(*Form, {Media->Clip}, 1));
    Form->AddFilesToLayers({Media->Jpeg}, 0);
    TTimeLineModel &m = *Form->TimeLineModel();
    // Length and cut end are set by hand to 1000, so the tracks get their extent without the file
    // being read here.
    const auto track = [](TTrackList *List, const QString &File) {
        auto *t = new TMusicTrack(List);
        t->FileName = File;
        t->Duration = t->CutEnd = 1000;
        List->AddTrack(t, true);
    };
    track(m.TrackList(), Media->Mp3);
    track(m.RecordsTrackList(), voice);
    // The bin holds UPPER.mp3 and this track names upper.mp3. The mark must stay off even where
    // the file system treats the two names as one.
    track(m.TrackList(), Dir.filePath(QStringLiteral("upper.mp3")));
    // Used and unused files alike go in, since DrawnAsUsed needs to find each one in the list
    // before it can draw it.
    panel.AddFiles({Media->Clip, Media->Clip2, Media->Jpeg, Media->Png, Media->Mp3, voice, upper}, false);
    TFrameProjectFiles &bin = *panel.FrameProjectFiles();
    for (const auto &[file, used] : std::vector<std::pair<QString, bool>>{{Media->Clip, true},
                                                                          {Media->Clip2, false},
                                                                          {Media->Jpeg, true},
                                                                          {Media->Png, false},
                                                                          {Media->Mp3, true},
                                                                          {voice, true},
                                                                          {upper, false}})
        EXPECT_EQ(DrawnAsUsed(bin, file), used) << file.toStdString();
}

TEST_F(FilesPanelProjectTest, AFilmTheWizardMadeListsItsFilesOnTheBinsPage)
{
    TFramePanelFilesNew &panel = ShownPanel();
    // Pins the starting page, so that the files page at the end is a change the wizard caused.
    ASSERT_EQ(panel.Page(), TFramePanelFilesNew::pgStart);
    TMainFormProjectWizardHost host(*Form);
    host.BeginGeneration();
    auto photo = std::make_unique<TVideoItemPhoto>();
    photo->PhotoFile = Media->Jpeg;
    photo->Duration = 3000;
    // The host takes the item over; photo is empty after the move and must not be touched again.
    ASSERT_TRUE(host.AppendItem(std::move(photo), TWizardSlideIcons{}));
    host.FinishGeneration();
    host.EndGeneration(false);
    EXPECT_EQ(BinPaths(panel), QStringList{Media->Jpeg});
    EXPECT_EQ(panel.Page(), TFramePanelFilesNew::pgFiles);
    EXPECT_TRUE(panel.FrameProjectFiles()->PanelProjectFiles->Visible());
}

TEST_F(FilesPanelProjectTest, ThePreviewPictureAndTheClipBarReachTheBinsPlayer)
{
    TFramePanelFilesNew &panel = ShownPanel();
    panel.AddFiles({Media->Clip}, false);
    TFrameProjectFiles &bin = *panel.FrameProjectFiles();
    ASSERT_EQ(bin.List().Count(), 1);
    // The selection is set and its handler then called by hand with the same index, as a click on
    // the thumbnail would have it.
    bin.ImageEnFiles->SetSelectedImage(0);
    bin.ImageEnFilesImageSelect(bin.ImageEnFiles, 0);
    // The clip opens in the background. A bar maximum above 0 is the sign that its length is
    // known, and the play and seek steps below rely on it.
    ASSERT_TRUE(WaitFor([&] { return bin.VideoControls().BarMax > 0; }, 10000)) << "the clip opens";

    TLayerOptionsPanel &o = Form->LayerOptions();
    TImage32 *picture = o.PreviewTitleSlideImage();
    ASSERT_TRUE(picture && picture->OnClick);
    picture->OnClick(picture);
    EXPECT_TRUE(bin.VideoControls().PlayDown);
    EXPECT_TRUE(o.ButtonTitlePlay->Down());
    // The same handler toggles: the first click pressed play, this one releases it.
    picture->OnClick(picture);
    EXPECT_FALSE(bin.VideoControls().PlayDown);

    auto *bar = FindNamed<TPosbarEx>(*Form, "ProgressBarTitle");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Max(), bin.VideoControls().BarMax);
    ASSERT_TRUE(bar->OnChangePosBegin && bar->OnChangePosEnd);
    // Plays a drag from 800 to 1000, and the end of the drag decides. Position 1000 becomes a seek
    // time of 1,000,000 and the label 00:00:01.000, so the bar counts milliseconds and the seek
    // time microseconds.
    bar->SetPosition(800);
    bar->OnChangePosBegin(bar, msProgress, 800);
    bar->SetPosition(1000);
    bar->OnChangePosEnd(bar, msProgress, 1000);
    EXPECT_EQ(bin.SeekTime(), 1'000'000);
    EXPECT_EQ(o.LabelTitleTime->Caption(), QStringLiteral("00:00:01.000"));

    auto *mute = FindNamed<TSpeedButton>(*Form, "ButtonMuteTitle");
    ASSERT_TRUE(mute && mute->OnClick);
    mute->OnClick(mute);
    EXPECT_TRUE(bin.VideoControls().Muted);
    // The button's Tag mirrors the player's mute state: 1 while muted, 0 after the second click.
    EXPECT_EQ(mute->Tag(), 1);
    mute->OnClick(mute);
    EXPECT_EQ(mute->Tag(), 0);

    for (const char *name : {"ButtonFrameSaveTitle", "ButtonPlayFullScreenTitle"}) {
        auto *b = FindNamed<TSpeedButton>(*Form, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->OnClick) << name;
    }

    // The footage page has no use for them: hidden and unbound there, back with the bin.
    panel.ButtonAddFootagesClick(nullptr);
    // The pointers found earlier stay good across the page change: the same controls are hidden
    // and shown again, not rebuilt.
    EXPECT_FALSE(mute->Visible());
    EXPECT_FALSE(bar->Visible());
    EXPECT_FALSE(mute->OnClick);
    // The page is set first and the panel refreshed after it; the controls are checked once both
    // calls are done.
    panel.SetPage(TFramePanelFilesNew::pgFiles);
    panel.PanelFilesRefr();
    EXPECT_TRUE(mute->Visible());
    EXPECT_TRUE(mute->OnClick);
}
