// Each shipped translation fits the windows: with the main window at its smallest size and every
// dialog as it opens, no caption is wider than the room its control shows, and English comes back
// whole after a switch.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/cutting/Player.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/templateeditor/FormTemplateWizard.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/PreviewPage.h"
#include "tests/src/mainwindow/shell/LanguageSnapshot.h"
#include "tests/src/mainwindow/shell/WindowsList.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMap>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

// The text as drawn: "&&" stands for "&", a lone "&" marks the hot key and takes no room.
QString Drawn(QString Text)
{
    Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    Text.remove(QLatin1Char('&'));
    Text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return Text;
}

// The part of C's widget that its parents leave on screen, in the window's coordinates.
QRect ShownRect(const TControl &C, const QWidget *Window)
{
    const QWidget *w = C.Widget();
    QRect r(w->mapTo(Window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p != nullptr && p != Window; p = p->parentWidget())
        r &= QRect(p->mapTo(Window, QPoint(0, 0)), p->size());
    return r & Window->rect();
}

// Every captioned control of Root's tree that shows, whose caption needs more room than it has, as
// "name: caption (needed/shown)".
void CutCaptions(TComponent *Root, const QWidget *Window, QStringList &Cut)
{
    for (int32_t i = 0; i < Root->ComponentCount(); ++i) {
        TComponent *c = Root->Components(i);
        CutCaptions(c, Window, Cut);
        auto *control = dynamic_cast<TControl *>(c);
        if (control == nullptr || control->Caption().isEmpty() || !control->Showing())
            continue;
        const QString text = Drawn(control->Caption());
        const QFontMetrics metrics(control->Font().ToQFont());
        const QRect shown = ShownRect(*control, Window);
        // A part folded to a sliver until its page opens shows no text in any language.
        if (shown.width() < 10)
            continue;
        int needed = 0, room = shown.width();
        if (auto *label = dynamic_cast<TLabel *>(control)) {
            if (label->WordWrap()) {
                // A wrapped text needs its lines' height; words wider than the label are cut.
                needed =
                    metrics.boundingRect(QRect(0, 0, shown.width(), 100000), Qt::TextWordWrap, text).height();
                room = shown.height();
            } else {
                needed = metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, text).width();
            }
        } else if (dynamic_cast<TCheckBox *>(control) || dynamic_cast<TRadioButton *>(control)) {
            needed = metrics.horizontalAdvance(text) + 16; // the box or the dot before the text
        } else if (dynamic_cast<TButton *>(control) || dynamic_cast<TSpeedButton *>(control)) {
            needed = metrics.horizontalAdvance(text) + 4;
        } else {
            continue;
        }
        if (needed > room)
            Cut << QStringLiteral("%1: \"%2\" (%3/%4)").arg(control->Name(), text).arg(needed).arg(room);
    }
}

// Every showing control of Root's tree that its parent cuts off (a scroll box scrolls its own), and
// every label whose text runs under a sibling shown beside it, as "name: ...".
void HiddenParts(TComponent *Root, QStringList &Cut)
{
    for (int32_t i = 0; i < Root->ComponentCount(); ++i) {
        TComponent *c = Root->Components(i);
        HiddenParts(c, Cut);
        auto *control = dynamic_cast<TControl *>(c);
        if (control == nullptr || !control->Showing() || control->Parent() == nullptr ||
            dynamic_cast<TScrollBox *>(control->Parent()) != nullptr)
            continue;
        const QWidget *w = control->Widget();
        const QWidget *parent = w->parentWidget();
        if (parent == nullptr)
            continue;
        if (!parent->rect().contains(w->geometry()))
            Cut << QStringLiteral("%1: (%2,%3 %4x%5) outside %6 (%7x%8)")
                       .arg(control->Name())
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(control->Parent()->Name())
                       .arg(parent->width())
                       .arg(parent->height());
        auto *label = dynamic_cast<TLabel *>(control);
        if (label == nullptr || label->WordWrap() || label->Caption().isEmpty())
            continue;
        const QFontMetrics metrics(label->Font().ToQFont());
        const int needed = metrics.horizontalAdvance(Drawn(label->Caption()));
        QRect text(w->x(), w->y(), needed, w->height());
        if (label->Alignment() == taRightJustify)
            text.moveRight(w->geometry().right());
        const TWinControl *row = control->Parent();
        for (int32_t k = 0; k < row->ControlCount(); ++k) {
            const TControl *sibling = row->Controls(k);
            if (sibling != control && sibling->Showing() && sibling->Widget()->geometry().intersects(text))
                Cut << QStringLiteral("%1: \"%2\" runs under %3")
                           .arg(label->Name(), label->Caption(), sibling->Name());
        }
    }
}

// Every caption of the window's tree, menu items too, by its place in the tree.
void Captions(TComponent *Root, const QString &Path, QMap<QString, QString> &Out)
{
    if (auto *control = dynamic_cast<TControl *>(Root))
        Out[Path] = control->Caption();
    else if (auto *item = dynamic_cast<TMenuItem *>(Root))
        Out[Path] = item->Caption();
    for (int32_t i = 0; i < Root->ComponentCount(); ++i)
        Captions(Root->Components(i), Path + QLatin1Char('.') + Root->Components(i)->Name(), Out);
}

struct TLanguageCase {
    const char *Name;
    int32_t Index;
};

// The shipped files from the program folder; the loaded language, the texts it filled and the stored
// choice come back at the end.
class LanguageFitTest : public MainWindowTest, public testing::WithParamInterface<TLanguageCase>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FOldProgramFolder = ProgramFolder;
        FSnapshot = std::make_unique<testsupport::TLanguageSnapshot>();
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        LoadLanguageFile(LANG_ENGLISH);
        ASSERT_TRUE(LangIni) << "no English file in " << ProgramFolder.toStdString();
        FillStringTable();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        ProgramFolder = FOldProgramFolder;
        FSnapshot->Restore();
    }

    // The main window shown at its smallest size, without its start-up steps.
    TMainForm &MakeSmallest()
    {
        TMainForm &f = Make();
        FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
        f.Show();
        FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
        FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
        f.SetLockResizeTimeLine(false);
        f.SetWindowState(wsNormal);
        QApplication::processEvents();
        f.SetBounds(0, 0, f.Constraints().MinWidth(), f.Constraints().MinHeight());
        QApplication::processEvents();
        return f;
    }

    // The window shown at its smallest size for a moment, as a user first sees it.
    static QStringList CutIn(TForm &Form)
    {
        Form.Show();
        if (Form.Constraints().MinWidth() > 0 && Form.Constraints().MinHeight() > 0)
            Form.SetBounds(Form.Left(), Form.Top(), Form.Constraints().MinWidth(),
                           Form.Constraints().MinHeight());
        QApplication::processEvents();
        QStringList cut;
        CutCaptions(&Form, Form.Widget(), cut);
        Form.Hide();
        return cut;
    }

private:
    QString FOldProgramFolder;
    std::unique_ptr<testsupport::TLanguageSnapshot> FSnapshot;
};

std::string Listed(const QStringList &Texts)
{
    return Texts.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_P(LanguageFitTest, EveryWindowFitsItsTextsAndEnglishComesBack)
{
    ASSERT_TRUE(
        QFile::exists(ProgramFolder + QStringLiteral("Lang/%1.ini").arg(QLatin1String(GetParam().Name))));
    TMainForm &f = MakeSmallest();
    // As a switch to English leaves it.
    f.InitLangResource();
    QMap<QString, QString> english;
    Captions(&f, f.Name(), english);

    if (GetParam().Index != LANG_ENGLISH)
        f.SwitchLanguage(GetParam().Index);
    ASSERT_EQ(LanguageIndex, GetParam().Index);
    QApplication::processEvents();
    {
        SCOPED_TRACE("main window");
        const QStringList cut = CutIn(f);
        EXPECT_TRUE(cut.isEmpty()) << Listed(cut);
    }
    {
        const testsupport::TProgramWindows windows(f);
        for (const auto &[name, make] : windows.List()) {
            SCOPED_TRACE(name);
            std::unique_ptr<TForm> form = make();
            const QStringList cut = CutIn(*form);
            EXPECT_TRUE(cut.isEmpty()) << Listed(cut);
        }
    }
    {
        SCOPED_TRACE("media player");
        TPlayerFrm player(nullptr);
        QStringList cut;
        CutCaptions(&player, player.Widget(), cut);
        EXPECT_TRUE(cut.isEmpty()) << Listed(cut);
    }

    f.SwitchLanguage(LANG_ENGLISH);
    QApplication::processEvents();
    QMap<QString, QString> back;
    Captions(&f, f.Name(), back);
    QStringList changed;
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        if (back.value(it.key()) != it.value())
            changed << it.key() + QStringLiteral(": \"") + back.value(it.key()) +
                           QStringLiteral("\" for \"") + it.value() + QLatin1Char('"');
    EXPECT_TRUE(changed.isEmpty()) << Listed(changed);
}

// The title editor opens at its own size, well above its smallest, where the bar under its page
// holds the player and the layer's span: every control and caption there shows whole.
TEST_P(LanguageFitTest, TheTitleEditorShowsItsControlsWholeAsItOpens)
{
    LoadLanguageFile(GetParam().Index);
    ASSERT_EQ(LanguageIndex, GetParam().Index);
    FillStringTable();
    TFormTEMPLATEWizard form(nullptr, nullptr);
    form.Show();
    QApplication::processEvents();
    QStringList cut;
    CutCaptions(&form, form.Widget(), cut);
    HiddenParts(&form, cut);
    form.Hide();
    EXPECT_TRUE(cut.isEmpty()) << Listed(cut);
}

// The text and picture pages as a new layer opens them: each transparency caption ends clear of its
// slider, the slider shows its handle at either end, and the font list names each family as a text
// layer does, without the foundry the system adds to some.
TEST_P(LanguageFitTest, TheLayerPagesKeepTheirCaptionsClearOfTheirSliders)
{
    TMainForm &f = MakeSmallest();
    if (GetParam().Index != LANG_ENGLISH)
        f.SwitchLanguage(GetParam().Index);
    f.FormShow(nullptr);
    f.LoadEmptyTemplate();
    auto *text = VyqCreate<TVyqLayerText>(testsupport::PreviewPage(f)->Layers());
    text->Text()->SetText(QStringLiteral("Hello"));
    f.AddVyqObjectToTimeLine(text, 7000);
    auto *picture = VyqCreate<TVyqLayerPicture>(testsupport::PreviewPage(f)->Layers());
    picture->Bitmap()->SetSize(100, 100);
    f.AddVyqObjectToTimeLine(picture, 7000);
    const struct {
        TVyqLayer *Layer;
        const char *Tab, *Label, *Bar;
    } pages[] = {
        {text, "ImageButtonTextOption", "LabelTextTransparent", "TrackBarTextAlpha"},
        {picture, "ImageButtonClipartOption", "LabelClipartTransparent", "TrackBarClipartAlpha"},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.Tab);
        f.LayerView()->View()->UnSelectLayer(false);
        f.LayerView()->View()->SelectLayer(page.Layer, false);
        f.LayerOptions().OpenLayerOptions();
        auto *tab = FindNamed<TImageButton>(f, page.Tab);
        tab->OnClick(tab);
        QApplication::processEvents();
        auto *label = FindNamed<TLabel>(f, page.Label);
        auto *bar = FindNamed<TPosbar>(f, page.Bar);
        ASSERT_TRUE(label->Showing() && bar->Showing());
        const int drawn = QFontMetrics(label->Font().ToQFont()).horizontalAdvance(Drawn(label->Caption()));
        EXPECT_GE(bar->Left() - (label->Left() + drawn), 4)
            << "\"" << label->Caption().toStdString() << "\" ends at " << label->Left() + drawn
            << ", its slider starts at " << bar->Left();
        EXPECT_GT(bar->ThumbImage().Width(), 0) << "the slider has no handle";
    }
    TComboBox *fonts = FindNamed<TComboBox>(f, "ComboBoxFonts");
    ASSERT_GT(fonts->Items().Count(), 0);
    for (int32_t i = 0; i < fonts->Items().Count(); ++i)
        EXPECT_FALSE(fonts->Items().Get(i).endsWith(u']')) << fonts->Items().Get(i).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLanguages, LanguageFitTest,
    testing::Values(TLanguageCase{"English", LANG_ENGLISH}, TLanguageCase{"French", LANG_FRENCH},
                    TLanguageCase{"German", LANG_GERMAN}, TLanguageCase{"Italian", LANG_ITALIAN}),
    [](const testing::TestParamInfo<TLanguageCase> &Info) { return std::string(Info.param.Name); });
