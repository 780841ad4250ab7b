// The wizard's titles step on its real window: a slide made in the title slide wizard, replaced,
// edited in the template editor window and removed after the question, for both slides.
#include "src/start/ProjectWizard.h"

#include "WizardHostStub.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/start/FormTitleWizard.h"
#include "src/templateeditor/FormTemplateWizard.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/templateeditor/TemplateFile.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/start/TitleTemplateFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TFormAnswer;

namespace
{

// One slide's fields and controls, so both slides run through the same steps.
struct TSlide {
    bool Finish;
    // Names the trace and is also the stem of the picture file, as in StartSlide.bmp and
    // StartSlide_old.bmp.
    const char *Name;
    // These are pointers to members, not to objects, so the table can be built before a form
    // exists and is applied with form.*s.Add. The form's members must stay public for this.
    TButton *TFormWizardProject::*Add;
    TButton *TFormWizardProject::*Replace;
    TButton *TFormWizardProject::*Edit;
    TButton *TFormWizardProject::*Delete;
    TsWzDecimalSpinEdit *TFormWizardProject::*Duration;
    std::unique_ptr<TBitmap32> TFormWizardProject::*Picture;
    QString TFormWizardProject::*FileName;
    QString TFormWizardProject::*Folder;
    TWizardTitleChoice TFormWizardProject::*Title;
    TLabel *TFormWizardProject::*Label;
};

// Add and Replace are two separate buttons for each slide, and only one of the pair is visible at
// a time: Add without a slide, Replace with one.
const TSlide Slides[] = {
    {false, "StartSlide", &TFormWizardProject::ButtonAddTitleBgn, &TFormWizardProject::ButtonAddTitleBgn1,
     &TFormWizardProject::ButtonEditTitleBgn, &TFormWizardProject::ButtonDelTitleBgn,
     &TFormWizardProject::EditTitleBgnDur, &TFormWizardProject::FirstBMP, &TFormWizardProject::FirstFileName,
     &TFormWizardProject::TempPath1, &TFormWizardProject::FirstTitle, &TFormWizardProject::LabelTitleBgn},
    {true, "FinishSlide", &TFormWizardProject::ButtonAddTitleEnd, &TFormWizardProject::ButtonAddTitleEnd1,
     &TFormWizardProject::ButtonEditTitleEnd, &TFormWizardProject::ButtonDelTitleEnd,
     &TFormWizardProject::EditTitleEndDur, &TFormWizardProject::SecondBMP,
     &TFormWizardProject::SecondFileName, &TFormWizardProject::TempPath2, &TFormWizardProject::SecondTitle,
     &TFormWizardProject::LabelTitleEnd},
};

// FApp is declared first and so is destroyed last, after the template folder and the host. The
// form is a local of the test and goes before all of them.
class WizardTitlesPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApp = std::make_unique<TApplication>();
        // A fatal assertion inside a helper only returns from that helper. The wrapper turns it
        // into a stop of SetUp, so the test body does not run without its template.
        ASSERT_NO_FATAL_FAILURE(Titles.Make());
        ASSERT_NO_FATAL_FAILURE(Titles.AddTemplate(QStringLiteral("Wide"), 800, 200));
    }

    // The title slide wizard's answer: finish with the first template, or cancel.
    static void Answer(TFormTitleWizard &D, bool Finish)
    {
        if (!Finish) {
            D.ButtonCancel->Click();
            return;
        }
        // Picks the first template, the Wide one from SetUp, then presses Next twice, which
        // carries the dialog through to a finished slide.
        D.ViewerMenu->SetSelectedImage(0);
        D.ButtonNextClick(nullptr);
        D.ButtonNextClick(nullptr);
    }

    std::unique_ptr<TApplication> FApp;
    starttest::TTitleTemplateFolder Titles;
    TStubWizardHost Host;
};

} // namespace

// The steps build on each other: cancel, add, replace, edit, delete. Both slides go through them
// on one form, so the finish slide starts on a form that has already had a start slide made and
// removed.
TEST_F(WizardTitlesPage, SlidesAreMadeReplacedEditedAndRemovedAfterTheQuestion)
{
    TFormWizardProject form(nullptr, Host);
    for (const TSlide &s : Slides) {
        SCOPED_TRACE(s.Name);
        (form.*s.Duration)->SetValue(5.5);
        // Read before a slide exists, to compare with the caption once a template has been chosen.
        const QString caption = (form.*s.Label)->Caption();
        EXPECT_TRUE((form.*s.Add)->Visible());
        EXPECT_FALSE((form.*s.Replace)->Visible());
        EXPECT_FALSE((form.*s.Edit)->Visible());
        EXPECT_FALSE((form.*s.Delete)->Enabled());
        EXPECT_FALSE((form.*s.Duration)->Enabled());

        // Cancelling the title slide wizard leaves no slide.
        int64_t asked = 0;
        QString folder;
        bool finish = false;
        // One answerer serves the cancelled, the first and the replacing run, because finish is
        // held by reference. It also records what the dialog was given, which can't be read once
        // the dialog has closed.
        TFormAnswer<TFormTitleWizard> wizard([&](TFormTitleWizard &D) {
            asked = D.Duration;
            folder = D.TempPath;
            Answer(D, finish);
        });
        (form.*s.Add)->Click();
        EXPECT_EQ(wizard.Shown, 1);
        // The field holds seconds and the dialog takes milliseconds, so 5.5 becomes 5500. The
        // field is disabled at this point, yet its value is still passed on.
        EXPECT_EQ(asked, 5500);
        EXPECT_FALSE(form.*s.Picture);
        EXPECT_TRUE((form.*s.FileName).isEmpty());
        ASSERT_FALSE(folder.isEmpty());
        // The slide's folder is settled when the dialog opens and stays in the form even after
        // Cancel; the later runs must use the same one.
        EXPECT_EQ(folder, form.*s.Folder);

        finish = true;
        (form.*s.Add)->Click();
        ASSERT_TRUE(form.*s.Picture);
        // A raw pointer kept only to compare identity after replacing and editing. The form still
        // owns the bitmap, and the pointer dangles once the slide is deleted.
        const TBitmap32 *picture = (form.*s.Picture).get();
        EXPECT_EQ(picture->Width(), 1920);
        EXPECT_EQ(picture->Height(), 1080);
        // File names are appended directly, so the folder string has to end with a separator.
        EXPECT_EQ(form.*s.FileName, folder + QString::fromLatin1(s.Name) + QStringLiteral(".bmp"));
        // This is a reference into the form, so the checks after editing and deleting see the
        // current choice, not a copy from this moment.
        const TWizardTitleChoice &title = form.*s.Title;
        EXPECT_TRUE(title.Present);
        EXPECT_EQ(title.TemplateFile, folder + QStringLiteral("Wide.brtz"));
        EXPECT_FALSE(title.LayersData.isEmpty());
        EXPECT_FALSE((form.*s.Add)->Visible());
        EXPECT_TRUE((form.*s.Replace)->Visible());
        EXPECT_TRUE((form.*s.Edit)->Visible());
        EXPECT_TRUE((form.*s.Delete)->Enabled());
        EXPECT_TRUE((form.*s.Duration)->Enabled());
        // The colour follows the enabled state: white with a slide, the button face colour without
        // one.
        EXPECT_EQ((form.*s.Duration)->Color(), clWhite);
        // The slide's label still says which slide it is, not the template's file name.
        EXPECT_EQ((form.*s.Label)->Caption(), caption);

        // Replacing keeps the folder and the picture object, and the earlier picture of the slide's
        // name beside it.
        QFile earlier(form.*s.FileName);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // Marker bytes replace the real picture, so the file found under the _old name can be told
        // from a newly drawn bitmap.
        earlier.write("earlier");
        earlier.close();
        (form.*s.Replace)->Click();
        // The third showing of the same answerer, after the cancelled and the first finished run.
        EXPECT_EQ(wizard.Shown, 3);
        EXPECT_EQ(form.*s.Folder, folder);
        EXPECT_EQ((form.*s.Picture).get(), picture);
        QFile kept(folder + QString::fromLatin1(s.Name) + QStringLiteral("_old.bmp"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("earlier"));

        // The editor gets the slide as a text title without saving as a template; Cancel keeps
        // the slide, Apply takes the edited layers back.
        const QString before = title.LayersData;
        bool apply = false;
        // Runs for both openings and adds a text layer each time before pressing a button. Cancel
        // therefore has a real change to throw away, and Apply must bring back data that differs
        // from before.
        TFormAnswer<TFormTEMPLATEWizard> editor([&](TFormTEMPLATEWizard &W) {
            EXPECT_EQ(W.FrameTitleTemplate->TypeItem, 2);
            EXPECT_EQ(W.FrameTitleTemplate->Duration(), 5500);
            EXPECT_EQ(W.FrameTitleTemplate->TemplateName, title.TemplateFile);
            EXPECT_FALSE(W.ButtonSaveTemplate->Visible());
            EXPECT_TRUE(W.ButtonApply->Visible());
            W.FrameTitleTemplate->ButtonAddTextClick(nullptr);
            (apply ? W.ButtonApply : W.ButtonCancel)->Click();
        });
        (form.*s.Edit)->Click();
        EXPECT_EQ(title.LayersData, before);
        apply = true;
        (form.*s.Edit)->Click();
        EXPECT_EQ(editor.Shown, 2);
        EXPECT_NE(title.LayersData, before);
        // The edited slide is still held by the same bitmap object, as after replacing.
        EXPECT_EQ((form.*s.Picture).get(), picture);

        // Anything but Yes keeps the slide; Yes removes it and keeps its texts.
        QStringList questions;
        int32_t answer = mrNo;
        // Answers with the current value of answer and collects the captions, so the list's size
        // also tells how often the question was asked.
        TFormAnswer<TMessageForm> question([&](TMessageForm &M) {
            questions << M.Message->Caption();
            M.SetModalResult(answer);
        });
        (form.*s.Delete)->Click();
        EXPECT_TRUE(form.*s.Picture);
        answer = mrYes;
        (form.*s.Delete)->Click();
        ASSERT_EQ(questions.size(), 2);
        EXPECT_EQ(questions[0], QString(MSG_QUERY_DEL_TITLES));
        EXPECT_FALSE(form.*s.Picture);
        EXPECT_TRUE((form.*s.FileName).isEmpty());
        EXPECT_FALSE(title.Present);
        EXPECT_TRUE(title.TemplateFile.isEmpty());
        // The layers data outlives the slide: Present is off and the template's file name is
        // cleared, but the texts entered so far remain in the choice.
        EXPECT_FALSE(title.LayersData.isEmpty());
        EXPECT_TRUE((form.*s.Add)->Visible());
        EXPECT_FALSE((form.*s.Replace)->Visible());
        EXPECT_FALSE((form.*s.Edit)->Visible());
        EXPECT_FALSE((form.*s.Delete)->Enabled());
        EXPECT_FALSE((form.*s.Duration)->Enabled());
        EXPECT_EQ((form.*s.Duration)->Color(), clBtnFace);
    }
}
