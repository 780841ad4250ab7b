// The gallery from the main window: a texture for the active text layer's fill (from its button
// and from the texture choice without a file), the fill carried between page and layer, and a mask
// for the active picture layer. The shipped textures and masks beside the program are used.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqTexture.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/sharedforms/FormGallery.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::PreviewPage;
using testsupport::TFormAnswer;

namespace
{

// Runs the main window's gallery commands with a scripted answer in place of a user, then compares
// the page's controls, the layer and the undo history. WithGallery puts the answer in place, runs
// a command and reports how often the gallery showed, while Choose and Cancel are the usual
// answers. A layer has to be active before its command is run, which is why the helpers select it
// after adding it to the timeline. Where steps are counted, the count is taken after that setup,
// so an accepted choice must add one and a cancelled one nothing. The path is appended to
// ProgramFolder without a separator, so ProgramFolder must end with one.
const QString Textures = QStringLiteral("Data/Textures/");

class GalleryCommandsTest : public MainWindowTest
{
protected:
    TMainForm &Start()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.LoadEmptyTemplate();
        return f;
    }
    // A text layer on a track, made active: the page shows its fill.
    TVyqLayerText *AddText(TMainForm &F, TVyqFillMode Mode)
    {
        auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F)->Layers());
        // Set before the layer is activated, because the page takes its radio buttons and swatches
        // from the fill at that moment.
        layer->Fill()->SetMode(Mode);
        F.AddVyqObjectToTimeLine(layer, 7000);
        Activate(F, layer);
        return layer;
    }
    // Clears the selection first, so that Layer does not join one that was selected earlier.
    static void Activate(TMainForm &F, TVyqLayer *Layer)
    {
        F.LayerView()->View()->UnSelectLayer(false);
        F.LayerView()->View()->SelectLayer(Layer, false);
    }
    // Runs Command while the gallery answers with Act; returns how often it showed.
    static int32_t WithGallery(const std::function<void(TFormGallery &)> &Act,
                               const std::function<void()> &Command)
    {
        // Has to exist before Command runs, since the gallery opens and is answered inside that
        // call; the count is read before the answer goes out of scope.
        TFormAnswer<TFormGallery> answer(Act);
        Command();
        return answer.Shown;
    }
    // Selects the shipped picture Name and closes with OK.
    static void Choose(TFormGallery &G, const QString &Name)
    {
        // Compares the file name without its folder, so callers need not know where the gallery
        // found the picture.
        for (int32_t i = 0; i < G.BrowserGallery->ImageCount(); ++i)
            if (QFileInfo(G.BrowserGallery->ImageFileName(i)).fileName() == Name)
                G.BrowserGallery->SetSelectedImage(i);
        // With nothing selected the assertion returns from this helper, and OK is not clicked.
        ASSERT_GE(G.BrowserGallery->SelectedImage(), 0) << Name.toStdString();
        G.ButtonOK->Click();
    }
    static void Cancel(TFormGallery &G) { G.ButtonCancel->Click(); }
};

} // namespace

TEST_F(GalleryCommandsTest, TheShippedGalleriesHoldAHandfulOfPictures)
{
    // A folder that is absent lists no files and so fails the lower bound; both bounds are
    // inclusive.
    for (const char *folder : {"Data/Textures", "Resources/Masks"}) {
        const QStringList files = QDir(ProgramFolder + QString::fromLatin1(folder))
                                      .entryList({QStringLiteral("*.png")}, QDir::Files);
        EXPECT_GE(files.size(), 5) << folder;
        EXPECT_LE(files.size(), 10) << folder;
    }
}

TEST_F(GalleryCommandsTest, ATextureChosenBecomesTheTextFillInOneUndoStep)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f, fm_Solid);
    ASSERT_TRUE(FindNamed<TsRadioButton>(f, "RadioButtonTextSolid")->Checked());
    // A name under the program folder starts the gallery on that picture.
    FindNamed<TEdit>(f, "EditTextTexture")->SetText(Textures + QStringLiteral("Wood.png"));
    // Taken after the layer is added and the edit filled, so the difference at the end is the step
    // of the button alone.
    const int32_t records = f.History()->Count();
    QString caption;
    const int32_t shown = WithGallery(
        [&](TFormGallery &G) {
            caption = G.Caption();
            // Checked while the gallery is still open and before Choose moves the selection from
            // Wood to Gold.
            const int32_t selected = G.BrowserGallery->SelectedImage();
            EXPECT_EQ(QFileInfo(G.BrowserGallery->ImageFileName(selected)).fileName(),
                      QStringLiteral("Wood.png"));
            Choose(G, QStringLiteral("Gold.png"));
        },
        [&] { f.ButtonTextTextureClick(FindNamed<TSpeedButton>(f, "ButtonTextTexture")); });
    EXPECT_EQ(shown, 1);
    // The edit began with a path relative to the program folder; after the choice both the edit
    // and the texture hold the full path.
    const QString gold = ProgramFolder + Textures + QStringLiteral("Gold.png");
    EXPECT_EQ(FindNamed<TEdit>(f, "EditTextTexture")->Text(), gold);
    EXPECT_EQ(layer->Fill()->Mode(), fm_Texture);
    EXPECT_EQ(layer->Fill()->Texture()->FileName(), gold);
    EXPECT_TRUE(FindNamed<TsRadioButton>(f, "RadioButtonTextTexture")->Checked());
    EXPECT_FALSE(FindNamed<TsRadioButton>(f, "RadioButtonTextSolid")->Checked());
    EXPECT_EQ(f.History()->Count(), records + 1);
    // The command has to leave the history unlocked and its button usable, or later edits and a
    // second choice would be blocked.
    EXPECT_FALSE(f.History()->Locked());
    EXPECT_TRUE(FindNamed<TSpeedButton>(f, "ButtonTextTexture")->Enabled());
}

TEST_F(GalleryCommandsTest, ACancelledOrUnchangedChoiceLeavesTheLayerAlone)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f, fm_Solid);
    const int32_t records = f.History()->Count();
    const std::function<void(TFormGallery &)> answers[] = {
        Cancel, [](TFormGallery &G) { G.ButtonOK->Click(); }, // OK with nothing chosen
    };
    // Both answers run on the same layer, which works because neither may change it: the second
    // pass starts from the same solid fill and count.
    for (const auto &answer : answers) {
        // One showing proves that the gallery did open, so the unchanged fill below is the result
        // of the answer and not of a command that did nothing.
        EXPECT_EQ(
            WithGallery(answer,
                        [&] { f.ButtonTextTextureClick(FindNamed<TSpeedButton>(f, "ButtonTextTexture")); }),
            1);
        EXPECT_EQ(layer->Fill()->Mode(), fm_Solid);
        EXPECT_TRUE(FindNamed<TEdit>(f, "EditTextTexture")->Text().isEmpty());
        EXPECT_EQ(f.History()->Count(), records);
    }
    // Nothing opens without an active text layer.
    f.LayerView()->View()->UnSelectLayer(false);
    // Cancel is passed merely as a way out should the gallery open; the expected count of zero
    // means it is not reached.
    EXPECT_EQ(WithGallery(Cancel,
                          [&] { f.ButtonTextTextureClick(FindNamed<TSpeedButton>(f, "ButtonTextTexture")); }),
              0);
}

TEST_F(GalleryCommandsTest, AFillChoiceWithoutAnActiveTextLayerLeavesNoUndoStep)
{
    TMainForm &f = Start();
    AddText(f, fm_Solid);
    const int32_t records = f.History()->Count();
    f.LayerView()->View()->UnSelectLayer(false);
    // The gradient button is the sender although the handler is named for the solid one, so a real
    // change of fill is requested with no layer to receive it.
    f.RadioButtonTextSolidClick(FindNamed<TsRadioButton>(f, "RadioButtonTextGradient"));
    EXPECT_EQ(f.History()->Count(), records);
    EXPECT_FALSE(f.History()->Locked());
    // Compared with the history's own state instead of a fixed value, since adding the text layer
    // may already have left something to undo.
    EXPECT_EQ(FindNamed<TSpeedButton>(f, "SpeedButtonUndo")->Enabled(), f.History()->UndoActive());
}

TEST_F(GalleryCommandsTest, TheTextureChoiceWithoutAFileFallsBackWhenTheGalleryIsCancelled)
{
    struct TCase {
        TVyqFillMode Mode;
        const char *Back;
    };
    // Two starting modes are needed to show that the fallback follows the layer: a return that
    // went to the solid choice each time would pass the first case and fail the second.
    const TCase cases[] = {{fm_Solid, "RadioButtonTextSolid"}, {fm_Gradient, "RadioButtonTextGradient"}};
    for (const TCase &c : cases) {
        TMainForm &f = Start();
        TVyqLayerText *layer = AddText(f, c.Mode);
        ASSERT_TRUE(FindNamed<TsRadioButton>(f, c.Back)->Checked());
        const int32_t records = f.History()->Count();
        // Checking the button does not open the gallery at once; it starts the timer, whose
        // handler is then called directly below to avoid waiting.
        FindNamed<TsRadioButton>(f, "RadioButtonTextTexture")->SetChecked(true);
        // The gallery waits for the click to end.
        EXPECT_TRUE(FindNamed<TTimer>(f, "TimerTextTexture")->Enabled());
        EXPECT_TRUE(FindNamed<TSpeedButton>(f, "ButtonTextTexture")->Visible());
        EXPECT_EQ(
            WithGallery(Cancel, [&] { f.TimerTextTextureTimer(FindNamed<TTimer>(f, "TimerTextTexture")); }),
            1);
        // The handler has to stop the timer, because a timer left enabled fires again and would
        // bring the gallery back.
        EXPECT_FALSE(FindNamed<TTimer>(f, "TimerTextTexture")->Enabled());
        EXPECT_TRUE(FindNamed<TsRadioButton>(f, c.Back)->Checked()) << int(c.Mode);
        EXPECT_FALSE(FindNamed<TsRadioButton>(f, "RadioButtonTextTexture")->Checked());
        EXPECT_EQ(layer->Fill()->Mode(), c.Mode);
        // Neither the texture choice nor the return to the earlier button may leave a step behind.
        EXPECT_EQ(f.History()->Count(), records);
        EXPECT_FALSE(f.History()->Locked());
    }
}

TEST_F(GalleryCommandsTest, TheTextureChoiceWithoutAFileTakesTheGalleryPictureInOneUndoStep)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f, fm_Solid);
    const int32_t records = f.History()->Count();
    FindNamed<TsRadioButton>(f, "RadioButtonTextTexture")->SetChecked(true);
    // The timer fires on its own.
    TFormAnswer<TFormGallery> answer([&](TFormGallery &G) { Choose(G, QStringLiteral("Marble.png")); });
    // The timer needs a running event loop, so events are pumped until the fill turns to texture.
    // The limit of 10000 ms lets a gallery that stays away end in failed expectations instead of
    // an endless loop.
    QElapsedTimer waited;
    waited.start();
    while (layer->Fill()->Mode() != fm_Texture && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Exactly one showing also rules out the timer firing a second time while events were being
    // pumped.
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_EQ(layer->Fill()->Mode(), fm_Texture);
    EXPECT_EQ(layer->Fill()->Texture()->FileName(), ProgramFolder + Textures + QStringLiteral("Marble.png"));
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_FALSE(f.History()->Locked());
}

TEST_F(GalleryCommandsTest, ThePageCarriesTheFillItChangesAndKeepsTheRest)
{
    TMainForm &f = Start();
    // Built here instead of through AddText, because the gradient's colours and style must be set
    // before the layer becomes active.
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    TVyqGradient *gradient = layer->Fill()->Gradient();
    // Three stops are more than the page's two swatches can show, which makes it visible whether a
    // write-back loses the one without a swatch.
    gradient->SetColors({Color32(10, 20, 30), Color32(40, 50, 60), Color32(70, 80, 90)});
    // The last style: the list holds one item per style.
    gradient->SetStyle(gsButterfly);
    layer->Fill()->SetMode(fm_Gradient);
    f.AddVyqObjectToTimeLine(layer, 7000);
    Activate(f, layer);
    ASSERT_TRUE(FindNamed<TsRadioButton>(f, "RadioButtonTextGradient")->Checked());
    // The second swatch shows the second stop, (40, 50, 60), and not the last one.
    EXPECT_EQ(FindNamed<TShape>(f, "ShapeTextGradient2")->Brush().Color, WinColor(Color32(40, 50, 60)));
    EXPECT_EQ(FindNamed<TsComboBox>(f, "ComboBoxTextGradientStyle")->Items().Count(), kVyqGradientStyleCount);
    // The item index equals the style's enum value, so the list must keep the order of the enum.
    EXPECT_EQ(FindNamed<TsComboBox>(f, "ComboBoxTextGradientStyle")->ItemIndex(), int32_t(gsButterfly));

    // Written back untouched: the third stop stays.
    f.SettingsPanelToText(false);
    EXPECT_EQ(gradient->Colors().size(), 3u);
    EXPECT_EQ(gradient->Style(), gsButterfly);
    // A swatch changed: the page's two stops.
    FindNamed<TShape>(f, "ShapeTextGradient2")->Brush().Color = clRed;
    f.SettingsPanelToText(false);
    // The untouched first swatch gives (10, 20, 30), red replaces (40, 50, 60), and (70, 80, 90)
    // is dropped because the page now writes its own two colours.
    EXPECT_EQ(gradient->Colors(), (TArrayOfColor32{Color32(10, 20, 30), Color32(clRed)}));
    // The colour choice with its swatch.
    FindNamed<TShape>(f, "ShapeTextSolid")->Brush().Color = clBlue;
    // Checking the button applies the fill by itself, with no call to SettingsPanelToText; the
    // swatch is coloured beforehand so that the choice picks up blue.
    FindNamed<TsRadioButton>(f, "RadioButtonTextSolid")->SetChecked(true);
    EXPECT_EQ(layer->Fill()->Mode(), fm_Solid);
    EXPECT_EQ(layer->Fill()->Solid(), Color32(clBlue));
    EXPECT_FALSE(FindNamed<TShape>(f, "ShapeTextGradient1")->Visible());
    EXPECT_TRUE(FindNamed<TShape>(f, "ShapeTextSolid")->Visible());
    // A texture choice without a file leaves the fill as it is.
    FindNamed<TEdit>(f, "EditTextTexture")->SetText(QString());
    {
        // Raised for this block alone, so that the button is checked as an update of the page and
        // not as a user's choice that would ask for the gallery. The write-back after the block
        // runs with the flag lowered again.
        TFlagRaise quiet(f.LayerOptions().UpdatingLayerComponents());
        FindNamed<TsRadioButton>(f, "RadioButtonTextTexture")->SetChecked(true);
    }
    f.SettingsPanelToText(false);
    // The page now says texture but has no file to offer, so the solid fill set above must survive
    // the write-back.
    EXPECT_EQ(layer->Fill()->Mode(), fm_Solid);
}

TEST_F(GalleryCommandsTest, AMaskChosenBecomesThePictureLayersMask)
{
    TMainForm &f = Start();
    auto *layer = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    layer->Bitmap()->SetSize(100, 100);
    f.AddVyqObjectToTimeLine(layer, 7000);
    Activate(f, layer);
    const int32_t records = f.History()->Count();
    // Starts with a value other than the expected one, so the later check passes only if the
    // answer ran and read gmMasks from the gallery.
    TGalleryMode mode = gmTextures;
    const int32_t shown = WithGallery(
        [&](TFormGallery &G) {
            mode = G.Mode();
            Choose(G, QStringLiteral("2.png"));
        },
        [&] { f.ButtonClipartMaskClick(FindNamed<TSpeedButton>(f, "ButtonClipartMask")); });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(mode, gmMasks);
    const QString mask = ProgramFolder + QStringLiteral("Resources/Masks/2.png");
    EXPECT_EQ(FindNamed<TEdit>(f, "EditClipartMask")->Text(), mask);
    // Choosing a file also switches the mask on: the check box and the layer's MaskApply follow
    // without a click of their own.
    EXPECT_TRUE(FindNamed<TsCheckBox>(f, "CheckBoxClipartMask")->Checked());
    EXPECT_EQ(FindNamed<TsCheckBox>(f, "CheckBoxClipartMask")->Tag(), 0);
    EXPECT_EQ(layer->Image()->MaskFileName(), mask);
    EXPECT_TRUE(layer->Image()->MaskApply());
    // The file name and the switched-on mask together count as one step.
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_FALSE(f.History()->Locked());

    // Cancelled: the mask stays.
    EXPECT_EQ(WithGallery(Cancel,
                          [&] { f.ButtonClipartMaskClick(FindNamed<TSpeedButton>(f, "ButtonClipartMask")); }),
              1);
    EXPECT_EQ(FindNamed<TEdit>(f, "EditClipartMask")->Text(), mask);
    // Still one more than at the start, so the cancelled second visit recorded nothing.
    EXPECT_EQ(f.History()->Count(), records + 1);
}
