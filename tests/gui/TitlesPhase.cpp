// A text laid over a clip through the titles page: Project > Add text, the text typed, its fill
// colour chosen in the colour dialog and its shadow switched, checked on the preview's pixels, then
// Undo and Redo of the colour, and the saved project read back: its text, fill and shadow.
#include "GuiPhase.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <optional>

namespace
{

const QColor KClipColour(0x1E, 0x32, 0x8C);
const QColor KFill(0xE6, 0x28, 0x28);
const QString KClip = QStringLiteral("sea.mp4");
const QString KText = QStringLiteral("Sea breeze");
const QString KProject = QStringLiteral("titled.zerazo");
const QString KShadowFile = QStringLiteral("shadow.txt");

TMainForm *TheMainForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<TMainForm *>(TControl::FromWidget(w)))
            return form;
    return nullptr;
}

// The active text layer's fill and whether its shadow shows, read on the window's thread.
struct TTextState {
    bool Exists = false;
    QString Text;
    uint32_t Fill = 0;
    bool Shadow = false;
};

TTextState ActiveText(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TTextState s;
        TMainForm *f = TheMainForm();
        auto *layer =
            f != nullptr ? dynamic_cast<TVyqLayerText *>(f->LayerView()->GetActiveLayer()) : nullptr;
        if (layer == nullptr)
            return s;
        s.Exists = true;
        s.Text = layer->Text()->Text();
        s.Fill = layer->Fill()->Solid() & 0xFFFFFF;
        if (auto *shadow = layer->Effects()->FindIs<TVyqEffectShadow>())
            s.Shadow = shadow->Enable();
        return s;
    });
}

uint32_t Rgb(const QColor &C)
{
    return uint32_t(C.red()) << 16 | uint32_t(C.green()) << 8 | uint32_t(C.blue());
}

// The share of the preview's page in the fill colour.
double FillShare(gui::TGuiDriver &D)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    return gui::ShareNear(D.Grab(page), QRect(QPoint(), page.size()), KFill, 40);
}

// The colour dialog's hexadecimal field, where a user types the colour.
QRect ColourDialogField(gui::TGuiDriver &D)
{
    QRect field;
    D.WaitFor(QStringLiteral("the colour dialog"), [&] {
        field = D.OnMain([] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QColorDialog *>(top);
                    dialog != nullptr && dialog->isVisible())
                    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
                        if (edit->isVisible() && edit->text().startsWith(QLatin1Char('#')))
                            return QRect(edit->mapToGlobal(QPoint()), edit->size());
            return QRect();
        });
        return !field.isEmpty();
    });
    return field;
}

// Unfolds the text page's section under Fold and wheels the page down until Name shows whole.
void RevealOnTextPage(gui::TGuiDriver &D, const QString &Fold, const QString &Name)
{
    if (!D.IsShown(Name)) {
        D.Click(Fold);
        D.Settle(300);
    }
    const QRect memo = D.ControlRect(QStringLiteral("MemoText"));
    for (int i = 0; i < 40 && !D.IsFullyShown(Name); ++i) {
        D.Display().MoveTo(QPoint(memo.center().x(), memo.bottom() + 60));
        D.Display().ButtonDown(5);
        D.Display().ButtonUp(5);
        D.Settle(80);
    }
    D.Expect(D.IsFullyShown(Name), Name + QStringLiteral(" is not shown on the text page"));
}

void SaveAndExit(gui::TGuiDriver &D, const QString &Path)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
    D.WaitShown(QStringLiteral("fileNameEdit"));
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Path);
    D.Keys(QStringLiteral("Return"));
    D.WaitGone(QStringLiteral("fileNameEdit"));
    D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(Path).size() > 0; });
    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
    D.WaitProgramEnd(20000);
}

// The first text layer of the saved project's layers document.
std::optional<TTextState> SavedText(const QString &Project)
{
    TVyqProjectView view(nullptr);
    if (!gui::LoadSavedLayers(Project, view))
        return std::nullopt;
    for (int32_t p = 0; p < view.View()->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(view.View()->Pages()->Items(p));
        for (int32_t i = 0; page != nullptr && i < page->Layers()->Count(); ++i)
            if (auto *layer = dynamic_cast<TVyqLayerText *>(page->Layers()->Items(i))) {
                TTextState s;
                s.Exists = true;
                s.Text = layer->Text()->Text();
                s.Fill = layer->Fill()->Solid() & 0xFFFFFF;
                if (auto *shadow = layer->Effects()->FindIs<TVyqEffectShadow>())
                    s.Shadow = shadow->Enable();
                return s;
            }
    }
    return std::nullopt;
}

} // namespace

GUI_PHASE(Titles)
{
    D.Run(QStringLiteral("a clip is added"), [&] {
        // The window lays itself out after it shows: the button is pressed once it stays uncovered.
        D.WaitFor(
            QStringLiteral("the add button shown whole"),
            [&] { return D.IsFullyShown(QStringLiteral("ButtonAddFiles")); }, 30000);
        D.Settle(500);
        D.Click(QStringLiteral("ButtonAddFiles"));
        D.WaitShown(QStringLiteral("fileNameEdit"));
        D.Settle(500);
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(C.File(KClip));
        D.Keys(QStringLiteral("Return"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
        D.WaitFor(QStringLiteral("the status to count one clip"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1'));
        });
    });

    D.Run(QStringLiteral("Project > Add text, then the text typed on its page"), [&] {
        gui::AddTextThroughTitlesPage(D);
        D.Shot(QStringLiteral("titles-page"));
        QRect box;
        D.WaitFor(QStringLiteral("a caption box on the timeline"), [&] {
            const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
            box = gui::ColourBox(D.Grab(line), QRect(QPoint(), line.size()), QColor(217, 204, 235), 8, 200);
            box.translate(line.topLeft());
            return !box.isEmpty();
        });
        D.Display().DoubleClick(box.center());
        D.WaitShown(QStringLiteral("MemoText"));
        D.Click(QStringLiteral("MemoText"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(KText);
        D.WaitFor(QStringLiteral("the layer to take the typed text"),
                  [&] { return ActiveText(D).Text == KText; });
    });

    D.Run(QStringLiteral("a fill colour typed into the colour dialog shows on the preview"), [&] {
        D.Expect(FillShare(D) < 0.0005,
                 QStringLiteral("the preview shows the fill colour before it was chosen"));
        RevealOnTextPage(D, QStringLiteral("ButtonMinimizeTitleTextBg"), QStringLiteral("ShapeTextSolid"));
        D.Click(QStringLiteral("ShapeTextSolid"));
        const QRect field = ColourDialogField(D);
        D.Display().Click(field.center());
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(KFill.name());
        D.Keys(QStringLiteral("Return"));
        D.WaitFor(QStringLiteral("the dialog gone and the layer in the colour"),
                  [&] { return ActiveText(D).Fill == Rgb(KFill); });
        D.WaitFor(QStringLiteral("the text in its colour on the preview"),
                  [&] { return FillShare(D) > 0.001; });
        D.Shot(QStringLiteral("coloured"));
    });

    D.Run(QStringLiteral("Undo takes the colour back, Redo gives it again"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the colour undone"), [&] { return FillShare(D) < 0.0005; });
        D.Expect(ActiveText(D).Text == KText, QStringLiteral("Undo of the colour took the text too"));
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the colour redone"), [&] { return FillShare(D) > 0.001; });
    });

    D.Run(QStringLiteral("the shadow is switched on its page"), [&] {
        const bool before = ActiveText(D).Shadow;
        RevealOnTextPage(D, QStringLiteral("ButtonMinimizeTitleTextShadow"),
                         QStringLiteral("CheckBoxTextShadow"));
        D.Click(QStringLiteral("CheckBoxTextShadow"));
        D.WaitFor(QStringLiteral("the shadow switched"), [&] { return ActiveText(D).Shadow != before; });
        testsupport::WriteFileBytes(C.File(KShadowFile), before ? "off" : "on");
        D.Shot(QStringLiteral("shadow"));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"),
          [&] { SaveAndExit(D, C.File(KProject)); });
}

TEST(GuiStory, ATextGetsItsWordsColourAndShadowOnItsPageAndKeepsThemSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("titles"));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=%1:s=320x180:r=25:d=4").arg(KClipColour.name()), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KClip)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("Titles")));
    const std::optional<TTextState> saved = SavedText(run.File(KProject));
    ASSERT_TRUE(saved.has_value()) << "no text layer in the saved project";
    EXPECT_EQ(saved->Text, KText);
    EXPECT_EQ(saved->Fill, Rgb(KFill));
    EXPECT_EQ(saved->Shadow, testsupport::ReadFileBytes(run.File(KShadowFile)) == "on");
}
