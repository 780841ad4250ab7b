// The project wizard's Cancel, Escape and close box: with the user's files in it the wizard asks
// first, and the box's default answer keeps the wizard and the files; with nothing added, or on
// Finish, it closes without a question.
#include "WizardHostStub.h"
#include "common/TestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

using testsupport::PressEscape;
using testsupport::TFormAnswer;

namespace
{

struct TWizardWithPhotos {
    TWizardWithPhotos()
    {
        if (!Application)
            App = std::make_unique<TApplication>();
        for (int32_t i = 0; i < 2; ++i) {
            QImage p(64, 36, QImage::Format_RGB32);
            p.fill(QColor::fromHsv(i * 90, 255, 255));
            Photos << Dir.file(QStringLiteral("p%1.png").arg(i));
            p.save(Photos.back());
        }
    }
    std::unique_ptr<TApplication> App;
    testsupport::TempDir Dir;
    QStringList Photos;
    TStubWizardHost Host;
};

} // namespace

TEST(WizardClose, AddedFilesAreAskedForAndTheDefaultAnswerKeepsThem)
{
    TWizardWithPhotos t;
    struct TCase {
        const char *Name;
        bool AddFiles;
        TModalResult Result;
        int32_t Answer;
        int32_t Questions;
        bool Closes;
    };
    const TCase cases[] = {
        {"nothing added: closes at once", false, mrCancel, IDYES, 0, true},
        {"files, the default answer: the wizard stays", true, mrCancel, IDYES, 1, false},
        {"files, the box closed: the wizard stays", true, mrCancel, IDCANCEL, 1, false},
        {"files, No: the wizard closes", true, mrCancel, IDNO, 1, true},
        {"files and Finish: no question", true, mrOk, IDYES, 0, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFormWizardProject form(nullptr, t.Host);
        if (c.AddFiles) {
            ASSERT_EQ(form.AddFiles(t.Photos, false), 2);
        }
        // Yes is the box's default button (Enter).
        TFormAnswer<TMessageForm> box([&](TMessageForm &M) {
            M.SetModalResult(c.Answer == IDYES ? mrYes : c.Answer == IDNO ? mrNo : mrCancel);
        });
        form.SetModalResult(c.Result);
        EXPECT_EQ(form.CloseQuery(), c.Closes);
        EXPECT_EQ(box.Shown, c.Questions);
        EXPECT_EQ(form.FileItems.size(), c.AddFiles ? 2u : 0u);
    }
}

TEST(WizardClose, CancelInTheRunningWizardAsksAndYesKeepsItOpenWithTheFiles)
{
    TWizardWithPhotos t;
    TFormWizardProject form(nullptr, t.Host);
    ASSERT_EQ(form.AddFiles(t.Photos, false), 2);
    size_t filesAtSecondQuestion = 0;
    bool shownAtSecondQuestion = false;
    TFormAnswer<TFormWizardProject> cancel([](TFormWizardProject &W) { W.ButtonClose->Click(); });
    TFormAnswer<TMessageForm> box([&](TMessageForm &M) {
        if (box.Shown == 1) {
            // Yes, the box's default (Enter) answer; then Cancel once more.
            M.SetModalResult(mrYes);
            QMetaObject::invokeMethod(
                qApp, [&form] { form.ButtonClose->Click(); }, Qt::QueuedConnection);
            return;
        }
        filesAtSecondQuestion = form.FileItems.size();
        shownAtSecondQuestion = form.Visible();
        M.SetModalResult(mrNo);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(box.Shown, 2);
    EXPECT_TRUE(shownAtSecondQuestion);
    EXPECT_EQ(filesAtSecondQuestion, 2u);
}

TEST(WizardClose, EscapeInTheQuestionGoesBackToTheWizardAndOnlyNoLeaves)
{
    TWizardWithPhotos t;
    TFormWizardProject form(nullptr, t.Host);
    ASSERT_EQ(form.AddFiles(t.Photos, false), 2);
    struct TSeen {
        bool WizardShown = false;
        size_t Files = 0;
    };
    std::vector<TSeen> seen;
    // Escape on the wizard asks; Escape in the question twice over keeps it; the third question
    // is answered with a click on No.
    TFormAnswer<TFormWizardProject> escape([](TFormWizardProject &W) { PressEscape(W); });
    TFormAnswer<TMessageForm> box([&](TMessageForm &M) {
        seen.push_back({form.Visible(), form.FileItems.size()});
        if (box.Shown == 3) {
            dynamic_cast<TButton *>(M.FindComponent(QStringLiteral("No")))->Click();
            return;
        }
        // Escape on the wizard again once this box is gone, back in the wizard's own loop.
        QObject::connect(M.Widget(), &QObject::destroyed, qApp, [&form] {
            QMetaObject::invokeMethod(
                qApp, [&form] { PressEscape(form); }, Qt::QueuedConnection);
        });
        PressEscape(M);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    ASSERT_EQ(box.Shown, 3);
    for (const TSeen &s : seen) {
        EXPECT_TRUE(s.WizardShown);
        EXPECT_EQ(s.Files, 2u);
    }
}
