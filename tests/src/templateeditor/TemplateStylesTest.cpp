// The text styles and the effect of the editor: styles applied by click, double click and drag
// from their browser; a preset chosen for the whole title, the categories stepped through and the
// strength set.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/templateeditor/TemplateEditorHost.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Checks text styles and effects by calling the frame's handlers with its own controls, then
// reading layers, browsers and the effects manager. TFakeHost runs edits at once and keeps the
// style index, so results can be read as soon as a handler returns. TemplateStylesTest offers two
// small style files from a temporary program folder. TemplateEffectsTest builds on it, switches to
// the shipped presets and makes the frame anew with the effects page open. The program folder,
// user folder and language are globals, so whatever changes them puts them back.
class TFakeHost : public TTemplateEditorHost
{
public:
    TPoint ProjectRatio() const override { return {16, 9}; }
    TPoint VideoSize() const override { return {0, 0}; }
    QString SelectedTitleName() const override { return {}; }
    QString EffectsCategoryName(const QString &Category) const override
    {
        // The prefix shows in the tests that a caption was asked from the host and is not the bare
        // category.
        return QStringLiteral("Ctg ") + Category;
    }
    QString PresetCaption(const QString &BaseName) const override { return BaseName; }
    int32_t ComparePresets(const QString &A, const QString &B, bool) const override
    {
        return QString::compare(A, B);
    }
    const TActionsNewTextStyles *NewTextStyles() const override { return nullptr; }
    int32_t TextStyleCurIndex() const override { return StyleIndex; }
    void SetTextStyleCurIndex(int32_t Index) override { StyleIndex = Index; }
    void NoteTitleEdited() override {}
    // Runs the edit inside the call; a host that put it off would leave the tests reading
    // unchanged layers.
    void RunEdit(const std::function<void()> &Edit) override { Edit(); }
    void RunUnderPresetPreviewLock(const std::function<void()> &Work) override { Work(); }
    // Is -1 until a style is applied. The frame writes it through SetTextStyleCurIndex and reads
    // it back for the next new text.
    int32_t StyleIndex = -1;
};

// ASSERT_TRUE needs a function that returns void, and on failure it leaves just this helper: the
// caller goes on with the failure recorded. The file is flushed and closed when f goes out of
// scope.
void WriteFile(const QString &Path, const QByteArray &Text)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
}

class TemplateStylesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        const QString styles = FDir.path() + QStringLiteral("/Data/LabelStyles/");
        ASSERT_TRUE(QDir().mkpath(styles));
        // The names are chosen so that plain and natural order differ: as text style10 sorts
        // before style2, by number after it. This style has no [Stroke] section while the other
        // has one, which lets the tests tell an outline switched off from one switched on.
        WriteFile(styles + QStringLiteral("style10.tdat"), "[Main]\nFontName=Serif\nColor=4278190335\n");
        WriteFile(styles + QStringLiteral("style2.tdat"),
                  "[Main]\nFontName=Monospace\nColor=4294901760\n[Stroke]\nColor=4278190080\nSize=0,01\n");
        // Must be set before the browser is filled below, which finds the styles in
        // Data/LabelStyles under the program folder.
        FProgram = std::make_unique<testsupport::ProgramFolderScope>(FDir.path() + QLatin1Char('/'));
        F = std::make_unique<TFrameTitleTemplate>(nullptr, &FHost);
        // A fixed size gives the project view a real area, which the conversions between page and
        // screen points depend on.
        F->SetBounds(0, 0, 1200, 700);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
        F->VyqProjectViewRealign();
        F->FillTextStylesBrowser();
    }
    void TearDown() override
    {
        // Undone in the reverse order of use: the frame, then the program folder, then the
        // application.
        F.reset();
        FProgram.reset();
        FApplication.reset();
    }
    // The template's first page; layers are counted and read through it.
    TVyqPage *Page() const { return dynamic_cast<TVyqPage *>(F->ProjectViewMenu->View()->Pages()->Items(0)); }
    // A point of the page as the screen sees it.
    TPoint ScreenOf(float X, float Y) const
    {
        // Page units times the view scale give client pixels, cut to whole numbers, so converting
        // back can be off by part of a pixel. Negative values give a point outside the page, which
        // one test uses.
        const TFloatPoint scale = F->ProjectViewMenu->ViewScale();
        return F->ProjectViewMenu->ClientToScreen({int32_t(X * scale.X), int32_t(Y * scale.Y)});
    }
    // Presses on the style, moves far enough to start a drag and lets go at Screen.
    void DragStyle(int32_t Index, const TPoint &Screen)
    {
        TImageEnMView *b = F->BrowserTextStyles;
        // ImageY counts from the top of the scrolled content, so ViewY is taken off to get a point
        // in the visible part. The 5 pixels put the press inside the thumbnail and not on its
        // edge.
        const int32_t x = b->ImageX(Index) + 5, y = b->ImageY(Index) - b->ViewY() + 5;
        F->BrowserTextStylesMouseDown(b, mbLeft, {}, x, y);
        // Ten pixels each way is enough to start a drag; ASmallMoveStartsNoDrag shows that three
        // are not.
        F->BrowserTextStylesMouseMove(b, {ssLeft}, x + 10, y + 10);
        // The press and the move are in the browser's own coordinates, but the release takes a
        // screen point, since the drop lands on another control.
        F->BrowserTextStylesMouseUp(b, Screen);
    }

    testsupport::TempDir FDir;
    std::unique_ptr<testsupport::ProgramFolderScope> FProgram;
    std::unique_ptr<TApplication> FApplication;
    // Declared before F, which is given its address, so the host is destroyed after the frame.
    TFakeHost FHost;
    std::unique_ptr<TFrameTitleTemplate> F;
};

TEST_F(TemplateStylesTest, StylesAreListedInNaturalOrder)
{
    ASSERT_EQ(F->BrowserTextStyles->ImageCount(), 2);
    EXPECT_EQ(F->BrowserTextStyles->ImageBottomText(0), QStringLiteral("style2"));
    EXPECT_EQ(F->BrowserTextStyles->ImageBottomText(1), QStringLiteral("style10"));
    EXPECT_TRUE(F->TextStyleFile(0).endsWith(QStringLiteral("style2.tdat")));
    // An index of -1, meaning nothing selected, gives an empty name.
    EXPECT_TRUE(F->TextStyleFile(-1).isEmpty());
}

// The style and option pages are switched by the two labels above them, not by tabs of their own.
TEST_F(TemplateStylesTest, TheLabelsAboveTheTextPagesAreTheirOnlyHeaders)
{
    // Qt reports a widget as not visible while its window is hidden, so without Show the check for
    // hidden tab bars would pass whatever their state.
    F->Show();
    F->PageControlEditor->SetActivePage(F->TabSheetText);
    QCoreApplication::processEvents();
    for (const QTabBar *tabs : F->PageControlText->Widget()->findChildren<QTabBar *>())
        EXPECT_FALSE(tabs->isVisible()) << tabs->count();
    F->LabelTextStyleClick(F->LabelTextOption);
    EXPECT_EQ(F->PageControlText->ActivePage(), F->TabSheetTextOptions);
    F->LabelTextStyleClick(F->LabelTextStyle);
    EXPECT_EQ(F->PageControlText->ActivePage(), F->TabSheetTextStyle);
}

// The two headers stand side by side in a row of their own above the pages, clear of the text
// buttons, and the marker lies under the header of the page shown.
TEST_F(TemplateStylesTest, TheShownTextPageIsMarkedUnderItsHeader)
{
    F->Show();
    F->PageControlEditor->SetActivePage(F->TabSheetText);
    QCoreApplication::processEvents();
    const TLabel *style = F->LabelTextStyle, *option = F->LabelTextOption;
    // Top and Left are relative to the parent, so the comparisons below mean something only when
    // both labels share one.
    ASSERT_EQ(style->Parent(), option->Parent());
    EXPECT_EQ(style->Top(), option->Top());
    EXPECT_GT(option->Left(), style->Left() + style->Width());
    const TRect parent = style->Parent()->ClientRect();
    EXPECT_LE(option->Left() + option->Width(), parent.Right);
    // The headers must start at or below the bottom edge of both buttons, so neither is covered.
    for (const TControl *button :
         std::initializer_list<const TControl *>{F->ButtonAddText, F->ButtonDeleteText})
        EXPECT_GE(style->Top(), button->Top() + button->Height()) << button->Name().toStdString();
    ASSERT_NE(F->ImageSelect5, nullptr);
    ASSERT_EQ(F->ImageSelect5->Parent(), style->Parent());
    EXPECT_TRUE(F->ImageSelect5->Visible());
    EXPECT_LE(F->ImageSelect5->Top() + F->ImageSelect5->Height(), parent.Bottom);
    const struct {
        TLabel *Header;
        TTabSheet *Page;
    } cases[] = {{F->LabelTextOption, F->TabSheetTextOptions}, {F->LabelTextStyle, F->TabSheetTextStyle}};
    // The option page comes first, so the second click has to switch the page back and move the
    // marker with it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Header->Name().toStdString());
        F->LabelTextStyleClick(c.Header);
        EXPECT_EQ(F->PageControlText->ActivePage(), c.Page);
        // The marker starts one pixel to the left of its header and is at least as wide.
        EXPECT_EQ(F->ImageSelect5->Left(), c.Header->Left() - 1);
        EXPECT_GE(F->ImageSelect5->Top(), c.Header->Top() + c.Header->Height());
        EXPECT_GE(F->ImageSelect5->Width(), c.Header->Width());
    }
}

TEST_F(TemplateStylesTest, AClickStylesTheActiveTextAndIsRemembered)
{
    F->ButtonAddTextClick(nullptr);
    auto *text = dynamic_cast<TVyqLayerText *>(F->ProjectViewMenu->GetActiveLayer());
    ASSERT_NE(text, nullptr);
    // Image 1 is style10, as the browser lists style2 first. The selection is set beforehand
    // because the click handler takes the style from it.
    F->BrowserTextStyles->SetSelectedImage(1);
    F->BrowserTextStylesClick(F->BrowserTextStyles);
    EXPECT_EQ(text->Text()->Font(), QStringLiteral("Serif"));
    // The same number as Color in style10.tdat, so it is taken over without swapping colour
    // channels.
    EXPECT_EQ(text->Fill()->Solid(), 4278190335u);
    EXPECT_FALSE(text->Stroke()->Enable()) << "a style without an outline switches it off";
    EXPECT_EQ(FHost.StyleIndex, 1);
    // The next new text starts with the remembered style.
    F->ButtonAddTextClick(nullptr);
    auto *next = dynamic_cast<TVyqLayerText *>(F->ProjectViewMenu->GetActiveLayer());
    ASSERT_NE(next, text);
    EXPECT_EQ(next->Text()->Font(), QStringLiteral("Serif"));
}

TEST_F(TemplateStylesTest, ADoubleClickOnAPictureAddsAStyledText)
{
    // Put straight into the page's layers and selected by hand, so that the active layer is a
    // picture, which cannot take a text style.
    auto *picture = VyqCreate<TVyqLayerPicture>(Page()->Layers());
    picture->DefaultLocation(0.3f, 0.3f);
    F->ProjectViewMenu->View()->SelectLayer(picture, false);
    F->BrowserTextStyles->SetSelectedImage(0);
    F->BrowserTextStylesDblClick(F->BrowserTextStyles);
    auto *text = dynamic_cast<TVyqLayerText *>(F->ProjectViewMenu->GetActiveLayer());
    ASSERT_NE(text, nullptr);
    // The picture stays and the new text joins it.
    EXPECT_EQ(Page()->Layers()->Count(), 2);
    EXPECT_EQ(text->Text()->Font(), QStringLiteral("Monospace"));
    EXPECT_TRUE(text->Stroke()->Enable());
    EXPECT_EQ(FHost.StyleIndex, 0);
}

TEST_F(TemplateStylesTest, AStyleDroppedOnFreeSpaceAddsATextWhereThePointerWas)
{
    // The middle of the empty page, so the drop meets no layer and has to create one.
    const TFloatPoint size = F->ProjectViewMenu->View()->Format()->Size();
    const TPoint screen = ScreenOf(size.X / 2, size.Y / 2);
    DragStyle(1, screen);
    ASSERT_EQ(Page()->Layers()->Count(), 1);
    auto *text = dynamic_cast<TVyqLayerText *>(Page()->Layers()->Items(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text()->Font(), QStringLiteral("Serif"));
    // The new text's box is expected to start 55 pixels left of the pointer and 20 above it. The
    // corner is worked out in screen pixels, then turned into client pixels and divided by the
    // scale to compare with page units; the tolerance of 1.0 allows for rounding to whole pixels.
    const TPoint corner = F->ProjectViewMenu->ScreenToClient({screen.X - 55, screen.Y - 20});
    const TFloatPoint scale = F->ProjectViewMenu->ViewScale();
    // The style fits the box around its centre, so only its top stays where it was dropped.
    EXPECT_NEAR(text->Position().Top, corner.Y / scale.Y, 1.0);
    EXPECT_NE(LayerAnimationRecOf(text), nullptr);
    EXPECT_EQ(F->BrowserTextStyles->Tag(), 1) << "the browser's own click after the drop is ignored";

    // Outside the page nothing is added.
    DragStyle(1, ScreenOf(-200, -200));
    // Still the one text from the first drop.
    EXPECT_EQ(Page()->Layers()->Count(), 1);
}

TEST_F(TemplateStylesTest, AStyleDroppedOnOverlappingTextsStylesTheFirstInOrder)
{
    F->ButtonAddTextClick(nullptr);
    F->ButtonAddTextClick(nullptr);
    auto *first = dynamic_cast<TVyqLayerText *>(Page()->Layers()->Items(0));
    auto *second = dynamic_cast<TVyqLayerText *>(Page()->Layers()->Items(1));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Kept to show that the drop styles one text and leaves the other under it as it was.
    const QString secondFont = second->Text()->Font();
    const TFloatRect r = first->Position();
    // The middle of the first text, where the second lies too. The one at index 0 must get the
    // style.
    DragStyle(0, ScreenOf((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(first->Text()->Font(), QStringLiteral("Monospace"));
    EXPECT_EQ(second->Text()->Font(), secondFont);
    EXPECT_EQ(Page()->Layers()->Count(), 2);
    EXPECT_EQ(FHost.StyleIndex, 0);
}

TEST_F(TemplateStylesTest, ASmallMoveStartsNoDrag)
{
    TImageEnMView *b = F->BrowserTextStyles;
    const int32_t x = b->ImageX(0) + 5, y = b->ImageY(0) + 5;
    // The move that follows is long enough for a drag, so the Shift key alone is what prevents it.
    F->BrowserTextStylesMouseDown(b, mbLeft, {ssShift}, x, y);
    F->BrowserTextStylesMouseMove(b, {ssLeft}, x + 10, y);
    F->BrowserTextStylesMouseUp(b, ScreenOf(10, 10));
    EXPECT_EQ(Page()->Layers()->Count(), 0) << "a press with Shift starts none";
    F->BrowserTextStylesMouseDown(b, mbLeft, {}, x, y);
    F->BrowserTextStylesMouseMove(b, {ssLeft}, x + 3, y + 3);
    F->BrowserTextStylesMouseUp(b, ScreenOf(10, 10));
    EXPECT_EQ(Page()->Layers()->Count(), 0) << "3 pixels are no drag";
}

// Adds to the base fixture a frame made over the shipped presets, with one text in the title and
// the effects page entered. The base set-up has to run first, as it provides the application and
// FDir.
class TemplateEffectsTest : public TemplateStylesTest
{
protected:
    void SetUp() override
    {
        TemplateStylesTest::SetUp();
        // The shipped presets; no favourites list in the user folder.
        FShipped = std::make_unique<testsupport::ProgramFolderScope>();
        // AppDataFolder has no scope object here, so it is saved and put back by hand. The new
        // value lies inside FDir and disappears with it.
        FSavedData = AppDataFolder;
        AppDataFolder = FDir.path() + QStringLiteral("/user/");
        // Replaces the base fixture's frame, which was made while the program folder still held
        // the test styles. The new frame is built before the old one is destroyed.
        F = std::make_unique<TFrameTitleTemplate>(nullptr, &FHost);
        F->SetBounds(0, 0, 1200, 700);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
        F->VyqProjectViewRealign();
        // Gives the title something to draw for the effect preview.
        F->ButtonAddTextClick(nullptr);
        F->PageControlEditor->SetActivePage(F->PageEffects);
        // Switching the page from code is followed by its change handler, called by hand; entering
        // the page is what prepares the effects.
        F->PageControlEditorChange(F->PageControlEditor);
    }
    void TearDown() override
    {
        F.reset();
        AppDataFolder = FSavedData;
        // This scope was opened inside the base fixture's, so it must close before the base
        // TearDown closes the outer one.
        FShipped.reset();
        TemplateStylesTest::TearDown();
    }
    std::unique_ptr<testsupport::ProgramFolderScope> FShipped;
    QString FSavedData;
};

TEST_F(TemplateEffectsTest, APresetIsChosenKeptAcrossCategoriesAndCleared)
{
    // The test starts in category 1 and steps on to category 2 without wrapping, which takes at
    // least three.
    ASSERT_GE(F->ListBoxPresetCategoryesList->Items().Count(), 3);
    F->PresetCategoryItemClick(1);
    ASSERT_GE(F->BrowserEffects->ImageCount(), 4);
    EXPECT_TRUE(F->BrowserEffects->ImageFileName(0).endsWith(QStringLiteral("No_Effects.eff")));
    EXPECT_EQ(F->BtnCategoryList->Caption(),
              QStringLiteral("Ctg ") + F->ListBoxPresetCategoryesList->Items().Strings(1));

    F->BrowserEffects->SetSelectedImage(3);
    F->BrowserEffectsImageSelect(3);
    EXPECT_EQ(F->ManagerEffects->CategoryIndex, 1);
    // Item 0 of the browser is the no-effect item, so a preset's index is one less than its
    // thumbnail's: item 3 is preset 2.
    EXPECT_EQ(F->ManagerEffects->PresetIndex, 2);
    EXPECT_FALSE(F->FEffectsData.isEmpty());
    EXPECT_TRUE(F->SpeedButtonEffectClear->Enabled());
    const QString chosen = F->FEffectsData;

    F->BtnNextCategoryClick(nullptr);
    EXPECT_EQ(F->ListBoxPresetCategoryesList->ItemIndex(), 2);
    // The chosen preset belongs to category 1, so nothing is marked in category 2, although the
    // manager still holds the effect.
    EXPECT_EQ(F->BrowserEffects->SelectedImage(), -1);
    EXPECT_EQ(F->ManagerEffects->PresetIndex, 2) << "the effect stays";
    F->BtnBackCategoryClick(nullptr);
    EXPECT_EQ(F->BrowserEffects->SelectedImage(), 3);
    EXPECT_EQ(F->FEffectsData, chosen);

    F->PosBarPresetVal->SetPosition(40);
    EXPECT_EQ(F->LabelPresetVal->Caption(), QStringLiteral("40%"));
    EXPECT_EQ(F->ManagerEffects->FAlpha, 40);

    F->SpeedButtonEffectClearClick(nullptr);
    // Clearing also takes the strength from 40 back to 100, besides dropping the preset and its
    // stored text.
    EXPECT_EQ(F->PosBarPresetVal->Position(), 100);
    EXPECT_EQ(F->ManagerEffects->PresetIndex, -1);
    EXPECT_TRUE(F->FEffectsData.isEmpty());
    EXPECT_FALSE(F->SpeedButtonEffectClear->Enabled());
    EXPECT_EQ(F->ManagerEffects->ImageEffectsCount(), 0);
}

TEST_F(TemplateEffectsTest, CategoriesWrapAndWithoutAPresetTheNoEffectItemIsChosen)
{
    const int32_t count = F->ListBoxPresetCategoryesList->Items().Count();
    F->PresetCategoryItemClick(0);
    F->BtnBackCategoryClick(nullptr);
    // Stepping back from category 0 goes to the last one, and stepping on from there returns to 0.
    EXPECT_EQ(F->ListBoxPresetCategoryesList->ItemIndex(), count - 1);
    EXPECT_EQ(F->BrowserEffects->SelectedImage(), 0);
    F->BtnNextCategoryClick(nullptr);
    EXPECT_EQ(F->ListBoxPresetCategoryesList->ItemIndex(), 0);
}

TEST_F(TemplateEffectsTest, LeavingTheTabKeepsTheEffectForTheTemplate)
{
    F->PresetCategoryItemClick(1);
    F->BrowserEffects->SetSelectedImage(1);
    F->BrowserEffectsImageSelect(1);
    F->PosBarPresetVal->SetPosition(60);
    // Moves away from the preset's category, so that leaving the page happens with no thumbnail
    // selected.
    F->BtnNextCategoryClick(nullptr);
    F->PageControlEditor->SetActivePage(F->TabSheetText);
    F->PageControlEditorChange(F->PageControlEditor);
    EXPECT_FALSE(F->FEffectsData.isEmpty()) << "a preset shown in another category is kept";
    TVideoEffectsManager back;
    // The stored text is read into a separate manager, which shows that the strength of 60 was
    // saved in it and does not live only in the frame's bar.
    back.LoadFromString(F->FEffectsData, true, false);
    EXPECT_EQ(back.FAlpha, 60);
    EXPECT_TRUE(F->ProjectViewMenu->Visible());

    // Entering again shows the preset's category and thumbnail.
    F->PageControlEditor->SetActivePage(F->PageEffects);
    F->PageControlEditorChange(F->PageControlEditor);
    // The page was left with category 2 showing; coming back it follows the preset to category 1,
    // not the category last looked at.
    EXPECT_EQ(F->ListBoxPresetCategoryesList->ItemIndex(), 1);
    EXPECT_EQ(F->BrowserEffects->SelectedImage(), 1);
    EXPECT_EQ(F->PosBarPresetVal->Position(), 60);
}

// The no-effect item is captioned with the user's text, not with its internal file name, in the
// built-in language and in English.
TEST_F(TemplateEffectsTest, TheNoEffectItemShowsTheUsersText)
{
    F->PresetCategoryItemClick(1);
    ASSERT_GE(F->BrowserEffects->ImageCount(), 2);
    EXPECT_EQ(F->BrowserEffects->ImageBottomText(0), QString::fromUtf16(u"Без эффектов"));
    EXPECT_EQ(F->BrowserEffects->ImageBottomText(1),
              QFileInfo(F->BrowserEffects->ImageFileName(1)).completeBaseName());

    // The language is global, so its index is kept and put back once the English caption has been
    // read.
    const int32_t language = LanguageIndex;
    LoadLanguageFile(LANG_ENGLISH);
    ASSERT_TRUE(LangIni) << "no English file in " << ProgramFolder.toStdString();
    // Makes the frame fill the category again. Category 1 is already loaded, and its captions were
    // made in the previous language.
    F->FOldLoadIDx = -1;
    F->PresetCategoryItemClick(1);
    // Copied out before the language is put back, so the comparison at the end no longer depends
    // on the globals.
    const QString english = F->BrowserEffects->ImageBottomText(0);
    LangIni.reset();
    LangFileName.clear();
    LanguageIndex = language;
    EXPECT_EQ(english, QStringLiteral("No effect"));
}

// The effect preview shows the whole title: its background under the layers.
TEST_F(TemplateEffectsTest, TheEffectPreviewKeepsTheTitlesBackground)
{
    const TColor32 background = Color32(200, 30, 40);
    Page()->Fill()->SetMode(fm_Solid);
    Page()->Fill()->SetSolid(background);
    // The set-up has already entered the effects page, before the background was changed. Leaving
    // it and coming back makes the preview anew from the current page.
    F->PageControlEditor->SetActivePage(F->TabSheetBackground);
    F->PageControlEditorChange(F->PageControlEditor);
    F->PageControlEditor->SetActivePage(F->PageEffects);
    F->PageControlEditorChange(F->PageControlEditor);
    const TBitmap32 &shown = F->EffectPreviewPicture();
    ASSERT_FALSE(shown.Empty());
    // Two opposite corners, one pixel in from the edge, where the background is expected to show
    // and not the text. The alpha byte is forced to full before comparing, so only the colour
    // counts.
    for (const TPoint at : {TPoint{1, 1}, TPoint{shown.Width() - 2, shown.Height() - 2}})
        EXPECT_EQ(shown.Pixel(at.X, at.Y) | 0xFF000000u, background) << at.X << "," << at.Y;
}

} // namespace

TEST_F(TemplateEffectsTest, TheThumbnailSourceHoldsThePagePicture)
{
    // Calls the step that makes the source for the thumbnails directly, so the result is checked
    // apart from any effect.
    F->MakeEffectsPreviewPicture();
    ASSERT_TRUE(F->EffectsPreviewPicture());
    const TBitmap32 &picture = *F->EffectsPreviewPicture();
    ASSERT_FALSE(picture.Empty());
    int32_t drawn = 0;
    // Counts the pixels whose alpha, the top byte, is not zero. A bitmap of the right size that
    // was never drawn on would pass the check for emptiness but give 0 here.
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x)
            drawn += (picture.ScanLine(y)[x] >> 24) != 0 ? 1 : 0;
    EXPECT_GT(drawn, 0) << "the scaled page reaches the bitmap, not a temporary copy";
}
