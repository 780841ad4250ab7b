// The wizard's files page: moves of a multiple selection, the tool buttons, clip time results,
// the add step's record and the page in the window.
#include "src/start/WizardFilesPage.h"

#include "WizardHostStub.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/foundation/MessageBox.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// Replays the reported moves on a list of the numbers 0 to Count - 1 and returns it as text, so
// each number is an item's old place and its position the new one. Selected is taken by value
// because MoveWizardSelection rewrites the vector it is given.
QString Moved(std::vector<int32_t> Selected, int32_t Count, bool Forward)
{
    std::vector<int32_t> order(static_cast<size_t>(Count));
    for (int32_t i = 0; i < Count; ++i)
        order[size_t(i)] = i;
    MoveWizardSelection(Selected, Count, Forward, [&](int32_t From, int32_t To) {
        const int32_t v = order[size_t(From)];
        // The item is taken out before it is put back, so To is a position in the list without it.
        // Any list that mirrors these moves has to follow the same order.
        order.erase(order.begin() + From);
        order.insert(order.begin() + To, v);
    });
    QStringList r;
    for (int32_t v : order)
        r << QString::number(v);
    return r.join(u' ');
}

TEST(WizardFilesSelection, MovesAndMoveButtons)
{
    // A run at the first place stays; the rest moves one place.
    EXPECT_EQ(Moved({0, 1, 3}, 5, false), QStringLiteral("0 1 3 2 4"));
    // The mirror case of a run at the end: 3 and 4 have no room ahead, so nothing changes, and 3
    // must not jump over 4.
    EXPECT_EQ(Moved({3, 4}, 5, true), QStringLiteral("0 1 2 3 4"));
    // The pair keeps its inner order. Moving the rear item first gives 0 1 3 2 4 and then 0 3 1 2
    // 4; starting with item 1 would merely swap it with its selected neighbour.
    EXPECT_EQ(Moved({1, 2}, 5, true), QStringLiteral("0 3 1 2 4"));
    std::vector<int32_t> s = {2, 0};
    // The selection may come in any order and comes back ascending and moved along: 2 and 0 become
    // 1 and 3. An empty callback is allowed, in which case just the indexes are worked out.
    MoveWizardSelection(s, 5, true, nullptr);
    EXPECT_EQ(s, (std::vector<int32_t>{1, 3}));

    // A direction is open when at least one selected item can move that way. For {0, 2} item 2 can
    // still go back although item 0 cannot, while a full or an empty selection closes both
    // directions.
    const struct {
        std::vector<int32_t> Selected;
        bool Back, Forward;
    } rows[] = {{{0, 2}, true, true}, {{0}, false, true}, {{0, 1, 2, 3, 4}, false, false},
                {{4}, true, false},   {{}, false, false}, {{1, 2}, true, true}};
    for (const auto &r : rows) {
        const TWizardMoveButtons b = WizardMoveButtons(r.Selected, 5);
        EXPECT_EQ(b.Back, r.Back) << r.Selected.size();
        EXPECT_EQ(b.Forward, r.Forward) << r.Selected.size();
    }
}

TEST(WizardFilesTools, RotationPlacesAndTimes)
{
    EXPECT_EQ(NextWizardRotation(0), 90);
    EXPECT_EQ(NextWizardRotation(270), 0);
    // A negative angle is accepted as well and goes up by the same quarter turn, so -90 ends at 0
    // and not at a negative or a 360 value.
    EXPECT_EQ(NextWizardRotation(-90), 0);
    int32_t a = 0;
    for (int32_t i = 0; i < 4; ++i)
        a = NextWizardRotation(a);
    EXPECT_EQ(a, 0);

    // The tile is 116 wide and high. Three buttons of 30 with two gaps of 6 take 102, so the row
    // starts at 10 + 7 = 17 and continues at 53 and 89; its top is 20 + 45 = 65.
    const TWizardToolPlaces video = WizardToolPlaces({10, 20, 126, 136}, 30, 30, 30, 26, true);
    EXPECT_EQ(video.Rotate, 10 + (116 - 102) / 2);
    EXPECT_EQ(video.Crop, video.Rotate + 36);
    EXPECT_EQ(video.Mute, video.Rotate + 72);
    EXPECT_EQ(video.Top, 20 + (116 - 26) / 2);
    // A photo has no mute button, so the row is 30 + 6 + 30 = 66 wide and is centred anew,
    // starting at 10 + 25 = 35.
    EXPECT_EQ(WizardToolPlaces({10, 20, 126, 136}, 30, 30, 30, 26, false).Rotate, 10 + (116 - 66) / 2);

    TWizardFileItems items(3);
    items[2].IsVideoFile = true;
    items[2].Duration = 9000;
    // The last argument spreads the time from item 0 to the other photos. The video keeps its
    // 9000, because its length comes from its own material.
    ApplyWizardPhotoDuration(items, 0, 3000, true);
    EXPECT_EQ(items[0].Duration, 3000);
    EXPECT_EQ(items[1].Duration, 3000);
    EXPECT_EQ(items[2].Duration, 9000);
    // The cut's ends arrive in microseconds and are stored in milliseconds as a start and a
    // length, not as two ends: 7250 - 2500 = 4750.
    ApplyWizardVideoCut(items[2], 2500000, 7250000);
    EXPECT_EQ(items[2].CutBegin, 2500);
    EXPECT_EQ(items[2].Duration, 4750);
}

TEST(WizardFilesTools, ReplacingKeepsOrResetsTheRecord)
{
    TWizardFileItem photo;
    // A fresh photo record gets the standard 7000 ms. The values set below differ from the
    // defaults on purpose, so that a kept field can be told from one that was reset.
    PrepareWizardItemForFile(photo, QStringLiteral("/a.jpg"), false, false);
    EXPECT_EQ(photo.Duration, 7000);
    photo.Duration = 3000;
    photo.IsVideoMute = true;
    photo.Volume = 40;
    photo.RotateAngle = 90;
    // The same file again: crop and turn go, the rest stays.
    PrepareWizardItemForFile(photo, QStringLiteral("/a.jpg"), false, true);
    EXPECT_EQ(photo.Duration, 3000);
    EXPECT_EQ(photo.RotateAngle, 0);
    EXPECT_TRUE(photo.IsVideoMute);
    EXPECT_EQ(photo.Volume, 40);
    // Another file: everything is new, 7 s.
    PrepareWizardItemForFile(photo, QStringLiteral("/b.jpg"), false, true);
    EXPECT_EQ(photo.Duration, 7000);
    EXPECT_FALSE(photo.IsVideoMute);
    EXPECT_EQ(photo.Volume, 100);

    TWizardFileItem video;
    video.FileName = QStringLiteral("/c.mp4");
    video.CutBegin = 2000;
    video.Duration = 1000;
    video.IsVideoMute = true;
    // Even for the same file a clip's cut and length go back to 0, unlike a photo's time, which
    // survives. The mute flag is a choice about the sound and is kept.
    PrepareWizardItemForFile(video, QStringLiteral("/c.mp4"), true, true);
    EXPECT_EQ(video.CutBegin, 0);
    EXPECT_EQ(video.Duration, 0);
    EXPECT_TRUE(video.IsVideoMute);
}

TEST(WizardMusicList, SelectionAndClickAreas)
{
    // An index past the end falls to the last row and a negative one to the first. An empty list
    // has no valid row, so the answer there is -1.
    EXPECT_EQ(WizardTrackSelection(5, 3), 2);
    EXPECT_EQ(WizardTrackSelection(-1, 3), 0);
    EXPECT_EQ(WizardTrackSelection(1, 3), 1);
    EXPECT_EQ(WizardTrackSelection(0, 0), -1);
    // The values on both sides of a border are checked: at a width of 300, x = 216 is still
    // neutral and 217 already belongs to the cut. The window test below clicks at x = 10 and at 20
    // from the right edge, inside the two active areas.
    EXPECT_EQ(WizardMusicArea(0, 300), TWizardMusicArea::Play);
    EXPECT_EQ(WizardMusicArea(34, 300), TWizardMusicArea::Play);
    EXPECT_EQ(WizardMusicArea(100, 300), TWizardMusicArea::None);
    EXPECT_EQ(WizardMusicArea(216, 300), TWizardMusicArea::None);
    EXPECT_EQ(WizardMusicArea(217, 300), TWizardMusicArea::Cut);
}

TEST(WizardFilesThumbnail, PictureOnFrameOnWhite)
{
    TBitmap32 p(40, 20);
    p.Clear(0xFFFF0000);
    // A 116 frame centred in 140 leaves a margin of 12, so (1, 1) is plain background. The 2:1
    // picture fits it as 116 x 58 and covers about rows 41 to 99, so row 70 is picture and row 20
    // is bare frame.
    const QImage t = ComposeWizardThumbnail(p, 140, 116);
    ASSERT_EQ(t.size(), QSize(140, 140));
    EXPECT_EQ(t.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(t.pixel(70, 70), 0xFFFF0000u);
    // The frame shows above the picture.
    EXPECT_NE(t.pixel(70, 20), 0xFFFFFFFFu);
    EXPECT_NE(t.pixel(70, 20), 0xFFFF0000u);
}

TEST(WizardTitlePicture, LetterboxAndPillarbox)
{
    // 400 x 100 becomes 160 x 40 with bands of 25 rows, and 90 x 180 becomes 45 x 90 with bands of
    // about 57 columns; the sampled points lie well inside them. A Band of -1 marks a row that has
    // no band to look at.
    const struct {
        int32_t W, H;
        QPoint Inside, Band;
    } rows[] = {{400, 100, {80, 45}, {80, 2}}, // wider: bands above and below
                {90, 180, {80, 45}, {2, 45}},  // narrower: bands left and right
                {160, 90, {1, 1}, {-1, -1}}};  // the same shape fills it
    for (const auto &r : rows) {
        TBitmap32 page(r.W, r.H), out;
        page.Clear(0xFFFFFFFF);
        FitWizardTitlePicture(page, 160, 90, out);
        ASSERT_EQ(out.Width(), 160);
        EXPECT_EQ(out.Pixel(r.Inside.x(), r.Inside.y()), 0xFFFFFFFFu) << r.W;
        if (r.Band.x() >= 0) {
            EXPECT_EQ(out.Pixel(r.Band.x(), r.Band.y()), 0xFF000000u) << r.W;
        }
    }
    TBitmap32 none, out;
    // A page without pixels is valid input: the result still gets its size and is plain black.
    FitWizardTitlePicture(none, 160, 90, out);
    EXPECT_EQ(out.Pixel(80, 45), 0xFF000000u);
}

TEST(WizardFilesWindow, DeleteMoveRotateMuteAndFolder)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    InstallVideoItemServices();
    testsupport::TempDir dir;
    QStringList photos;
    for (int32_t i = 0; i < 5; ++i) {
        QImage p(64, 32, QImage::Format_RGB32);
        p.fill(QColor::fromHsv(i * 60, 255, 255));
        photos << dir.file(QStringLiteral("p%1.png").arg(i));
        ASSERT_TRUE(p.save(photos.back()));
    }
    const QString clip = dir.file(QStringLiteral("sub/clip.mkv"));
    // Creates "sub" along with "deeper", and must run before the clip is encoded because the clip
    // is written into "sub".
    QDir().mkpath(dir.file(QStringLiteral("sub/deeper")));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=320x180:r=25:d=4"), QStringLiteral("-c:v"),
                                        QStringLiteral("ffv1")},
                                       clip));
    // A valid picture one level further down. Its contents do not matter; it is there to show that
    // adding "sub" does not go into nested folders.
    QImage(8, 8, QImage::Format_RGB32).save(dir.file(QStringLiteral("sub/deeper/hidden.png")));

    TStubWizardHost host;
    TFormWizardProject form(nullptr, host);
    ASSERT_EQ(form.AddFiles(photos, false), 5);
    ASSERT_EQ(form.BrowserFiles->ImageCount(), 5);
    EXPECT_FALSE(form.LabelEmptyPhotos->Visible());
    EXPECT_TRUE(form.ButtonRandom->Enabled());

    // Deleting 1 and 3 keeps the items with their thumbnails.
    form.BrowserFiles->SelectImages({1, 3});
    form.ButtonDelPhotosClick(nullptr);
    ASSERT_EQ(form.FileItems.size(), 3u);
    // The browser's tiles and the form's records are two parallel lists joined by index alone.
    // After each change the same index must name the same file in both, or later edits would hit
    // the wrong item.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(form.BrowserFiles->ImageFileName(i), form.FileItems[size_t(i)].FileName);
    EXPECT_EQ(QFileInfo(form.FileItems[1].FileName).fileName(), QStringLiteral("p2.png"));

    // Moving back 0 and 2: only 2 moves.
    form.BrowserFiles->SelectImages({0, 2});
    // Brings the buttons in line with the selection just made in code. Moving back is open because
    // the item at 2 has room, even though the one at 0 has none.
    form.UpdateComponents();
    EXPECT_TRUE(form.ButtonMoveImage1->Enabled());
    form.MoveSelectedFiles(false);
    // Before the move the files are p0, p2, p4. Item 2 goes up one place and the order becomes p0,
    // p4, p2, in the records and in the tiles.
    EXPECT_EQ(QFileInfo(form.FileItems[1].FileName).fileName(), QStringLiteral("p4.png"));
    EXPECT_EQ(form.BrowserFiles->ImageFileName(1), form.FileItems[1].FileName);

    // Four quarter turns give the item and its thumbnail back.
    form.BrowserFiles->SetSelectedImage(0);
    form.UpdateCropButtonPos();
    // Keeps the picture for a comparison by pixels after four turns. Any scaling or loss in a
    // single quarter turn would add up and show here.
    const QImage before = form.BrowserFiles->GetImage(0);
    form.ButtonRotateClick(nullptr);
    EXPECT_EQ(form.FileItems[0].RotateAngle, 90);
    for (int32_t i = 0; i < 3; ++i)
        form.ButtonRotateClick(nullptr);
    EXPECT_EQ(form.FileItems[0].RotateAngle, 0);
    EXPECT_EQ(form.BrowserFiles->GetImage(0), before);

    // A folder adds its own photos and videos only, the clip with its length.
    form.AddFolder(dir.file(QStringLiteral("sub")));
    // Three photos were left and one clip is added; a count of 5 would mean that the nested
    // picture was taken too.
    ASSERT_EQ(form.FileItems.size(), 4u);
    EXPECT_TRUE(form.FileItems[3].IsVideoFile);
    EXPECT_EQ(form.FileItems[3].Duration, 4000);

    // The clip's mute toggles through its button.
    form.BrowserFiles->SetSelectedImage(3);
    form.UpdateCropButtonPos();
    form.ButtonMuteClick(nullptr);
    EXPECT_TRUE(form.FileItems[3].IsVideoMute);
    form.ButtonMuteClick(nullptr);
    EXPECT_FALSE(form.FileItems[3].IsVideoMute);
}

// A clip or a picture by its name that does not decode is named once and takes no place: no tile,
// no record, no time in the stated length, and it replaces nothing.
TEST(WizardFilesWindow, FilesThatDoNotDecodeAreNamedAndTakeNoPlace)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    InstallVideoItemServices();
    testsupport::TempDir dir;
    const QString photo = dir.file(QStringLiteral("good.png"));
    QImage p(64, 32, QImage::Format_RGB32);
    p.fill(Qt::blue);
    ASSERT_TRUE(p.save(photo));
    // Writes a small file with the given bytes and returns its path. The check inside is an EXPECT
    // because an ASSERT returns without a value and so cannot stand in a function that returns
    // one.
    const auto written = [&](const char *Name, const char *Bytes) {
        const QString path = dir.file(QString::fromLatin1(Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return path;
    };
    const QString clip = written("broken.mp4", "broken!");
    const QString picture = written("fake.jpg", "This is text, not a picture.\n");

    TStubWizardHost host;
    TFormWizardProject form(nullptr, host);
    ASSERT_EQ(form.AddFiles({photo}, false), 1);
    // The stated length with one good photo is the reference for the comparisons below, so the
    // test does not depend on how the caption is worded.
    const QString length = form.LabelProjectDuration->Caption();
    QStringList texts;
    // Answers any message box with OK and keeps its text, so both the number of boxes and the
    // names in them can be checked afterwards.
    testsupport::TFormAnswer<TMessageForm> told([&](TMessageForm &M) {
        texts << M.Message->Caption();
        M.SetModalResult(mrOk);
    });

    // The good photo stands between two bad files, so one failure must not end the batch. It is
    // also the photo already in the wizard: a repeated file is added as a second item and counted.
    EXPECT_EQ(form.AddFiles({clip, photo, picture}, false), 1);
    // Two files fail but there is a single box, which names both. A box per file would make this
    // 2.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("broken.mp4"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("fake.jpg"))) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QStringLiteral("good.png"))) << texts[0].toStdString();
    ASSERT_EQ(form.FileItems.size(), 2u);
    EXPECT_EQ(form.BrowserFiles->ImageCount(), 2);
    for (const TWizardFileItem &item : form.FileItems)
        EXPECT_EQ(item.FileName, photo);

    // The length counts the two photos only.
    form.BrowserFiles->SetSelectedImage(1);
    // Once the second photo is gone the caption must equal the reference. Time wrongly counted for
    // a file that was turned down would still be in it.
    form.ButtonDelPhotosClick(nullptr);
    EXPECT_EQ(form.LabelProjectDuration->Caption(), length);

    // Nor does a broken file replace the photo.
    texts.clear();
    form.BrowserFiles->SetSelectedImage(0);
    // The second argument asks for the selected photo to be replaced. The new file has to be
    // proved readable before the old record is touched; otherwise the photo would be lost with
    // nothing in its place.
    EXPECT_EQ(form.AddFiles({clip}, true), 0);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("broken.mp4"))) << texts[0].toStdString();
    ASSERT_EQ(form.FileItems.size(), 1u);
    EXPECT_EQ(form.FileItems[0].FileName, photo);
    EXPECT_EQ(form.LabelProjectDuration->Caption(), length);
}

// Photos the editor takes are taken whatever their shape: panoramas far wider than high too.
TEST(WizardFilesWindow, PanoramasAreTakenAsThePhotosTheyAre)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    InstallVideoItemServices();
    testsupport::TempDir dir;
    // The shapes run from 32:1 to 64:1, in both JPEG and PNG, so a limit on the ratio or on the
    // width would turn at least one away.
    const struct {
        const char *Name;
        int Width, Height;
    } shapes[] = {{"9600x300.jpg", 9600, 300},
                  {"10000x300.jpg", 10000, 300},
                  {"14000x400.jpg", 14000, 400},
                  {"12800x200.png", 12800, 200}};
    QStringList files;
    for (const auto &shape : shapes) {
        QImage p(shape.Width, shape.Height, QImage::Format_RGB32);
        p.fill(Qt::darkCyan);
        files << dir.file(QString::fromLatin1(shape.Name));
        ASSERT_TRUE(p.save(files.back()));
    }
    TStubWizardHost host;
    TFormWizardProject form(nullptr, host);
    QStringList texts;
    testsupport::TFormAnswer<TMessageForm> told([&](TMessageForm &M) {
        texts << M.Message->Caption();
        M.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.AddFiles(files, false), int32_t(files.size()));
    // A refusal would be announced in a message box, and its text is printed here to show which
    // shape was turned down and why.
    EXPECT_TRUE(texts.isEmpty()) << texts.join(u'|').toStdString();
    ASSERT_EQ(form.FileItems.size(), size_t(files.size()));
    EXPECT_EQ(form.BrowserFiles->ImageCount(), int32_t(files.size()));
}

TEST(WizardMusicWindow, RowsPreviewTheCutAndTrim)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    testsupport::TempDir dir;
    const QString song = dir.file(QStringLiteral("song.wav"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:d=3")},
                                       song));
    TStubWizardHost host;
    TFormWizardProject form(nullptr, host);
    ASSERT_TRUE(form.AddMusic(song));
    // The same song is added three times: repeats are separate rows, and the newest row becomes
    // the selected one, here index 2.
    ASSERT_TRUE(form.AddMusic(song));
    ASSERT_TRUE(form.AddMusic(song));
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 2);
    form.UpdateTrackList(5);
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 2);
    form.UpdateTrackList(-1);
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 0);
    // The selection is on row 0 at this point, and the second call relies on the first one leaving
    // a row selected. With one row left there is nothing below it, so moving to the bottom is
    // disabled.
    form.DeleteSelectedMusic();
    form.DeleteSelectedMusic();
    EXPECT_EQ(form.ListBoxMusic->Items().Count(), 1);
    EXPECT_FALSE(form.ButtonGoBottom->Enabled());

    // The selected row is drawn with its gradient and its cut length.
    for (int32_t i = 0; i < 2; ++i)
        form.ButtonNextClick(nullptr);
    form.Show();
    // Converted to a fixed format so the pixels can be compared with qRgb values whatever format
    // the screen grab had. Row 2 lies within the one track's row, and y = 60 is expected below it,
    // on the empty white list.
    const QImage shot = form.ListBoxMusic->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb row = shot.pixel(150, 2);
    EXPECT_GT(qBlue(row), qRed(row)) << std::hex << row;
    EXPECT_EQ(shot.pixel(150, 60), qRgb(255, 255, 255));

    // Play area: the cut 1 s .. 2 s plays and stops back at its start.
    TMusicTrack *track = form.TempTrackList->GetTrack(0);
    // Set through the list's own track object, so the form sees the new cut without being told.
    // The times are in milliseconds.
    track->CutBegin = 1000;
    track->CutEnd = 2000;
    const TRect r = form.ListBoxMusic->ItemRect(0);
    // The click handler is given no coordinates and goes by where the mouse is, so the cursor has
    // to be placed over the wanted area before each kind of click.
    Mouse->SetCursorPos(form.ListBoxMusic->ClientToScreen({10, r.Top + 5}));
    form.ListBoxMusicClick(form.ListBoxMusic);
    ASSERT_EQ(form.BassPlayer->Mode(), bsmPlay);
    EXPECT_GE(form.BassPlayer->Position(), 1000);
    EXPECT_TRUE(form.TimerBassPlayerPosition->Enabled());
    QElapsedTimer t;
    t.start();
    // The cut plays for 1 s and the loop gives up after 5. Events must keep running meanwhile,
    // since the position timer checked above cannot fire without them.
    while (form.BassPlayer->Mode() == bsmPlay && t.elapsed() < 5000) {
        CheckSynchronize(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);
    // The player must be back near 1000, not resting at 2000 where the cut ends; the 200 ms leave
    // room for an inexact position.
    EXPECT_LT(form.BassPlayer->Position(), 1200);
    // A second click on a playing row's play area only stops it.
    form.ListBoxMusicClick(form.ListBoxMusic);
    // The cursor has not moved since the play click, so the call before this one starts the cut
    // again and this one stops it.
    form.ListBoxMusicClick(form.ListBoxMusic);
    EXPECT_NE(form.BassPlayer->Mode(), bsmPlay);

    // Cut area: the trim popup opens on the track and its answer comes back to the row.
    Mouse->SetCursorPos(
        form.ListBoxMusic->ClientToScreen({form.ListBoxMusic->ClientWidth() - 20, r.Top + 5}));
    form.ListBoxMusicClick(form.ListBoxMusic);
    // The handler returns while the popup is still open, so the test can look at the popup and
    // close it itself.
    ASSERT_NE(form.FormCutMusic, nullptr);
    EXPECT_TRUE(form.FormCutMusic->Visible());
    EXPECT_EQ(form.FormCutMusic->Params().CutBegin, 1000);
    form.FormCutMusic->Close();
    form.FormCutMusic->Hide();
    // Closed without a change, the popup must leave the row's cut at 1000 to 2000, neither cleared
    // nor widened to the whole 3 s song.
    EXPECT_EQ(track->CutBegin, 1000);
    EXPECT_EQ(track->CutEnd, 2000);
}

} // namespace
