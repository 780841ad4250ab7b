// The undo and redo walks through the real window when edits of different parts follow each other:
// every step shows the timeline rows and the preview's layers as they were.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Timer.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/control/TimeLineEx.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QElapsedTimer>
#include <vector>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

template <class F> bool WaitFor(F &&Done)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

TVyqPage *PreviewPage(TMainForm &F)
{
    return dynamic_cast<TVyqPage *>(F.LayerView()->View()->Pages()->Items(0));
}

// One edit as the window's handlers bracket it.
template <class TChange> void Edit(TMainForm &F, THistoryVERecordType Kind, TChange Change)
{
    F.History()->AddRecord(Kind);
    F.History()->Lock();
    Change();
    F.History()->Unlock();
    F.UndoRedoTestEnable();
}

void AddTextLayer(TMainForm &F, const QString &Text)
{
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F)->Layers());
    layer->Text()->SetText(Text);
    F.AddVyqObjectToTimeLineAt(layer, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
}

struct TState {
    int32_t EnvelopePoints = 0;
    int32_t LayerTracks = 0;
    int32_t PreviewLayers = 0;
    bool operator==(const TState &) const = default;
};

void PrintTo(const TState &S, std::ostream *Os)
{
    *Os << "{envelope " << S.EnvelopePoints << ", tracks " << S.LayerTracks << ", preview layers "
        << S.PreviewLayers << "}";
}

} // namespace

TEST_F(MainWindowTest, AnEnvelopeEditThenTwoLayerEditsUndoAndRedoStepByStep)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.AddFilesQueue()->AddFiles({media->Clip}, false);
    ASSERT_TRUE(WaitFor([&] {
        return f.TimeLineControl()->Model()->FrameList()->Count() == 1 &&
               !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
    TVolumeMapControl *envelope = f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->VolumeMapControl();
    ASSERT_NE(envelope, nullptr);
    const auto state = [&] {
        return TState{envelope->Count(), f.TimeLineControl()->Model()->LayersList()->Count(),
                      PreviewPage(f)->Layers()->Count()};
    };
    const int32_t points = envelope->Count();

    Edit(f, hssrtOnlyFrameTrack, [&] { envelope->AddPoint({500, 40}, true); });
    Edit(f, hssrtOnlyLayers, [&] { AddTextLayer(f, QStringLiteral("one")); });
    Edit(f, hssrtOnlyLayers, [&] { AddTextLayer(f, QStringLiteral("two")); });
    const std::vector<TState> states = {
        {points, 0, 0}, {points + 1, 0, 0}, {points + 1, 1, 1}, {points + 1, 2, 2}};
    ASSERT_EQ(state(), states.back());

    for (size_t i = states.size() - 1; i-- > 0;) {
        SCOPED_TRACE(testing::Message() << "undo to state " << i);
        ASSERT_TRUE(f.CanUndo());
        f.SpeedButtonUndoClick();
        EXPECT_EQ(state(), states[i]);
    }
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "redo to state " << i);
        ASSERT_TRUE(f.CanRedo());
        f.SpeedButtonRedoClick();
        EXPECT_EQ(state(), states[i]);
    }
}
