// Document and page formats: clamping setters, undo notes, persistence and resizing the pages.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"

#include <gtest/gtest.h>

namespace
{
// A view with short ways to its format and its history. Both are reached through the view, so the
// pointers are valid only as long as the Doc lives.
struct Doc {
    TVyqPtr<TVyqView> view{VyqCreate<TVyqView>(nullptr)};
    TVyqFormatPrint *format() const { return view->Format(); }
    TVyqHistory *history() const { return view->History; }
};
} // namespace

TEST(VyqFormat, SettersClampAndRecordOneNote)
{
    Doc d;
    // Nothing is recorded before this, so creating the view leaves the count at 0.
    d.history()->SetEnable(true);
    d.format()->SetSize({12000, -5});
    // Each coordinate is limited on its own to 0 to 10000: 12000 is cut and -5 is raised.
    EXPECT_EQ(d.format()->Size(), (TFloatPoint{10000, 0}));
    // Width and height change together and make one note, not two.
    ASSERT_EQ(d.history()->Count(), 1);
    TFloatPoint old{0, 0};
    // The undo side of the note holds the size before the change, the default 800 by 600.
    EXPECT_TRUE(d.history()->Notes(0)->GetValue(d.format(), QStringLiteral("Size"), fha_Undo, old));
    EXPECT_EQ(old, (TFloatPoint{800, 600}));
    // This equals the limited value already in place, so no second note appears.
    d.format()->SetSize({10000, 0});
    EXPECT_EQ(d.history()->Count(), 1);

    struct Case {
        const char *name;
        std::function<void(TVyqFormatPrint *)> set;
        std::function<bool(TVyqFormatPrint *)> check;
    };
    // Each setter gets at least one value beyond its range. The grid ends at 1000, while paper and
    // margin go up to 10000; negative values become 0.
    const Case cases[] = {
        {"grid",
         [](auto *f) {
             f->SetGridSize({1500, 20});
         },
         [](auto *f) {
             return f->GridSize() == TFloatPoint{1000, 20};
         }},
        {"paper",
         [](auto *f) {
             f->SetPaperSize({-1, 20001});
         },
         [](auto *f) {
             return f->PaperSize() == TFloatPoint{0, 10000};
         }},
        {"margin",
         [](auto *f) {
             f->SetMargin({-3, 2, 30000, 4});
         },
         [](auto *f) {
             return f->Margin() == TFloatRect{0, 2, 10000, 4};
         }},
        {"border",
         [](auto *f) {
             f->SetBorder({-2, 3});
         },
         [](auto *f) {
             return f->Border() == TFloatPoint{0, 3};
         }},
    };
    for (const Case &c : cases) {
        c.set(d.format());
        EXPECT_TRUE(c.check(d.format())) << c.name;
    }
}

TEST(VyqFormat, UndoRestoresWithoutNewNote)
{
    Doc d;
    d.history()->SetEnable(true);
    d.format()->SetUnits(u_Mm);
    d.format()->SetDpi(300);
    d.format()->SetModelName(QStringLiteral("M1"));
    ASSERT_EQ(d.history()->Count(), 3);
    // Steps are undone from the newest to the oldest: model name, then resolution, then units.
    d.history()->Undo();
    EXPECT_TRUE(d.format()->ModelName().isEmpty());
    d.history()->Undo();
    EXPECT_EQ(d.format()->Dpi(), 96.0f);
    d.history()->Undo();
    EXPECT_EQ(d.format()->Units(), u_Px);
    // Undoing keeps the notes for a redo and adds none of its own, so there are still 3.
    EXPECT_EQ(d.history()->Count(), 3);
    // Redo starts with the step undone last, the units, which was the first one made.
    d.history()->Redo();
    EXPECT_EQ(d.format()->Units(), u_Mm);
}

TEST(VyqFormat, DocumentFormatResizesItsPagesOnly)
{
    Doc d;
    auto *page1 = VyqCreate<TVyqGraphic2>(d.view->Pages());
    auto *page2 = VyqCreate<TVyqGraphic2>(d.view->Pages());
    page1->SetLocation({0, 0, 800, 600});
    page2->SetLocation({10, 20, 110, 120});
    d.format()->SetSize({640, 360});
    EXPECT_EQ(page1->Location(), (TFloatRect{0, 0, 640, 360}));
    // The page keeps its corner and takes the new size: 10 + 640 is 650 and 20 + 360 is 380. Its
    // earlier size of 100 by 100 plays no part.
    EXPECT_EQ(page2->Location(), (TFloatRect{10, 20, 650, 380}));

    // A format elsewhere changes only itself.
    auto *loose = VyqCreate<TVyqFormatPage>(page1);
    // Although created under page1, this format is not the document's own, so the page stays at
    // 640 by 360.
    loose->SetSize({100, 100});
    EXPECT_EQ(page1->Location(), (TFloatRect{0, 0, 640, 360}));
    loose->Free();
}

TEST(VyqFormat, Persistence)
{
    auto print = VyqMake<TVyqFormatPrint>();
    EXPECT_TRUE(print->FormatName().isEmpty());
    TVyqXml xml;
    TVyqXmlNote *root = xml.Root();
    print->SaveNoteProp(root, nullptr);
    // A new print format equals its XML defaults, so not a single property is written.
    EXPECT_EQ(root->PropertyCount(), 0);

    auto page = VyqMake<TVyqFormatPage>();
    QString text;
    ASSERT_TRUE(page->SaveToString(text));
    // A new page format does differ from its default and writes its name.
    EXPECT_TRUE(text.contains(QStringLiteral("Format=\"Standart\""))) << text.toStdString();

    print->SetDpi(300);
    print->SetSize({1920, 1080});
    print->SetMargin({1, 2, 3, 4});
    ASSERT_TRUE(print->SaveToString(text));
    auto back = VyqMake<TVyqFormatPrint>();
    ASSERT_TRUE(back->LoadFromString(text));
    EXPECT_EQ(back->Dpi(), 300.0f);
    EXPECT_EQ(back->Size(), (TFloatPoint{1920, 1080}));
    EXPECT_EQ(back->Margin(), (TFloatRect{1, 2, 3, 4}));

    // A fractional resolution reads back as the default; stored sizes are not clamped.
    print->SetDpi(72.5f);
    ASSERT_TRUE(print->SaveToString(text));
    // Editing the text goes round the setter: SetSize would cut 20000 to 10000, but loading takes
    // the number as it stands.
    text.replace(QStringLiteral("Size.X=\"1920\""), QStringLiteral("Size.X=\"20000\""));
    ASSERT_TRUE(back->LoadFromString(text));
    // The target still held 300 from the load before, so 96 shows that the unreadable 72.5 was
    // replaced by the default and not skipped.
    EXPECT_EQ(back->Dpi(), 96.0f);
    EXPECT_EQ(back->Size().X, 20000.0f);
}
