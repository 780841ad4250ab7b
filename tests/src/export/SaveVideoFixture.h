#pragma once
// A save-video driver over an empty project on a headless host, for tests that run the export job to
// its end, and what the files it writes hold.
#include "platform/ffmedia/FFDecoder.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/TempManager.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

// THost: a headless render host that says which tool window is open.
template <class THost> class TSaveVideoFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    TSaveVideoFixture() : Host(&Doc, &TimeLine), Driver(Host), Preset(nullptr)
    {
        Doc.StoryBoard = &TimeLine;
        // The driver answers the wizard's events.
        Host.FWizardOpen = true;
    }

    // Until the job reports its end or stops; false when TimeoutMs pass first.
    bool WaitForEnd(int TimeoutMs)
    {
        QDeadlineTimer deadline(TimeoutMs);
        while (!Host.Finished && !(Driver.Job() != nullptr && Driver.Job()->StopConvert)) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    testsupport::TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THost Host;
    TSaveVideoDriver Driver;
    Qorv::TPreset Preset;
    TVideoItemFile Source;
};

// The codecs of a file's first video and audio streams and its length.
struct TProbedStreams {
    QString Video, Audio;
    int64_t Duration = -1; // µs
    double Seconds() const { return double(Duration) / 1e6; }
};

// Of the file Decoder has loaded.
inline TProbedStreams ProbeStreams(TFFDecoder &Decoder)
{
    TProbedStreams s;
    TVideoStreamInfo video;
    TAudioStreamInfo audio;
    if (Decoder.GetFirstVideoStreamInfo(video))
        s.Video = video.CodecName;
    if (Decoder.GetFirstAudioStreamInfo(audio))
        s.Audio = audio.CodecName;
    s.Duration = Decoder.GetFileStreamInfo().Duration;
    return s;
}
