// The properties of every class with a stored form: an object with non-default values saves
// exactly as the reference file under data/Props and loads back from it; its copy by Assign, its
// undo and redo, and the loading of odd stored values match references too. With
// QV_UPDATE_REFERENCES=1 the references are written instead of compared.
#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqCrop.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerCurve.h"
#include "src/graphics/VyqLayerFilter.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"
#include "tests/common/TestSupport.h"

#include <QStringList>

#include <functional>
#include <gtest/gtest.h>

namespace
{
using testsupport::TempDir;

QString ReferencePath(const QString &Name)
{
    // The name may carry a suffix: "TVyqFill.steps" leads to Props/TVyqFill.steps.xml.
    return QStringLiteral(QV_GRAPHICS_TEST_DATA "/Props/") + Name + QStringLiteral(".xml");
}

// Compares Bytes with the reference file, or writes the file when updating.
void CheckReference(const QString &Name, const QByteArray &Bytes)
{
    // A mismatch is reported without ending the test, so the checks after it still run.
    EXPECT_TRUE(testsupport::MatchesReferenceFile(Bytes, ReferencePath(Name))) << qPrintable(Name);
}

QByteArray Stored(TVyqObject4 *Object, TVyqPacked *Pack = nullptr)
{
    // A new document per call keeps the bytes down to this one object, which lets two results be
    // compared directly. A failed save is reported, but the bytes are still returned.
    TVyqXml xml;
    EXPECT_TRUE(Object->Save(&xml, Pack));
    return xml.SaveToBytes();
}

// --- every property of a class to a value other than its default, through the setters ----------

void ChangeObject5(TVyqObject5 *o)
{
    o->SetVisible(false);
    o->SetEnable(false);
}

void ChangeGraphic(TVyqGraphic *o)
{
    // A change function starts with the one for its base class and then sets what its own class
    // adds, so a property new to a base class is added in one place and reaches the derived cases.
    ChangeObject5(o);
    // Angle brackets, an ampersand and quotes have to be escaped in the stored form and come back
    // unchanged.
    o->SetData(QStringLiteral("tag <1> & \"2\""));
}

void ChangeGraphic1(TVyqGraphic1 *o)
{
    ChangeGraphic(o);
    o->SetLocation({10, 20, 110, 220});
}

void ChangeGraphic2(TVyqGraphic2 *o)
{
    ChangeGraphic1(o);
    // Four different numbers per rectangle, with none shared between border and margin, make a
    // mixed-up side or a swapped pair show in the stored form.
    o->SetBorder({1, 2, 3, 4});
    o->SetBorderEnable(false);
    o->SetMargin({5, 6, 7, 8});
    o->SetMarginEnable(false);
}

void ChangeGraphic3(TVyqGraphic3 *o)
{
    ChangeGraphic2(o);
    o->SetAngle(30);
}

void ChangeCropLayer(TVyqCropLayer *o)
{
    ChangeGraphic3(o);
    o->SetHitAlpha(false);
    o->SetHitAlphaSize(7);
    o->SetProp(true);
    o->SetTransparent(0.25f);
    o->SetCropMode(true);
}

void ChangeEffect(TVyqEffect *o)
{
    ChangeGraphic(o);
    o->SetPersent(true);
}

void ChangeEffectShadow(TVyqEffectShadow *o)
{
    ChangeEffect(o);
    o->SetMode(esm_Inner);
    o->SetColor(0xFF102030);
    o->SetSmooth(0.75f);
    o->SetAngle(1.25f);
    o->SetSize(0.5f);
    // Both numbers are exact binary fractions, and the different signs tell the two axes apart.
    o->SetOffset({0.25f, -0.125f});
    o->SetTransparent(0.3f);
}

void ChangeEffectGlow(TVyqEffectGlow *o)
{
    ChangeEffect(o);
    o->SetColor(0xFF405060);
    o->SetSmooth(0.5f);
    o->SetTransparent(0.4f);
}

void ChangeEffectConture(TVyqEffectConture *o)
{
    ChangeEffect(o);
    o->SetColor(0xFF00FF00);
    o->SetSize({0.1f, 0.2f, 0.3f, 0.4f});
}

void ChangeEffectFrame(TVyqEffectFrame *o)
{
    ChangeEffect(o);
    o->SetMode(efm_Segment);
    o->SetArtRect({1, 2, 3, 4});
    // Segment width and transparency are held by the object but not stored, so the case for this
    // class in Cases() peeks at them.
    o->SetSegmentWidth(0.2f);
    o->SetTransparent(0.5f);
}

void ChangeEffectReflect(TVyqEffectReflect *o)
{
    ChangeEffect(o);
    o->SetOffset(0.3f);
    o->SetDepth(0.4f);
    o->SetSmooth(0.5f);
    o->SetTransparent(0.6f);
}

void ChangeFill(TVyqFill *o)
{
    ChangeGraphic(o);
    o->SetMode(fm_Gradient);
    o->SetSolid(0xFF112233);
    o->SetTransparent(0.35f);
}

void ChangeFillPolygon(TVyqFillPolygon *o)
{
    ChangeFill(o);
    o->SetGrowEnable(true);
    o->SetGrowWidth(3);
    o->SetJoinStyle(fjs_Mitered);
    o->SetEndStyle(fes_Butt);
}

void ChangeStroke(TVyqStrokePolygon *o)
{
    ChangeFill(o);
    o->SetWidth(0.3f);
    o->SetStyle(ss_Dash);
    o->SetDashStyle(sds_Butt);
    o->SetDashLength({2, 1});
}

void ChangeFormat(TVyqFormat *o)
{
    o->SetUnits(u_Mm);
    o->SetDpi(300);
}

void ChangeFormatPage(TVyqFormatPage *o)
{
    ChangeFormat(o);
    o->SetFormatName(QStringLiteral("A4"));
    // A4 measures 210 by 297 mm, a different proportion from 1000 by 700, so a size worked out
    // from the format name would not match.
    o->SetSize({1000, 700});
}

void ChangeFormatPrint(TVyqFormatPrint *o)
{
    ChangeFormatPage(o);
    o->SetProducerName(QStringLiteral("Maker"));
    o->SetModelName(QStringLiteral("Model 1"));
    o->SetPaperSize({100, 150});
    o->SetGridSize({5, 6});
    o->SetMargin({1, 2, 3, 4});
    o->SetBorder({2, 3});
}

void ChangeGradientData(TVyqGradientData *o)
{
    // These two are set here and not through ChangeObject5, so a property added there does not
    // reach this class by itself.
    o->SetVisible(false);
    o->SetEnable(false);
    // The middle colour has alpha 0x80 between two opaque ones, so losing the alpha byte or the
    // order of the list would show.
    o->SetColors({0xFF000000, 0x80FF8000, 0xFFFFFFFF});
    o->SetStyle(gsDiamond);
    o->SetShift(0.5f);
    o->SetAngle(45);
    o->SetReverse(true);
}

void ChangeGridRect(TVyqGridRect *o)
{
    ChangeGraphic(o);
    o->SetCenter(false);
    o->SetSize({50, 60});
    o->SetMagnet(5);
    o->SetTransparent(0.2f);
}

void ChangeGridAngle(TVyqGridAngle *o)
{
    ChangeGraphic(o);
    o->SetStep(45);
    o->SetNoise(3);
}

void ChangeImage(TVyqImage *o)
{
    o->SetVisible(false);
    o->SetEnable(false);
    // No file is needed behind these paths, since the names are what gets stored.
    // FileNamesTravelInTheContainer also relies on them lying outside the known folders.
    o->SetFileName(QStringLiteral("/nowhere/picture.png"));
    o->SetMaskApply(true);
    o->SetMaskFileName(QStringLiteral("/nowhere/mask.png"));
    o->SetCrop({0.1f, 0.2f, 0.9f, 0.8f});
    o->SetAutoCrop(true);
    o->SetAutoProp(false);
}

void ChangeVideo(TVyqImage *o)
{
    ChangeImage(o);
    o->SetIsVideo(true);
    // The duration does not fit in 32 bits, so narrowing it anywhere on the way to the file or
    // back would change it. The times set after it lie within it, in the order 250, 1000, 4000000.
    o->SetVideoDuration(123456789012);
    o->SetVideoCurrentTime(1000);
    o->SetVideoCutBgn(250);
    o->SetVideoCutEnd(4000000);
}

void ChangeTexture(TVyqTexture *o)
{
    ChangeImage(o);
    o->SetScale(0.5f);
}

void ChangePicture(TVyqPicture *o)
{
    ChangeImage(o);
    o->SetMode(pm_Fit);
}

void ChangeLayer(TVyqLayer *o)
{
    ChangeGraphic3(o);
    o->SetTransparent(0.4f);
    o->SetID(12345);
    o->SetHitAlpha(false);
    o->SetHitAlphaSize(9);
}

void ChangeLayerBitmap(TVyqLayerBitmap *o)
{
    ChangeLayer(o);
    o->SetProp(true);
}

void ChangeLayerImage(TVyqLayerImage *o)
{
    ChangeLayerBitmap(o);
    o->SetFlipX(true);
    o->SetFlipY(true);
    o->SetSticker(true);
}

void ChangeLayerCurve(TVyqLayerCurve *o)
{
    ChangeLayer(o);
    o->SetMode(lcm_CubicBezier);
    // The polygon belongs to the layer and is filled in place. Its coordinates, such as 1.5 and
    // 0.125, are exact in 16 fraction bits, so the stored numbers do not depend on rounding.
    TPolygon32 *p = o->Polygon();
    p->Add(FixedPoint(TFloatPoint{1.5f, 2.25f}));
    p->Add(FixedPoint(TFloatPoint{30, 40}));
    // Starts a second contour, so the stored form has to keep two groups of points apart: two
    // points in the first, one in the second.
    p->NewLine();
    p->Add(FixedPoint(TFloatPoint{-5, 0.125f}));
}

void ChangeFilter(TVyqFilter *o)
{
    ChangeGraphic(o);
    o->SetTypes(ft_Post);
}

void ChangeFilterMask(TVyqFilterMask *o)
{
    ChangeFilter(o);
    o->SetInverse(true);
}

void ChangeLayerPolygon(TVyqLayerPolygon *o)
{
    ChangeLayerBitmap(o);
    o->SetAdaptive(false);
}

void ChangeLayerText(TVyqLayerText *o)
{
    ChangeLayerPolygon(o);
    o->SetDatabaseTag(QStringLiteral("Name"));
}

void ChangeArrow(TVyqLayerShapeArrow *o)
{
    ChangeLayerPolygon(o);
    // Both parts differ from a new arrow's 0.2 and 0.3 and also from the stored default of 0.1, so
    // neither can be mistaken for a value left alone.
    o->SetSize({0.3f, 0.4f});
    o->SetSlope(0.1f);
}

void ChangeRect(TVyqLayerShapeRect *o)
{
    ChangeLayerPolygon(o);
    o->SetRounded(false);
    o->SetRadius(0.2f);
}

void ChangeStar(TVyqLayerShapeStar *o)
{
    ChangeLayerPolygon(o);
    // Both values lie inside the setters' limits, 3 to 1000 and 0.01 to 0.99, and so are kept as
    // given.
    o->SetBeamCount(7);
    o->SetBeamSize(0.4f);
}

void ChangeParallelogram(TVyqLayerShapeParallelogram *o)
{
    ChangeLayerPolygon(o);
    o->SetSlope(0.2f);
}

void ChangeTrapeze(TVyqLayerShapeTrapeze *o)
{
    ChangeLayerPolygon(o);
    o->SetIsosceles(false);
    o->SetSlope({0.2f, 0.3f});
}

void ChangeArc(TVyqLayerShapeArc *o)
{
    ChangeLayerPolygon(o);
    o->SetThickness(0.3f);
}

void ChangeText(TVyqText *o)
{
    ChangeGraphic(o);
    o->SetFont(QStringLiteral("Courier"));
    o->SetHeight(20);
    o->SetStyle({fsBold, fsItalic});
    o->SetScale({1.5f, 2});
    o->SetSkew({0.1f, 0.2f});
    o->SetAngle(15);
    o->SetLineOffset(0.5f);
    o->SetHAlign(tah_Right);
    o->SetVAlign(tav_Bottom);
    // XML line-end handling turns a bare CR LF pair into LF, so the carriage return survives only
    // if it is written as a character reference.
    o->SetText(QStringLiteral("Line one\r\nLine two"));
    o->SetFontCharset(204);
}

void ChangePage(TVyqPage *o)
{
    // Has to come first: it sets the location that the crop frame copies next.
    ChangeGraphic2(o);
    // A loaded page without crop mode puts its crop frame over itself.
    o->SetCropLocation(o->Location());
}

void ChangeView(TVyqView *o)
{
    ChangeGraphic(o);
    o->SetDatabase({QStringLiteral("Name=Anna"), QStringLiteral("City=Oslo")});
    // Markup held as plain text; it must come back as this string and not turn into a child
    // element.
    o->SetUserData(QStringLiteral("<host a=\"1\"/>"));
}

// --- the cases ----------------------------------------------------------------------------------

using TMake = std::function<TVyqObject4 *(TVyqObjectList2 *Owner)>;
// Folder is a scratch folder that the folder manager knows as a base folder.
using TChange = std::function<void(TVyqObject4 *Object, const QString &Folder)>;
// Values an object holds but does not store, as name=value pairs.
using TPeek = std::function<QList<std::pair<QString, QString>>(TVyqObject4 *)>;

// One row of the parameterized tests: how to create an object of a class, how to move it off its
// defaults and, where needed, what else to look at. Rows hold functions and no objects, because
// they are built while the tests are being registered, before a fixture with an owner list exists.
struct TPropCase {
    // Serves as the class name to check, the reference file name and the test name, so a class can
    // have one row at most.
    QString Name;
    TMake Make;
    TChange Change;
    // Left empty when the stored form already tells the whole state; AddState tests for that
    // before calling it.
    TPeek Peek;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TPropCase.
// Without it a failure message would dump the raw bytes of the row.
void PrintTo(const TPropCase &Case, std::ostream *Out)
{
    *Out << Case.Name.toStdString();
}

// T is the class under test and U, deduced from the function, is T or one of its bases.
// TVyqEffectBleed, for example, is changed through ChangeEffect, which takes a TVyqEffect. The
// object is cast to T first and then converts to U by itself.
template <class T, class U> TPropCase Case(void (*Change)(U *), TPeek Peek = {})
{
    return {QString::fromLatin1(T::StaticClass()->Name),
            [](TVyqObjectList2 *Owner) -> TVyqObject4 * { return VyqCreate<T>(Owner); },
            [Change](TVyqObject4 *o, const QString &) { Change(dynamic_cast<T *>(o)); }, std::move(Peek)};
}

QString Num(double Value)
{
    // Nine significant digits are enough to tell any two single-precision values apart. A bool
    // passed in comes out as 0 or 1.
    return QString::number(Value, 'g', 9);
}

// Builds the rows for both parameterized tests. Most pair a class with its change function; the
// gradient and the page are adjusted afterwards because they need a file or a surrounding
// document. A class added here also needs its two references, the plain one and the one ending in
// ".steps".
std::vector<TPropCase> Cases()
{
    std::vector<TPropCase> cases{
        Case<TVyqGraphic>(&ChangeGraphic),
        Case<TVyqGraphic1>(&ChangeGraphic1),
        Case<TVyqGraphic2>(&ChangeGraphic2),
        Case<TVyqGraphic3>(&ChangeGraphic3),
        Case<TVyqCropLayer>(&ChangeCropLayer),
        Case<TVyqEffectBleed>(&ChangeEffect),
        Case<TVyqEffectShadow>(&ChangeEffectShadow),
        Case<TVyqEffectGlow>(&ChangeEffectGlow),
        Case<TVyqEffectConture>(&ChangeEffectConture),
        Case<TVyqEffectFrame>(&ChangeEffectFrame,
                              [](TVyqObject4 *o) {
                                  // These values would otherwise go unnoticed if a copy, an undo
                                  // or a redo lost them.
                                  auto *f = dynamic_cast<TVyqEffectFrame *>(o);
                                  return QList<std::pair<QString, QString>>{
                                      {QStringLiteral("SegmentWidth"), Num(f->SegmentWidth())},
                                      {QStringLiteral("Transparent"), Num(f->Transparent())}};
                              }),
        Case<TVyqEffectReflect>(&ChangeEffectReflect,
                                [](TVyqObject4 *o) {
                                    auto *r = dynamic_cast<TVyqEffectReflect *>(o);
                                    return QList<std::pair<QString, QString>>{
                                        {QStringLiteral("Smooth"), Num(r->Smooth())},
                                        {QStringLiteral("Transparent"), Num(r->Transparent())}};
                                }),
        Case<TVyqFill>(&ChangeFill),
        Case<TVyqFillPolygon>(&ChangeFillPolygon),
        Case<TVyqStrokePolygon>(&ChangeStroke),
        Case<TVyqFormat>(&ChangeFormat),
        Case<TVyqFormatPage>(&ChangeFormatPage),
        Case<TVyqFormatPrint>(&ChangeFormatPrint),
        Case<TVyqGradientData>(&ChangeGradientData),
        Case<TVyqGridRect>(&ChangeGridRect),
        Case<TVyqGridAngle>(&ChangeGridAngle),
        Case<TVyqImage>(&ChangeVideo),
        Case<TVyqTexture>(&ChangeTexture),
        Case<TVyqPicture>(&ChangePicture),
        Case<TVyqLayer>(&ChangeLayer),
        Case<TVyqLayerBitmap>(&ChangeLayerBitmap),
        Case<TVyqLayerImage>(&ChangeLayerImage),
        Case<TVyqLayerCurve>(&ChangeLayerCurve),
        Case<TVyqFilter>(&ChangeFilter),
        Case<TVyqFilterMask>(&ChangeFilterMask),
        Case<TVyqLayerPolygon>(&ChangeLayerPolygon,
                               [](TVyqObject4 *o) {
                                   // Adaptive is set by ChangeLayerPolygon but is not stored, so
                                   // the steps reference carries it as a peeked value.
                                   return QList<std::pair<QString, QString>>{
                                       {QStringLiteral("Adaptive"),
                                        Num(dynamic_cast<TVyqLayerPolygon *>(o)->Adaptive())}};
                               }),
        Case<TVyqLayerText>(&ChangeLayerText),
        Case<TVyqLayerShapeArrow>(&ChangeArrow),
        Case<TVyqLayerShapeRect>(&ChangeRect),
        Case<TVyqLayerShapeStar>(&ChangeStar),
        Case<TVyqLayerShapeParallelogram>(&ChangeParallelogram),
        Case<TVyqLayerShapeTrapeze>(&ChangeTrapeze),
        Case<TVyqLayerShapeArc>(&ChangeArc),
        Case<TVyqText>(&ChangeText),
        Case<TVyqView>(&ChangeView),
    };
    // The gradient links a file of the base folder holding the same data.
    TPropCase gradient = Case<TVyqGradient>(&ChangeGradientData);
    // Replaces the change made by Case, which ignores the folder.
    gradient.Change = [](TVyqObject4 *o, const QString &Folder) {
        auto *g = dynamic_cast<TVyqGradient *>(o);
        ChangeGradientData(g);
        const QString file = Folder + QStringLiteral("Sunset.grd");
        // The qualified call picks the base class's save, which writes the gradient data itself to
        // the file. A failure here leaves just this lambda, and the calling test goes on.
        ASSERT_TRUE(g->TVyqGradientData::Save(file, nullptr));
        // Linked last, when the file exists and holds the same data as the object, so link and
        // contents agree.
        g->SetFileName(file);
    };
    cases.push_back(gradient);
    // A page of a document of its own.
    TPropCase page = Case<TVyqPage>(&ChangePage);
    page.Make = [](TVyqObjectList2 *Owner) -> TVyqObject4 * {
        // The page is reached through a view made under the owner list, and Empty() is what
        // provides the page at index 0. The returned pointer is borrowed: the page stays part of
        // its view.
        auto *view = VyqCreate<TVyqView>(Owner);
        view->Empty();
        return dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    };
    cases.push_back(page);
    return cases;
}

// The object's element as stored, with the peeked values added as attributes.
void AddState(TVyqXmlNote *Note, TVyqObject4 *Object, const TPropCase &Case)
{
    // The state is written out at once, so a later undo or redo of the object does not alter what
    // was recorded. A failed save ends this helper but not its caller.
    ASSERT_TRUE(Object->SaveNote(Note, nullptr));
    if (Case.Peek)
        for (const auto &p : Case.Peek(Object))
            Note->AddProperty(QStringLiteral("peek.") + p.first, p.second);
}

// Gives a test its own scratch folder, history and owner list. Members are destroyed in reverse
// order, so the owner list goes before the history it points to, and the folder goes last.
class StoredProperties : public testing::TestWithParam<TPropCase>
{
protected:
    TempDir folder;
    TVyqHistory history;
    TVyqPtr<TVyqObjectList2> owner{VyqCreate<TVyqObjectList2>(nullptr)};

    // The closing slash lets callers append a bare file name. SetUp and TearDown must get the
    // identical string, since the entry is looked up by its text.
    QString Folder() const { return folder.path() + QLatin1Char('/'); }
    void SetUp() override
    {
        // Objects made under this list work with its history; CopyUndoAndRedoAsTheReference
        // asserts that they have one.
        owner->History = &history;
        // The scratch path changes from run to run, yet the stored gradient link has to match a
        // fixed reference. Registering the folder as a base folder makes that possible.
        FolderManager()->mFolderBase->Add(Folder());
    }
    void TearDown() override
    {
        // The folder manager is shared by the whole program, so an entry left behind would still
        // be there for later tests after its folder is gone.
        TStringList *base = FolderManager()->mFolderBase;
        base->Delete(base->IndexOf(Folder()));
    }
};

// The stored form matches the reference, and an object loaded from it stores the same.
TEST_P(StoredProperties, SaveAsTheReferenceAndLoadBack)
{
    const TPropCase &c = GetParam();
    TVyqObject4 *object = c.Make(owner.get());
    ASSERT_EQ(object->ClassName(), c.Name);
    // Taken before the change so that the comparison below proves the change reaches the stored
    // form. Without it, a class that stored nothing would still pass the round trip.
    const QByteArray plain = Stored(object);
    c.Change(object, Folder());
    const QByteArray changed = Stored(object);
    EXPECT_NE(changed, plain);
    CheckReference(c.Name, changed);

    TVyqObject4 *back = c.Make(owner.get());
    TVyqXml xml;
    // Loads the bytes just saved and not the reference file, so the round trip is checked even
    // while references are being rewritten.
    ASSERT_TRUE(xml.LoadFromBytes(changed));
    ASSERT_TRUE(back->Load(&xml, nullptr));
    // Compared as strings so that a failure prints readable XML.
    EXPECT_EQ(Stored(back).toStdString(), changed.toStdString());
}

// A copy made by Assign, and the object after undo and after redo of the change, match the
// reference of the steps.
TEST_P(StoredProperties, CopyUndoAndRedoAsTheReference)
{
    const TPropCase &c = GetParam();
    TVyqObject4 *object = c.Make(owner.get());
    TVyqObject4 *copy = c.Make(owner.get());
    TVyqHistory *h = object->History;
    ASSERT_NE(h, nullptr);
    // Drops whatever creating the two objects may have left, so that the history starts empty for
    // the measured change.
    h->Clear();
    h->SetEnable(true);
    // The bracket spans the whole change function, however many setters it calls, because a single
    // Undo and a single Redo are held against it below.
    ASSERT_TRUE(h->BeginChange(object));
    c.Change(object, Folder());
    h->EndChange();

    // The three states share one document and therefore one reference file. They have to be
    // captured in this order, as Undo and Redo act on the same object.
    TVyqXml steps;
    steps.Root()->SetName(QStringLiteral("Steps"));
    copy->Assign(object, nullptr);
    AddState(steps.Root()->CreateNote(QStringLiteral("Copy"))->CreateNote(QString()), copy, c);
    // Asked before Undo uses up the step. The answer goes into the reference as 1 or 0, so a class
    // whose change leaves no undo step is a recorded result and not a failure.
    const bool recorded = h->UndoEnable();
    h->Undo();
    AddState(steps.Root()->CreateNote(QStringLiteral("Undone"))->CreateNote(QString()), object, c);
    h->Redo();
    AddState(steps.Root()->CreateNote(QStringLiteral("Redone"))->CreateNote(QString()), object, c);
    steps.Root()->AddProperty(QStringLiteral("Recorded"),
                              recorded ? QStringLiteral("1") : QStringLiteral("0"));
    CheckReference(c.Name + QStringLiteral(".steps"), steps.SaveToBytes());
}

INSTANTIATE_TEST_SUITE_P(EveryClass, StoredProperties, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TPropCase> &info) {
                             // GoogleTest accepts letters, digits and underscores in this suffix
                             // and wants it unique, which the class names satisfy.
                             return info.param.Name.toStdString();
                         });

// Gives creation a common return type, so that its address fits the Make pointer of the table
// below whatever T is.
template <class T> TVyqObject4 *New(TVyqObjectList2 *Owner)
{
    return VyqCreate<T>(Owner);
}

// Values out of range, of the wrong kind or missing load as they always have.
TEST(StoredPropertiesOdd, OddValuesLoadAsBefore)
{
    // Pairs a class with one raw element. What a row should load as is not said here but in the
    // OddValues reference, which lists results in row order; a row put in the middle shifts those
    // after it.
    const struct {
        TVyqObject4 *(*Make)(TVyqObjectList2 *Owner);
        // Plain XML text: references such as &#13; inside the raw strings are resolved by the XML
        // reader and not by the C++ compiler. Some numbers sit on type limits, such as an ID of
        // 2147483647, the largest signed 32-bit value, or 4294967295, the largest unsigned one.
        const char *Element;
    } elements[] = {
        {&New<TVyqFill>, R"(<TVyqFill Mode="260" Solid="12" Transparent="1.5"/>)"},
        {&New<TVyqFill>, R"(<TVyqFill Mode="-1" Transparent="-2"/>)"},
        {&New<TVyqFillPolygon>,
         R"(<TVyqFillPolygon JoinStyle="9" EndStyle="-1" GrowEnable="yes" GrowWidth="-5"/>)"},
        {&New<TVyqStrokePolygon>,
         R"(<TVyqStrokePolygon Style="7" DashStyle="-3" DashLength.X="0" DashLength.Y="9" Width="abc"/>)"},
        {&New<TVyqStrokePolygon>, R"(<TVyqStrokePolygon Persent="1" Width="2"/>)"},
        {&New<TVyqGradientData>,
         R"(<TVyqGradientData Style="40" Shift="x">$FF000000;junk;</TVyqGradientData>)"},
        {&New<TVyqGradientData>, R"(<TVyqGradientData Style="-1" Reverse="1"/>)"},
        {&New<TVyqPicture>, R"(<TVyqPicture Mode="3" VideoDuration=" 42 " VideoCutBgn="x" Crop.X1="0.5"/>)"},
        {&New<TVyqPicture>, R"(<TVyqPicture Mode="-1" AutoProp="0"/>)"},
        {&New<TVyqFilter>, R"(<TVyqFilter Types="2"/>)"},
        {&New<TVyqFilter>, R"(<TVyqFilter Types="-1"/>)"},
        {&New<TVyqEffectFrame>, R"(<TVyqEffectFrame Mode="5" ArtRect.X2="4"/>)"},
        {&New<TVyqEffectShadow>, R"(<TVyqEffectShadow Mode="300" Offset.X="7"/>)"},
        {&New<TVyqEffectGlow>, R"(<TVyqEffectGlow Color="$12345678" Smooth="" Transparent="nan"/>)"},
        {&New<TVyqFormat>, R"(<TVyqFormat Units="9" Dpi="96.5"/>)"},
        {&New<TVyqFormat>, R"(<TVyqFormat Dpi="120"/>)"},
        {&New<TVyqText>,
         R"(<TVyqText HAlign="5" VAlign="-2" FontCharset="300" Bold="1" Italic="0">a&#13;&#10;b&#10;</TVyqText>)"},
        {&New<TVyqLayerBitmap>, R"(<TVyqLayerBitmap ID="-5"/>)"},
        {&New<TVyqLayerBitmap>, R"(<TVyqLayerBitmap ID="4294967295" Prop="0"/>)"},
        {&New<TVyqLayerBitmap>, R"(<TVyqLayerBitmap ID="2147483647" HitAlphaSize="-3"/>)"},
        {&New<TVyqLayerCurve>,
         R"(<TVyqLayerCurve Mode="9"><Cluster>1;2;3</Cluster><Cluster>4;5;</Cluster></TVyqLayerCurve>)"},
        {&New<TVyqLayerImage>, R"(<TVyqLayerImage FlipX="1" Sticker="1"/>)"},
        {&New<TVyqLayerShapeStar>, R"(<TVyqLayerShapeStar BeamCount="-4" BeamSize="9"/>)"},
        {&New<TVyqCropLayer>, R"(<TVyqCropLayer HitAlpha="0" Prop="1" Transparent="3"/>)"},
        {&New<TVyqView>, R"(<TVyqView Database="a=1&#10;b=2&#13;c=3" UserData="u"/>)"},
        {&New<TVyqFormatPrint>, R"(<TVyqFormatPrint Format="Letter" Size.X="-5" Margin.Y2="1"/>)"},
        {&New<TVyqGridRect>, R"(<TVyqGridRect Center="0" Offset.X="3" Magnet="-1"/>)"},
        {&New<TVyqEffectReflect>, R"(<TVyqEffectReflect Offset="-1" Depth="0"/>)"},
    };
    // Declared before the owner list so that it outlives the objects that use it.
    TVyqHistory history;
    auto owner = VyqMake<TVyqObjectList2>();
    owner->History = &history;
    TVyqXml out;
    out.Root()->SetName(QStringLiteral("Loaded"));
    for (const auto &e : elements) {
        const char *element = e.Element;
        TVyqXml in;
        // The element text is the label of a failure, as nothing else in the loop tells the rows
        // apart.
        ASSERT_TRUE(in.LoadFromString(QString::fromUtf8(element))) << element;
        TVyqObject4 *object = e.Make(owner.get());
        // Notes says what the load left in the history.
        history.Clear();
        // Recording is on for the load alone, so creating the object and saving the result cannot
        // add to the count.
        history.SetEnable(true);
        // The result is written down and not asserted, because a refused load is a valid outcome
        // for a malformed element.
        const bool ok = object->Load(&in, nullptr);
        history.SetEnable(false);
        TVyqXmlNote *result = out.Root()->CreateNote(QStringLiteral("Load"));
        result->AddProperty(QStringLiteral("Ok"), QString::number(ok));
        result->AddProperty(QStringLiteral("Notes"), QString::number(history.Count()));
        // Saved even when the load was refused, which shows the state such a load leaves behind.
        ASSERT_TRUE(object->SaveNote(result->CreateNote(QString()), nullptr)) << element;
    }
    CheckReference(QStringLiteral("OddValues"), out.SaveToBytes());
}

// Names of files outside every known folder are stored as container names.
TEST(StoredPropertiesPacked, FileNamesTravelInTheContainer)
{
    // Both objects are saved with this one container, so it gathers the names from the two saves.
    auto pack = VyqMake<TVyqPacked>();
    auto picture = VyqMake<TVyqPicture>();
    ChangePicture(picture.get());
    CheckReference(QStringLiteral("TVyqPicture.packed"), Stored(picture.get(), pack.get()));
    auto gradient = VyqMake<TVyqGradient>();
    // Here the name comes before the data, the reverse of the gradient row in Cases(), as there is
    // no file to write first. The colours and style set afterwards are the object's final ones.
    gradient->SetFileName(QStringLiteral("/nowhere/Sunset.grd"));
    ChangeGradientData(gradient.get());
    CheckReference(QStringLiteral("TVyqGradient.packed"), Stored(gradient.get(), pack.get()));
    // Two names come from the picture, its image and its mask, and one from the gradient.
    EXPECT_EQ(pack->Count(), 3);
}
} // namespace
