// The window's track commands for new layers: the add-text command, a picture's new track and the
// option controls, titles from a titles browser as one complex track.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

using testsupport::FillAnimationBrowsers;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::PreviewPage;

namespace
{

// A packed title template of the given texts, one text layer each.
void WriteTitle(const QString &FileName, const QStringList &Texts)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(FileName).absolutePath()));
    // The view is built in memory, without a window, and its smart pointer releases it at the end
    // of the function.
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    view->Empty();
    view->Format()->SetUnits(u_Px);
    view->Format()->SetDpi(96);
    view->Format()->SetSize({720, 405});
    // The emptied view still has a first page, which receives the text layers; the assertion
    // guards that before the page is used.
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    ASSERT_NE(page, nullptr);
    for (const QString &text : Texts) {
        auto *layer = VyqCreate<TVyqLayerText>(page->Layers());
        layer->Text()->SetText(text);
    }
    // The project is first written here as a loose file and then packed. Declared before the pack,
    // the folder is removed after the pack has been destroyed.
    testsupport::TempDir work;
    const TVyqPtr<TVyqPacked> pack = VyqMake<TVyqPacked>();
    // Saves the view and enters the file in the pack under the name Project.xml; the title file
    // itself appears with the Pack call below.
    ASSERT_TRUE(SaveToNewFile(view.get(), work.file(QStringLiteral("Project.xml")), pack.get(),
                              QStringLiteral("Project.xml")));
    ASSERT_TRUE(pack->Pack(FileName));
}

// Sends a real press and release to the browser's widget, 5 pixels inside the thumbnail, so that
// the selection goes through its own mouse handling. Control adds the item to those already
// chosen. The release reports no button held, because Qt passes the state after the event.
void CtrlClick(TImageEnMView &Browser, int32_t Index)
{
    QWidget *w = Browser.Widget();
    const QPointF at(Browser.ImageX(Index) + 5, Browser.ImageY(Index) + 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::ControlModifier);
    QApplication::sendEvent(w, &release);
}

// Answers each title text dialog that opens: Fill edits it, then it closes with Result.
class TTitleDialogAnswers
{
public:
    // A modal dialog blocks the caller but runs an event loop, and in that loop this timer fires.
    // The object must therefore exist before the call that opens the dialogs. The callback
    // captures this without a guard, which holds because the timer is a member and stops with the
    // object.
    TTitleDialogAnswers(TModalResult Result, std::function<void(TFormAfterTitles &)> Fill = {})
        : FResult(Result), FFill(std::move(Fill))
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    // Counts the dialogs answered, so a test can tell that one did not appear as well as that it
    // did.
    int32_t Shown = 0;

private:
    void Poll()
    {
        // Looks through the top-level windows for a visible title dialog that has no result yet.
        // One that was answered but is still on screen is skipped, otherwise a later tick would
        // count and fill it a second time.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = dynamic_cast<TFormAfterTitles *>(TControl::FromWidget(w));
            if (form == nullptr || !w->isVisible() || form->ModalResult() != mrNone)
                continue;
            ++Shown;
            if (FFill)
                FFill(*form);
            // Set last, after Fill has made its edits, since the result is what ends the dialog.
            form->SetModalResult(FResult);
        }
    }
    TModalResult FResult;
    std::function<void(TFormAfterTitles &)> FFill;
    QTimer FTimer;
};

} // namespace

TEST_F(MainWindowTest, AddTextMakesASelectedTextOnASevenSecondTrackAsOneUndoStep)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.LoadEmptyTemplate();
    FillAnimationBrowsers(f);
    // A start other than zero shows that the new track begins at the current time: 2500 + 7000
    // gives the end 9500 checked below.
    f.TimeLineControl()->TimeLineBlock()->SetTimePosition(2500);
    f.ProjectEditor()->TextStyleCurIndex = 4;
    int32_t styled = -1;
    TVyqLayer *activeWhenStyled = nullptr;
    // The hook records the style index and the layer active at that moment. Comparing the latter
    // with the new layer proves the order: the layer has to be active before its style is applied.
    f.LayerOptions().SetAddTextStyleHook([&](int32_t Index) {
        styled = Index;
        activeWhenStyled = f.LayerView()->GetActiveLayer();
    });
    // The counts before the command are kept, because the template may already have layers and
    // records of its own.
    const int32_t records = f.History()->Count();
    const int32_t layers = PreviewPage(f)->Layers()->Count();
    f.ButtonAddTextClick(nullptr);

    ASSERT_EQ(PreviewPage(f)->Layers()->Count(), layers + 1);
    auto *layer = dynamic_cast<TVyqLayerText *>(f.LayerView()->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Text()->Text(), CAPTION_TEXT_DEF);
    EXPECT_EQ(styled, 4);
    EXPECT_EQ(activeWhenStyled, layer);
    TTimeLineModel &model = *f.TimeLineControl()->Model();
    ASSERT_EQ(model.LayersList()->Count(), 1);
    TLayerTrack *track = model.LayersList()->GetLayer(0);
    EXPECT_EQ(track->CutBegin, 2500);
    EXPECT_EQ(track->CutEnd, 9500);
    EXPECT_EQ(track->Title, CAPTION_TEXT_DEF);
    EXPECT_TRUE(track->Select());
    // The layer and its track are tied by a shared ID, and the track's first record has to lead
    // back to the same layer object.
    EXPECT_EQ(layer->ID(), track->ID());
    EXPECT_EQ(track->GetVyqLayerFromIndex(0), layer);
    // Records hold milliseconds and the spin boxes seconds, so 1000 here appears as 1.0 in the
    // controls below.
    EXPECT_EQ(track->GetVyqRecFromIndex(0)->AnimTimeIn, 1000);
    EXPECT_EQ(track->GetVyqRecFromIndex(0)->AnimTimeOut, 1000);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")->SelectedImage(), 0);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextAnimationOut")->SelectedImage(), 0);
    EXPECT_DOUBLE_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditTextAnimTimeIn")->Value(), 1.0);
    EXPECT_DOUBLE_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditTextAnimTimeOut")->Value(), 1.0);
    // The flag set while the controls are filled has to be down again, or later edits by the user
    // would be taken for updates by the program.
    EXPECT_FALSE(f.LayerOptions().UpdatingLayerComponents());
    // No slide stays current once the new track is selected.
    EXPECT_EQ(f.TimeLineControl()->FrameIndex(), -1);

    // The command creates a layer, a style and a track but must leave a single record. One undo
    // then takes away both the track and the layer.
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_FALSE(f.History()->Locked());
    f.SpeedButtonUndoClick();
    EXPECT_EQ(model.LayersList()->Count(), 0);
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), layers);
}

TEST_F(MainWindowTest, APictureTrackShowsItsAnimationsInTheClipartControls)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.LoadEmptyTemplate();
    FillAnimationBrowsers(f);
    // Without a layer there is nothing to add: the call returns null and leaves the timeline
    // empty.
    EXPECT_EQ(f.AddVyqObjectToTimeLine(nullptr, 7000), nullptr);
    EXPECT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), 0);

    // Values other than the defaults are put in first. The new track has to bring these controls
    // back to item 0 and 1.0 second, which would go unnoticed if they stood there already.
    FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn")->SetSelectedImage(5);
    FindNamed<TImageEnMView>(f, "BrowserClipartAnimationOut")->SetSelectedImage(3);
    FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditClipartAnimTimeIn")->SetValue(2.5);
    auto *layer = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    // A tall picture, so that the height is the side that limits the track's thumbnail: 400 pixels
    // shrink to 28.
    layer->Bitmap()->SetSize(100, 400);
    TLayerTrack *track = f.AddVyqObjectToTimeLine(layer, 7000);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->CutEnd - track->CutBegin, 7000);
    EXPECT_EQ(track->BitmapPreview()->Height(), 28);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserClipartAnimationIn")->SelectedImage(), 0);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserClipartAnimationOut")->SelectedImage(), 0);
    EXPECT_DOUBLE_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditClipartAnimTimeIn")->Value(), 1.0);
    EXPECT_DOUBLE_EQ(FindNamed<TsWzDecimalSpinEdit>(f, "DecimalSpinEditClipartAnimTimeOut")->Value(), 1.0);
    // The text controls are left alone: their first item, as filled.
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn")->SelectedImage(), 0);
}

TEST_F(MainWindowTest, ThreeTitlesMakeOneComplexTrackAsOneUndoStep)
{
    testsupport::TempDir program;
    const QString savedProgram = ProgramFolder;
    ProgramFolder = program.path() + QLatin1Char('/');
    // ProgramFolder is a global shared with the other tests, so its old value returns in a
    // destructor, which also runs when an assertion leaves the test early.
    struct TRestore {
        QString Saved;
        ~TRestore() { ProgramFolder = Saved; }
    } restore{savedProgram};
    const QString titles = ProgramFolder + QStringLiteral("Templates/TITLES/STANDART/");
    WriteTitle(titles + QStringLiteral("Happy.brtz"), {QStringLiteral("Happy\r\nBirthday")});
    WriteTitle(titles + QStringLiteral("Two.brtz"), {QStringLiteral("one"), QStringLiteral("two")});
    WriteTitle(titles + QStringLiteral("Last.brtz"), {QStringLiteral("last")});

    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.LoadEmptyTemplate();
    TImageEnMView browser(nullptr);
    // The browser stands alone without a form, so it needs a size before its items have positions
    // that CtrlClick can aim at.
    browser.SetBounds(0, 0, 400, 200);
    browser.SetEnableMultiSelect(true);
    browser.SetTag(1);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::gray);
    // No template was written for "Missing", so four items are selected but three titles load. The
    // text under a thumbnail is the name its file is found by.
    for (const char *name : {"Happy", "Missing", "Two", "Last"})
        browser.SetImageBottomText(browser.AppendImage(icon), QString::fromLatin1(name));
    CtrlClick(browser, 0);
    CtrlClick(browser, 1);
    CtrlClick(browser, 2);
    CtrlClick(browser, 3);
    ASSERT_EQ(browser.MultiSelectedImagesCount(), 4);
    const int32_t records = f.History()->Count();
    const int32_t layers = PreviewPage(f)->Layers()->Count();
    // Cancelled text dialogs keep the texts of the templates.
    TTitleDialogAnswers answers(mrCancel);

    // Returns after the last dialog has been answered; the timer in answers closes them meanwhile.
    f.AddLayersTitles(&browser);
    EXPECT_EQ(answers.Shown, 3);

    TTimeLineModel &model = *f.TimeLineControl()->Model();
    ASSERT_EQ(model.LayersList()->Count(), 1);
    TLayerTrack *track = model.LayersList()->GetLayer(0);
    // One text layer from "Happy", two from "Two" and one from "Last" share the track: 1 + 2 + 1 =
    // 4.
    ASSERT_EQ(track->VyqCount(), 4);
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), layers + 4);
    // The texts are joined by a blank and a carriage return. Inside a text the carriage return and
    // the line feed each turn into a blank, hence the two blanks between "Happy" and "Birthday".
    EXPECT_EQ(track->Title, QStringLiteral("Happy  Birthday \rone \rtwo \rlast"));
    // The titles share one span of 7000; their durations are not added up to 21000.
    EXPECT_EQ(track->TotalTitleDuration, 7000);
    EXPECT_EQ(track->CutEnd - track->CutBegin, 7000);
    // Record i has to name the very layer found through it, for all four, so that the track still
    // finds its layers by ID.
    for (int64_t i = 0; i < track->VyqCount(); ++i)
        EXPECT_EQ(track->GetVyqLayerFromIndex(i)->ID(), track->GetVyqIDFromIndex(i));
    // The browser's Tag is not 0: the preview's selection is left as it was.
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_FALSE(f.History()->Locked());

    // A single undo removes the whole track with its four layers, which confirms that the titles
    // were recorded as one step.
    f.SpeedButtonUndoClick();
    EXPECT_EQ(model.LayersList()->Count(), 0);
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), layers);
}

TEST_F(MainWindowTest, TheTitleTextDialogReplacesTheSampleTexts)
{
    testsupport::TempDir program;
    const QString savedProgram = ProgramFolder;
    ProgramFolder = program.path() + QLatin1Char('/');
    struct TRestore {
        QString Saved;
        ~TRestore() { ProgramFolder = Saved; }
    } restore{savedProgram};
    WriteTitle(ProgramFolder + QStringLiteral("Templates/TITLES/STANDART/Card.brtz"),
               {QStringLiteral("Happy\r\nBirthday"), QStringLiteral("from us")});

    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.LoadEmptyTemplate();
    TImageEnMView browser(nullptr);
    browser.SetTag(1);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::gray);
    browser.SetImageBottomText(browser.AppendImage(icon), QStringLiteral("Card"));
    // Here a plain selection is used without multi-selection, the other way a title can be chosen
    // in a browser.
    browser.SetSelectedImage(0);
    QStringList shownTexts;
    // Runs inside the open dialog. The template has two texts, so the third box must be hidden.
    // The first box is changed and the second is left, to show that an untouched text keeps its
    // sample.
    TTitleDialogAnswers answers(mrOk, [&](TFormAfterTitles &Dialog) {
        shownTexts << Dialog.EditText[0]->Text() << Dialog.EditText[1]->Text();
        EXPECT_FALSE(Dialog.EditText[2]->Visible());
        Dialog.EditText[0]->SetText(QStringLiteral("Dear Anna and Tom"));
        Dialog.CheckBoxNoShow->SetChecked(true);
    });

    f.AddLayersTitles(&browser);
    EXPECT_EQ(answers.Shown, 1);
    // The line break of the sample is shown as one blank, because the box has a single line.
    EXPECT_EQ(shownTexts, QStringList({QStringLiteral("Happy Birthday"), QStringLiteral("from us")}));
    TTimeLineModel &model = *f.TimeLineControl()->Model();
    ASSERT_EQ(model.LayersList()->Count(), 1);
    TLayerTrack *track = model.LayersList()->GetLayer(0);
    ASSERT_EQ(track->VyqCount(), 2);
    auto *first = dynamic_cast<TVyqLayerText *>(track->GetVyqLayerFromIndex(0));
    ASSERT_NE(first, nullptr);
    // The one-line box's text takes the sample's line break at its first blank.
    EXPECT_EQ(first->Text()->Text(), QStringLiteral("Dear\r\nAnna and Tom"));
    // The track's title is built from the edited text: the restored line break gives two blanks,
    // and the second text follows after a blank and a carriage return.
    EXPECT_EQ(track->Title, QStringLiteral("Dear  Anna and Tom \rfrom us"));

    // "Do not show" was ticked: the next title comes without the dialog.
    f.AddLayersTitles(&browser);
    EXPECT_EQ(answers.Shown, 1);
    EXPECT_EQ(model.LayersList()->Count(), 2);
}

TEST_F(MainWindowTest, TheFontSizeBoxShowsTheActiveTextsSize)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.LoadEmptyTemplate();
    TVyqView *view = f.LayerView()->View();
    // The page height goes into the displayed size, so it is fixed here instead of being taken
    // from the template.
    view->Format()->SetSize({1920, 1080});
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    layer->Text()->SetHeight(40);
    ASSERT_FLOAT_EQ(layer->Text()->Height(), 40);
    view->SelectLayer(layer, false);
    f.LayerView()->SetViewScale({0.5f, 0.5f});
    // A text the update would not write itself: as long as it remains, the box has not been
    // touched.
    FindNamed<TsComboBox>(f, "ComboBoxFontSize")->SetText(QStringLiteral("old"));

    // Hidden, the box is left alone.
    FindNamed<TPanel>(f, "PanelFontSize")->SetVisible(false);
    f.UpdateTextFontSizeBox();
    EXPECT_EQ(FindNamed<TsComboBox>(f, "ComboBoxFontSize")->Text(), QStringLiteral("old"));

    FindNamed<TPanel>(f, "PanelFontSize")->SetVisible(true);
    f.UpdateTextFontSizeBox();
    EXPECT_EQ(FindNamed<TsComboBox>(f, "ComboBoxFontSize")->Text(),
              QStringLiteral("8")); // 40 / 1080 x 0.5 x 430 = 7.96
    EXPECT_FALSE(f.LayerOptions().UpdatingLayerComponents());

    // A picture layer active: nothing to show.
    auto *picture = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    // The panel stays visible this time, so an untouched box can be put down to the kind of the
    // active layer.
    view->UnSelectLayer(false);
    view->SelectLayer(picture, false);
    // The marker has to be set again, because the update above replaced it with the size.
    FindNamed<TsComboBox>(f, "ComboBoxFontSize")->SetText(QStringLiteral("old"));
    f.UpdateTextFontSizeBox();
    EXPECT_EQ(FindNamed<TsComboBox>(f, "ComboBoxFontSize")->Text(), QStringLiteral("old"));
}

TEST_F(MainWindowTest, TitleFilesResolveInTheirCategorysFolder)
{
    testsupport::TempDir program;
    const QString savedProgram = ProgramFolder;
    ProgramFolder = program.path() + QLatin1Char('/');
    struct TRestore {
        QString Saved;
        ~TRestore() { ProgramFolder = Saved; }
    } restore{savedProgram};
    const QString titles = ProgramFolder + QStringLiteral("Templates/TITLES/");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // "Wedding" exists in two folders with different extensions, so the path returned tells which
    // folder was searched.
    for (const QString &file :
         {QStringLiteral("ADDITIONS/Retro/Neon.jpg"), QStringLiteral("SINGLE/Wedding.jpg"),
          QStringLiteral("STANDART/Wedding.png")}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(titles + file).absolutePath()));
        ASSERT_TRUE(picture.save(titles + file));
    }

    TMainForm &f = Make();
    // The catalogue entries differ in case from the files and from the names asked for below, and
    // they carry an extension, so a lookup has to ignore both. "Retro\Neon" matches the entry in
    // the second list and gives index 1.
    f.LayerOptions().SetTitleCatalogue({{QStringLiteral("wedding.jpg")}, {QStringLiteral("retro\\neon.JPG")}},
                                       1, {QStringLiteral("Retro=Retro style")});
    EXPECT_EQ(f.GetTitleCtgIndex(QStringLiteral("Retro\\Neon")), 1);
    // The backslash in the title's name becomes a folder level below ADDITIONS, and the result
    // carries the spelling of the file on disk and not that of the catalogue.
    EXPECT_EQ(f.GetTitleFileName(QStringLiteral("Retro\\Neon"), QString()),
              titles + QStringLiteral("ADDITIONS/Retro/Neon.jpg"));
    // A built-in title is looked for in the page type's folder, or in the folder given.
    FindNamed<TPanel>(f, "PanelTitlesType")->SetTag(1);
    EXPECT_EQ(f.GetTitleFileName(QStringLiteral("Wedding"), QString()),
              titles + QStringLiteral("SINGLE/Wedding.jpg"));
    // A folder passed in takes precedence over the page type, which still stands at SINGLE, and
    // the .png there is found although the name has no extension.
    EXPECT_EQ(f.GetTitleFileName(QStringLiteral("Wedding"), titles + QStringLiteral("STANDART/")),
              titles + QStringLiteral("STANDART/Wedding.png"));
    EXPECT_EQ(f.GetTitleFileName(QStringLiteral("Missing"), QString()), QString());
    // The displayed name is the part after the equals sign in the entry whose key is the
    // category's folder.
    EXPECT_EQ(f.GetTitleCategoryName(QStringLiteral("Retro")), QStringLiteral("Retro style"));
}
