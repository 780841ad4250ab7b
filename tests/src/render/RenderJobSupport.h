#pragma once

// Set-up shared by the tests that run the export's video pass.

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

namespace renderjob
{
// A project, its timeline and a render host without windows, in a scratch folder that is also the
// working directory. The shipped data is read from the program folder, never from the working
// directory. TempFile: the project's temporary file, inside the scratch folder.
class ProjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    explicit ProjectTest(const QString &TempFile = QStringLiteral("temp/project.tmp")) : Host(&Doc, &TimeLine)
    {
        Doc.StoryBoard = &TimeLine;
        Host.FProgramTemp = Dir.file(TempFile);
    }

    testsupport::TempDir Dir;
    testsupport::ProgramFolderScope Program;
    testsupport::CurrentDirScope Cwd{Dir.path()};
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
};

// A render form for a 320 x 180 MPEG-4 output at 25 frames a second into OutFile.
inline std::unique_ptr<TfrmMain> NewMpeg4Form(TRenderHost &Host, const QString &FrameSize,
                                              const QString &OutFile)
{
    auto form = std::make_unique<TfrmMain>(nullptr, &Host);
    form->FFrameWidth = 320;
    form->FFrameHeight = 180;
    form->EditFPS->SetText(QStringLiteral("25"));
    form->ConvertOO.FrameSize = FrameSize;
    form->ConvertOO.FrameRate = QStringLiteral("25");
    form->ConvertOO.VideoCodec = QStringLiteral("mpeg4");
    form->ConvertOO.VideoBitrate = 4000000;
    form->EndFileName = OutFile;
    return form;
}

// A silent ffv1 clip of one colour at Path, 320 x 180 at 25 frames a second; empty when it cannot be made.
inline QString ColourClip(const QString &Path, const QString &Colour, int Seconds)
{
    const bool ok =
        testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=c=%1:s=320x180:r=25:d=%2").arg(Colour).arg(Seconds),
                                QStringLiteral("-c:v"), QStringLiteral("ffv1")},
                               Path);
    return ok ? Path : QString();
}

// Serves the main thread's queue until Done or the time is up.
inline bool RunUntil(const std::function<bool()> &Done, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < TimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        CheckSynchronize(5);
    }
    return Done();
}
} // namespace renderjob
