// The project media bin as a user meets it: the project's files as thumbnails of their kind, the
// sort menu (kept for the next start, the selection following the names), deleting and adding
// through the menu with the missing-file messages, the inline video's three open tries, and the
// cells as drawn.
#include "src/mediapanels/ProjectFilesFrame.h"

#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/StringTable.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/ProjectFilesDrag.h"
#include "src/sharedforms/FormDrag.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/BinStubHost.h"
#include "tests/src/mediapanels/BinTestMedia.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace mediabin;

namespace
{

using TStubHost = bintest::TStubHost;

class ProjectFilesFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Saved = LoadBinSortSettings();
        SaveBinSortSettings({tsfName, sdAsc});
    }
    void TearDown() override { SaveBinSortSettings(Saved); }
    std::unique_ptr<TFrameProjectFiles> MakeFrame()
    {
        auto F = std::make_unique<TFrameProjectFiles>(nullptr, Host);
        F->SetBounds(0, 0, 500, 420);
        return F;
    }
    QStringList Names(const TFrameProjectFiles &F) const
    {
        QStringList Out;
        for (int32_t I = 0; I < F.ImageEnFiles->ImageCount(); ++I)
            Out << F.ImageEnFiles->ImageBottomText(I);
        return Out;
    }
    TStubHost Host;
    TBinSortSettings Saved;
};

TEST_F(ProjectFilesFrameTest, ProjectFilesBecomeThumbnailsOfTheirKind)
{
    const bintest::TBinMedia *M = bintest::Media();
    if (!M)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    testsupport::TempDir Dir;
    const QString Unknown = Dir.file("c.xyz");
    testsupport::WriteFileBytes(Unknown, "?");
    Host.Files = {M->Jpeg, M->Mp3, Unknown, M->Jpeg, M->Turned};
    auto F = MakeFrame();
    ASSERT_EQ(F->List().Count(), 4);
    EXPECT_EQ(F->ImageEnFiles->ImageCount(), 4);
    // Sorted by name: cover? no; photo, tone, c, turned in natural order.
    EXPECT_EQ(Names(*F), (QStringList{"c.xyz", "photo.jpg", "tone.mp3", "turned.mp4"}));
    EXPECT_TRUE(F->ButtonDelete->Visible());
    EXPECT_FALSE(F->ButtonDelete->Enabled());
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        for (const TBinItem &Item : F->List().Items())
            if (BinState(Item.Tag) != bsMade && BinState(Item.Tag) != bsGivenUp)
                return false;
        return true;
    }));
    const TBinList &L = F->List();
    EXPECT_EQ(L.Item(L.IndexOf(M->Jpeg)).Tag, 10);
    EXPECT_EQ(L.Item(L.IndexOf(M->Mp3)).Tag, 11);
    EXPECT_EQ(L.Item(L.IndexOf(Unknown)).Tag, 42);
    EXPECT_EQ(L.Item(L.IndexOf(M->Turned)).Tag, 12);
    // The view carries the durations with the items.
    EXPECT_NEAR(F->ImageEnFiles->ImageUserValue(L.IndexOf(M->Turned)), 2000, 50);

    // Pixels: the photo's cell shows its blue picture; a selected cell its frame.
    F->ImageEnFiles->SelectImages({L.IndexOf(M->Jpeg)});
    const QImage Shot = F->ImageEnFiles->Widget()->grab().toImage();
    const int32_t Photo = L.IndexOf(M->Jpeg);
    const int32_t X = F->ImageEnFiles->ImageX(Photo), Y = F->ImageEnFiles->ImageY(Photo);
    EXPECT_EQ(Shot.pixelColor(X + 70, Y + 52).rgb() & 0xFFFFFF, 0x3070A0u);
    EXPECT_EQ(Shot.pixelColor(X + 1, Y + 50), QColor(0x31, 0xAF, 0xCC));
}

TEST_F(ProjectFilesFrameTest, TheSortMenuSortsKeepsTheOrderAndReselectsByName)
{
    Host.Files = {"/a/clip_10.mp4", "/a/clip_2.mp4", "/a/Clip 3.jpg", "/a/a.mp3", "/b/clip_2.mp4"};
    {
        auto F = MakeFrame();
        EXPECT_EQ(Names(*F), (QStringList{"a.mp3", "clip_2.mp4", "clip_2.mp4", "Clip 3.jpg", "clip_10.mp4"}));
        F->ImageEnFiles->SelectImages({1});
        F->PopupMenuSortFiles->OnPopup(F->PopupMenuSortFiles);
        EXPECT_TRUE(F->MI_SortName->Checked());
        F->MI_SortType->Click();
        F->MI_SortDesc->Click();
        EXPECT_EQ(F->SortOrder(), tsfType);
        EXPECT_EQ(F->SortDirection(), sdDesc);
        EXPECT_EQ(Names(*F), (QStringList{"a.mp3", "Clip 3.jpg", "clip_10.mp4", "clip_2.mp4", "clip_2.mp4"}));
        // Both files of that name are selected again.
        EXPECT_EQ(F->ImageEnFiles->MultiSelectedImages(), (std::vector<int32_t>{3, 4}));
    }
    // The next start reads the order back.
    auto G = MakeFrame();
    EXPECT_EQ(G->SortOrder(), tsfType);
    EXPECT_EQ(G->SortDirection(), sdDesc);
    EXPECT_EQ(Names(*G), (QStringList{"a.mp3", "Clip 3.jpg", "clip_10.mp4", "clip_2.mp4", "clip_2.mp4"}));
    G->PopupMenuSortFiles->OnPopup(G->PopupMenuSortFiles);
    EXPECT_TRUE(G->MI_SortType->Checked());
    EXPECT_TRUE(G->MI_SortDesc->Checked());
}

TEST_F(ProjectFilesFrameTest, DeletingAndAddingThroughTheButtonsAndTheMenu)
{
    testsupport::TempDir Dir;
    const QString A = Dir.file("a.jpg"), B = Dir.file("b.jpg"), V = Dir.file("gone.mp4"),
                  S = Dir.file("s.mp3");
    for (const QString &P : {A, B, S})
        testsupport::WriteFileBytes(P, "x");
    Host.Files = {A, B, V, S};
    auto F = MakeFrame();
    const TBinList &L = F->List();
    // Two photos and a missing video to the start of the storyboard: the photos go, the rest is reported.
    F->ImageEnFiles->SelectImages({L.IndexOf(A), L.IndexOf(B), L.IndexOf(V)});
    F->PopupMenuActionFiles->OnPopup(F->PopupMenuActionFiles);
    EXPECT_TRUE(F->MI_AddBgn->Enabled());
    F->MI_AddBgn->Click();
    ASSERT_EQ(Host.Queue.size(), 2u);
    EXPECT_EQ(Host.Queue[0].Kind, 1);
    EXPECT_EQ(Host.Queue[0].Path, A);
    EXPECT_EQ(Host.Insert, 0);
    EXPECT_EQ(Host.Messages, QStringList{MSG_SOME_FILES_NOT_FOUND});
    // Sound mixed in: only "add to project", no insertion at a place.
    F->ImageEnFiles->SelectImages({L.IndexOf(A), L.IndexOf(S)});
    F->ButtonDeleteUpdate();
    F->PopupMenuActionFiles->OnPopup(F->PopupMenuActionFiles);
    EXPECT_FALSE(F->MI_AddEnd->Visible());
    EXPECT_TRUE(F->MI_AddPrj->Visible());
    EXPECT_FALSE(F->MI_AddBgn->Enabled());
    EXPECT_FALSE(F->MI_Insert->Enabled());
    // A failing queue says why.
    Host.Messages.clear();
    Host.QueueThrows = true;
    F->MI_AddPrj->Click();
    EXPECT_EQ(Host.Messages, QStringList{"queue is full"});
    Host.QueueThrows = false;

    // The delete button removes the selection from the view and the project.
    EXPECT_TRUE(F->ButtonDelete->Enabled());
    F->ButtonDelete->OnClick(F->ButtonDelete);
    EXPECT_EQ(Host.Files, (QStringList{B, V}));
    EXPECT_EQ(L.Count(), 2);
    EXPECT_EQ(Host.BackToStart, 0);
    // The add dialog: new paths join the project (a listed one is skipped) and are selected.
    Host.Chosen = {A, B};
    F->ButtonAddFiles->OnClick(F->ButtonAddFiles);
    EXPECT_EQ(Host.LastFilterIndex, 4);
    EXPECT_TRUE(Host.LastFilter.contains("*.MP3"));
    EXPECT_EQ(Host.Files, (QStringList{B, V, A}));
    EXPECT_EQ(F->ImageEnFiles->MultiSelectedImagesCount(), 2);
    // Deleting the last items sends the files page back to its start.
    F->ImageEnFiles->SelectImages({0, 1, 2});
    F->MI_Delete->Click();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_FALSE(F->ButtonDelete->Visible());
    EXPECT_EQ(Host.BackToStart, 1);
}

TEST_F(ProjectFilesFrameTest, AVideoThatWillNotOpenIsTriedThreeTimesThenPlayIsOff)
{
    const bintest::TBinMedia *M = bintest::Media();
    if (!M)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    // The clip itself is sound; the player refuses it.
    const QString V = M->Turned;
    Host.Files = {V};
    auto F = MakeFrame();
    F->ImageEnFiles->SelectImages({0});
    F->ImageEnFilesImageSelect(F->ImageEnFiles, 0);
    EXPECT_TRUE(F->TimerLoadVideo->Enabled());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !F->TimerLoadVideo->Enabled(); }, 3000));
    testsupport::WaitUntil([] { return false; }, 400);
    EXPECT_EQ(Host.Opens, 3);
    EXPECT_EQ(F->VideoOpenTries(), 3);
    ASSERT_FALSE(Host.Controls.empty());
    EXPECT_EQ(Host.Controls.back(), std::make_pair(true, false));
    // A video that opens is opened once.
    Host.OpenWorks = true;
    Host.Opens = 0;
    F->ImageEnFilesImageSelect(F->ImageEnFiles, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !F->TimerLoadVideo->Enabled(); }, 3000));
    EXPECT_EQ(Host.Opens, 1);
    EXPECT_EQ(Host.PlayerFile, V);
}

TEST_F(ProjectFilesFrameTest, DropsReachTheRowsTheyAreMeantFor)
{
    testsupport::TempDir Dir;
    const QString P1 = Dir.file("p1.jpg"), P2 = Dir.file("p2.jpg"), V1 = Dir.file("v1.mp4"),
                  S1 = Dir.file("s1.mp3");
    for (const QString &P : {P1, P2, V1, S1})
        testsupport::WriteFileBytes(P, "x");
    const QString Gone = Dir.file("s2.mp3");
    Host.Files = {P1, P2, V1, S1, Gone};
    Host.Geometry.TimelineHeight = 260;
    Host.Geometry.TimelineRight = 1000;
    Host.Geometry.RulerBottom = 30;
    Host.Geometry.Layers = {30, 40};
    Host.Geometry.VideoLayers = {70, 40};
    Host.Geometry.Music = {170, 40};
    Host.Geometry.Records = {210, 40};
    Host.Geometry.SlideCount = 3;
    auto F = MakeFrame();
    const TBinList &L = F->List();
    // Presses the item, selects the others with it and starts the drag.
    auto Drag = [&](std::vector<QString> Paths) {
        const int32_t First = L.IndexOf(Paths.front());
        F->ImageEnFiles->SelectImages({First});
        F->ImageEnFiles->OnMouseDown(F->ImageEnFiles, mbLeft, TShiftState(),
                                     F->ImageEnFiles->ImageX(First) + 20,
                                     F->ImageEnFiles->ImageY(First) + 20);
        std::vector<int32_t> All;
        for (const QString &P : Paths)
            All.push_back(L.IndexOf(P));
        F->ImageEnFiles->SelectImages(All);
        F->BeginDrag();
        EXPECT_TRUE(Host.DraggingNow);
    };
    // Moving 4 pixels with the button held never drags; 5 does.
    {
        const int32_t I = L.IndexOf(P1);
        const int32_t X = F->ImageEnFiles->ImageX(I) + 20, Y = F->ImageEnFiles->ImageY(I) + 20;
        F->ImageEnFiles->OnMouseDown(F->ImageEnFiles, mbLeft, TShiftState(), X, Y);
        F->ImageEnFiles->OnMouseMove(F->ImageEnFiles, TShiftState{ssLeft}, X + 4, Y - 4);
        EXPECT_FALSE(F->Dragging());
        F->ImageEnFiles->OnMouseMove(F->ImageEnFiles, TShiftState{ssLeft}, X + 5, Y);
        EXPECT_TRUE(F->Dragging());
        EXPECT_EQ(Host.Modes, std::vector<int32_t>{bmmFrameLayer});
        F->DropAt({-50, -50});
        Host.Modes.clear();
    }
    // The drop point is the pointer; the thumbnail's left edge is 20 pixels left of it.
    Drag({P1, P2});
    EXPECT_EQ(Host.Modes.size(), 0u);
    F->DropAt({300, 50});
    EXPECT_EQ(Host.Layers, (QStringList{P1, P2}));
    EXPECT_FALSE(Host.DraggingNow);
    EXPECT_FALSE(F->Dragging());

    Drag({P1, V1});
    F->DropAt({300, 50});
    EXPECT_EQ(Host.Layers.size(), 2);
    ASSERT_EQ(Host.Queue.size(), 2u);
    EXPECT_EQ(Host.Insert, 3);

    Drag({V1});
    Host.MovingEnd = 1;
    F->DropAt({300, 90});
    EXPECT_EQ(Host.VideoLayers, QStringList{V1});
    Host.Geometry.SlideCount = 0;
    Drag({V1});
    F->DropAt({300, 90});
    ASSERT_EQ(Host.Queue.size(), 1u);
    EXPECT_EQ(Host.Insert, 1);

    // One of two sounds is missing: one track, and the message after the mouse handling.
    Host.Messages.clear();
    Drag({S1, Gone});
    F->DropAt({300, 180});
    EXPECT_EQ(Host.Sounds, QStringList{S1});
    EXPECT_TRUE(Host.SoundsOnMusic);
    EXPECT_TRUE(Host.Messages.isEmpty());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Host.Messages.isEmpty(); }, 2000));
    EXPECT_EQ(Host.Messages, QStringList{MSG_SOME_FILES_NOT_FOUND});

    // Outside the timeline nothing is added.
    Drag({P1});
    F->DropAt({300, -10});
    EXPECT_EQ(Host.Layers.size(), 2);
}

// The picture under the pointer goes as the drop lands, before the files are added (which may take
// a while), wherever they go.
TEST_F(ProjectFilesFrameTest, TheDragPictureGoesAtTheDropBeforeTheFilesAreAdded)
{
    testsupport::TempDir Dir;
    const QString P1 = Dir.file("p1.jpg"), V1 = Dir.file("v1.mp4"), S1 = Dir.file("s1.mp3");
    for (const QString &P : {P1, V1, S1})
        testsupport::WriteFileBytes(P, "x");
    Host.Files = {P1, V1, S1};
    Host.Geometry.TimelineHeight = 260;
    Host.Geometry.TimelineRight = 1000;
    Host.Geometry.RulerBottom = 30;
    Host.Geometry.Layers = {30, 40};
    Host.Geometry.VideoLayers = {70, 40};
    Host.Geometry.Music = {170, 40};
    Host.Geometry.Records = {210, 40};
    Host.Geometry.SlideCount = 3;
    auto F = MakeFrame();
    const auto Pictures = [] {
        int N = 0;
        for (QWidget *W : QApplication::topLevelWidgets())
            N += W->isVisible() && dynamic_cast<TFormDrag *>(TControl::FromWidget(W)) ? 1 : 0;
        return N;
    };
    int SeenAtWork = 0, Works = 0;
    Host.OnDropWork = [&] {
        ++Works;
        SeenAtWork += Pictures();
    };
    struct TCase {
        const char *What;
        QString File;
        TPoint At;
    };
    const TCase Cases[] = {
        {"a photo on the layers", P1, {300, 50}},     {"a video on the video layers", V1, {300, 90}},
        {"a sound on the music row", S1, {300, 180}}, {"a photo on the storyboard", P1, {300, 140}},
        {"outside the timeline", P1, {300, -10}},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.What);
        const int32_t I = F->List().IndexOf(C.File);
        F->ImageEnFiles->SelectImages({I});
        F->ImageEnFiles->OnMouseDown(F->ImageEnFiles, mbLeft, TShiftState(), F->ImageEnFiles->ImageX(I) + 20,
                                     F->ImageEnFiles->ImageY(I) + 20);
        F->BeginDrag();
        ASSERT_EQ(Pictures(), 1);
        SeenAtWork = Works = 0;
        F->DropAt(C.At);
        EXPECT_GT(Works, 0);
        EXPECT_EQ(SeenAtWork, 0);
        EXPECT_EQ(Pictures(), 0);
    }
}

TEST_F(ProjectFilesFrameTest, EnglishTextsReplaceTheBuiltInOnes)
{
    testsupport::ProgramFolderScope Folder;
    LoadLanguageFile(LANG_ENGLISH);
    auto F = MakeFrame();
    EXPECT_EQ(F->ButtonAddFiles->Text(), "Add files");
    EXPECT_EQ(F->MI_SortName->Caption(), "Sort by name");
    EXPECT_EQ(F->MI_Delete->Caption(), "Remove from the list");
    LoadLanguageFile(LANG_CUSTOM);
}

} // namespace
