// The footage and sound pages over a recording host: categories and thumbnails in catalogue
// order, the cells as drawn, a click previewing, the download badge, a drag handing the item to
// the timeline, and Back.
#include "src/mediapanels/CategoryRows.h"
#include "src/mediapanels/FootageActions.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/FootagePlayer.h"
#include "src/mediapanels/SoundPage.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/ImageButton.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/titles/NewItemMarks.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/mediapanels/BinTestMedia.h"
#include "tests/src/mediapanels/MediaPagesStub.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace mediapages;

namespace
{

using testsupport::TempDir;
using testsupport::TFormAnswer;
using testsupport::WriteFileBytes;

using TPagesHost = mediatest::TMediaPagesStub;

// Saves a plain 280 by 180 picture in one colour, so that a single pixel is enough to recognise it
// later. A failed ASSERT marks the test as failed but returns only from this helper.
void WritePicture(const QString &File, QColor Color)
{
    QImage Picture(280, 180, QImage::Format_RGB32);
    Picture.fill(Color);
    // Saving a QImage does not create folders, so the path is made first.
    QDir().mkpath(QFileInfo(File).path());
    ASSERT_TRUE(Picture.save(File));
}

// Pictures pass through JPEG: a colour within a few steps counts.
bool Near(const QColor &A, const QColor &B)
{
    // The limit applies to each channel separately: a difference of 7 passes and 8 fails.
    return std::abs(A.red() - B.red()) < 8 && std::abs(A.green() - B.green()) < 8 &&
           std::abs(A.blue() - B.blue()) < 8;
}

// ImageX and ImageY give the cell's top-left corner in view coordinates; half of the given size is
// added to reach its middle.
QPoint CellCentre(const TImageEnMView &View, int32_t I, int32_t W, int32_t H)
{
    return {View.ImageX(I) + W / 2, View.ImageY(I) + H / 2};
}

// These three helpers call the view's handlers directly instead of sending Qt events, so the page
// reacts before the call returns and no event loop is needed.
void Press(TImageEnMView *View, int32_t X, int32_t Y)
{
    View->OnMouseDown(View, mbLeft, TShiftState{ssLeft}, X, Y);
}
// The left button counts as held, which is what makes this a possible drag. The hover tests pass
// an empty shift state instead.
void Move(TImageEnMView *View, int32_t X, int32_t Y)
{
    View->OnMouseMove(View, TShiftState{ssLeft}, X, Y);
}
// The shift state is empty because the button is already up when the release is reported.
void Release(TImageEnMView *View, int32_t X, int32_t Y)
{
    View->OnMouseUp(View, mbLeft, TShiftState{}, X, Y);
}

// Builds a footage page with two pictures, of which only "sea" has a clip on disk. The tests on
// the badge and on downloading depend on the clip of "forest" being absent.
class FootagePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing slash matters: file names are appended to this path as they are.
        User = Dir.path() + QStringLiteral("/user/");
        WritePicture(User + "sea.jpg", Qt::red);
        WritePicture(User + "forest.jpg", Qt::green);
        WriteFileBytes(User + "sea.plvcvdt", "clip");
        Catalogue.Categories = {"All", "Nature"};
        Catalogue.InternalCount = 2;
        // Lists run parallel to Categories, so the two files belong to row 1, "Nature". Their
        // order here is the order of the cells.
        Catalogue.Lists = {{}, {"sea.jpg", "forest.jpg"}};
        // The stub implements both host interfaces, so the same object is passed for each, and
        // everything the page reports ends up in one place.
        Page = std::make_unique<TFrameAddFootages>(nullptr, Host, Host);
        Page->SetBounds(0, 0, 520, 360);
        Page->LoadCatalogue(Catalogue, Dir.path(), User, nullptr);
    }
    // Setting the index and calling the click handler stand for a user's click on the row. The
    // handler gets only the list, so the index has to be set first.
    void ShowRow(int32_t Row)
    {
        Page->ListCtgFootages->SetItemIndex(Row);
        Page->ListCtgFootagesClick(Page->ListCtgFootages);
    }
    // The clip handed to the preview player's loader and not opened yet (the fixtures' clips
    // never open).
    QString Requested() const
    {
        // The player frame can still be null, in which case nothing has been requested and the
        // result is an empty string.
        return Page->FramePlayerFootage() ? Page->FramePlayerFootage()->Loader().LoadFileName() : QString();
    }
    QPoint Centre(int32_t I) const
    {
        return CellCentre(*Page->ImageEnFootages, I, TFrameAddFootages::kThumbWidth,
                          TFrameAddFootages::kThumbHeight);
    }
    TempDir Dir;
    QString User;
    TFootageCatalogue Catalogue;
    // Members are destroyed in reverse order, so the page goes before the host, the catalogue and
    // the temporary folder it was built with.
    TPagesHost Host;
    std::unique_ptr<TFrameAddFootages> Page;
};

TEST_F(FootagePageTest, ListsCategoriesAndFootagesInCatalogueOrderAndPreviewsTheFirst)
{
    TStrings &Rows = Page->ListCtgFootages->Items();
    ASSERT_EQ(Rows.Count(), 2);
    EXPECT_EQ(Rows[0], "All");
    EXPECT_EQ(Rows[1], "Nature");
    ShowRow(1);
    ASSERT_EQ(Page->ImageEnFootages->ImageCount(), 2);
    EXPECT_EQ(Page->FootageKey(0), "sea");
    EXPECT_EQ(Page->FootageKey(1), "forest");
    EXPECT_EQ(Page->ImageEnFootages->SelectedImage(), 0);
    // The stub keeps the last picture it was given, so one red pixel shows that the first footage
    // was previewed without a click on its cell.
    EXPECT_TRUE(Near(Host.Shown.pixelColor(10, 10), Qt::red));
    EXPECT_EQ(Requested(), User + "sea.plvcvdt");
    EXPECT_FALSE(Host.PlayButton);
    EXPECT_TRUE(Host.PlayFootageEnabled);
    // The row already shown is left alone.
    Page->FramePlayerFootage()->Loader().ClearFileNameIfEqual(User + "sea.plvcvdt");
    ShowRow(1);
    EXPECT_TRUE(Requested().isEmpty());
    // Row 0 shows every picture of the user folder.
    ShowRow(0);
    // The user folder holds three files, two pictures and a clip; only the pictures become cells.
    EXPECT_EQ(Page->ImageEnFootages->ImageCount(), 2);
    EXPECT_EQ(Page->FootageSelectFileName(), User + "sea.plvcvdt");
}

TEST_F(FootagePageTest, ThumbnailsDrawWithTheDownloadBadgeOnMissingClips)
{
    ShowRow(1);
    // The widget is painted into a picture without being on screen, so the checks below read what
    // the cells really draw.
    const QImage Shot = Page->ImageEnFootages->Widget()->grab().toImage();
    const QPoint Sea = Centre(0), Forest = Centre(1);
    EXPECT_TRUE(Near(Shot.pixelColor(Sea), Qt::red));
    EXPECT_TRUE(Near(Shot.pixelColor(Forest), Qt::green));
    // The badge sits in the bottom-right corner of the missing clip's picture only.
    const auto Corner = [&](int32_t I) {
        return Shot.pixelColor(Page->ImageEnFootages->ImageX(I) + TFrameAddFootages::kThumbWidth - 19,
                               Page->ImageEnFootages->ImageY(I) + TFrameAddFootages::kThumbHeight - 12);
    };
    EXPECT_TRUE(Near(Corner(0), Qt::red));
    EXPECT_TRUE(Near(Corner(1), QColor(0x31, 0x8C, 0xE7)));
    const int32_t R = Page->ImageEnFootages->ImageX(1) + TFrameAddFootages::kThumbWidth;
    const int32_t B = Page->ImageEnFootages->ImageY(1) + TFrameAddFootages::kThumbHeight;
    // At the same height, 4 pixels from the right edge still hits the badge and 3 does not. The
    // two checks pin its right border to the pixel.
    EXPECT_TRUE(Page->InDownloadBadge(1, R - 4, B - 4));
    EXPECT_FALSE(Page->InDownloadBadge(1, R - 3, B - 4));
}

TEST_F(FootagePageTest, AClickShowsTheFootageAndTheBadgeDownloadsIt)
{
    ShowRow(1);
    const QPoint Forest = Centre(1);
    Press(Page->ImageEnFootages, Forest.x(), Forest.y());
    Release(Page->ImageEnFootages, Forest.x(), Forest.y());
    EXPECT_EQ(Page->ImageEnFootages->SelectedImage(), 1);
    EXPECT_TRUE(Near(Host.Shown.pixelColor(10, 10), Qt::green));
    // Its clip is missing: nothing plays, but the play button offers the download.
    Page->TimerFooragePlayTimer(Page->TimerFooragePlay);
    EXPECT_TRUE(Host.PlayButton);
    EXPECT_TRUE(Page->FramePlayerFootage()->Closed());
    // Only this clip is ruled out, not every name: the loader may still hold the request for the
    // footage previewed before.
    EXPECT_NE(Requested(), User + "forest.plvcvdt");
    EXPECT_TRUE(Host.PlayFootageEnabled);
    EXPECT_TRUE(Host.Downloads.isEmpty());
    const int32_t R = Page->ImageEnFootages->ImageX(1) + TFrameAddFootages::kThumbWidth;
    const int32_t B = Page->ImageEnFootages->ImageY(1) + TFrameAddFootages::kThumbHeight;
    {
        // The answer must be in place before the press, because the dialog opens and closes within
        // the click. It presses Cancel and counts how often the form was shown.
        TFormAnswer<TFormFootageActions> Answer([](TFormFootageActions &F) { F.ButtonCancel->Click(); });
        Press(Page->ImageEnFootages, R - 5, B - 5);
        Release(Page->ImageEnFootages, R - 5, B - 5);
        EXPECT_EQ(Answer.Shown, 1);
    }
    // The download took place although the dialog was cancelled, so Cancel only declines what
    // would follow it.
    EXPECT_EQ(Host.Downloads, QStringList{User + "forest.plvcvdt"});
    // -3 is the stub's starting value and means that AddFootages was never called.
    EXPECT_EQ(Host.FootageIndex, -3);
    // The stored thumbnail is read this time. The point that was blue under the badge is green
    // again, so the picture was redrawn after the download.
    const QImage Thumb = Page->ImageEnFootages->GetImage(1);
    EXPECT_TRUE(Near(Thumb.pixelColor(Thumb.width() - 19, Thumb.height() - 12), Qt::green));
    // The stub's download wrote a file at the clip's path, so the clip now counts as present: the
    // player is asked for it and the play button is hidden.
    Page->PlayFootage();
    EXPECT_EQ(Requested(), User + "forest.plvcvdt");
    EXPECT_FALSE(Host.PlayButton);
}

// After a download from the badge the dialog's choice is carried out: play, add, or nothing.
TEST_F(FootagePageTest, TheDialogAfterADownloadPlaysOrAddsTheFootage)
{
    // Each case names the dialog's button through a member pointer, with the outcome expected from
    // it. At most one of the two flags is set.
    const struct {
        TButton *TFormFootageActions::*Button;
        bool Plays;
        bool Added;
    } Cases[] = {{&TFormFootageActions::ButtonPlay, true, false},
                 {&TFormFootageActions::ButtonAddToPrj, false, true},
                 {&TFormFootageActions::ButtonCancel, false, false}};
    for (const auto &C : Cases) {
        // Adds the case's index, 0 to 2, to any failure message from this round.
        SCOPED_TRACE(&C - Cases);
        // The previous round's download left the clip on disk. Without removing it there would be
        // no badge to click in the second and third rounds.
        QFile::remove(User + "forest.plvcvdt");
        // A row that is already shown is not filled again, so the test goes through row 0 to make
        // row 1 fill anew.
        ShowRow(0);
        ShowRow(1);
        Host.Footages.clear();
        Host.FootageIndex = -3;
        // Drops whatever clip was requested before. Otherwise the request from the "play" round,
        // or a preview, could be taken for the result of this one.
        if (Page->FramePlayerFootage())
            Page->FramePlayerFootage()->Loader().ClearFileNameIfEqual(Requested());
        // Brings the cell's thumbnail in line with the file's present state, so that the badge is
        // there for the press below.
        Page->UpdateFootageThumbnail(User + "forest.plvcvdt");
        const int32_t R = Page->ImageEnFootages->ImageX(1) + TFrameAddFootages::kThumbWidth;
        const int32_t B = Page->ImageEnFootages->ImageY(1) + TFrameAddFootages::kThumbHeight;
        TFormAnswer<TFormFootageActions> Answer([&](TFormFootageActions &F) { (F.*C.Button)->Click(); });
        Press(Page->ImageEnFootages, R - 5, B - 5);
        Release(Page->ImageEnFootages, R - 5, B - 5);
        EXPECT_EQ(Answer.Shown, 1);
        EXPECT_EQ(Requested() == User + "forest.plvcvdt", C.Plays);
        EXPECT_EQ(Host.Footages == QStringList{User + "forest.plvcvdt"}, C.Added);
        // Adding from the dialog passes -1 as the index, while a drop passes the position the host
        // returned. An untouched -3 means nothing was added.
        EXPECT_EQ(Host.FootageIndex, C.Added ? -1 : -3);
    }
}

TEST_F(FootagePageTest, ShiftPressOnTheCurrentOfSeveralShowsTheOther)
{
    ShowRow(1);
    TImageEnMView *View = Page->ImageEnFootages;
    // Both cells are selected and cell 0 is the current one, which the ASSERT confirms. The Shift
    // press below lands on that current cell, so the preview must move to cell 1.
    View->SelectImages({1, 0});
    ASSERT_EQ(View->SelectedImage(), 0);
    const QPoint Sea = Centre(0);
    View->OnMouseDown(View, mbLeft, TShiftState{ssLeft, ssShift}, Sea.x(), Sea.y());
    EXPECT_EQ(Page->FootageSelectFileName(), User + "forest.plvcvdt");
    EXPECT_TRUE(Near(Host.Shown.pixelColor(10, 10), Qt::green));
}

TEST_F(FootagePageTest, DragGivesTheHostTheFootageAndTheDropQueuesIt)
{
    ShowRow(1);
    const QPoint Sea = Centre(0);
    Press(Page->ImageEnFootages, Sea.x(), Sea.y());
    // A drag starts at a distance of 5 pixels from the press: 4 is still a click, and the next
    // move, to 5, starts it.
    Move(Page->ImageEnFootages, Sea.x() + 4, Sea.y());
    EXPECT_FALSE(Host.DragActive);
    Move(Page->ImageEnFootages, Sea.x() + 5, Sea.y());
    EXPECT_TRUE(Host.DragActive);
    EXPECT_EQ(Host.DragIndex, 0);
    EXPECT_TRUE(Host.Highlighted);
    EXPECT_FALSE(Host.LayerRow);
    Move(Page->ImageEnFootages, Sea.x() + 30, Sea.y() + 40);
    ASSERT_FALSE(Host.Moves.empty());
    // StartMoving records true for a sound and false for a footage.
    EXPECT_FALSE(Host.Moves.back());
    Release(Page->ImageEnFootages, Sea.x() + 30, Sea.y() + 40);
    EXPECT_FALSE(Host.DragActive);
    EXPECT_FALSE(Host.Highlighted);
    EXPECT_FALSE(Page->Dragging());
    EXPECT_EQ(Host.Footages, QStringList{User + "sea.plvcvdt"});
    // 2 is what the stub's StopMoving returns, so the position chosen by the host is passed on to
    // AddFootages with the dropped clip.
    EXPECT_EQ(Host.FootageIndex, 2);
}

TEST_F(FootagePageTest, BackLeavesThePage)
{
    ShowRow(1);
    Page->ButtonBack->OnClick(Page->ButtonBack);
    EXPECT_EQ(Host.Backs, 1);
    // Showing the row has already created the player for the preview. Going back closes it but
    // keeps the object.
    ASSERT_NE(Page->FramePlayerFootage(), nullptr);
    EXPECT_TRUE(Page->FramePlayerFootage()->Closed());
}

// The owner-drawn category rows: the selected row's colour, marker and lines, the hover colour, a pack's
// icon, the "new" badge at the right edge, and a caption too long for the list offered as its hint.
TEST_F(FootagePageTest, CategoryRowsDrawSelectionHoverIconBadgeAndHint)
{
    const QString Icon = Dir.path() + "/icon.png";
    // The icon is smaller than its 21-pixel box and is not enlarged: the box's centre is blue,
    // while one pixel inside its left edge the row's own colour still shows.
    QImage Blue(16, 16, QImage::Format_ARGB32);
    Blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(Blue.save(Icon));
    const QString Long = "Sky, clouds and the long quiet sea coast at dawn";
    // InternalCount stays 2, so this third category belongs to a pack: its caption comes from
    // AssociateNames and its icon is the first of PackIcons. Lists gets an entry too, to stay
    // parallel to Categories.
    Catalogue.Categories << "ADDITIONS/sky";
    Catalogue.AssociateNames = {"ADDITIONS/sky=" + Long};
    Catalogue.Lists.push_back({});
    Catalogue.PackIcons = {Icon};
    TActionsNewCtgFootages Marks;
    // The mark is in lower case and the category is "Nature"; it must match all the same.
    Marks.StringsNames = {"nature"};
    Page->LoadCatalogue(Catalogue, Dir.path(), User, nullptr);
    Page->SetNewCategoryMarks(&Marks);
    TListBox *List = Page->ListCtgFootages;
    // Row 0 is selected, row 1 is under the mouse and row 2 is neither, so one picture shows all
    // three looks.
    List->SetItemIndex(0);
    const int32_t Row = TCategoryRows::kRowHeight;
    List->OnMouseMove(List, TShiftState{}, 60, Row + 10);
    // Row rectangles are in the list's viewport, inside its frame.
    auto *Area = qobject_cast<QAbstractScrollArea *>(List->Widget());
    ASSERT_NE(Area, nullptr);
    const QImage Shot = Area->viewport()->grab().toImage();
    const int32_t Right = Area->viewport()->width();
    const auto At = [&](int32_t X, int32_t Y) { return Shot.pixelColor(X, Y); };
    EXPECT_EQ(At(5, 15), QColor(202, 235, 242));      // selected
    EXPECT_EQ(At(5, 0), QColor(239, 239, 239));       // its top line
    EXPECT_EQ(At(5, Row - 1), QColor(239, 239, 239)); // and bottom line
    // The constant is a VCL colour, so it is resolved to plain RGB and split into channels before
    // it can be compared with a Qt pixel.
    const TColor Marker = ColorToRGB(TCategoryRows::kMarkerColor);
    const QColor MarkerColor(GetRValue(Marker), GetGValue(Marker), GetBValue(Marker));
    // The samples run from 1 to Row - 2, because the first and last pixel rows belong to the
    // lines, which are drawn over the marker.
    for (const int32_t Y : {1, 15, Row - 2}) // the marker strip down the whole row, under its lines
        EXPECT_EQ(At(2, Y), MarkerColor) << Y;
    EXPECT_EQ(At(1, 0), QColor(239, 239, 239));
    // Column 2 is still marker and column 3 already has the selection colour, which fixes the
    // strip's right edge.
    EXPECT_EQ(At(3, 15), QColor(202, 235, 242));
    EXPECT_EQ(At(5, Row + 15), QColor(230, 245, 250)); // under the mouse
    EXPECT_EQ(At(1, Row + 15), QColor(230, 245, 250)); // with no marker
    const TColor ListColor = ColorToRGB(List->Color());
    const QColor Plain(GetRValue(ListColor), GetGValue(ListColor), GetBValue(ListColor));
    EXPECT_EQ(At(5, 2 * Row + 15), Plain);
    // The pack's icon, centred in its 21-pixel box at x = 11.
    EXPECT_EQ(At(11 + 10, 2 * Row + 15), QColor(0, 0, 255));
    EXPECT_EQ(At(11 + 1, 2 * Row + 15), Plain);
    // "Nature" is new: its badge ends 2 pixels inside the row's right edge.
    const QImage Badge = Page->CategoryRows().NewIcon();
    // The sample lies 2 pixels inside the badge's left edge, clear of its word. The next check
    // reads the same column in row 0, which is not new.
    EXPECT_EQ(At(Right - 2 - Badge.width() + 2, Row + Row / 2), QColor(0xE5, 0x3B, 0x3B));
    EXPECT_NE(At(Right - 2 - Badge.width() + 2, Row / 2), QColor(0xE5, 0x3B, 0x3B));

    // Hints: only the caption the list cuts (the column is held narrow, as a small window does).
    EXPECT_TRUE(List->Hint().isEmpty());
    // The column grew past 300 to fit the long caption, so nothing was cut and no hint was due. At
    // 200 the caption no longer fits, and the same kind of mouse move now sets the hint.
    EXPECT_GT(Page->PanelCtgFootages->Width(), 300);
    Page->PanelCtgFootages->SetWidth(200);
    List->OnMouseMove(List, TShiftState{}, 60, 2 * Row + 10);
    EXPECT_EQ(List->Hint(), Long);
    EXPECT_EQ(Page->CategoryRows().HotIndex(), 2);
    List->OnMouseLeave(List);
    EXPECT_EQ(Page->CategoryRows().HotIndex(), -1);
    // Without the long caption the column keeps its least width.
    Catalogue.Categories.removeLast();
    Catalogue.Lists.pop_back();
    Page->LoadCatalogue(Catalogue, Dir.path(), User, nullptr);
    EXPECT_EQ(Page->PanelCtgFootages->Width(), 155);
}

// Builds a sound page over a real BASS player with two playable files and one broken one, and
// leaves row 1 filled with nothing selected.
class SoundPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without media files the tests are skipped. The test body does not run then, but TearDown
        // still does, with neither page nor player created.
        const bintest::TBinMedia *Media = bintest::Media();
        if (!Media)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        Base = Dir.path() + QStringLiteral("/Data/Sounds/Base/");
        QDir().mkpath(Base);
        for (const char *Name : {"bird10.mp3", "bird2.mp3"})
            ASSERT_TRUE(QFile::copy(Media->Mp3, Base + Name));
        // The name and extension are those of a sound but the content is not, so it gets a cell
        // like the others and fails only when it is opened.
        WriteFileBytes(Base + "broken.mp3", "not a sound");
        Catalogue.Categories = {"all", "birds"};
        Catalogue.InternalCount = 2;
        Catalogue.CategoryCaptions = {"all=All sounds", "birds=Birds"};
        Catalogue.SoundCaptions = {"bird10=Bird 10", "bird2=Bird 2", "broken=Broken"};
        Catalogue.Presets = {{}, {"Base/bird10.mp3", "Base/bird2.mp3", "Base/broken.mp3"}};
        Player = std::make_unique<TBassPlayer>(nullptr);
        ASSERT_TRUE(Player->Init(nullptr));
        // The page reaches the player through the host, so the host must have it before any sound
        // is selected.
        Host.Player = Player.get();
        Page = std::make_unique<TFrameAddSounds>(nullptr, Host, Host);
        Page->SetBounds(0, 0, 520, 360);
        Page->LoadCatalogue(Catalogue, Dir.path(), nullptr);
        Page->ListCtgSounds->SetItemIndex(1);
        Page->ListCtgSoundsClick(Page->ListCtgSounds);
    }
    void TearDown() override
    {
        // The page is destroyed while the player is still working, and only then is BASS released.
        // The null check covers a skipped SetUp.
        Page.reset();
        if (Player)
            Player->FreeBass();
    }
    QPoint Centre(int32_t I) const
    {
        return CellCentre(*Page->ImageEnSounds, I, TFrameAddSounds::kThumbWidth,
                          TFrameAddSounds::kThumbHeight);
    }
    QStringList Captions() const
    {
        QStringList Out;
        for (int32_t I = 0; I < static_cast<int32_t>(Page->Thumbs().size()); ++I)
            Out << Page->SoundTitle(I);
        return Out;
    }
    TempDir Dir;
    QString Base;
    TSoundCatalogue Catalogue;
    TPagesHost Host;
    std::unique_ptr<TBassPlayer> Player;
    std::unique_ptr<TFrameAddSounds> Page;
};

TEST_F(SoundPageTest, ListsCategoriesAndSoundsInOrderAndDrawsThem)
{
    TStrings &Rows = Page->ListCtgSounds->Items();
    ASSERT_EQ(Rows.Count(), 2);
    EXPECT_EQ(Rows[0], "All sounds");
    EXPECT_EQ(Rows[1], "Birds");
    // The catalogue lists bird10 before bird2, yet the page shows 2 before 10: the digits are
    // compared as a number. The tests below rely on this order for cells 0, 1 and 2.
    EXPECT_EQ(Captions(), (QStringList{"Bird 2", "Bird 10", "Broken"}));
    EXPECT_EQ(Page->ImageEnSounds->ImageCount(), 3);
    const QImage Shot = Page->ImageEnSounds->Widget()->grab().toImage();
    // The waveform's background at the top of every cell.
    for (int32_t I = 0; I < 3; ++I)
        EXPECT_EQ(Shot.pixelColor(Page->ImageEnSounds->ImageX(I) + 10, Page->ImageEnSounds->ImageY(I) + 6),
                  QColor(0xE9, 0xF1, 0xF7))
            << I;
}

// A new sound's thumbnail carries the same "new" badge as the footage page: the word in white on
// red, not an empty red box.
TEST_F(SoundPageTest, ANewSoundShowsTheNewBadgeWithItsWord)
{
    TActionsNewSounds marks;
    // The mark has lower case and a backslash, while the catalogue has "Base/bird2.mp3". They must
    // match despite both differences.
    marks.StringsNames = {"base\\bird2.mp3"};
    Page->LoadCatalogue(Catalogue, Dir.path(), &marks);
    Page->ListCtgSounds->SetItemIndex(1);
    Page->ListCtgSoundsClick(Page->ListCtgSounds);
    ASSERT_EQ(Captions().front(), "Bird 2");
    const QImage Shot = Page->ImageEnSounds->Widget()->grab().toImage();
    const QImage Badge = NewBadgeIcon();
    // Counts light, weakly coloured pixels in the badge's area, 2 pixels in from the cell's top
    // and right edges. The waveform's background, with a lightness of 240 and a saturation of
    // about 14, would pass too, so the count means something only where Reds finds the badge.
    const auto Whites = [&](int32_t I) {
        const int32_t Right = Page->ImageEnSounds->ImageX(I) + TFrameAddSounds::kThumbWidth - 2;
        const int32_t Top = Page->ImageEnSounds->ImageY(I) + 2;
        int32_t N = 0;
        for (int32_t Y = Top; Y < Top + Badge.height(); ++Y)
            for (int32_t X = Right - Badge.width(); X < Right; ++X)
                N += Shot.pixelColor(X, Y).lightness() > 200 && Shot.pixelColor(X, Y).saturation() < 60;
        return N;
    };
    // Samples one pixel just inside the badge's right edge at half its height, where the word does
    // not reach, so it tells whether the red box is there at all.
    const auto Reds = [&](int32_t I) {
        const int32_t Right = Page->ImageEnSounds->ImageX(I) + TFrameAddSounds::kThumbWidth - 2;
        const QColor C = Shot.pixelColor(Right - 2, Page->ImageEnSounds->ImageY(I) + 2 + Badge.height() / 2);
        return C.red() > 180 && C.green() < 110 && C.blue() < 110;
    };
    EXPECT_TRUE(Reds(0));
    EXPECT_GT(Whites(0), 3);
    EXPECT_FALSE(Reds(1));
}

TEST_F(SoundPageTest, CategoryRowsAreOwnerDrawnWithTheirIcons)
{
    const QString Icon = Dir.path() + "/Data/Sounds/birds.png";
    QImage Green(40, 40, QImage::Format_ARGB32);
    Green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(Green.save(Icon));
    // Icons run parallel to Categories: the second entry belongs to row 1, and row 0 has no icon.
    Catalogue.Icons = {QString(), Icon};
    Page->LoadCatalogue(Catalogue, Dir.path(), nullptr);
    Page->ListCtgSounds->SetItemIndex(1);
    auto *Area = qobject_cast<QAbstractScrollArea *>(Page->ListCtgSounds->Widget());
    ASSERT_NE(Area, nullptr);
    // A hidden list lays its rows out on the first query.
    Page->ListCtgSounds->ItemAtPos({0, 0}, true);
    const QImage Shot = Area->viewport()->grab().toImage();
    const int32_t Row = TCategoryRows::kRowHeight;
    // A larger icon is scaled down to fill the 21-pixel box on the selected row's colour.
    EXPECT_EQ(Shot.pixelColor(11 + 1, Row + 15), QColor(0, 200, 0));
    EXPECT_EQ(Shot.pixelColor(11 + 19, Row + 15), QColor(0, 200, 0));
    // The box covers x from 11 to 31, so x = 34 is past it and must show the selected row's
    // colour, not a part of the 40-pixel icon.
    EXPECT_EQ(Shot.pixelColor(11 + 23, Row + 15), QColor(202, 235, 242));
    EXPECT_EQ(Shot.pixelColor(11 + 10, 15), Shot.pixelColor(3, 15));
    // Only the selected row carries the marker strip.
    EXPECT_EQ(Shot.pixelColor(1, Row + 15), QColor(Page->CategoryRows().SelMarker().pixelColor(0, 0)));
    EXPECT_NE(Shot.pixelColor(1, 15), Shot.pixelColor(1, Row + 15));
    EXPECT_EQ(Page->PanelCtgSounds->Width(), 155);
}

TEST_F(SoundPageTest, SelectingLoadsThePlayButtonPlaysAndPauses)
{
    const QPoint Bird10 = Centre(1);
    Press(Page->ImageEnSounds, Bird10.x(), Bird10.y());
    Release(Page->ImageEnSounds, Bird10.x(), Bird10.y());
    EXPECT_EQ(Player->FileName, Base + "bird10.mp3");
    // Selecting opens the sound but does not start it.
    EXPECT_EQ(Player->Mode(), bsmOpen);
    EXPECT_EQ(Host.Controls.Name, "Bird 10");
    EXPECT_GT(Host.Controls.BarMax, 0);
    // The same handler starts and pauses: the first call plays and the second pauses, and the
    // host's button follows through PlayDown.
    Page->ButtonSoundPlayClick(nullptr);
    EXPECT_EQ(Player->Mode(), bsmPlay);
    EXPECT_TRUE(Host.Controls.PlayDown);
    Page->ButtonSoundPlayClick(nullptr);
    EXPECT_EQ(Player->Mode(), bsmPause);
    EXPECT_FALSE(Host.Controls.PlayDown);
    // A sound that will not open is reported by the play button, not by the selection.
    const QPoint Broken = Centre(2);
    Press(Page->ImageEnSounds, Broken.x(), Broken.y());
    Release(Page->ImageEnSounds, Broken.x(), Broken.y());
    EXPECT_TRUE(Host.Messages.isEmpty());
    Page->ButtonSoundPlayClick(nullptr);
    EXPECT_EQ(Host.Messages.size(), 1);
}

TEST_F(SoundPageTest, StepsLoadTheFirstSoundAndStayWithinIt)
{
    // Nothing selected: the forward step takes the first sound, 30 ms in, without playing.
    Page->ButtonNextSoundStepClick(nullptr);
    EXPECT_EQ(Page->ImageEnSounds->SelectedImage(), 0);
    EXPECT_EQ(Player->FileName, Base + "bird2.mp3");
    EXPECT_NE(Player->Mode(), bsmPlay);
    EXPECT_NEAR(Host.Controls.BarPosition, 30, 2);
    EXPECT_TRUE(Host.Controls.BackEnabled);
    // The first step back takes the position from about 30 ms to the start; the second has nowhere
    // to go and must stay at 0 instead of turning negative.
    Page->ButtonBackSoundStepClick(nullptr);
    Page->ButtonBackSoundStepClick(nullptr);
    EXPECT_EQ(Host.Controls.BarPosition, 0);
    EXPECT_FALSE(Host.Controls.BackEnabled);
    EXPECT_EQ(Host.Controls.TimeText, "00:00:00.000");
    // The bar's drag seeks there and does not resume; 20 ms before the end allows no step on.
    const int64_t NearEnd = Host.Controls.BarMax - 20;
    Page->ProgressBarSoundChangePosBegin(NearEnd);
    Page->ProgressBarSoundChangePosEnd(NearEnd);
    EXPECT_NEAR(Player->Position(), NearEnd, 2);
    EXPECT_FALSE(Host.Controls.NextEnabled);
    EXPECT_NE(Player->Mode(), bsmPlay);
}

TEST_F(SoundPageTest, AClickOnThePlayPictureShowsThePanelAndPlays)
{
    TImageEnMView *View = Page->ImageEnSounds;
    const int32_t X = View->ImageX(0) + TFrameAddSounds::kThumbWidth / 2, Y = View->ImageY(0) + 51;
    // OnClick carries no coordinates, so the page goes by the last mouse move. Without this move
    // the click below would not count as one on the play picture.
    View->OnMouseMove(View, TShiftState{}, X, Y);
    EXPECT_EQ(Page->MouseIndex(), 0);
    EXPECT_TRUE(Page->PlayAreaEntered());
    // The play picture is drawn over the hovered waveform.
    const QImage Shot = View->Widget()->grab().toImage();
    EXPECT_TRUE(Near(Shot.pixelColor(X, Y), Qt::white));
    View->OnClick(View);
    EXPECT_EQ(Host.SoundShows, 1);
    EXPECT_EQ(Player->FileName, Base + "bird2.mp3");
    EXPECT_EQ(Player->Mode(), bsmPlay);
    // Under the caption there is no play area.
    View->OnMouseMove(View, TShiftState{}, X, View->ImageY(0) + TFrameAddSounds::kThumbHeight - 4);
    EXPECT_FALSE(Page->PlayAreaEntered());
    // This click comes after a move out of the play area, so it must not show the panel again and
    // the count stays at 1.
    View->OnClick(View);
    EXPECT_EQ(Host.SoundShows, 1);
}

TEST_F(SoundPageTest, DragGivesTheHostTheSoundAndTheDropAddsIt)
{
    const QPoint Bird2 = Centre(0);
    Press(Page->ImageEnSounds, Bird2.x(), Bird2.y());
    // The 5-pixel distance holds for vertical movement as well: 4 does nothing, 5 starts the drag.
    Move(Page->ImageEnSounds, Bird2.x(), Bird2.y() + 4);
    EXPECT_FALSE(Host.DragActive);
    Move(Page->ImageEnSounds, Bird2.x(), Bird2.y() + 5);
    EXPECT_TRUE(Host.DragActive);
    EXPECT_EQ(Host.DragIndex, 0);
    EXPECT_TRUE(Host.Highlighted);
    // The timeline's origin sits where the pointer now is: the drop lands on its music row.
    const TPoint Screen = Page->ImageEnSounds->ClientToScreen({Bird2.x(), Bird2.y() + 5});
    // ScreenToTimeline subtracts the origin, so this screen point becomes (300, 60) on the
    // timeline. The move and the drop, one pixel lower, come out at (300, 61).
    Host.Origin = {Screen.X - 300, Screen.Y - 60};
    Move(Page->ImageEnSounds, Bird2.x(), Bird2.y() + 6);
    ASSERT_FALSE(Host.Moves.empty());
    EXPECT_TRUE(Host.Moves.back());
    Release(Page->ImageEnSounds, Bird2.x(), Bird2.y() + 6);
    EXPECT_FALSE(Host.DragActive);
    EXPECT_FALSE(Host.Highlighted);
    EXPECT_EQ(Host.SoundFiles, QStringList{Base + "bird2.mp3"});
    EXPECT_EQ(Host.SoundTitles, QStringList{"Bird 2"});
    EXPECT_TRUE(Host.Music);
    // The event names the sound by its catalogue path without the extension, while AddSounds gets
    // the full path.
    EXPECT_EQ(Host.Events, QStringList{"AddSound:Base/bird2"});
}

TEST_F(SoundPageTest, DoubleClickAddsAtThePreviewAndBackLeaves)
{
    const QPoint Bird10 = Centre(1);
    Press(Page->ImageEnSounds, Bird10.x(), Bird10.y());
    Release(Page->ImageEnSounds, Bird10.x(), Bird10.y());
    // The handler receives only the sender, so it adds the sound that the press before it
    // selected.
    Page->ImageEnSoundsDblClick(Page->ImageEnSounds);
    EXPECT_EQ(Host.SoundFiles, QStringList{Base + "bird10.mp3"});
    EXPECT_EQ(Host.Events, QStringList{"AddSound:Base/bird10"});
    Page->ButtonBack->OnClick(Page->ButtonBack);
    EXPECT_EQ(Host.Backs, 1);
}

} // namespace
