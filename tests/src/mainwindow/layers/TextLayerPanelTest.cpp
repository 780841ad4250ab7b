// The text page bound to the active text layer, the layer delete command and the picture page's
// turn shortcut.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqStroke.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/titles/TextLayerRules.h"
#include "src/tracking/TrackingAPI.h"
#include "tests/common/RunTracking.h"

#include <QTemporaryDir>

#include <cmath>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::PreviewPage;

namespace
{
using TextLayerPanelTest = LayerPagesTest;
} // namespace

// Opening a layer may correct its out-of-date stroke and shadow values in memory, but it must
// leave the undo list and the stored template as they were, so that merely looking at a layer is
// not an edit.
TEST_F(TextLayerPanelTest, FillingThePageRecordsAndStoresNothingButMendsOldValues)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    layer->Text()->SetHeight(40);
    layer->Stroke()->SetPersent(false);
    layer->Stroke()->SetWidth(4);
    TVyqEffectShadow *shadow = FirstShadow(*layer);
    shadow->SetPersent(true);
    shadow->SetSize(0.5f);
    // The setters above change only the live layer. Storing here puts the old-style values into
    // the template, which gives the two comparisons after the opening a baseline that already
    // holds them.
    f.SaveTemplate();
    const QString stored = f.ProjectEditor()->LayersData();
    const int32_t records = f.History()->Count();

    Open(f, layer);

    // Both checks hold although the layer's values have just changed: the mended numbers stay out
    // of the stored text until something else stores it.
    EXPECT_EQ(f.History()->Count(), records);
    EXPECT_EQ(f.ProjectEditor()->LayersData(), stored);
    EXPECT_FALSE(f.LayerOptions().UpdatingLayerComponents());
    EXPECT_EQ(FindNamed<TMemo>(f, "MemoText")->Text(), QStringLiteral("Hello"));
    // The absolute stroke became relative to the text height.
    EXPECT_TRUE(layer->Stroke()->Persent());
    // Width 4 on a text of height 40 gives 4 / 40 = 0.1, and the bar shows thousandths, so it
    // stands at 100.
    EXPECT_FLOAT_EQ(layer->Stroke()->Width(), 0.1f);
    EXPECT_EQ(FindNamed<TPosbar>(f, "ThickTextConture")->Position(), 100);
    // The oversized shadow is the soft one again.
    EXPECT_NEAR(shadow->Size(), 0.0707, 1e-4);
    // The size 0.5 has dropped to about 0.0707, the length of a shift by 0.05 on both axes. In
    // thousandths that rounds to 71 on the bar.
    EXPECT_NEAR(shadow->Smooth(), 0.04, 1e-6);
    EXPECT_EQ(FindNamed<TPosbar>(f, "SizeTextShadow")->Position(), 71);
}

// The flag passed to SettingsPanelToText decides whether a box that sticks out is shrunk into the
// page; the test runs the same kind of box through both values.
TEST_F(TextLayerPanelTest, WritingThePageKeepsTheBoxInThePageWhenAsked)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    Open(f, layer);
    const TFloatRect page = PreviewPage(f)->Location();
    // The box is 200 wide and 50 high, with 50 of its width inside the page and 150 beyond the
    // right edge.
    layer->SetLocation({page.Right - 50, page.Top + 100, page.Right + 150, page.Top + 150});

    f.LayerOptions().SettingsPanelToText(true);

    const TFloatRect l = layer->Location();
    // Only the right edge is pulled in and the left one stays. The width falls to a quarter, and
    // the height follows by the same factor, 50 * 0.25 = 12.5, which keeps the proportions.
    EXPECT_FLOAT_EQ(l.Right, page.Right);
    EXPECT_FLOAT_EQ(l.Left, page.Right - 50);
    // 200 by 50 became 50 by 12.5 about the same middle.
    EXPECT_NEAR(l.Height(), 12.5, 1e-3);
    EXPECT_NEAR((l.Top + l.Bottom) / 2, page.Top + 125, 1e-3);
    // Without the keep, a box across the edge stays where it is.
    layer->SetLocation({page.Right - 50, page.Top, page.Right + 150, page.Top + 50});
    f.LayerOptions().SettingsPanelToText(false);
    EXPECT_FLOAT_EQ(layer->Location().Right, page.Right + 150);
}

// The add button has to finish the whole job by itself: create the layer, make it the active one,
// give it the default look and write it to the stored template. No SaveTemplate call is made here,
// so a missing store in the click would show.
TEST_F(TextLayerPanelTest, ANewTextHasTheDefaultsAndTheTemplateFollows)
{
    TMainForm &f = Start();
    // No style over the defaults.
    f.LayerOptions().SetAddTextStyleHook({});
    f.ButtonAddTextClick(nullptr);
    // The new layer is reached through the active layer, so this also checks that adding selects
    // it. The cast gives null for a layer of another kind, and the assertion stops the test before
    // the pointer is used.
    auto *layer = dynamic_cast<TVyqLayerText *>(f.LayerView()->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Text()->HAlign(), tah_Center);
    EXPECT_FALSE(layer->HitAlpha());
    EXPECT_TRUE(layer->Stroke()->Persent());
    EXPECT_FLOAT_EQ(layer->Stroke()->Width(), 0.002f);
    TVyqEffectShadow *shadow = FirstShadow(*layer);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->Persent());
    EXPECT_NEAR(shadow->Offset().X, 0.05, 1e-6);
    EXPECT_NEAR(shadow->Smooth(), 0.04, 1e-6);
    EXPECT_TRUE(f.ProjectEditor()->LayersData().contains(QStringLiteral("TVyqLayerText")));
    EXPECT_FALSE(f.ProjectEditor()->VyqParamsLayers.isEmpty());
}

// Three layers share one track. Deleting two of them must keep the track and its third layer, and
// a single undo must bring both back.
TEST_F(TextLayerPanelTest, DeletingTwoOfAComplexTracksLayersIsOneStep)
{
    TMainForm &f = Start();
    TVyqLayerText *first = AddText(f, QStringLiteral("One"));
    TLayerTrack *track = TrackOf(f, 0);
    auto *second = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    second->Text()->SetText(QStringLiteral("Two"));
    f.LayerOptions().AddVyqLayerToTrack(track, second);
    auto *third = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    third->Text()->SetText(QStringLiteral("Three"));
    f.LayerOptions().AddVyqLayerToTrack(track, third);
    f.SaveTemplate();
    const int32_t records = f.History()->Count();
    TVyqView *view = f.LayerView()->View();
    // Adding layers may leave a selection behind, so it is cleared first. The true in the last
    // call adds the second layer to the selection instead of replacing the first, and the delete
    // acts on both.
    view->UnSelectLayer(false);
    view->SelectLayer(first, false);
    view->SelectLayer(second, true);

    f.ButtonDeleteTextClick(nullptr);

    EXPECT_EQ(f.History()->Count(), records + 1);
    ASSERT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), 1);
    EXPECT_EQ(track->VyqCount(), 1);
    // The track's title came from a layer that is now gone, so it has to change to the text of the
    // one that remains.
    EXPECT_EQ(track->Title, QStringLiteral("Three"));
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), 1);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), 3);
    ASSERT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), 1);
    // After the undo the track is fetched again by its index; the pointer taken before the
    // deletion is not used any more.
    EXPECT_EQ(TrackOf(f, 0)->VyqCount(), 3);
}

// The counterpart of the case above: with no layer left the track must go too, and the stored
// template must lose the picture without a separate save.
TEST_F(TextLayerPanelTest, DeletingTheOnlyLayerOfATrackRemovesTheTrack)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    f.ButtonDeleteClipartClick(nullptr);
    EXPECT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), 0);
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), 0);
    EXPECT_FALSE(f.ProjectEditor()->LayersData().contains(QStringLiteral("TVyqLayerPicture")));
}

// Each double click adds 15 degrees and its own undo record, so four give 60 degrees, and one undo
// goes back to 45, not to the start.
TEST_F(TextLayerPanelTest, FourDoubleClicksTurnSixtyDegreesInFourSteps)
{
    TMainForm &f = Start();
    TVyqLayerPicture *picture = AddPicture(f);
    Open(f, picture);
    const float start = picture->Angle();
    const int32_t records = f.History()->Count();
    for (int i = 0; i < 4; ++i)
        f.PanelBottomClipartPropDblClick(nullptr);
    EXPECT_FLOAT_EQ(picture->Angle(), start + 60);
    EXPECT_EQ(f.History()->Count(), records + 4);
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    // The stored template already holds the turn: a save now keeps it.
    const QString stored = f.ProjectEditor()->LayersData();
    f.SaveTemplate();
    EXPECT_EQ(f.ProjectEditor()->LayersData(), stored);
    f.SpeedButtonUndoClick();
    // The picture is looked up again after the undo, since the earlier pointer need not belong to
    // the restored document.
    auto *back = dynamic_cast<TVyqLayerPicture *>(PreviewPage(f)->Layers()->Items(0));
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->Angle(), start + 45);
}

TEST_F(TextLayerPanelTest, TypingARunOfTextSendsOneUsageEvent)
{
    // Locals are destroyed in reverse order, so the folder, declared first, is removed only after
    // the tracking object that logs into it is gone.
    QTemporaryDir dir;
    const QString logs = dir.filePath(QStringLiteral("logs/"));
    testsupport::RunTracking tracking(logs);
    ASSERT_TRUE(tracking.Started());
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    Open(f, layer);
    auto *memo = FindNamed<TMemo>(f, "MemoText");

    // Each assignment stands for one more stretch of typing, which makes four text changes that
    // should be reported as one.
    for (const char *typed : {"H", "He", "Hel", "Hello there"})
        memo->SetText(QString::fromLatin1(typed));

    EXPECT_EQ(layer->Text()->Text(), QStringLiteral("Hello there"));
    // The log files are read only after the tracking has been shut down, so that an event still
    // held back is not missed.
    ASSERT_TRUE(tracking.FinalSDK());
    QString log;
    for (const QString &name : QDir(logs).entryList(QDir::Files)) {
        QFile file(logs + name);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            // The files hold UTF-16 text, two bytes to a unit, hence the halved size.
            log +=
                QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        }
    }
    // Exactly one is required: none would mean the typing went unreported, and four would mean a
    // report for each change.
    EXPECT_EQ(log.count(QStringLiteral("EdText")), 1) << log.toStdString();
}
