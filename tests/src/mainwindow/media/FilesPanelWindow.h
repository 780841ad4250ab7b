#pragma once
// The real window built over the newer files panel and shown on its files tab, for the tests of what
// the panel does through the window; a private folder for the files a test writes.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/ComCtrls.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "tests/src/mainwindow/media/FilesPanelOption.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QTemporaryDir>

namespace testsupport
{

class FilesPanelWindowTest : public MainWindowTest
{
protected:
    TFramePanelFilesNew &ShownPanel()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.Show();
        f.SidePages()->SetActivePage(FindNamed<TTabSheet>(f, "PageFiles"));
        PageControlChange(f);
        TFramePanelFilesNew *panel = FilesPanelOf(f);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    TFilesPanelOptionScope NewPanel{true};
    QTemporaryDir Dir;
};

// The same over the media files; skipped where ffmpeg could not make them.
class FilesPanelMediaTest : public FilesPanelWindowTest
{
protected:
    void SetUp() override
    {
        FilesPanelWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (!Media)
            GTEST_SKIP() << "no ffmpeg fixtures";
    }

    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace testsupport
