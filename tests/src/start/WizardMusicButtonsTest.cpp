// The project wizard's music buttons: a batch of files with a bad one, the question before clearing,
// the volume and fades reaching the main window's music row, and the empty-list look.
#include "WizardHostStub.h"
#include "common/TestSupport.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audiotools/FadersForm.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::TFormAnswer;

namespace
{

// Members are destroyed in reverse order, so Form goes first, while the Host it was built with,
// the temporary folder and the application still exist. Keep Form last when adding fields.
struct TMusicButtons {
    TMusicButtons()
    {
        // Application is one global for the process. If it exists already, App stays empty and
        // this struct destroys nothing it did not create.
        if (!Application)
            App = std::make_unique<TApplication>();
        Form = std::make_unique<TFormWizardProject>(nullptr, Host);
    }
    // Has ffmpeg generate a 440 Hz sine of the given length at 8000 samples a second. Returns the
    // file's path, or an empty string when ffmpeg fails, so callers check the result before using
    // it.
    QString Tone(const char *Name, int32_t Seconds)
    {
        const QString path = Dir.file(QString::fromLatin1(Name));
        return testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=f=440:d=%1:r=8000").arg(Seconds)},
                                      path)
                   ? path
                   : QString();
    }
    std::unique_ptr<TApplication> App;
    testsupport::TempDir Dir;
    TStubWizardHost Host;
    std::unique_ptr<TFormWizardProject> Form;
};

} // namespace

TEST(WizardMusicButtons, ABatchTakesWhatOpensAndNamesTheRestInOneMessage)
{
    TMusicButtons t;
    TFormWizardProject &form = *t.Form;
    form.UpdateComponents();
    // The empty list shows the two large buttons instead of the list.
    EXPECT_TRUE(form.PanelBoxMusic->Visible());
    EXPECT_FALSE(form.ListBoxMusic->Visible());
    EXPECT_FALSE(form.ButtonMusicFaders->Enabled());

    const QString a = t.Tone("a.wav", 2), c = t.Tone("c.wav", 3);
    ASSERT_FALSE(a.isEmpty() || c.isEmpty());
    const QString bad = t.Dir.file(QStringLiteral("bad.mp3"));
    // The file exists and has a music extension, so it is the content that cannot be opened.
    testsupport::WriteFileBytes(bad, "not music at all");
    QStringList texts;
    {
        // The block limits this answerer to the one batch, so it is gone before the clear question
        // gets its own.
        TFormAnswer<TMessageForm> answer([&](TMessageForm &M) {
            texts << (M.Message ? M.Message->Caption() : QString());
            M.SetModalResult(mrOk);
        });
        // Titles pair with files by position, counting the bad one: a gets "First", the bad file
        // uses up "Second", and c, the third of three files with two titles, ends with an empty
        // title. The result counts the tracks added, 2 of 3.
        EXPECT_EQ(form.AddMusicFiles({a, bad, c}, {QStringLiteral("First"), QStringLiteral("Second")}), 2);
    }
    ASSERT_EQ(form.TempTrackList->Count(), 2);
    const TMusicTrack *first = form.TempTrackList->GetTrack(0);
    EXPECT_EQ(first->Title, QStringLiteral("First"));
    EXPECT_NEAR(double(first->Duration), 2000.0, 50.0);
    // A new track plays to its end: the cut end equals the measured duration.
    EXPECT_EQ(first->CutEnd, first->Duration);
    EXPECT_EQ(form.TempTrackList->GetTrack(1)->FileName, c);
    EXPECT_TRUE(form.TempTrackList->GetTrack(1)->Title.isEmpty());
    // The selection lands on the last track added, index 1 of two.
    EXPECT_EQ(form.ListBoxMusic->ItemIndex(), 1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(MSG_ERR_NOT_ADD_MUSIC)) << texts[0].toStdString();
    // The refused file is named by its full path on the last line of the message.
    EXPECT_TRUE(texts[0].endsWith(u'\n' + bad)) << texts[0].toStdString();
    EXPECT_FALSE(form.PanelBoxMusic->Visible());
    EXPECT_TRUE(form.ListBoxMusic->Visible());
    EXPECT_TRUE(form.ButtonMusicFaders->Enabled());

    // Clear asks first: No keeps the list, Yes empties it; an empty list asks nothing.
    TModalResult reply = mrNo;
    // The lambda holds reply by reference, so setting reply before a click changes the answer
    // without a new answerer. Shown adds up over the three clicks and stays at 2 for the last one,
    // when the list is already empty.
    TFormAnswer<TMessageForm> question([&](TMessageForm &M) { M.SetModalResult(reply); });
    form.ButtonClearMusicClick();
    EXPECT_EQ(question.Shown, 1);
    EXPECT_EQ(form.TempTrackList->Count(), 2);
    reply = mrYes;
    form.ButtonClearMusicClick();
    EXPECT_EQ(question.Shown, 2);
    EXPECT_EQ(form.TempTrackList->Count(), 0);
    EXPECT_EQ(form.ListBoxMusic->Items().Count(), 0);
    form.ButtonClearMusicClick();
    EXPECT_EQ(question.Shown, 2);
}

TEST(WizardMusicButtons, TheFadersReachTheMainWindowsMusicRowAtOnceAndCancelChangesNothing)
{
    TMusicButtons t;
    TFormWizardProject &form = *t.Form;
    const QString a = t.Tone("a.wav", 2);
    ASSERT_TRUE(form.AddMusic(a));
    // The fade lengths are set on the wizard's list only and the dialog answer below leaves them
    // alone. Finding 1500 and 2500 in both lists later shows that they went through the dialog
    // unchanged and on to the host.
    form.TempTrackList->SetFadersStart(1500);
    form.TempTrackList->SetFadersEnd(2500);

    {
        TFormAnswer<TFormFaders> faders([](TFormFaders &F) {
            EXPECT_TRUE(F.OnlyMusicParams());
            F.TrackBarVolumeMusic->SetPosition(40);
            F.CheckBoxEnabled1->SetChecked(true);
            F.SetModalResult(mrOk);
        });
        form.ButtonMusicFadersClick();
        ASSERT_EQ(faders.Shown, 1);
    }
    // The test never writes to the host's list itself, so its values can only come from the
    // wizard's click handler.
    for (const TTrackList *list : {form.TempTrackList.get(), &t.Host.MusicList()}) {
        EXPECT_EQ(list->Volume(), 40);
        EXPECT_TRUE(list->FadersEnabled());
        EXPECT_EQ(list->FadersStart(), 1500);
        EXPECT_EQ(list->FadersEnd(), 2500);
    }

    // The slider is moved to 10 before cancelling, so there is a real change to discard; both
    // lists must stay at the 40 accepted earlier.
    TFormAnswer<TFormFaders> cancel([](TFormFaders &F) {
        F.TrackBarVolumeMusic->SetPosition(10);
        F.SetModalResult(mrCancel);
    });
    form.ButtonMusicFadersClick();
    ASSERT_EQ(cancel.Shown, 1);
    EXPECT_EQ(form.TempTrackList->Volume(), 40);
    EXPECT_EQ(t.Host.MusicList().Volume(), 40);
}
