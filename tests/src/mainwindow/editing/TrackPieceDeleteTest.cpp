// A music or a voice track split in two at the time cursor, then one piece clicked: the tool strip's
// Delete and the Delete key take the piece clicked, on both rows, in the shown window. A click on a
// piece of the other row, short or on its volume line, moves the selection there.
#include "tests/src/mainwindow/editing/TwoPhotosTimelineTest.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Buttons.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::ClickTimeline;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

// Inside the two photos' length, where the time cursor may go.
constexpr int64_t KSplit = 5000;

class TrackPieceDeleteTest : public testsupport::TwoPhotosTimelineTest
{
protected:
    // One track of KLength at 0 on the row, nothing else on either row, nothing selected.
    void OneTrackOn(TTrackList &Row)
    {
        TTimeLineModel &m = Model(F());
        for (TTrackList *list : {m.TrackList(), m.RecordsTrackList()})
            while (list->Count() > 0)
                list->DelTrack(0, false);
        auto *track = new TMusicTrack(&Row);
        track->FileName = Media->Mp3;
        track->Duration = track->CutEnd = KLength;
        Row.AddTrack(track, true);
        F().ClearHistory();
        DeselectEverything(F());
        F().TimeLineControl()->Resize();
    }

    // The row scrolled into sight.
    void ShowRow(TTimeLineLayerTracks &Row)
    {
        TTimeLineEx &line = *F().TimeLineControl();
        if (Row.Top() + Row.Height() > line.Height() - 12)
            if (TImageScrollBar *bar = line.VertScrollBar())
                bar->SetPosition(bar->Max());
        line.Resize();
        QCoreApplication::processEvents();
    }

    // A press and a release on the row at time Ms, the row scrolled into sight first.
    void ClickRowAt(TTimeLineLayerTracks &Row, int64_t Ms)
    {
        ShowRow(Row);
        TTimeLineBlock &b = Block();
        ClickRowPx(Row, TimeLineLeftPanel + b.TimeToPx(Ms) - b.HPos());
    }

    // A press and a release on the row at the control's x (and y, by default a bar's middle).
    void ClickRowPx(TTimeLineLayerTracks &Row, int32_t X, int32_t Y = -1)
    {
        TTimeLineEx &line = *F().TimeLineControl();
        const QPointF local(X, Y >= 0 ? Y : Row.Top() + 20);
        ASSERT_LT(local.y(), line.Height() - 12);
        ClickTimeline(F(), local);
    }

    // The time cursor moved as a click on the ruler moves it, the preview's seek done.
    void PlaceCursor(int64_t Ms)
    {
        Block().SetTimePosition(Ms);
        F().TimeLineMoveChangeTime(nullptr);
        EXPECT_TRUE(WaitFor([&] { return !F().Preview().PlayersBusy(); }));
    }

    bool ClickTool(const char *Name)
    {
        auto *button = FindNamed<TSpeedButton>(F(), Name);
        EXPECT_NE(button, nullptr) << Name;
        F().SpeedButtonsToolsTestEnable();
        if (!button || !button->Enabled())
            return false;
        button->Click();
        QCoreApplication::processEvents();
        return true;
    }
};

} // namespace

TEST_F(TrackPieceDeleteTest, DeleteTakesThePieceClickedAfterASplitOnBothRowsByButtonAndKey)
{
    TTimeLineModel &m = Model(F());
    TTimeLineBlock &b = Block();
    struct TRow {
        const char *Name;
        TTrackList *Tracks;
        TTimeLineLayerTracks *Layer;
    };
    const TRow rows[] = {{"music", m.TrackList(), b.LayerMusic.get()},
                         {"voice", m.RecordsTrackList(), b.LayerRecords.get()}};
    for (const TRow &row : rows)
        for (const bool key : {false, true})
            for (const bool first : {true, false}) {
                SCOPED_TRACE(std::string(row.Name) +
                             (key ? ", the Delete key" : ", the tool strip's Delete") +
                             (first ? ", the first piece" : ", the second piece"));
                OneTrackOn(*row.Tracks);
                ClickRowAt(*row.Layer, KSplit / 2);
                ASSERT_TRUE(row.Tracks->GetTrack(0)->Select());
                PlaceCursor(KSplit);
                ASSERT_TRUE(ClickTool("SpeedButtonToolsDivide"));
                ASSERT_EQ(row.Tracks->Count(), 2);
                ASSERT_EQ(row.Tracks->GetTrack(1)->TimeStart(), KSplit);

                const int64_t clicked = first ? KSplit / 2 : KSplit + KSplit / 2;
                ClickRowAt(*row.Layer, clicked);
                const int32_t kept = first ? 1 : 0;
                ASSERT_TRUE(row.Tracks->GetTrack(1 - kept)->Select())
                    << "the click does not select its piece";
                ASSERT_FALSE(row.Tracks->GetTrack(kept)->Select());

                if (key)
                    PressDelete();
                else
                    ASSERT_TRUE(ClickTool("SpeedButtonToolsDel"));
                ASSERT_EQ(row.Tracks->Count(), 1) << "nothing deleted";
                EXPECT_EQ(row.Tracks->GetTrack(0)->TimeStart(), first ? KSplit : 0) << "the other piece went";
                // The row draws the piece kept where it lies, and nothing where the other one was.
                F().TimeLineControl()->Widget()->grab();
                const auto &shown = row.Layer->VisibleTracks;
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].Index, 0);
                EXPECT_NEAR(shown[0].Rect.Left, TimeLineLeftPanel + b.TimeToPx(first ? KSplit : 0) - b.HPos(),
                            1);
            }
}

TEST_F(TrackPieceDeleteTest, AClickOnAPieceOfOneRowTakesTheSelectionFromTheOtherRowsAndDeleteTakesIt)
{
    TTimeLineModel &m = Model(F());
    TTimeLineBlock &b = Block();
    // A short piece a few pixels long, as a sound effect shows on a whole film.
    constexpr int64_t KShort = 140;
    while (b.TimeToPx(KShort) > 3 && b.Scale() > 0.01)
        b.ScaleDown();
    struct TCase {
        bool VoiceClicked;
        int64_t Length;
        bool Envelope;
    };
    const TCase cases[] = {{true, KShort, false},  {true, KShort, true},  {true, 3000, true},
                           {false, KShort, false}, {false, KShort, true}, {false, 3000, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.VoiceClicked ? "the voice row's piece" : "the music row's piece") << " of "
                     << c.Length << " ms" << (c.Envelope ? " with volume points" : ""));
        TTrackList &clickedRow = c.VoiceClicked ? *m.RecordsTrackList() : *m.TrackList();
        TTrackList &otherRow = c.VoiceClicked ? *m.TrackList() : *m.RecordsTrackList();
        TTimeLineLayerTracks &clickedLayer = c.VoiceClicked ? *b.LayerRecords : *b.LayerMusic;
        OneTrackOn(otherRow);
        auto *piece = new TMusicTrack(&clickedRow);
        piece->FileName = Media->Mp3;
        piece->Duration = piece->CutEnd = c.Length;
        piece->SetTimeStart(KSplit);
        if (c.Envelope) {
            // Half the sound: the line runs through the bar's middle.
            piece->VolumeMapControl()->AddPoint({piece->CutBegin, 50}, true);
            piece->VolumeMapControl()->AddPoint({piece->CutEnd, 50}, true);
        }
        clickedRow.AddTrack(piece, true);
        F().ClearHistory();
        DeselectEverything(F());
        F().TimeLineControl()->Resize();

        ClickRowAt(c.VoiceClicked ? *b.LayerMusic : *b.LayerRecords, KSplit / 2);
        ASSERT_TRUE(otherRow.GetTrack(0)->Select());
        ShowRow(clickedLayer);
        ASSERT_EQ(clickedLayer.VisibleTracks.size(), 1u);
        const TRect bar = clickedLayer.VisibleTracks[0].Rect;
        // With volume points the click lands on the volume line, where the row draws it.
        const auto &line = clickedLayer.VisibleTracks[0].SoundMarkers;
        ASSERT_EQ(line.empty(), !c.Envelope);
        ClickRowPx(clickedLayer, (bar.Left + bar.Right) / 2, c.Envelope ? line[0].P.Y : -1);
        EXPECT_TRUE(clickedRow.GetTrack(0)->Select()) << "the click does not select its piece";
        EXPECT_FALSE(otherRow.GetTrack(0)->Select()) << "the other row's piece stays selected";
        ASSERT_TRUE(ClickTool("SpeedButtonToolsDel"));
        EXPECT_EQ(clickedRow.Count(), 0) << "the piece clicked stays";
        EXPECT_EQ(otherRow.Count(), 1) << "the other row's piece went";
    }
}

// A sound a tenth of a second long on a whole film is under 3 pixels wide, and its skin and its
// volume points stand out of it. A press anywhere the row draws it takes it; a press on empty row
// space lets the rows' pieces go, so Delete takes nothing the user did not click.
TEST_F(TrackPieceDeleteTest, APressTakesAShortPieceWhereverItIsDrawnAndEmptyRowSpaceLetsPiecesGo)
{
    TTimeLineModel &m = Model(F());
    TTimeLineBlock &b = Block();
    constexpr int64_t KShort = 70;
    while (b.TimeToPx(KShort) > 2 && b.Scale() > 0.01)
        b.ScaleDown();
    TTrackList &music = *m.TrackList();
    TTrackList &voice = *m.RecordsTrackList();
    TTimeLineLayerTracks &row = *b.LayerRecords;
    for (const bool envelope : {false, true}) {
        SCOPED_TRACE(envelope ? "with volume points" : "without volume points");
        OneTrackOn(music);
        auto *piece = new TMusicTrack(&voice);
        piece->FileName = Media->Mp3;
        piece->Duration = piece->CutEnd = KShort;
        piece->SetTimeStart(KSplit);
        if (envelope) {
            piece->VolumeMapControl()->AddPoint({piece->CutBegin, 50}, true);
            piece->VolumeMapControl()->AddPoint({piece->CutEnd, 50}, true);
        }
        voice.AddTrack(piece, true);
        F().ClearHistory();
        DeselectEverything(F());
        ShowRow(row);
        ASSERT_EQ(row.VisibleTracks.size(), 1u);
        const TRect bar = row.VisibleTracks[0].Rect;
        ASSERT_LE(bar.Width(), 2);

        // What the row draws of the piece: the pixels that change when it is taken away, the mouse
        // away from the row so that nothing is drawn hovered.
        Mouse->SetCursorPos(TPoint{0, 0});
        auto shot = [&] {
            F().TimeLineControl()->Resize();
            return F().TimeLineControl()->Widget()->grab().toImage();
        };
        const QImage with = shot();
        piece->SetTimeStart(KLength * 4);
        const QImage without = shot();
        piece->SetTimeStart(KSplit);
        F().TimeLineControl()->Resize();
        std::vector<TPoint> drawn;
        for (int32_t x = bar.Left - 24; x <= bar.Right + 24; ++x)
            for (int32_t y = row.Top(); y < row.Top() + row.Height(); ++y)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    drawn.push_back(TPoint{x, y});
                    break;
                }
        ASSERT_FALSE(drawn.empty());
        ASSERT_TRUE(drawn.front().X < bar.Left || drawn.back().X > bar.Right)
            << "the piece is drawn no wider than its bar";

        for (const TPoint &at : drawn) {
            SCOPED_TRACE(testing::Message()
                         << "pressed at " << at.X - bar.Left << " px from the bar, y " << at.Y - row.Top());
            ClickRowAt(*b.LayerMusic, KSplit / 2);
            ASSERT_TRUE(music.GetTrack(0)->Select());
            ShowRow(row);
            ClickRowPx(row, at.X, at.Y);
            EXPECT_TRUE(voice.GetTrack(0)->Select()) << "the press on the drawn piece misses it";
            EXPECT_FALSE(music.GetTrack(0)->Select()) << "the music stays drawn selected";
        }

        // Empty row space, far from the piece: the music let go, and Delete takes nothing.
        ClickRowAt(*b.LayerMusic, KSplit / 2);
        ASSERT_TRUE(music.GetTrack(0)->Select());
        ClickRowAt(row, KSplit / 2);
        EXPECT_FALSE(music.GetTrack(0)->Select()) << "a press on empty row space keeps the music selected";
        EXPECT_FALSE(voice.GetTrack(0)->Select());
        // The tool strip's Delete, disabled or not, takes nothing.
        ClickTool("SpeedButtonToolsDel");
        EXPECT_EQ(music.Count(), 1) << "Delete took the music, which was not drawn selected";
        EXPECT_EQ(voice.Count(), 1);
    }
}
