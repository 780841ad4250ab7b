// The layers parameters snapshot: its exact text, reading it back into a changed document, and the
// input it must survive.
#include "src/titles/LayersParams.h"

#include "TitlesFixture.h"

#include "platform/rtl/SysUtils.h"
#include "src/effects/ImageFilters.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

using titlesfixture::TPreview;

namespace
{
// Restores the process's number format when a test changed it.
struct TDecimalSeparator {
    // The old separator is saved in the initialiser, before the body overwrites it; FormatSettings
    // is shared by the whole process, so a value left behind would reach later tests.
    explicit TDecimalSeparator(QChar Separator) : Saved(FormatSettings.DecimalSeparator)
    {
        FormatSettings.DecimalSeparator = Separator;
    }
    // Runs at the end of the scope, also when a failed ASSERT leaves the test early.
    ~TDecimalSeparator() { FormatSettings.DecimalSeparator = Saved; }
    QChar Saved;
};

// Two pages of three layers: a gradient text with stroke and shadow, a cropped and masked picture
// with an outline and a video picture, then a text with tag and ampersand characters, a plain text
// and a sticker.
struct TTwoPages : TPreview {
    TTwoPages()
    {
        // The preview already has one page, so this makes the second, and it must exist before the
        // layers with page index 1 are added.
        AddPage();
        auto *title = Add<TVyqLayerText>(11);
        title->Text()->SetText(QStringLiteral("Title"));
        title->Text()->SetFont(QStringLiteral("DejaVu Sans"));
        title->Text()->SetStyle(TFontStyles{fsBold, fsItalic});
        title->Text()->SetHAlign(tah_Center);
        title->Fill()->SetMode(fm_Gradient);
        title->Fill()->SetSolid(0xFFFF0000);
        title->Fill()->Gradient()->SetStyle(TVyqGradientStyle(3));
        // The second colour has its top bit set and shows that colours are written unsigned:
        // 0x80FFFFFF is 2164260863.
        title->Fill()->Gradient()->SetColors({0xFF112233, 0x80FFFFFF, 0xFF000000});
        title->Stroke()->SetEnable(true);
        title->Stroke()->SetPersent(false);
        title->Stroke()->SetWidth(3);
        title->Stroke()->SetSolid(0xFF00FF00);
        auto *shadow = title->Effects()->FindIs<TVyqEffectShadow>();
        shadow->SetEnable(true);
        shadow->SetColor(0xC0000000);
        shadow->SetSize(4);
        shadow->SetOffset({2, 3});
        title->SetLocation({64, 36, 320, 108});
        title->SetTransparent(0.25f);
        title->SetAngle(15);

        auto *picture = Add<TVyqLayerPicture>(12);
        picture->Image()->SetCrop({0.1f, 0.2f, 0.9f, 0.8f});
        picture->Image()->SetAutoCrop(true);
        picture->Image()->SetMaskApply(true);
        picture->Image()->SetMaskFileName(QStringLiteral("/missing/mask.png"));
        picture->Image()->SetFileName(QStringLiteral("/missing/photo.jpg"));
        auto *outline = picture->Effects()->FindIs<TVyqEffectConture>();
        outline->SetEnable(true);
        outline->SetColor(0xFF0000FF);
        outline->SetSize({6.4f, 3.6f, 6.4f, 3.6f});
        picture->SetLocation({320, 180, 640, 360});

        auto *video = Add<TVyqLayerPicture>(13);
        video->Image()->SetIsVideo(true);
        video->Image()->SetFileName(QStringLiteral("/missing/clip.mp4"));
        video->Image()->SetVideoDuration(5000000);
        // Video times are microseconds; the current time of 1.5 s lies inside the cut from 1 to 4
        // s.
        video->Image()->SetVideoCutEnd(4000000);
        video->Image()->SetVideoCutBgn(1000000);
        video->Image()->SetVideoCurrentTime(1500000);
        video->Image()->MetaAngle = 90;
        video->Image()->AudioStreamCount = 1;
        video->SetLocation({0, 0, 160, 90});

        auto *tagged = Add<TVyqLayerText>(21, 1);
        tagged->Text()->SetText(QStringLiteral("a<b & c"));
        tagged->SetLocation({32, 18, 128, 54});
        // This text layer gets no text at all, so the snapshot also covers an empty one.
        Add<TVyqLayerText>(22, 1)->SetLocation({0, 0, 64, 36});
        auto *sticker = Add<TVyqLayerPicture>(23, 1);
        sticker->SetSticker(true);
        sticker->SetLocation({480, 270, 640, 360});
        // GetVYQParamsLayers gives an empty string when there is no layer track, so the tests need
        // this one, although it names only one of the six layers.
        AddTrack({11});
    }
};

QString Golden()
{
    // The directory is a macro that has to be a string literal, since it is joined to the file
    // name at compile time.
    return QStringLiteral(QV_TITLES_TEST_DATA "/Snapshot.xml");
}
} // namespace

TEST(LayersParams, TwoPagesGiveTheStoredText)
{
    // Numbers are written with the process's separator, so it is fixed here; otherwise the
    // comparison with the reference file would depend on the machine's locale.
    const TDecimalSeparator point(QLatin1Char('.'));
    TTwoPages doc;
    const QString text = GetVYQParamsLayers(*doc.Control, doc.TimeLine);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<VYQParamsLayersData>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<LayersCount>6</LayersCount>")));
    // Only the opening angle bracket is escaped and the ampersand is written bare. The reader has
    // to accept that form, as strict XML would not; the next test reads this text back.
    EXPECT_TRUE(text.contains(QStringLiteral("<Text>a&lt;b & c</Text>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Gradient_Colors1>2164260863</Gradient_Colors1>")));
    // The header names UTF-16, yet the comparison is made on UTF-8 bytes, so the reference file
    // has to be stored as UTF-8.
    EXPECT_TRUE(testsupport::MatchesReferenceFile(text.toUtf8(), Golden()));

    // Without any layer track there is nothing to keep, whatever the document holds.
    doc.TimeLine.LayersList()->Clear();
    EXPECT_TRUE(GetVYQParamsLayers(*doc.Control, doc.TimeLine).isEmpty());
}

TEST(LayersParams, ReadingBackRestoresAChangedDocument)
{
    TTwoPages doc;
    const QString text = GetVYQParamsLayers(*doc.Control, doc.TimeLine);
    auto *title = dynamic_cast<TVyqLayerText *>(doc.Find(11));
    // Taken before the changes below. A layer that still exists gets its place back within 1e-3,
    // which is why the checks on it use EXPECT_NEAR.
    const TFloatRect location = title->Location();
    const QString before = text;

    // Every kind of change: values, style, gradient, order, a deleted layer and a new one.
    title->SetTransparent(0.9f);
    title->SetAngle(200);
    title->SetLocation({1, 2, 3, 4});
    title->Text()->SetText(QStringLiteral("changed"));
    title->Text()->SetStyle(TFontStyles{});
    title->Fill()->Gradient()->SetColors({0xFF000000});
    title->Stroke()->SetWidth(9);
    title->Effects()->FindIs<TVyqEffectShadow>()->SetSize(40);
    dynamic_cast<TVyqLayerPicture *>(doc.Find(12))->Image()->SetCrop({0, 0, 1, 1});
    doc.Page()->Layers()->Move(title, 2);
    // The layer is really destroyed, so loading has to make a new one with the same ID, and
    // pointers to the old one are no longer valid.
    doc.Find(13)->Free();
    doc.Add<TVyqLayerText>(99);

    ASSERT_TRUE(LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, text));
    // Loading also removes: a layer whose ID isn't in the text is deleted.
    EXPECT_EQ(doc.Find(99), nullptr);
    ASSERT_EQ(doc.Page()->Layers()->Count(), 3);
    // The title was moved to index 2, so finding 11 first again shows that the order comes from
    // the text and not only the values.
    EXPECT_EQ(doc.Layer(0, 0)->ID(), 11);
    EXPECT_EQ(doc.Layer(0, 1)->ID(), 12);
    // The deleted video picture came back as one.
    auto *video = dynamic_cast<TVyqLayerPicture *>(doc.Layer(0, 2));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->ID(), 13);
    EXPECT_TRUE(video->Image()->IsVideo());
    EXPECT_EQ(video->Image()->VideoCurrentTime(), 1500000);
    EXPECT_EQ(video->Image()->MetaAngle, 90);

    // Looked up afresh, as loading may replace layers; the track's record is later compared with
    // this pointer.
    title = dynamic_cast<TVyqLayerText *>(doc.Find(11));
    EXPECT_FLOAT_EQ(title->Transparent(), 0.25f);
    EXPECT_FLOAT_EQ(title->Angle(), 15);
    EXPECT_NEAR(title->Location().Left, location.Left, 1e-3);
    EXPECT_NEAR(title->Location().Bottom, location.Bottom, 1e-3);
    EXPECT_EQ(title->Text()->Text(), QStringLiteral("Title"));
    EXPECT_TRUE(title->Text()->Style() == (TFontStyles{fsBold, fsItalic}));
    // The gradient had been cut down to one colour, so the list has to grow back to three and not
    // just have its values replaced.
    EXPECT_EQ(title->Fill()->Gradient()->Colors(), (TArrayOfColor32{0xFF112233, 0x80FFFFFF, 0xFF000000}));
    EXPECT_FLOAT_EQ(title->Stroke()->Width(), 3);
    EXPECT_FLOAT_EQ(title->Effects()->FindIs<TVyqEffectShadow>()->Size(), 4);
    EXPECT_FLOAT_EQ(dynamic_cast<TVyqLayerPicture *>(doc.Find(12))->Image()->Crop().Left, 0.1f);
    EXPECT_EQ(dynamic_cast<TVyqLayerText *>(doc.Find(21))->Text()->Text(), QStringLiteral("a<b & c"));
    EXPECT_TRUE(titlesfixture::RecordsPointIntoDocument(doc));
    EXPECT_EQ(doc.TimeLine.LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0), title);
    // Written again, the document gives the same text.
    EXPECT_EQ(GetVYQParamsLayers(*doc.Control, doc.TimeLine), before);
}

// Page fractions that a float product does not turn back into the edges they came from: a layer
// made anew from the text must stand exactly where it stood, or the saved document would differ.
TEST(LayersParams, ALayerMadeAgainFromTheTextHasItsExactLocation)
{
    const TFloatRect cases[] = {
        {0, 0, 171.308959960938f, 132.94287109375f},
        {12.345678f, 7.654321f, 333.33333f, 201.10101f},
        {-20.123456f, -9.87654f, 639.99994f, 359.99997f},
    };
    for (const TFloatRect &location : cases) {
        SCOPED_TRACE(location.Right);
        TPreview doc;
        doc.AddPage();
        auto *text = doc.Add<TVyqLayerText>(5);
        text->Text()->SetText(QStringLiteral("caption"));
        text->SetLocation(location);
        // Read back from the layer and not taken from the table, because the stored edges are what
        // the snapshot has to reproduce.
        const TFloatRect placed = text->Location();
        doc.AddTrack({5});
        const QString params = GetVYQParamsLayers(*doc.Control, doc.TimeLine);
        // With the layer gone, loading has to create it from the text; had it stayed, this would
        // test the updating of an existing layer.
        text->Free();
        ASSERT_TRUE(LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, params));
        const TVyqLayer *again = doc.Find(5);
        ASSERT_NE(again, nullptr);
        // Plain equality on floats is meant here: a tolerance would let through the last-digit
        // differences that change the text written next.
        EXPECT_EQ(again->Location().Left, placed.Left);
        EXPECT_EQ(again->Location().Top, placed.Top);
        EXPECT_EQ(again->Location().Right, placed.Right);
        EXPECT_EQ(again->Location().Bottom, placed.Bottom);
        EXPECT_EQ(GetVYQParamsLayers(*doc.Control, doc.TimeLine), params);
    }
}

TEST(LayersParams, IdsAreKeptWholeAndZeroDeletes)
{
    TPreview doc;
    doc.Add<TVyqLayerText>(5);
    // 3 * 2^31 = 6442450944 doesn't fit into 32 bits, so a reader that narrows the ID would lose
    // this layer. The cast has to come before the shift, or the shift itself would overflow an
    // int.
    doc.Add<TVyqLayerText>(int64_t(3) << 31);
    doc.Add<TVyqLayerText>(7);
    doc.AddTrack({5});
    QString text = GetVYQParamsLayers(*doc.Control, doc.TimeLine);
    // With its ID turned into 0, the element no longer speaks for layer 7, which is deleted like
    // one the text doesn't mention. The count of 2 below shows that the element creates no layer
    // with ID 0 either.
    text.replace(QStringLiteral("<ID>7</ID>"), QStringLiteral("<ID>0</ID>"));
    ASSERT_TRUE(LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, text));
    EXPECT_NE(doc.Find(int64_t(3) << 31), nullptr);
    EXPECT_EQ(doc.Find(7), nullptr);
    EXPECT_EQ(doc.LayerCount(), 2);
}

TEST(LayersParams, CommaTextReadsUnderAPointLocale)
{
    TTwoPages doc;
    // Declared outside the block so that the text outlives the comma setting, which ends at the
    // closing brace.
    QString text;
    {
        const TDecimalSeparator comma(QLatin1Char(','));
        text = GetVYQParamsLayers(*doc.Control, doc.TimeLine);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("<Transparent>0,25</Transparent>")));
    // Set explicitly, because the separator restored by the block is whatever the machine uses,
    // and the test needs one that differs from the text's comma.
    const TDecimalSeparator point(QLatin1Char('.'));
    auto *title = doc.Find(11);
    const TFloatRect location = title->Location();
    // Both values are moved away from the snapshot's, so a number with a comma that was skipped as
    // unreadable would be noticed.
    title->SetTransparent(1);
    title->SetLocation({0, 0, 10, 10});
    ASSERT_TRUE(LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, text));
    EXPECT_FLOAT_EQ(title->Transparent(), 0.25f);
    EXPECT_NEAR(title->Location().Right, location.Right, 1e-3);
}

TEST(LayersParams, UnreadableTextChangesNothingAndEmptyTextClears)
{
    TTwoPages doc;
    // The refusal has to come before the first change: the six layers stay, and the track's record
    // still points at its layer.
    EXPECT_FALSE(LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, QStringLiteral("not a snapshot")));
    EXPECT_EQ(doc.LayerCount(), 6);
    EXPECT_EQ(doc.TimeLine.LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0), doc.Find(11));

    // The empty text of a timeline without tracks deletes every layer; the pages stay.
    doc.TimeLine.LayersList()->Clear();
    // An empty string is what GetVYQParamsLayers gives without tracks. It is thus a valid snapshot
    // and returns true, unlike text that can't be read.
    ASSERT_TRUE(LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, QString()));
    EXPECT_EQ(doc.LayerCount(), 0);
    EXPECT_EQ(doc.PageCount(), 2);
}

TEST(LayersParams, ARecordWithoutItsLayerFailsAndPointsAtNothing)
{
    TTwoPages doc;
    // Taken before layer 30 is added, so the text knows nothing of it.
    const QString text = GetVYQParamsLayers(*doc.Control, doc.TimeLine);
    // The flag puts the track into the video-layer list. Layer 30 doesn't exist yet, so its record
    // is given the pointer by hand below.
    doc.AddTrack({30, 11}, true);
    // Layer 30 is in the document but not in the snapshot: it is deleted, and its record with it.
    doc.Add<TVyqLayerText>(30);
    doc.TimeLine.VideoLayersList()->GetLayer(0)->SetVyqLayerToIndex(0, doc.Find(30));
    try {
        LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, text);
        // FAIL records the failure and returns without throwing, so the handler below doesn't
        // catch it. An exception of another type isn't caught there either and fails the test.
        FAIL() << "no error";
    } catch (const EAssertionFailed &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Layer not found"));
    }
    // The error doesn't undo the load: the layer is gone, and the record must hold null by then,
    // or it would point at freed memory.
    EXPECT_EQ(doc.Find(30), nullptr);
    EXPECT_EQ(doc.TimeLine.VideoLayersList()->GetLayer(0)->GetVyqLayerFromIndex(0), nullptr);
    EXPECT_TRUE(titlesfixture::RecordsPointIntoDocument(doc));
}

TEST(LayersParams, CountsAndKindsFromOutsideAreBounded)
{
    TPreview doc;
    // The track names layer 1, which isn't in the document; loading has to create it before the
    // record can be linked.
    doc.AddTrack({1});
    // The text is written by hand with hostile numbers. A gradient of 9000000000000 colours can't
    // be allocated, and a loop up to the stated LayersCount would never end, so both have to be
    // bounded by the elements that are really there. The suffix 4000000000000000000 shows that
    // layer numbers need not be consecutive or small.
    const QString text = QStringLiteral(
        "<VYQParamsLayersData><UseRelativeCoords>-1</UseRelativeCoords>"
        "<VyqLayer_1><ID>1</ID><LayerType>1</LayerType><Gradient_Color_Count>9000000000000</"
        "Gradient_Color_Count>"
        "<Gradient_Colors0>255</Gradient_Colors0><Fill_Mode>77</Fill_Mode><HAlign>-1</HAlign>"
        "<Transparent>x</Transparent></VyqLayer_1>"
        "<VyqLayer_2><ID>2</ID><LayerType>7</LayerType></VyqLayer_2>"
        "<vyqlayer_3><ID>3</ID><LayerType>1</LayerType></vyqlayer_3>"
        "<VyqLayer_4000000000000000000><ID>4</ID><LayerType>2</LayerType></VyqLayer_4000000000000000000>"
        "<LayersCount>9000000000000000000</LayersCount></VYQParamsLayersData>");
    ASSERT_TRUE(LoadVyqParamsLayersFromString(*doc.Control, doc.TimeLine, text));
    auto *text1 = dynamic_cast<TVyqLayerText *>(doc.Find(1));
    ASSERT_NE(text1, nullptr);
    // No more colours than elements; unreadable and out-of-range values keep their defaults.
    EXPECT_LE(text1->Fill()->Gradient()->Colors().size(), 9u);
    // The claimed count is cut down, but the one colour that is present must survive; at() throws
    // if the list is empty.
    EXPECT_EQ(text1->Fill()->Gradient()->Colors().at(0), 255u);
    // 77 is no fill mode and -1 no alignment; they must not be cast to the enum as they stand, so
    // the defaults remain.
    EXPECT_EQ(text1->Fill()->Mode(), fm_Solid);
    EXPECT_EQ(text1->Text()->HAlign(), TVyqTextHAlign{});
    EXPECT_FLOAT_EQ(text1->Transparent(), 0);
    // Kind 7 creates nothing; a layer element in other letter case is not one.
    EXPECT_EQ(doc.Find(2), nullptr);
    EXPECT_EQ(doc.Find(3), nullptr);
    EXPECT_NE(doc.Find(4), nullptr);
    // Layers 1 and 4 are left, so the two rejected elements haven't produced layers under some
    // other ID.
    EXPECT_EQ(doc.LayerCount(), 2);
}
