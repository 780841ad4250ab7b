// Tracks of new layers: span, title, thumbnail, complex tracks, what the option controls show, the
// scroll to a new track; and titles drawn off screen with the catalogue's lookups.
#include "src/titles/LayerTracks.h"
#include "src/titles/TitleLayers.h"
#include "src/titles/TitleRendering.h"

#include "TitlesFixture.h"

#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqText.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <gtest/gtest.h>

using titlesfixture::TPreview;

namespace
{

// The layer starts with ID 0; its real ID comes later, from CreateLayerTrack or AddLayerToTrack.
// It stays in the preview's document, so callers don't delete it.
TVyqLayerText *AddText(TPreview &P, const QString &Text)
{
    auto *layer = P.Add<TVyqLayerText>(0);
    layer->Text()->SetText(Text);
    return layer;
}

} // namespace

TEST(LayerTracks, AVideoPictureGetsAVideoTrackOfItsCutWithEnvelopePoints)
{
    TPreview p;
    auto *layer = p.Add<TVyqLayerPicture>(0);
    TVyqImage *image = layer->Image();
    // Video times are in microseconds and timeline times in milliseconds. The cut from 2000000 to
    // 7000000 is therefore a track of 5000 ms, and the 7000 handed to NewLayerTrackSpan below
    // isn't used for a video.
    image->SetIsVideo(true);
    image->SetVideoDuration(9000000);
    image->SetVideoCutBgn(2000000);
    image->SetVideoCutEnd(7000000);
    // One audio stream is enough for the envelope points; the next test sets 0 and gets none.
    image->AudioStreamCount = 1;
    layer->SetTransparent(0.25f);

    // A start other than 0 keeps timeline times and source times apart in the checks below.
    const int64_t begin = 1500;
    // NewLayerTrackSpan gives a length, not an end, so the start has to be added to it.
    const TNewLayerTrack made =
        CreateLayerTrack(p.TimeLine, layer, begin, begin + NewLayerTrackSpan(*layer, 7000));
    ASSERT_NE(made.Track, nullptr);
    EXPECT_TRUE(made.Video);
    ASSERT_EQ(p.TimeLine.VideoLayersList()->Count(), 1);
    EXPECT_EQ(p.TimeLine.LayersList()->Count(), 0);
    // The result holds the base type; the cast proves that a real video track was made, not just a
    // track with the Video flag reported.
    auto *track = dynamic_cast<TVideoLayerTrack *>(made.Track);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->CutBegin, begin);
    EXPECT_EQ(track->CutEnd, begin + 5000);
    EXPECT_EQ(track->VideoCutBgn, 2000000);
    EXPECT_EQ(track->VideoCutEnd, 7000000);
    EXPECT_EQ(track->VideoMaxDuration, 9000000);
    ASSERT_EQ(track->VolumeMapControl()->Count(), 2);
    // Envelope points are placed in the time of the source clip: the cut's ends, 2000 and 7000 ms.
    // On the timeline the same ends are at 1500 and 6500.
    EXPECT_EQ(track->VolumeMapControl()->GetPoint(0).Time, 2000);
    EXPECT_EQ(track->VolumeMapControl()->GetPoint(1).Time, 7000);
    // The layer and its record share the track's new ID.
    EXPECT_EQ(layer->ID(), track->ID());
    EXPECT_EQ(track->GetVyqIDFromIndex(0), track->ID());
    EXPECT_EQ(track->GetVyqLayerFromIndex(0), layer);
    // The record takes the layer's transparency when the track is made, so it has to be set on the
    // layer before CreateLayerTrack.
    EXPECT_DOUBLE_EQ(track->GetVyqRecFromIndex(0)->Transparent, 0.25);
}

TEST(LayerTracks, AVideoWithoutSoundGetsNoEnvelopeAndAStillPictureItsDuration)
{
    TPreview p;
    auto *video = p.Add<TVyqLayerPicture>(0);
    video->Image()->SetIsVideo(true);
    video->Image()->SetVideoCutBgn(0);
    video->Image()->SetVideoCutEnd(3000000);
    video->Image()->AudioStreamCount = 0;
    const TNewLayerTrack v = CreateLayerTrack(p.TimeLine, video, 0, NewLayerTrackSpan(*video, 7000));
    ASSERT_NE(v.Track, nullptr);
    EXPECT_EQ(v.Track->CutEnd, 3000);
    // The static_cast needs a track that really is a video track; the test above checks that with
    // a dynamic_cast.
    EXPECT_EQ(static_cast<TVideoLayerTrack *>(v.Track)->VolumeMapControl()->Count(), 0);

    auto *still = p.Add<TVyqLayerPicture>(0);
    // A still picture has no cut to measure, so the offered duration comes back unchanged.
    EXPECT_EQ(NewLayerTrackSpan(*still, 7000), 7000);
    const TNewLayerTrack s = CreateLayerTrack(p.TimeLine, still, 0, 7000);
    ASSERT_NE(s.Track, nullptr);
    EXPECT_FALSE(s.Video);
    EXPECT_EQ(p.TimeLine.LayersList()->Count(), 1);
    // The two tracks are in different lists, yet their IDs must differ: layers are looked up by ID
    // alone, whichever list their track is in.
    EXPECT_NE(s.Track->ID(), v.Track->ID());

    // No layer gives an empty result rather than an error, so callers have to check Track before
    // using it.
    EXPECT_EQ(CreateLayerTrack(p.TimeLine, nullptr, 0, 7000).Track, nullptr);
}

TEST(LayerTracks, TextTitlesAreOneLineAndAComplexTrackJoinsThem)
{
    TPreview p;
    // The carriage return and the line feed each turn into a space, which is why the title has two
    // spaces between its words.
    auto *first = AddText(p, QStringLiteral("Happy\r\nBirthday"));
    const TNewLayerTrack made = CreateLayerTrack(p.TimeLine, first, 0, 7000);
    ASSERT_NE(made.Track, nullptr);
    TLayerTrack &track = *made.Track;
    EXPECT_EQ(track.Title, QStringLiteral("Happy  Birthday"));

    // Each layer's text is trimmed before it is joined, so the leading blanks and the line end go.
    // The parts are held together by a space and a carriage return, and the title's line structure
    // depends on that separator.
    auto *second = AddText(p, QStringLiteral("  with love\n"));
    AddLayerToTrack(track, *second);
    EXPECT_EQ(track.Title, QStringLiteral("Happy  Birthday \rwith love"));
    ASSERT_EQ(track.VyqCount(), 2);
    EXPECT_TRUE(track.IsComplex());
    // A further layer takes an ID of its own from the one counter.
    EXPECT_GT(second->ID(), track.ID());
    EXPECT_EQ(track.GetVyqIDFromIndex(1), second->ID());
    // A record made by AddLayerToTrack starts with 1000 ms for both animations.
    EXPECT_EQ(track.GetVyqRecFromIndex(1)->AnimTimeIn, 1000);
    EXPECT_EQ(track.GetVyqRecFromIndex(1)->AnimTimeOut, 1000);

    // An empty text and a picture add nothing to the title.
    AddLayerToTrack(track, *AddText(p, QStringLiteral(" \r\n")));
    AddLayerToTrack(track, *p.Add<TVyqLayerPicture>(0));
    EXPECT_EQ(track.Title, QStringLiteral("Happy  Birthday \rwith love"));

    // Changing the text doesn't touch the track's title. UpdateTrackTitle builds it anew from the
    // layers' present texts, so the stale value must vanish completely and not be added to.
    second->Text()->SetText(QStringLiteral("again"));
    track.Title = QStringLiteral("stale");
    UpdateTrackTitle(track);
    EXPECT_EQ(track.Title, QStringLiteral("Happy  Birthday \ragain"));
}

TEST(LayerTracks, PictureThumbnailsFitTheRow)
{
    struct TCase {
        int32_t W, H;
        int32_t ThumbW, ThumbH;
    };
    // The edges are rounded, not the size, which can add a pixel. For 100 x 400 the width is 28 *
    // 100 / 400 = 7; centred in 32 it runs from 12.5 to 19.5, and these round to 12 and 20, so 8.
    // For 400 x 100 the height 7 in 28 runs from 10.5 to 17.5, and 10 to 18 is 8 again.
    const TCase cases[] = {
        // Tall: into 32 x 28 with its aspect (7 wide, centred, the edges rounded half to even).
        {100, 400, 8, 28},
        {1, 2000, 1, 34},  // too narrow for its aspect
        {400, 100, 28, 8}, // wide: into 28 x 28
        {50, 50, 28, 28},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        TPreview p;
        auto *layer = p.Add<TVyqLayerPicture>(0);
        layer->Bitmap()->SetSize(c.W, c.H);
        layer->Bitmap()->Clear(0xFF204080);
        // Declared after the preview, the track is destroyed first, while the list it was made
        // with still exists.
        TLayerTrack track(p.TimeLine.LayersList());
        MakeLayerTrackThumbnail(track, *layer);
        EXPECT_EQ(track.BitmapPreview()->Width(), c.ThumbW);
        EXPECT_EQ(track.BitmapPreview()->Height(), c.ThumbH);
        // A picture's thumbnail is drawn partly see-through with 180; a video's has the full 255,
        // as the next test shows.
        EXPECT_EQ(track.BitmapPreview()->MasterAlpha(), 180u);
    }
}

TEST(LayerTracks, AVideoThumbnailIsTurnedAnd34High)
{
    struct TCase {
        int32_t Angle;
        int32_t ThumbW;
    };
    // A 160 x 90 frame; turned by a quarter it stands 90 x 160.
    const TCase cases[] = {{0, 60}, {90, 19}, {-90, 19}, {270, 19}, {180, 60}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Angle);
        TPreview p;
        auto *layer = p.Add<TVyqLayerPicture>(0);
        layer->Image()->SetIsVideo(true);
        layer->Image()->MetaAngle = c.Angle;
        // The bitmap keeps the unturned frame; the angle is applied only while the thumbnail is
        // made.
        layer->Bitmap()->SetSize(160, 90);
        TLayerTrack track(p.TimeLine.VideoLayersList());
        MakeLayerTrackThumbnail(track, *layer);
        EXPECT_EQ(track.BitmapPreview()->Height(), 34);
        EXPECT_EQ(track.BitmapPreview()->Width(), c.ThumbW);
        EXPECT_EQ(track.BitmapPreview()->MasterAlpha(), 255u);
    }
}

TEST(LayerTracks, AnimationSetsSelectBrowserItems)
{
    struct TCase {
        TLayerAnimation Set;
        int32_t TextIn, PictureIn, Out;
    };
    // This is the way back from AnimationInOfItem and AnimationOutOfItem: -1 means that no item
    // stands for the set. The whole set has to match, so two animations together select nothing
    // although each may have an item. The empty set is item 0 on both sides, and atCharByCharIn
    // has an item for texts only.
    const TCase cases[] = {
        {{}, 0, 0, 0},
        {{atArrival}, 1, 1, -1},
        {{atRollInRight}, 2, 2, -1},
        {{atMoveFromCorner}, 13, 13, -1},
        {{atCharByCharIn}, 14, -1, -1},
        {{atDeparture}, -1, -1, 1},
        {{atZoomOut}, -1, -1, 6},
        {{atMoveToCorner}, -1, -1, 10},
        {{atArrival, atZoomIn}, -1, -1, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Set.Bits());
        EXPECT_EQ(AnimationInItem(c.Set, true), c.TextIn);
        EXPECT_EQ(AnimationInItem(c.Set, false), c.PictureIn);
        EXPECT_EQ(AnimationOutItem(c.Set), c.Out);
    }
}

TEST(LayerTracks, FontSizeBoxRoundsHalfToEven)
{
    // The value is size * scale * 430 / the second argument: 40 * 0.5 * 430 / 1080 = 7.96. With
    // 430 as that argument the factor cancels out, which gives the exact halves needed for the
    // next two lines.
    EXPECT_EQ(TextFontSizeBoxValue(40, 1080, 0.5), 8); // 7.96
    // 2.5 goes down to 2 and 7.5 goes up to 8; rounding halves up would give 3 here.
    EXPECT_EQ(TextFontSizeBoxValue(5, 430, 0.5), 2);   // 2.5
    EXPECT_EQ(TextFontSizeBoxValue(15, 430, 0.5), 8);  // 7.5
    // A height of zero gives 0 instead of a division by zero.
    EXPECT_EQ(TextFontSizeBoxValue(40, 0, 0.5), 0);
}

TEST(LayerTracks, ANewTrackIsScrolledIntoView)
{
    // One geometry is used throughout, and each step changes only some fields. The steps therefore
    // depend on their order: Level is still 1 in the second, and RowTop is still 200 in the last.
    TTrackScrollGeometry g;
    g.RulerHeight = 30;
    g.ControlHeight = 300;
    g.LevelHeight = 35;
    // Visible already: the position stays.
    g.RowTop = 40;
    // The track runs from 40 + 1 * 35 = 75 to 110, between the ruler's 30 and the control's 300.
    g.Level = 1;
    EXPECT_EQ(ScrollPositionForTrack(g, 17), 17);
    // Above the ruler: scrolled up by what is hidden.
    g.RowTop = -60;
    // The track's top is at -60 + 35 = -25, which is 55 above the ruler's lower edge, so 100
    // becomes 45.
    EXPECT_EQ(ScrollPositionForTrack(g, 100), 100 - (30 - (-60 + 35)));
    // Below the bottom of the layer row.
    g.RowTop = 200;
    g.Level = 3;
    // The track's bottom, 200 + 3 * 35 + 35 = 340, is past 300. RowTop only decides that; the new
    // position is built from the ruler, the level offset of 105 and the control's height.
    EXPECT_EQ(ScrollPositionForTrack(g, 0), 30 + 105 - 300 + 48);
    // Below the bottom of the video-layer row.
    g.VideoRow = true;
    g.LevelHeight = 74;
    g.LayersRowHeight = 70;
    g.Level = 2;
    // The layer row's 70 is added here because it takes up room ahead of the video-layer row; the
    // level offset is 2 * 74 = 148.
    EXPECT_EQ(ScrollPositionForTrack(g, 0), 30 + 70 + 148 - 300 + 88);
}

TEST(TitleRendering, ATemplateIsDrawnAtAPageInTheProjectRatio)
{
    struct TCase {
        float PageW, PageH;
        TPoint Ratio;
        int32_t W, H;
    };
    // With 16:9 the page's width is kept and the height follows from it: 1920 * 9 / 16 = 1080. The
    // 4:3 case ends up larger than its page on both sides.
    const TCase cases[] = {
        {720, 405, {4, 3}, 960, 720},
        {1920, 1080, {16, 9}, 1920, 1080},
        {1000, 1000, {16, 9}, 1000, 562}, // 562.5, half to even
        // A ratio with no size leaves the page as loaded.
        {720, 405, {0, 9}, 720, 405},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.PageW << "x" << c.PageH);
        TPreview p;
        p.View()->Format()->SetSize({c.PageW, c.PageH});
        p.AddPage();
        QString text;
        // The template is a document saved to text, so the drawing has to load it into a document
        // of its own and no file is needed.
        ASSERT_TRUE(p.View()->SaveToString(text));
        TBitmap32 bitmap;
        // A value that isn't empty shows that a successful call clears it; the failing call in the
        // next test must leave it alone.
        QString picture = QStringLiteral("unchanged");
        ASSERT_TRUE(DrawSlideOrTitle(bitmap, text, QString(), c.Ratio, picture));
        EXPECT_EQ(bitmap.Width(), c.W);
        EXPECT_EQ(bitmap.Height(), c.H);
        EXPECT_TRUE(picture.isEmpty());
    }
}

TEST(TitleRendering, AnUnloadableTemplateDrawsNothing)
{
    TBitmap32 bitmap;
    QString picture = QStringLiteral("unchanged");
    EXPECT_FALSE(DrawSlideOrTitle(bitmap, QStringLiteral("not a template"), QString(), {16, 9}, picture));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(picture, QStringLiteral("unchanged"));

    // DrawTemplateOver treats failure differently from DrawSlideOrTitle: the size stays but the
    // white pixels are wiped to full transparency, so a caller can't count on the old content
    // after false.
    TBitmap32 slide;
    slide.SetSize(320, 180);
    slide.Clear(0xFFFFFFFF);
    EXPECT_FALSE(DrawTemplateOver(slide, QString(), QString()));
    EXPECT_EQ(slide.Width(), 320);
    EXPECT_EQ(slide.Pixel(10, 10), 0u);
}

TEST(TitleRendering, ASlideIsDrawnOverTransparencyAtTheBitmapsSize)
{
    TPreview p;
    p.View()->Format()->SetSize({1280, 720});
    TVyqPage *page = p.AddPage();
    page->Fill()->SetMode(fm_Gradient);
    QString text;
    ASSERT_TRUE(p.View()->SaveToString(text));
    TBitmap32 bitmap;
    // Here the bitmap's size decides and the 1280 x 720 page is fitted to it, while
    // DrawSlideOrTitle sets the bitmap's size itself.
    bitmap.SetSize(320, 180);
    bitmap.Clear(0xFFFFFFFF);
    ASSERT_TRUE(DrawTemplateOver(bitmap, text, QString()));
    EXPECT_EQ(bitmap.Width(), 320);
    EXPECT_EQ(bitmap.Height(), 180);
}

TEST(TitleRendering, TitleNamesResolveInTheCatalogue)
{
    const std::vector<QStringList> categories = {
        {QStringLiteral("Birthday.jpg"), QStringLiteral("wedding.png")},
        {QStringLiteral("wedding.JPG")},
        {QStringLiteral("Neon.jpg")},
    };
    struct TCase {
        const char *Name;
        int32_t Category;
    };
    // A name matches a .jpg entry whatever the letter case. "Wedding" is found in category 1, not
    // 0, because wedding.png there doesn't count. The name must come without its extension, so
    // "wedding.jpg" finds nothing.
    const TCase cases[] = {
        {"Wedding", 1}, {"birthday", 0}, {"BIRTHDAY", 0}, {"Neon", 2}, {"Missing", -1}, {"wedding.jpg", -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TitleCategoryIndex(categories, QString::fromLatin1(c.Name)), c.Category);
    }
    EXPECT_EQ(TitleCategoryIndex({}, QStringLiteral("Wedding")), -1);

    // Both arguments are changed in place: the folder part before the backslash moves from the
    // name to the end of the base, with a forward slash after it.
    QString base = QStringLiteral("/t/ADDITIONS/");
    QString name = QStringLiteral("Retro\\Neon");
    SplitTitleName(base, name);
    EXPECT_EQ(base, QStringLiteral("/t/ADDITIONS/Retro/"));
    EXPECT_EQ(name, QStringLiteral("Neon"));
    QString plain = QStringLiteral("Neon");
    // A name without a folder leaves the base alone, so it still holds the Retro folder from the
    // call before.
    SplitTitleName(base, plain);
    EXPECT_EQ(base, QStringLiteral("/t/ADDITIONS/Retro/"));

    const QStringList files = {QStringLiteral("neon.jpg"), QStringLiteral("Neon2.jpg"),
                               QStringLiteral("Neon.png"), QStringLiteral("Neon.jpg")};
    // Taking the first entry that matches without regard to case would give neon.jpg, and matching
    // by the start of the name could give Neon2.jpg.
    EXPECT_EQ(MatchTitleFile(files, QStringLiteral("Neon")), QStringLiteral("Neon.png"));
    EXPECT_EQ(MatchTitleFile(files, QStringLiteral("Retro")), QString());

    // An entry is the name, an equals sign and the text to show. An empty text, as for Kids, and a
    // name without an entry, as for Sport, both fall back to the name itself.
    const QStringList names = {QStringLiteral("Love=Romance"), QStringLiteral("Kids=")};
    EXPECT_EQ(TitleCategoryDisplayName(names, QStringLiteral("Love")), QStringLiteral("Romance"));
    EXPECT_EQ(TitleCategoryDisplayName(names, QStringLiteral("Kids")), QStringLiteral("Kids"));
    EXPECT_EQ(TitleCategoryDisplayName(names, QStringLiteral("Sport")), QStringLiteral("Sport"));
}

TEST(TitleLayers, TextAndPictureLayersAreCopiedAndOthersSkipped)
{
    TPreview source;
    auto *text = AddText(source, QStringLiteral("Hello"));
    text->Text()->SetFont(QStringLiteral("DejaVu Sans"));
    text->Text()->SetHeight(42);
    text->Fill()->SetSolid(0xFF102030);
    text->SetLocation(TFloatRect{10, 20, 210, 80});
    text->SetTransparent(0.5f);
    auto *picture = source.Add<TVyqLayerPicture>(0);
    picture->SetSticker(true);
    picture->SetLocation(TFloatRect{5, 5, 50, 50});
    auto *other = source.Add<TVyqLayerBitmap>(0);

    TPreview target;
    // One variable takes the results of the three calls. It still points at the picture copy when
    // the third begins, so the null checked after it shows that the function resets it for a kind
    // it doesn't copy.
    TVyqLayer *made = nullptr;
    CopyTitleLayer(*text, *target.Page(), made);
    auto *textCopy = dynamic_cast<TVyqLayerText *>(made);
    ASSERT_NE(textCopy, nullptr);
    EXPECT_EQ(textCopy->Text()->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(textCopy->Text()->Font(), QStringLiteral("DejaVu Sans"));
    // Compared with what the source reports, not with 42, because the copy has to match the stored
    // height.
    EXPECT_FLOAT_EQ(textCopy->Text()->Height(), text->Text()->Height());
    EXPECT_EQ(textCopy->Location(), text->Location());
    EXPECT_EQ(textCopy->Fill()->Solid(), 0xFF102030u);
    EXPECT_FLOAT_EQ(textCopy->Transparent(), 0.5f);
    EXPECT_EQ(textCopy->Prop(), text->Prop());

    CopyTitleLayer(*picture, *target.Page(), made);
    auto *pictureCopy = dynamic_cast<TVyqLayerPicture *>(made);
    ASSERT_NE(pictureCopy, nullptr);
    EXPECT_TRUE(pictureCopy->Sticker());

    CopyTitleLayer(*other, *target.Page(), made);
    EXPECT_EQ(made, nullptr);
    // Two, not three: the skipped bitmap layer leaves no empty layer behind on the target page.
    EXPECT_EQ(target.Page()->Layers()->Count(), 2);
}
