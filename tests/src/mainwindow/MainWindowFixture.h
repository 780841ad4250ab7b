#pragma once
// The real main window for a test: the modules the program brings up before it, once per process,
// then a fresh window per test, built as the start-up builds it, offscreen.
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/UpdateCheck.h"
#include "src/sharedforms/HintOverlays.h"

#include "platform/vcl/StdCtrls.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/shell/StartScreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport
{

// Brings the program's modules up once (with the built-in texts); they stay for the process.
inline void EnsureEditorModules()
{
    static TEditorModules *Modules = new TEditorModules(false);
    (void)Modules;
}

// The component of Owner named Name, as T; null when none or of another kind.
template <class T> T *FindNamed(TComponent &Owner, const char *Name)
{
    return dynamic_cast<T *>(Owner.FindComponent(QString::fromLatin1(Name)));
}

// Runs the window's menu item Name as its click would.
inline void ClickMenu(TComponent &Owner, const char *Name)
{
    auto *item = FindNamed<TMenuItem>(Owner, Name);
    ASSERT_NE(item, nullptr) << Name;
    ASSERT_TRUE(item->OnClick) << Name;
    item->OnClick(item);
}

// Answers the modal windows the code under test opens, in order: a message box with its button id,
// a file dialog with a path (an empty path cancels it). The texts of the boxes are kept.
class TModalAnswers
{
public:
    struct TAnswer {
        int32_t Button = 0;
        QString Path;
        bool File = false;
    };
    TModalAnswers()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    void Box(int32_t Button) { FAnswers.push_back({Button, {}, false}); }
    void File(const QString &Path) { FAnswers.push_back({0, Path, true}); }
    bool AllUsed() const { return FAnswers.empty(); }
    QStringList BoxTexts;
    int32_t FileDialogs = 0;

private:
    void Poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || FHandled.contains(w))
                continue;
            if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                Handled(w);
                ++FileDialogs;
                const TAnswer a = Next();
                if (a.File && !a.Path.isEmpty()) {
                    // The name goes straight into the dialog's edit: a selection can be replaced
                    // while the dialog still reads its folder.
                    dialog->setDirectory(QFileInfo(a.Path).absolutePath());
                    dialog->selectFile(a.Path);
                    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        edit->setText(QFileInfo(a.Path).fileName());
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                } else {
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                }
                return;
            }
            if (auto *form = dynamic_cast<TMessageForm *>(TControl::FromWidget(w))) {
                Handled(w);
                BoxTexts << (form->Message ? form->Message->Caption() : QString());
                const TAnswer a = Next();
                form->SetModalResult(a.File || a.Button == 0 ? 2 : a.Button);
                return;
            }
        }
    }
    TAnswer Next()
    {
        if (FAnswers.empty())
            return {};
        TAnswer a = FAnswers.front();
        FAnswers.pop_front();
        return a;
    }
    std::deque<TAnswer> FAnswers;
    // Windows answered already (a closing window may still be visible at the next poll).
    // A freed window's address may come back for the next one: it leaves the set as it goes.
    void Handled(QWidget *W)
    {
        FHandled.insert(W);
        QObject::connect(W, &QObject::destroyed, &FTimer, [this, W] { FHandled.remove(W); });
    }
    QSet<QWidget *> FHandled;
    QTimer FTimer;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEditorModules();
        // The window layer's application object, as the start-up makes one; a test of its own may
        // have one already.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        AppClosing = false;
        ForgetLastBackup();
        // The automatic update check is not due: no window test reaches the network.
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            StoreUpdateCheck(reg, Now());
            // The first-use overlays are modal: a test of one removes its mark.
            for (THintOverlayKind kind :
                 {THintOverlayKind::Transition, THintOverlayKind::Cutting, THintOverlayKind::Effects,
                  THintOverlayKind::Titles, THintOverlayKind::TextTitles})
                reg.WriteBool(HintOverlayValueName(kind), true);
            // The first-save note is modal too, and the tool balloons take presses; a test of one
            // removes its mark.
            for (const char *seen : {"ShowFirstSave", "FormHintStretchInFrame", "FormHintPanZoomVideoShow",
                                     "FormHintPanZoomPhotoShow", "FormHintVideoLayersShow"})
                reg.WriteBool(QString::fromLatin1(seen), true);
        }
    }
    void TearDown() override
    {
        Form.reset();
        FApplication.reset();
    }

    // Builds the window with Params as its command line; it is not shown.
    TMainForm &Make(const QStringList &Params = {})
    {
        MainFormCreated = false;
        Form = std::make_unique<TMainForm>(nullptr, Params);
        // Read at the first show, not before.
        if (!OfferLastBackup)
            ForgetLastBackup();
        // The start screen would hide the editor from every test about it; its own tests switch it on.
        SetStartScreenAtFirstShow(*Form, false);
        return *Form;
    }

    std::unique_ptr<TMainForm> Form;

    // A window dropped without its closing steps leaves its backup named, as after a crash, and
    // the next window would offer it in a box: Make forgets it, unless a test of the offer sets
    // OfferLastBackup.
    bool OfferLastBackup = false;
    static void ForgetLastBackup()
    {
        TRegistry reg;
        if (OpenSettingsKey(&reg) && reg.ValueExists(QStringLiteral("LastBackupFile")))
            reg.DeleteValue(QStringLiteral("LastBackupFile"));
    }

private:
    std::unique_ptr<TApplication> FApplication;
};

} // namespace testsupport
