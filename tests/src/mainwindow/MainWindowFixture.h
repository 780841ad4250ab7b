#pragma once
// The real main window for a test: the modules the program brings up before it, once per process,
// then a fresh window per test, built as the start-up builds it, offscreen.
#include "platform/vcl/Application.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/MainForm.h"
#include "src/tracking/FrameImageEnglish.h"
#include "src/tracking/TrackingAPI.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport
{

// Brings the program's modules up once; they stay for the process.
inline void EnsureEditorModules()
{
    static const bool Done = [] {
        AppLogInitialization();
        ConstsInitialization();
        LanguagesInitialization();
        TrackingAPIInitialization();
        FrameImageEnglishInitialization();
        AppDataManagerInitialization();
        TempManagerInitialization();
        return true;
    }();
    (void)Done;
}

// The application object of the window layer, one per process (the start-up makes one too).
inline TApplication &EditorApplication()
{
    static TApplication App;
    return App;
}

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEditorModules();
        EditorApplication();
        AppClosing = false;
    }
    void TearDown() override { Form.reset(); }

    // Builds the window with Params as its command line; it is not shown.
    TMainForm &Make(const QStringList &Params = {})
    {
        MainFormCreated = false;
        Form = std::make_unique<TMainForm>(nullptr, Params);
        return *Form;
    }

    std::unique_ptr<TMainForm> Form;
};

} // namespace testsupport
