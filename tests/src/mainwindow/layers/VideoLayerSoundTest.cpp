// A video layer's sound on the picture page and the improve-picture entry of the video menu.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/Buttons.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqImage.h"
#include "src/mainwindow/editing/HistoryManager.h"

#include <utility>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::PreviewPage;

namespace
{

// Drives the main window's picture page with a video layer whose sound settings live on its
// timeline track. AddVideo puts the layer in the preview, gives its track one audio stream and a
// gain, and opens the page. The tests then call the window's and the controls' handlers directly
// and compare controls, track and history count. Values written straight to the track reach the
// controls when the page is opened or filled again, so that has to come before reading them.
class VideoLayerSoundTest : public LayerPagesTest
{
protected:
    // A picture showing a video on its video-layer track, with sound at Gain.
    static TVideoLayerTrack *AddVideo(TMainForm &F, double Gain)
    {
        auto *layer = VyqCreate<TVyqLayerPicture>(PreviewPage(F)->Layers());
        layer->Bitmap()->SetSize(160, 90);
        layer->Image()->SetIsVideo(true);
        F.AddVyqObjectToTimeLine(layer, 7000);
        TVideoLayerTrack *track = F.TimeLineControl()->Model()->VideoLayersList()->GetVideoLayer(0);
        // A null track is handed back for the caller to assert on, so a missing row fails the test
        // there and does not crash here.
        if (track != nullptr) {
            track->AudioStreamCount = 1;
            track->GainVolume = Gain;
        }
        // Opened last, so that the page is filled from the stream count and gain set just above.
        Open(F, layer);
        return track;
    }
};

} // namespace

TEST_F(VideoLayerSoundTest, TheSoundControlsShowTheTrackAndMuteIsOneStep)
{
    TMainForm &f = Start();
    TVideoLayerTrack *track = AddVideo(f, 2.5);
    ASSERT_NE(track, nullptr);
    auto *bar = FindNamed<TPosbar>(f, "PosBarClipartAudioVolume");
    // Gain 2.5 is 250 %. The bar stands at 500 for 100 %, and the further 150 % puts it at 650.
    EXPECT_EQ(bar->Position(), 650);
    EXPECT_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "EditClipartAudioVolumePrc")->Value(), 250);
    EXPECT_TRUE(FindNamed<TImageButton>(f, "ImageButtonClipartSpeed")->Visible());
    const int32_t records = f.History()->Count();

    f.SpeedButtonClipartMuteClick(nullptr);
    EXPECT_TRUE(track->Mute);
    EXPECT_TRUE(track->MuteIconVisible());
    EXPECT_FALSE(bar->Enabled());
    EXPECT_EQ(f.History()->Count(), records + 1);
    f.SpeedButtonClipartMuteClick(nullptr);
    EXPECT_FALSE(track->Mute);
    EXPECT_TRUE(bar->Enabled());

    // A drag that ends where it began leaves no step; a double click is 100 %.
    bar->OnMouseDown(bar, mbLeft, TShiftState{ssLeft}, 1, 1);
    bar->OnChangePosBegin(bar, msProgress, 650);
    bar->SetPosition(800);
    bar->OnChangePosMoving(bar, msProgress, 800);
    bar->SetPosition(650);
    bar->OnChangePosEnd(bar, msNone, 650);
    // Muting and unmuting made one record each, hence 2; the drag out to 800 and back to 650 adds
    // none.
    EXPECT_EQ(f.History()->Count(), records + 2);
    bar->OnDblClick(bar);
    EXPECT_DOUBLE_EQ(track->GainVolume, 1.0);
    EXPECT_EQ(track->AudioVolume, 128);
    EXPECT_EQ(f.History()->Count(), records + 3);

    // Without sound the controls are off at 100 %.
    track->AudioStreamCount = 0;
    // The stream count was changed behind the panel's back, so the panel is filled again before
    // its controls are read.
    f.LayerToClipartPanel();
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "SpeedButtonClipartMute")->Enabled());
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "SpeedButtonAudioUnplug")->Enabled());
    EXPECT_EQ(bar->Position(), 500);
}

TEST_F(VideoLayerSoundTest, ImprovePictureOpensTheSelectedVideoLayersPage)
{
    TMainForm &f = Start();
    ASSERT_NE(AddVideo(f, 1.0), nullptr);
    auto *container = FindNamed<TPanel>(f, "PanelContainerOptions");
    // AddVideo left the page open. Closing it first means that a visible panel below is the menu
    // entry's doing.
    f.LayerOptions().ButtonOptionsCloseClick(nullptr);
    TTimeLineModel *model = f.TimeLineControl()->Model();
    // Selected on the timeline without the preview following.
    const auto onSelect = std::exchange(model->VideoLayersList()->OnSelect, nullptr);
    model->VideoLayersList()->GetLayer(0)->SetSelect(true);
    // The handler is put back before the menu click, so that SetSelect alone runs without it.
    model->VideoLayersList()->OnSelect = onSelect;

    f.MenuItemVideoUpdateClick(nullptr);
    EXPECT_TRUE(container->Visible());
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelClipartOptions")->Visible());
    EXPECT_TRUE(FindNamed<TImageButton>(f, "ImageButtonClipartOption")->Down());

    // Nothing selected: no options panel.
    f.LayerOptions().ButtonOptionsCloseClick(nullptr);
    // Selection is held by the preview and by both layer lists, so all three are cleared before
    // the menu entry is tried again.
    f.LayerView()->View()->UnSelectLayer(false);
    model->DeselectVideoLayers(-1);
    model->LayersDeselect(-1);
    f.MenuItemVideoUpdateClick(nullptr);
    EXPECT_FALSE(container->Visible());
}
