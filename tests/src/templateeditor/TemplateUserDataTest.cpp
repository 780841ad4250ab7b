// The layer records of an edited template and their user-data text: writing, reading, fitting to
// another duration, and damaged texts.
#include "src/templateeditor/TemplateUserData.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqShape.h"
#include "src/project/layers/LayerAnimationRec.h"

#include "EditorDoc.h"

#include <gtest/gtest.h>

namespace
{
// Dereferences without a check, so the layer must already have its record; a layer without one
// would be a null dereference.
TLayerAnimationRec &Rec(TVyqLayer *Layer)
{
    return *LayerAnimationRecOf(Layer);
}

// The user-data text of one layer entry, with the given total and layer fields.
QString OneLayer(const QString &Total, const QString &Count, const QString &Fields)
{
    // The numbers are passed as text so that a case can supply words, negatives or huge values.
    // There is one entry, Layer_0, whatever Count claims.
    return QStringLiteral("<UserDataLayers><Layer_0>") + Fields + QStringLiteral("</Layer_0><LayersCount>") +
           Count + QStringLiteral("</LayersCount><TotalDuration>") + Total +
           QStringLiteral("</TotalDuration></UserDataLayers>");
}
} // namespace

TEST(TemplateUserData, RecordsAndIdsUseTheEditorsOwnCounter)
{
    TEditorDoc doc;
    auto *a = doc.add<TVyqLayerText>();
    auto *b = doc.add<TVyqLayerShapeRect>();
    b->SetID(7);
    TLayerIdCounter ids;
    // The highest ID on the page is 7, yet the counter does not start from it: after both calls a
    // has 0, b keeps its own 7 and Curr is 0.
    EXPECT_EQ(MaxLayerID(doc.view.get()), 7);
    AddLayerAnimationRec(a, 1500, ids);
    AddLayerAnimationRec(b, 1500, ids);
    EXPECT_EQ(a->ID(), 0);
    EXPECT_EQ(b->ID(), 7);
    EXPECT_EQ(ids.Curr, 0);
    // The default animation time is half of a short duration, 1500 / 2 = 750. At 4000 the reset
    // further down gives 1000 and not 2000, so the time does not keep growing with the duration.
    EXPECT_EQ(Rec(a).AnimTimeIn, 750);
    EXPECT_EQ(Rec(a).LayerCutEnd, 1500);
    EXPECT_EQ(Rec(a).RunLineVertDirection, vBottomToTop);

    // A reset refills the record but keeps the direction bytes.
    Rec(a).CornerDirectionIn = scdRightTop;
    Rec(a).AnimationIn.Include(atZoomIn);
    Rec(a).LayerCutBegin = 300;
    ResetLayerAnimationRec(a, 4000);
    EXPECT_TRUE(Rec(a).AnimationIn.Empty());
    EXPECT_EQ(Rec(a).LayerCutBegin, 0);
    EXPECT_EQ(Rec(a).LayerCutEnd, 4000);
    EXPECT_EQ(Rec(a).AnimTimeIn, 1000);
    EXPECT_EQ(Rec(a).CornerDirectionIn, scdRightTop);

    // The records hang on the layers' UserData pointers. Freeing must clear those too, or a later
    // lookup would return a record that is gone.
    FreeLayerAnimationRecs(doc.view.get());
    EXPECT_EQ(a->UserData(), nullptr);
    EXPECT_EQ(b->UserData(), nullptr);
}

TEST(TemplateUserData, TextPictureAndShapeLayersRoundTrip)
{
    TEditorDoc doc;
    TLayerIdCounter ids;
    // Three kinds of layer get different settings: the text an in animation, the picture an out
    // animation with a shorter span and transparency, the star an in animation with its own easing
    // and direction.
    TVyqLayer *layers[] = {doc.add<TVyqLayerText>(), doc.add<TVyqLayerPicture>(),
                           doc.add<TVyqLayerShapeStar>()};
    for (TVyqLayer *l : layers)
        AddLayerAnimationRec(l, 6000, ids);
    Rec(layers[0]).LayerCutBegin = 500;
    Rec(layers[0]).AnimationIn.Include(atRunLineHoriz);
    Rec(layers[0]).RunLineHorizDirection = hRightToLeft;
    Rec(layers[1]).LayerCutEnd = 4000;
    Rec(layers[1]).Transparent = 0.25f;
    Rec(layers[1]).AnimationOut.Include(atMoveToCorner);
    Rec(layers[1]).CornerDirectionOut = scdRightBottom;
    Rec(layers[1]).AnimTimeOut = 700;
    Rec(layers[2]).AnimationIn.Include(atDrawByDirection);
    Rec(layers[2]).TypeDirectionIn = tdFromCenter;
    Rec(layers[2]).TypeAnimationIn = tadBounceOut;
    Rec(layers[2]).AnimTimeIn = 800;

    // The writer is given the same duration as the reader below, so no fitting takes place and the
    // values must come back unchanged.
    const QString text = LayersUserDataToXML(doc.view.get(), 6000, QStringLiteral("FX"), true);
    EXPECT_TRUE(text.contains(QLatin1String("<EffectsData>FX</EffectsData>")));
    EXPECT_TRUE(text.contains(QLatin1String("<LayersCount>3</LayersCount>")));

    // The records are copied by value before the reset; references would follow the reset and
    // compare the records with themselves.
    std::vector<TLayerAnimationRec> before;
    for (TVyqLayer *l : layers)
        before.push_back(Rec(l));
    // Wiping the records ensures that spans, times and animation sets found afterwards were read
    // from the text.
    for (TVyqLayer *l : layers)
        ResetLayerAnimationRec(l, 6000);
    LayersUserDataFromXML(doc.view.get(), text, 6000, ids);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TLayerAnimationRec &r = Rec(layers[i]);
        EXPECT_EQ(r.LayerCutBegin, before[i].LayerCutBegin);
        EXPECT_EQ(r.LayerCutEnd, before[i].LayerCutEnd);
        EXPECT_FLOAT_EQ(r.Transparent, before[i].Transparent);
        EXPECT_EQ(r.AnimationIn, before[i].AnimationIn);
        EXPECT_EQ(r.AnimationOut, before[i].AnimationOut);
        EXPECT_EQ(r.AnimTimeIn, before[i].AnimTimeIn);
        EXPECT_EQ(r.AnimTimeOut, before[i].AnimTimeOut);
        EXPECT_EQ(r.TypeAnimationIn, before[i].TypeAnimationIn);
        EXPECT_EQ(r.TypeDirectionIn, before[i].TypeDirectionIn);
        EXPECT_EQ(r.CornerDirectionOut, before[i].CornerDirectionOut);
        // Directions are stored with an in animation only.
        if (!r.AnimationIn.Empty()) {
            // The picture layer has an out animation and an empty in set, so this comparison is
            // skipped for it.
            EXPECT_EQ(r.RunLineHorizDirection, before[i].RunLineHorizDirection);
        }
    }
}

TEST(TemplateUserData, DefaultRecordsWriteNothing)
{
    TEditorDoc doc;
    TLayerIdCounter ids;
    // A freshly added record spans the whole duration with no animation. That equals what a reader
    // assumes without an entry, so the writer returns an empty string.
    AddLayerAnimationRec(doc.add<TVyqLayerText>(), 5000, ids);
    doc.add<TVyqLayerText>(); // no record at all
    EXPECT_TRUE(LayersUserDataToXML(doc.view.get(), 5000, QString(), true).isEmpty());
    // Effect data counts only when effects are saved.
    EXPECT_TRUE(LayersUserDataToXML(doc.view.get(), 5000, QStringLiteral("FX"), false).isEmpty());
    // Effect data forces the text to be written although no layer differs from its defaults. The
    // entries go by position, so the second layer needs one too; both spellings of an empty
    // element are accepted.
    const QString withEffects = LayersUserDataToXML(doc.view.get(), 5000, QStringLiteral("FX"), true);
    // A layer without a record still has its (empty) entry.
    EXPECT_TRUE(withEffects.contains(QLatin1String("<Layer_1/>")) ||
                withEffects.contains(QLatin1String("<Layer_1></Layer_1>")));
}

TEST(TemplateUserData, SpansFitAnotherDuration)
{
    // The first columns are the stored span, animation times and total, then the new duration; the
    // Want columns are the result. Anim stands for both the in and the out animation.
    struct TCase {
        int64_t Begin, End, In, Out;
        bool Anim;
        int64_t Total, Duration;
        int64_t WantBegin, WantEnd, WantIn, WantOut;
    };
    // The rows fit two steps. The margins before and after the span are kept if enough is left:
    // 2000 to 9000 of 10000 has 1000 behind it, so in 5000 it ends at 4000, and 2000 still holds
    // both times. With 3000 to 9500 that would leave 3000 to 4500, less than 2000, so both ends
    // are scaled by half to 1500 and 4750. For 600 and 200 on a new span of 200, the shares are
    // 150 and 50.
    const TCase cases[] = {
        {2000, 9000, 1000, 1000, false, 10000, 5000, 2000, 4000, 1000, 1000},
        {2000, 9000, 1000, 1000, true, 10000, 5000, 2000, 4000, 1000, 1000},
        {3000, 9500, 1000, 1000, true, 10000, 5000, 1500, 4750, 1000, 1000},
        {0, 10000, 1000, 1000, false, 10000, 12000, 0, 12000, 1000, 1000},
        // A span squeezed below both animations takes them along by its own shrink.
        {0, 1000, 1000, 1000, true, 10000, 5000, 0, 500, 500, 500},
        // A stored span of 0: the times share the new span in the ratio of their lengths.
        {4000, 4000, 300, 100, true, 10000, 5000, 2000, 2000, 0, 0},
        {4000, 4000, 300, 100, true, 10000, 20000, 4000, 14000, 300, 100},
        {5000, 5000, 600, 200, true, 5000, 5200, 5000, 5200, 150, 50},
        // Damaged times: negative and huge ones end inside the duration.
        {-500, 99999999, -5, 3, false, 5000, 5000, 0, 5000, 0, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Begin << ".." << c.End << " of " << c.Total << " into " << c.Duration);
        TLayerSpanFit fit{c.Begin, c.End, c.In, c.Out, c.Anim, c.Anim};
        // The fit works in place: the stored values go in and the fitted ones are read from the
        // same object.
        FitLayerSpan(fit, c.Total, c.Duration);
        EXPECT_EQ(fit.CutBegin, c.WantBegin);
        EXPECT_EQ(fit.CutEnd, c.WantEnd);
        EXPECT_EQ(fit.TimeIn, c.WantIn);
        EXPECT_EQ(fit.TimeOut, c.WantOut);
    }
}

TEST(TemplateUserData, ReadingFitsAndKeepsDefaultsForOtherLayers)
{
    TEditorDoc doc;
    TLayerIdCounter ids;
    auto *a = doc.add<TVyqLayerText>();
    auto *b = doc.add<TVyqLayerText>();
    a->SetID(4);
    b->SetID(9);
    // Keeping the margins would leave 3000 to 4500 for two animations of 1000 each, so the span is
    // halved to 1500 to 4750. The second entry carries ID 8 while the layer in that position has
    // 9.
    const QString text =
        QStringLiteral("<UserDataLayers><Layer_0><ID>4</ID><CutBegin>3000</CutBegin><CutEnd>9500</CutEnd>"
                       "<LayerAnimationIn><TypeAnimationIn>0</TypeAnimationIn><atArrival>True</"
                       "atArrival><TimeIn>1000</TimeIn>"
                       "</LayerAnimationIn><LayerAnimationOut><TypeAnimationOut>0</"
                       "TypeAnimationOut><atDeparture>True</atDeparture>"
                       "<TimeOut>1000</TimeOut></LayerAnimationOut></Layer_0>"
                       "<Layer_1><ID>8</ID><CutBegin>100</CutBegin></Layer_1>"
                       "<LayersCount>2</LayersCount><TotalDuration>10000</TotalDuration></UserDataLayers>");
    // No records were added beforehand, so the reader has to create them, also for the layer whose
    // entry is refused.
    LayersUserDataFromXML(doc.view.get(), text, 5000, ids);
    EXPECT_EQ(Rec(a).LayerCutBegin, 1500);
    EXPECT_EQ(Rec(a).LayerCutEnd, 4750);
    EXPECT_TRUE(Rec(a).AnimationIn.Contains(atArrival));
    // The record takes the duration of the title being read into, not the 10000 stored in the
    // text.
    EXPECT_EQ(Rec(a).TotalDuration, 5000);
    // An id that does not match: the whole duration, no animation.
    EXPECT_EQ(Rec(b).LayerCutBegin, 0);
    EXPECT_EQ(Rec(b).LayerCutEnd, 5000);
    EXPECT_TRUE(Rec(b).AnimationIn.Empty());
}

TEST(TemplateUserData, DamagedTextsGiveDefaults)
{
    // These fields differ from the default span of 0 to 4000, so the resulting cut shows whether
    // the entry was taken.
    const QString fields = QStringLiteral("<ID>0</ID><CutBegin>1000</CutBegin><CutEnd>2000</CutEnd>");
    struct TCase {
        const char *Name;
        QString Text;
        bool Read; // the entry is taken
        int64_t WantBegin, WantEnd;
    };
    // A count above the number of layers is harmless as the page limits it, while zero or words
    // mean no entries. An unreadable or negative total leaves the span unscaled at 1000 to 2000.
    // Out of range cuts are clamped to 0 and 4000.
    const TCase cases[] = {
        {"not XML", QStringLiteral("this is no XML"), false, 0, 4000},
        {"empty", QString(), false, 0, 4000},
        {"no count", OneLayer(QStringLiteral("4000"), QStringLiteral("0"), fields), false, 0, 4000},
        {"count past the layers", OneLayer(QStringLiteral("4000"), QStringLiteral("2000000000"), fields),
         true, 1000, 2000},
        {"count in words", OneLayer(QStringLiteral("4000"), QStringLiteral("many"), fields), false, 0, 4000},
        {"total in words", OneLayer(QStringLiteral("soon"), QStringLiteral("1"), fields), true, 1000, 2000},
        {"negative total", OneLayer(QStringLiteral("-8000"), QStringLiteral("1"), fields), true, 1000, 2000},
        {"huge times",
         OneLayer(QStringLiteral("4000"), QStringLiteral("1"),
                  QStringLiteral("<ID>0</ID><CutBegin>-99999999999999</CutBegin>"
                                 "<CutEnd>99999999999999999</CutEnd>")),
         true, 0, 4000},
        {"unknown directions",
         OneLayer(QStringLiteral("4000"), QStringLiteral("1"),
                  fields + QStringLiteral("<LayerAnimationIn><TypeAnimationIn>77</TypeAnimationIn>"
                                          "<CornerDirection>9</CornerDirection></LayerAnimationIn>")),
         true, 1000, 2000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new document for each case keeps one damaged text from leaving values behind for the
        // next.
        TEditorDoc doc;
        TLayerIdCounter ids;
        auto *layer = doc.add<TVyqLayerText>();
        // The ID has to match the 0 in the entries, or a readable entry would be refused and look
        // like a damaged one.
        layer->SetID(0);
        AddLayerAnimationRec(layer, 4000, ids);
        LayersUserDataFromXML(doc.view.get(), c.Text, 4000, ids);
        const TLayerAnimationRec &r = Rec(layer);
        EXPECT_EQ(r.LayerCutBegin, c.WantBegin);
        EXPECT_EQ(r.LayerCutEnd, c.WantEnd);
        // The texts may hold 77 and 9, which are no known values. The test asks for something
        // within the known range and leaves open which value replaces them.
        EXPECT_LE(r.TypeAnimationIn, tadCubicInOut);
        EXPECT_LE(r.CornerDirectionIn, scdRightBottom);
    }
}

TEST(TemplateUserData, TemplateNames)
{
    // The name becomes a file name, so characters reserved by file systems are refused, as are
    // blank names and the two directory entries.
    for (const char *bad :
         {"a?b", "a\\b", "a/b", "a:b", "a*b", "a\"b", "a<b", "a>b", "a|b", "", "   ", ".", ".."})
        EXPECT_FALSE(IsTemplateNameAllowed(QString::fromUtf8(bad))) << bad;
    // Dots are fine as long as the name is more than "." or "..", and letters outside ASCII are
    // accepted; fromUtf8 decodes them from the source text.
    for (const char *good : {"Title", "my title 2", "a.b", "...x", "Заставка"})
        EXPECT_TRUE(IsTemplateNameAllowed(QString::fromUtf8(good))) << good;
}
