// Files dragged out of the media bin onto the real window's timeline rows: a picture onto the layer
// row, a video onto the video-layer row and a sound onto the music row each make one item there at
// the time under the dragged thumbnail's left edge, as one undo step that Undo and Redo walk exactly,
// and nothing else changes. A dragged sound leaves the timeline's moving window off.
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/FilesPanelWindow.h"

#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/storage/ContainerXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using testsupport::AddFilesAndWait;
using testsupport::FindNamed;
using testsupport::Model;
using testsupport::TModalAnswers;

namespace
{

// The project as the window saves it: a digest of the embedded bytes and the directory, the item's
// own template folder names left out (they are numbered anew).
std::string SavedText(TMainForm &F)
{
    F.SaveTemplate();
    TMemoryStream stream;
    F.ProjectEditor()->SaveProject(&stream, false);
    QString directory;
    EXPECT_TRUE(TContainerXML::ReadDirectory(&stream, 0, directory));
    directory.replace(QRegularExpression(QStringLiteral("template_[0-9]+")), QStringLiteral("template"));
    const QByteArray bytes(stream.Memory(), qsizetype(stream.Size()));
    int64_t directoryAt = 0;
    if (bytes.size() >= 8)
        memcpy(&directoryAt, bytes.constData() + bytes.size() - 8, 8);
    directoryAt = std::clamp<int64_t>(directoryAt, 0, bytes.size());
    return (QString::fromLatin1(
                QCryptographicHash::hash(bytes.left(qsizetype(directoryAt)), QCryptographicHash::Sha1)
                    .toHex()) +
            QLatin1Char('\n') + directory)
        .toStdString();
}

QString LayerFile(TLayerTrack *Track)
{
    auto *picture = Track ? dynamic_cast<TVyqLayerPicture *>(Track->GetVyqLayerFromIndex(0)) : nullptr;
    return picture ? picture->Image()->FileName() : QString();
}

// Each row's items as file and start time, the storyboard's clips by ID and length.
using TRows = std::map<std::string, QStringList>;

TRows RowsOf(TTimeLineModel &M)
{
    TRows rows;
    for (int32_t i = 0; i < M.FrameList()->Count(); ++i) {
        const TFrame *slide = M.FrameList()->GetFrame(i);
        rows["clips"] << QStringLiteral("%1/%2")
                             .arg(slide->DataPointer()->ID())
                             .arg(slide->DataPointer()->CutDuration());
    }
    for (const auto &[name, row] :
         {std::pair{"layers", M.LayersList()}, std::pair{"video layers", M.VideoLayersList()}})
        for (int32_t i = 0; i < row->Count(); ++i)
            rows[name]
                << QStringLiteral("%1@%2").arg(LayerFile(row->GetLayer(i))).arg(row->GetLayer(i)->CutBegin);
    for (const auto &[name, row] :
         {std::pair{"music", M.TrackList()}, std::pair{"voice", M.RecordsTrackList()}})
        for (int32_t i = 0; i < row->Count(); ++i)
            rows[name]
                << QStringLiteral("%1@%2").arg(row->GetTrack(i)->FileName).arg(row->GetTrack(i)->TimeStart());
    for (const char *name : {"clips", "layers", "video layers", "music", "voice"})
        rows[name];
    return rows;
}

// Presses the bin's thumbnail of File Dx pixels in from its left edge and starts dragging it;
// whether the drag began.
bool BinDropsPress(TFrameProjectFiles &Bin, const QString &File, int32_t Dx)
{
    const int32_t item = Bin.List().IndexOf(File);
    if (item < 0)
        return false;
    TImageEnMView &view = *Bin.ImageEnFiles;
    view.ScrollToImage(item);
    view.SelectImages({item});
    view.OnMouseDown(&view, mbLeft, TShiftState(), view.ImageX(item) + Dx, view.ImageY(item) + 20);
    Bin.BeginDrag();
    return Bin.Dragging();
}

// The first timeline x at or past the time Ms.
int32_t BinDropsXAt(TTimeLineEx &T, int64_t Ms)
{
    int32_t x = 0;
    while (x < T.Width() && T.GetTimeForPosition(x) < Ms)
        ++x;
    return x;
}

// The middle of what shows of the row.
int32_t BinDropsRowMiddle(TTimeLineEx &T, const TTimeLineLayer &Row)
{
    return (Row.Top() + std::min(Row.Top() + Row.Height(), T.Height())) / 2;
}

using BinDropsTest = testsupport::FilesPanelMediaTest;

} // namespace

TEST_F(BinDropsTest, EachDropOnARowIsOneUndoStepThatAddsOnlyThere)
{
    TFramePanelFilesNew &panel = ShownPanel();
    TMainForm &f = *Form;
    ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg}, 2));
    panel.AddFiles({Media->Png, Media->Clip2, Media->Mp3}, false);
    TFrameProjectFiles &bin = *panel.FrameProjectFiles();
    TTimeLineEx &t = *f.TimeLineControl();
    ASSERT_EQ(t.Mode(), tlmTimeLine);
    auto *undo = FindNamed<TSpeedButton>(f, "SpeedButtonUndo");
    auto *redo = FindNamed<TSpeedButton>(f, "SpeedButtonRedo");
    ASSERT_TRUE(undo && redo);

    const TTimeLineBlock &b = *t.TimeLineBlock();
    struct TCase {
        const char *What;
        QString File;
        const TTimeLineLayer *Row;
        std::string Changed;
        bool Sound = false;
    };
    const TCase cases[] = {
        {"a picture onto the layer row", Media->Png, b.LayerLayers.get(), "layers"},
        {"a video onto the video-layer row", Media->Clip2, b.LayerVideoLayers.get(), "video layers"},
        {"a sound onto the music row", Media->Mp3, b.LayerMusic.get(), "music", true},
    };
    constexpr int64_t At = 1500;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        f.ClearHistory();
        testsupport::DeselectEverything(f);
        const std::string before = SavedText(f);
        const TRows rowsBefore = RowsOf(Model(f));
        const QStringList binBefore = f.ProjectEditor()->ProjectFiles();

        // Pressed 20 pixels into its thumbnail, dragged, and let go with the thumbnail's left edge at
        // the time asked for, in the middle of the row.
        constexpr int32_t Dx = 20;
        ASSERT_TRUE(BinDropsPress(bin, c.File, Dx));
        TImageEnMView &view = *bin.ImageEnFiles;
        const int32_t x = BinDropsXAt(t, At);
        const int32_t y = BinDropsRowMiddle(t, *c.Row);
        ASSERT_LT(c.Row->Top(), t.Height()) << "the row is on show";
        for (const int32_t step : {8, 0}) {
            const TPoint over = view.ScreenToClient(t.ClientToScreen({x + Dx - step, y}));
            view.OnMouseMove(&view, TShiftState{ssLeft}, over.X, over.Y);
        }
        if (c.Sound) {
            EXPECT_FALSE(t.MovingForm() && t.MovingForm()->Visible()) << "the moving window is up";
        }
        TModalAnswers answers;
        bin.DropAt({x + Dx, y});
        EXPECT_FALSE(bin.Dragging());
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();

        const TRows rowsAfter = RowsOf(Model(f));
        for (const auto &[name, items] : rowsBefore) {
            if (name != c.Changed) {
                EXPECT_EQ(rowsAfter.at(name), items) << name;
                continue;
            }
            const QStringList now = rowsAfter.at(name);
            ASSERT_EQ(now.size(), items.size() + 1) << name;
            const QStringList added = QStringList(now).filter(c.File);
            ASSERT_EQ(added.size(), 1) << now.join(u' ').toStdString();
            const int64_t start = added[0].section(u'@', -1).toLongLong();
            // Within two pixels' worth of time of the drop.
            EXPECT_LE(std::abs(start - At), 2 * (t.GetTimeForPosition(x + 1) - t.GetTimeForPosition(x)) + 1)
                << start;
        }
        EXPECT_EQ(f.ProjectEditor()->ProjectFiles(), binBefore);
        EXPECT_EQ(f.History()->Count(), 1);

        const std::string after = SavedText(f);
        EXPECT_NE(after, before);
        ASSERT_TRUE(undo->Enabled());
        undo->Click();
        EXPECT_EQ(SavedText(f), before);
        EXPECT_EQ(RowsOf(Model(f)), rowsBefore);
        ASSERT_TRUE(redo->Enabled());
        redo->Click();
        EXPECT_EQ(SavedText(f), after);
        // Each case starts from the same project.
        undo->Click();
    }
}

// While a file is dragged out of the bin only the row it would land on is lit, and a video let go
// on a row that takes no video goes to the main row at the time under it: past the film's end, last.
TEST_F(BinDropsTest, TheLitRowIsWhereTheDropLandsAndAVideoOffItsRowGoesByItsTime)
{
    TFramePanelFilesNew &panel = ShownPanel();
    TMainForm &f = *Form;
    ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Clip, Media->Clip, Media->Jpeg}, 4));
    panel.AddFiles({Media->Png, Media->Clip2, Media->Mp3}, false);
    TFrameProjectFiles &bin = *panel.FrameProjectFiles();
    TTimeLineEx &t = *f.TimeLineControl();
    ASSERT_EQ(t.Mode(), tlmTimeLine);
    // The rows are laid out as the window shows them: the drop reads the clips' boxes there.
    t.Widget()->repaint();
    QApplication::processEvents();
    TTimeLineBlock &b = *t.TimeLineBlock();
    TTimeLineLayer *const rows[] = {b.LayerLayers.get(), b.LayerVideoLayers.get(), b.LayerSlides.get(),
                                    b.LayerMusic.get(), b.LayerRecords.get()};
    const auto lit = [&] {
        std::vector<const TTimeLineLayer *> out;
        for (const TTimeLineLayer *row : rows)
            if (row->Selected())
                out.push_back(row);
        return out;
    };
    struct TCase {
        const char *What;
        QString File;
        const TTimeLineLayer *Over;
        std::vector<const TTimeLineLayer *> Lit;
    };
    const TCase cases[] = {
        {"a video over the video-layer row",
         Media->Clip2,
         b.LayerVideoLayers.get(),
         {b.LayerVideoLayers.get()}},
        {"a picture over the layer row", Media->Png, b.LayerLayers.get(), {b.LayerLayers.get()}},
        {"a video over the layer row", Media->Clip2, b.LayerLayers.get(), {b.LayerSlides.get()}},
        {"a video over the main row", Media->Clip2, b.LayerSlides.get(), {b.LayerSlides.get()}},
        {"a sound over the music row",
         Media->Mp3,
         b.LayerMusic.get(),
         {b.LayerMusic.get(), b.LayerRecords.get()}},
    };
    const int64_t end = f.ProjectEditor()->GetProjectDuration();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        constexpr int32_t Dx = 20;
        ASSERT_TRUE(BinDropsPress(bin, c.File, Dx));
        TImageEnMView &view = *bin.ImageEnFiles;
        // Half a second past the film's end, in what shows of the row.
        const int32_t x = BinDropsXAt(t, end + 500);
        ASSERT_LT(x + Dx, t.Width());
        const int32_t y = BinDropsRowMiddle(t, *c.Over);
        const TPoint over = view.ScreenToClient(t.ClientToScreen({x + Dx, y}));
        view.OnMouseMove(&view, TShiftState{ssLeft}, over.X, over.Y);
        EXPECT_EQ(lit(), c.Lit);
        const bool lands = std::string(c.What) == "a video over the layer row";
        const int32_t clips = Model(f).FrameList()->Count();
        // The others are let go below the timeline: nothing lands.
        const TPoint release =
            lands ? over : view.ScreenToClient(t.ClientToScreen({x + Dx, t.Height() + 200}));
        view.OnMouseUp(&view, mbLeft, TShiftState(), release.X, release.Y);
        EXPECT_FALSE(bin.Dragging());
        EXPECT_TRUE(lit().empty());
        if (!lands)
            continue;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return Model(f).FrameList()->Count() == clips + 1 &&
                   !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        }));
        const TFrame *last = Model(f).FrameList()->GetFrame(clips);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(static_cast<const TVideoItemFile *>(last->DataPointer())->VideoFile, Media->Clip2);
    }
}
