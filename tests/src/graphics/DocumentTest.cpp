// Pages and documents: page defaults and scaling, selection, persistence of a whole document,
// the name-value list and undo of layer edits.
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"

#include "tests/common/TestSupport.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace
{
void RegisterDocumentClasses()
{
    static const bool done = [] {
        RegisterVyqFormatClasses();
        RegisterVyqShapeClasses();
        RegisterVyqPageClasses();
        RegisterVyqViewClasses();
        return true;
    }();
    (void)done;
}

struct Doc {
    TVyqPtr<TVyqView> view{VyqCreate<TVyqView>(nullptr)};
    Doc()
    {
        RegisterDocumentClasses();
        view->Format()->SetSize({640, 360});
        view->Empty();
    }
    TVyqPage *page() const { return dynamic_cast<TVyqPage *>(view->Pages()->Items(0)); }
};

using testsupport::ReadFileBytes;
} // namespace

TEST(VyqPage, DefaultsAndScaling)
{
    RegisterDocumentClasses();
    auto loose = VyqMake<TVyqPage>();
    EXPECT_EQ(loose->LocationSize(), (TFloatPoint{800, 600}));
    EXPECT_FALSE(loose->Visible());
    EXPECT_EQ(loose->Position(), (TFloatRect{-1, -1, 801, 601}));
    EXPECT_EQ(loose->Effects()->Count(), 2);
    EXPECT_EQ(loose->HitTest({10, 10}, {}), 0);
    loose->SetEnable(false);
    EXPECT_EQ(loose->HitTest({10, 10}, {}), -1);

    auto *layer = VyqCreate<TVyqLayerShapeRect>(loose->Layers());
    layer->SetLocation({100, 50, 300, 150});
    loose->SetLocation({0, 0, 1600, 600});
    EXPECT_EQ(layer->Location(), (TFloatRect{200, 50, 600, 150}));

    Doc d;
    EXPECT_EQ(d.view->Pages()->Count(), 1);
    EXPECT_EQ(d.page()->LocationSize(), (TFloatPoint{640, 360}));
    EXPECT_EQ(d.view->GetActivePage(), d.page());
    auto *second = VyqCreate<TVyqPage>(d.view.get());
    EXPECT_EQ(d.view->Pages()->Count(), 2);
    EXPECT_FALSE(second->Visible());
    second->SetVisible(true);
    EXPECT_EQ(d.view->GetActivePage(), second);
    EXPECT_EQ(d.view->GetActivePageCount(), 1);
    EXPECT_FALSE(d.page()->Visible());
}

TEST(VyqView, ViewportFitsSelectedPage)
{
    RegisterDocumentClasses();
    auto view = VyqMake<TVyqView>();
    view->Empty();
    view->Resize(1000, 500);
    const float s = 500.0f / 602.0f;
    EXPECT_FLOAT_EQ(view->ViewScale().X, s);
    EXPECT_FLOAT_EQ(view->ViewShift().X, (1000 - 802 * s) / 2);
    EXPECT_FLOAT_EQ(view->ViewShift().Y, 0);
    view->SetViewMode(vm_Stretch);
    EXPECT_FLOAT_EQ(view->ViewScale().X, 1000.0f / 802.0f);
    EXPECT_FLOAT_EQ(view->ViewScale().Y, 500.0f / 602.0f);
}

TEST(VyqView, SaveLoadSaveIsIdenticalAndDatabaseFillsText)
{
    Doc d;
    auto *text = VyqCreate<TVyqLayerText>(d.page()->Layers());
    text->SetLocation({20, 20, 300, 80});
    text->SetDatabaseTag(QStringLiteral("Greeting"));
    auto *other = VyqCreate<TVyqLayerText>(d.page()->Layers());
    other->SetDatabaseTag(QStringLiteral("Place"));
    other->Text()->SetText(QStringLiteral("old"));
    auto *star = VyqCreate<TVyqLayerShapeStar>(d.page()->Layers());
    star->SetLocation({300, 100, 400, 200});
    star->SetBeamCount(7);
    d.page()->SetCropMode(true);
    d.page()->SetCropLocation({40, 30, 600, 330});

    d.view->SetDatabase({QStringLiteral("Greeting=Hello")});
    EXPECT_EQ(text->Text()->Text(), QStringLiteral("Hello"));
    EXPECT_TRUE(other->Text()->Text().isEmpty());
    d.view->History->SetEnable(true);
    d.view->SetDatabase({QStringLiteral("Greeting=Hi")});
    EXPECT_EQ(text->Text()->Text(), QStringLiteral("Hi"));
    d.view->History->Undo();
    EXPECT_EQ(text->Text()->Text(), QStringLiteral("Hello"));
    d.view->History->SetEnable(false);

    QString first;
    ASSERT_TRUE(d.view->SaveToString(first));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.at(0), QChar(0xFEFF));
    testsupport::TempDir dir;
    const QString file1 = dir.path() + QStringLiteral("/a.xml"),
                  file2 = dir.path() + QStringLiteral("/b.xml");
    ASSERT_TRUE(d.view->Save(file1));

    auto fresh = VyqMake<TVyqView>();
    ASSERT_TRUE(fresh->LoadFromString(first));
    QString second;
    ASSERT_TRUE(fresh->SaveToString(second));
    EXPECT_EQ(first, second);
    ASSERT_TRUE(fresh->Save(file2));
    EXPECT_EQ(ReadFileBytes(file1), ReadFileBytes(file2));
    EXPECT_EQ(fresh->Database(), QStringList{QStringLiteral("Greeting=Hello")});

    auto *page = dynamic_cast<TVyqPage *>(fresh->Pages()->Items(0));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Layers()->Count(), 3);
    auto *star2 = dynamic_cast<TVyqLayerShapeStar *>(page->Layers()->Items(2));
    ASSERT_NE(star2, nullptr);
    EXPECT_EQ(star2->BeamCount(), 7);
    EXPECT_TRUE(page->CropMode());
    EXPECT_EQ(page->CropLocation(), (TFloatRect{40, 30, 600, 330}));
}

// A loaded document draws each layer when it is shown, once; until then changes only mark it.
// Its text fonts and its pixels are those of a document built step by step.
TEST(VyqView, LoadedLayersDrawOnceWhenShown)
{
    testsupport::TempDir dir;
    const QString file = dir.path() + QStringLiteral("/pic.png");
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(picture.save(file));
    Doc built;
    auto *text = VyqCreate<TVyqLayerText>(built.page()->Layers());
    text->SetLocation({40, 30, 400, 150});
    text->Text()->SetText(QStringLiteral("Hello"));
    auto *image = VyqCreate<TVyqLayerImage>(built.page()->Layers());
    image->SetLocation({420, 200, 600, 320});
    image->Image()->SetFileName(file);
    QString stored;
    ASSERT_TRUE(built.view->SaveToString(stored));

    Doc loaded;
    int reads = 0;
    loaded.view->OnLoadVyqImageFile = [&](TVyqImage *) { ++reads; };
    ASSERT_TRUE(loaded.view->LoadFromString(stored));
    // A new page size refits the text's font at once, though nothing is drawn yet.
    for (TVyqView *view : {built.view.get(), loaded.view.get()})
        view->ChangePagesSize({960, 540});
    EXPECT_EQ(reads, 0);
    auto *loadedText = dynamic_cast<TVyqLayerText *>(loaded.page()->Layers()->Items(0));
    ASSERT_NE(loadedText, nullptr);
    EXPECT_EQ(loadedText->Text()->Height(), text->Text()->Height());
    EXPECT_EQ(loadedText->Text()->Scale(), text->Text()->Scale());

    TBitmap32 want(960, 540), shown(960, 540), empty;
    built.view->Paint(&want, TVyqPaintFlag{pf_Bitmap});
    loaded.view->Paint(&empty, TVyqPaintFlag{pf_Bitmap});
    EXPECT_EQ(reads, 0) << "a target without pixels shows nothing";
    loaded.view->Paint(&shown, TVyqPaintFlag{pf_Bitmap});
    const int afterShown = reads;
    EXPECT_GT(afterShown, 0);
    loaded.view->Paint(&shown, TVyqPaintFlag{pf_Bitmap});
    EXPECT_EQ(reads, afterShown);
    int differing = 0;
    for (int32_t y = 0; y < want.Height(); ++y)
        for (int32_t x = 0; x < want.Width(); ++x)
            differing += want.Pixel(x, y) != shown.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(VyqView, UndoCreateAndDrag)
{
    Doc d;
    TVyqHistory *history = d.view->History;
    history->SetEnable(true);
    auto *layer = VyqCreate<TVyqLayerShapeRect>(d.page()->Layers());
    layer->SetLocation({10, 10, 110, 60});
    layer->SetLocation({50, 40, 150, 90});
    history->Undo();
    EXPECT_EQ(layer->Location(), (TFloatRect{10, 10, 110, 60}));
    // Back to before the first placement, then before the creation.
    history->Undo();
    history->Undo();
    EXPECT_TRUE(layer->Delete());
    const int32_t before = d.page()->Layers()->Count();
    d.view->Format()->SetDpi(200);
    EXPECT_EQ(d.page()->Layers()->Count(), before - 1);
}

TEST(VyqView, ElementTree)
{
    Doc d;
    for (TVyqObject *effect : d.page()->Effects()->ItemList())
        effect->SetDelete(true);
    auto *a = VyqCreate<TVyqLayerShapeCircle>(d.page()->Layers());
    auto *b = VyqCreate<TVyqLayerShapeRhombus>(d.page()->Layers());
    a->SetLocation({1, 2, 3, 4});
    b->SetLocation({5, 6, 7, 8});
    QString text;
    ASSERT_TRUE(d.view->SaveToString(text));
    TVyqXml xml;
    ASSERT_TRUE(xml.LoadFromString(text));
    TVyqXmlNote *page = xml.Root()->FindNote(QStringLiteral("TVyqPageCollection"))->Notes(0);
    QStringList children;
    for (int32_t i = 0; i < page->NoteCount(); ++i)
        children << page->Notes(i)->Name();
    EXPECT_EQ(children, (QStringList{QStringLiteral("TVyqFill"), QStringLiteral("TVyqLayerCollection"),
                                     QStringLiteral("TVyqCropLayer")}));

    // An unknown layer element is skipped; its neighbours load, and no default effect comes back.
    text.replace(QStringLiteral("TVyqLayerShapeCircle"), QStringLiteral("TVyqLayerUnknown"));
    auto fresh = VyqMake<TVyqView>();
    ASSERT_TRUE(fresh->LoadFromString(text));
    auto *loaded = dynamic_cast<TVyqPage *>(fresh->Pages()->Items(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Effects()->Count(), 0);
    ASSERT_EQ(loaded->Layers()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TVyqGraphic1 *>(loaded->Layers()->Items(0))->Location(), (TFloatRect{5, 6, 7, 8}));

    // With every page deleted there is no page list and nothing to load.
    d.page()->SetDelete(true);
    ASSERT_TRUE(d.view->SaveToString(text));
    EXPECT_FALSE(text.contains(QStringLiteral("TVyqPageCollection")));
    ASSERT_TRUE(fresh->LoadFromString(text));
    EXPECT_EQ(fresh->Pages()->Count(), 0);
}

TEST(VyqView, ClipboardCopyCutPaste)
{
    Doc d;
    auto *a = VyqCreate<TVyqLayerShapeCircle>(d.page()->Layers());
    auto *b = VyqCreate<TVyqLayerShapeStar>(d.page()->Layers());
    a->SetLocation({10, 10, 50, 50});
    b->SetLocation({100, 100, 150, 150});
    EXPECT_FALSE(d.view->Copy(vcm_ActiveLayer));
    d.view->SelectLayer(a, true);
    d.view->SelectLayer(b, true);
    ASSERT_TRUE(d.view->Copy(vcm_ActiveLayer));
    EXPECT_TRUE(d.view->IsPaste({vcm_ActiveLayer}));
    EXPECT_FALSE(d.view->IsPaste({vcm_ActivePage}));

    ASSERT_TRUE(d.view->Paste(10));
    ASSERT_EQ(d.page()->Layers()->Count(), 4);
    EXPECT_EQ(d.view->GetActiveLayerCount(), 2);
    auto *pastedA = dynamic_cast<TVyqLayerShapeCircle *>(d.page()->Layers()->Items(2));
    auto *pastedB = dynamic_cast<TVyqLayerShapeStar *>(d.page()->Layers()->Items(3));
    ASSERT_NE(pastedA, nullptr);
    ASSERT_NE(pastedB, nullptr);
    EXPECT_EQ(pastedA->Location(), (TFloatRect{20, 20, 60, 60}));
    EXPECT_EQ(pastedB->Location(), (TFloatRect{110, 110, 160, 160}));

    ASSERT_TRUE(d.view->Cut(vcm_ActivePage));
    EXPECT_TRUE(d.page()->Delete());
    EXPECT_EQ(d.view->GetActivePageCount(), 0);
    EXPECT_TRUE(d.view->IsPaste({vcm_ActivePage}));
    ASSERT_TRUE(d.view->Paste(0));
    EXPECT_EQ(d.view->Pages()->Count(), 2);
}

TEST(VyqView, LayerCenterAndAlign)
{
    struct Case {
        const char *name;
        std::function<void(TVyqView *)> act;
        TFloatRect a, b;
    };
    const Case cases[] = {
        {"centre both",
         [](TVyqView *v) {
             v->LayerCenter({0, 0, 400, 400}, vlc_Absolute);
         },
         {140, 155, 180, 195},
         {230, 205, 260, 245}},
        {"centre horizontally",
         [](TVyqView *v) {
             v->LayerCenter({0, 0, 400, 400}, vlc_Horizontal);
         },
         {140, 10, 180, 50},
         {230, 60, 260, 100}},
        {"align right",
         [](TVyqView *v) { v->LayerAlign({}, vla_Right); },
         {90, 10, 130, 50},
         {100, 60, 130, 100}},
        {"max height",
         [](TVyqView *v) { v->LayerAlign({}, vla_MaxHeight); },
         {10, 10, 50, 50},
         {100, 60, 130, 100}},
    };
    for (const Case &c : cases) {
        Doc d;
        auto *a = VyqCreate<TVyqLayerShapeCircle>(d.page()->Layers());
        auto *b = VyqCreate<TVyqLayerShapeStar>(d.page()->Layers());
        a->SetLocation({10, 10, 50, 50});
        b->SetLocation({100, 60, 130, 100});
        d.view->SelectLayer(a, true);
        d.view->SelectLayer(b, true);
        c.act(d.view.get());
        EXPECT_EQ(a->Position(), c.a) << c.name;
        EXPECT_EQ(b->Position(), c.b) << c.name;
    }
}
