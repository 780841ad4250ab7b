// What the track, layer and video layer rows paint, probed by colour in the control's buffer.
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

namespace
{

// Paints the whole control into its buffer and counts pixels of a row's own colours, or compares
// single pixels, to show what was drawn. FillWave gives an item a complete waveform without
// reading a sound, AddMusic builds a track with a waveform and a volume envelope, and Count
// repaints before it counts, so a changed flag shows at once. The last two tests start a clip drag
// and probe the picture carried by the pointer instead of the buffer.
void FillWave(TWavePaintData &W, int64_t Duration)
{
    W.FileName = QStringLiteral("sound.mp3");
    W.EndTime = Duration;
    W.Init();
    for (int32_t k = 0; k < W.WaveData.size(); ++k)
        W.WaveData[k] = char(100 + k % 20);
    W.WaveDataPos = int32_t(W.WaveData.size());
}

// Fixes the size and the scale at 0.1 px per ms, so a 3000 ms track is 300 px wide and the count
// limits below have enough pixels to meet.
struct TRowsPaint : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetBounds(0, 0, 1090, 700);
        B().SetScale(50);
        C->Resize();
    }
    // Pixels of Color inside R.
    int32_t Count(const TRect &R, TColor32 Color)
    {
        C->PaintBuffer();
        const TBitmap32 &b = C->TimeLineBuffer();
        int32_t n = 0;
        // Clipped to the buffer, so a rectangle partly outside it counts only its visible part,
        // and one wholly outside gives 0.
        for (int32_t y = std::max(0, R.Top); y < std::min(R.Bottom, b.Height()); ++y)
            for (int32_t x = std::max(0, R.Left); x < std::min(R.Right, b.Width()); ++x)
                n += b.Pixel(x, y) == Color;
        return n;
    }
    TMusicTrack *AddMusic(int64_t Start, int64_t Length)
    {
        auto *t = new TMusicTrack(C->Model()->TrackList());
        t->SetTimeStart(Start);
        // The cut end equals the duration, so the track is untrimmed.
        t->CutEnd = Length;
        t->Duration = Length;
        t->Title = QStringLiteral("A song whose title is far too long\nfor its bar");
        FillWave(*t->WavePaintData(), Length);
        // Two points at different volumes make the envelope slope: for 3000 ms they are 80 at 750
        // and 20 at 1500.
        t->VolumeMapControl()->AddPoint(TVolumePoint{Length / 4, 80}, true);
        t->VolumeMapControl()->AddPoint(TVolumePoint{Length / 2, 20}, true);
        int32_t overlay = -1;
        C->Model()->TrackList()->AddTrack(t, true, overlay);
        t->SetSelect(false);
        C->Resize();
        return t;
    }
};

TEST_F(TRowsPaint, MusicTracksShowWaveformAndEnvelopeInTheirStateColours)
{
    TMusicTrack *a = AddMusic(1000, 3000);
    AddMusic(4000, 3000); // touching the first
    TTimeLineLayerTracks &music = *B().LayerMusic;
    music.FColorTrackWaveMute = 0xFFE3E3E3; // opaque, so that its pixels can be counted
    // Muting and selecting do not move the track, so this rectangle serves for all the counts
    // below.
    const TRect r = music.VisibleTracks.at(0).Rect;
    EXPECT_GT(Count(r, music.FColorTrackWaveNormal), 50);
    EXPECT_GT(Count(r, music.FColorSoundLineNormal), 20);
    a->Mute = true;
    // The muted colour replaces the normal one entirely; a single pixel left in the old colour
    // fails.
    EXPECT_EQ(Count(r, music.FColorTrackWaveNormal), 0);
    EXPECT_GT(Count(r, music.FColorTrackWaveMute), 50);
    // Envelopes of the selected track only: the unselected one shows none.
    C->FDrawVolumePointOnlySelectTrack = true;
    EXPECT_EQ(Count(r, music.FColorSoundLineNormal), 0);
    // A selected track draws its envelope in the Down colour, so the Normal one would be the wrong
    // colour to count here.
    a->SetSelect(true);
    EXPECT_GT(Count(r, music.FColorSoundLineDown), 20);
}

TEST_F(TRowsPaint, AnInactiveLayerIsPaledAndTheEmptyRowShowsItsHint)
{
    auto *l = new TLayerTrack(C->Model()->LayersList());
    l->CutBegin = 1000;
    l->CutEnd = 5000;
    l->Title = QStringLiteral("Title");
    C->Model()->LayersList()->AddLayer(l, true);
    l->SetSelect(false);
    C->Resize();
    const TRect r = B().LayerLayers->VisibleLayers.at(0).Rect;
    // Near the right end of a 400 px bar, away from the short title, so that both readings take
    // the same plain background.
    const TPoint probe{r.Right - 20, r.Top + 16};
    C->PaintBuffer();
    const TColor32 active = C->TimeLineBuffer().Pixel(probe.X, probe.Y);
    l->SetInactive(true);
    C->PaintBuffer();
    const TColor32 pale = C->TimeLineBuffer().Pixel(probe.X, probe.Y);
    // Paler means higher channels: the low byte is blue and the next one green.
    EXPECT_GT(pale & 0xFF, active & 0xFF);
    EXPECT_GT((pale >> 8) & 0xFF, (active >> 8) & 0xFF);

    // With clips and no voice tracks, the voice row shows its hint in grey.
    AddClips({4000}, 0);
    C->FHintForRecords = QStringLiteral("Double-click to record a voice-over");
    const TTimeLineLayerTracks &voice = *B().LayerRecords;
    // Starts at x 90, where the time axis begins, so the row's header is not counted.
    EXPECT_GT(Count(TRect{90, voice.Top(), 1090, voice.Bottom()}, Color32(130, 130, 130)), 10);
}

TEST_F(TRowsPaint, AVideoItemDrawsItsSoundInTheBottomStrip)
{
    auto *l = new TVideoLayerTrack(C->Model()->VideoLayersList());
    l->CutBegin = 1000;
    // The video cut is in microseconds, so 4000000 is the same 4 s as the 4000 ms given to the
    // waveform.
    l->VideoCutEnd = 4000000;
    l->VideoMaxDuration = 4000000;
    l->CutEnd = l->GetSpeedCutEnd();
    FillWave(*l->WavePaintData(), 4000);
    C->Model()->VideoLayersList()->AddLayer(l, true);
    l->SetSelect(false);
    C->Resize();
    const TTimeLineLayerVideoLayers &row = *B().LayerVideoLayers;
    const TRect r = row.VisibleLayers.at(0).Rect;
    // The waveform has to be found in the lowest 27 px and be absent from the top 30, which shows
    // that it is kept to its strip.
    EXPECT_GT(Count(TRect{r.Left, r.Bottom - 27, r.Right, r.Bottom}, row.FColorTrackWaveNormal), 50);
    EXPECT_EQ(Count(TRect{r.Left, r.Top, r.Right, r.Top + 30}, row.FColorTrackWaveNormal), 0);
}

TEST_F(TRowsPaint, AClipsDragPictureCarriesTheItemsTiedToIt)
{
    // The first clip covers 0 to 4000 ms. The layer at 500 and the music at 1000 start inside it,
    // the music at 6000 under the second clip.
    AddClips({4000, 4000}, 0);
    auto *l = new TLayerTrack(C->Model()->LayersList());
    l->CutBegin = 500;
    l->CutEnd = 2500;
    l->Title = QStringLiteral("Title");
    C->Model()->LayersList()->AddLayer(l, true);
    l->SetSelect(false);
    AddMusic(1000, 2000);
    AddMusic(6000, 1000); // under the other clip: not tied
    // Both rows must be linked, or their items would not travel with the clip.
    B().LayerLayers->SetLink(true);
    B().LayerMusic->SetLink(true);
    C->Resize();
    const TRect clip = B().LayerSlides->VisibleSlides.at(0).Rect;
    const TRect layer = B().LayerLayers->VisibleLayers.at(0).Rect;
    const TRect track = B().LayerMusic->VisibleTracks.at(0).Rect;
    Send(QEvent::MouseButtonPress, clip.Left + 100, clip.Top + 30);
    Send(QEvent::MouseMove, clip.Left + 110, clip.Top + 30);
    ASSERT_NE(C->MovingForm(), nullptr);
    const TBitmap32 &pic = C->MovingForm()->Picture();
    // From the layer's top to the track's bottom, and the grab point where it was in the clip.
    EXPECT_EQ(pic.Height(), track.Bottom - layer.Top);
    // The picture starts at the layer's top, above the clip, so the grab point is 100 px across as
    // pressed, and 30 px down plus the distance from the layer to the clip.
    EXPECT_EQ(B().MovingPoint, (TPoint{100, 30 + clip.Top - layer.Top}));
    int32_t wave = 0, links = 0;
    for (int32_t y = 0; y < pic.Height(); ++y)
        for (int32_t x = 0; x < pic.Width(); ++x) {
            // Either state colour counts, since the test is about the track being in the picture
            // and not about how it is highlighted.
            wave += pic.Pixel(x, y) == B().LayerMusic->FColorTrackWaveDown ||
                    pic.Pixel(x, y) == B().LayerMusic->FColorTrackWaveNormal;
            links += pic.Pixel(x, y) == B().LayerLayers->FLineLinkColor;
        }
    EXPECT_GT(wave, 50);
    EXPECT_GT(links, 10);
    // Ends the drag where the last move left it, so the control is not torn down in the middle of
    // one.
    Send(QEvent::MouseButtonRelease, clip.Left + 110, clip.Top + 30);
}

TEST_F(TRowsPaint, TiedItemsFadeWhereThePictureCutsTheClip)
{
    B().SetScale(240); // a 4 s clip is 1920 pixels, past the right edge
    AddClips({4000, 4000}, 0);
    auto *l = new TLayerTrack(C->Model()->LayersList());
    // From 240 px to 1872 px at 0.48 px per ms, so the layer, like the clip, runs past the right
    // edge of the control.
    l->CutBegin = 500;
    l->CutEnd = 3900;
    C->Model()->LayersList()->AddLayer(l, true);
    l->SetSelect(false);
    B().LayerLayers->SetLink(true);
    C->Resize();
    const TRect clip = B().LayerSlides->VisibleSlides.at(0).Rect;
    const TRect layer = B().LayerLayers->VisibleLayers.at(0).Rect;
    Send(QEvent::MouseButtonPress, clip.Left + 800, clip.Top + 30);
    Send(QEvent::MouseMove, clip.Left + 810, clip.Top + 30);
    ASSERT_NE(C->MovingForm(), nullptr);
    const TBitmap32 &pic = C->MovingForm()->Picture();
    // Keeps the middle and the right end far enough apart for the two samples to show a
    // difference.
    ASSERT_GT(pic.Width(), 200);
    // The layer's strip: clear at the picture's right end, opaque in the middle; the clip is left as drawn.
    const int32_t y = layer.Height() / 2;
    // The top byte is alpha: 0 is fully clear, 255 opaque.
    EXPECT_EQ(pic.Pixel(pic.Width() - 1, y) >> 24, 0u);
    EXPECT_EQ(pic.Pixel(pic.Width() / 2, y) >> 24, 255u);
    // 40 px above the bottom lies in the clip, below the layer's strip, and there the right end
    // must not fade.
    EXPECT_EQ(pic.Pixel(pic.Width() - 1, pic.Height() - 40) >> 24, 255u);
    Send(QEvent::MouseButtonRelease, clip.Left + 810, clip.Top + 30);
}

} // namespace
