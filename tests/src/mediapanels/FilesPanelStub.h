/*
 * Stands in for the main window around a files panel: host calls are answered from plain fields or
 * constants, and some of the panel's requests are kept as counters or last arguments. A test sets
 * fields on the stub, drives the panel and reads back what it asked for. The fixture passes one
 * stub object as four of the five hosts, so state set through one interface shows through the
 * others. The panel refers to the stubs throughout its life, so it is built after them and
 * destroyed first.
 */
#pragma once
// A main window stand-in for both files-panel variants: the panel's host and the voice page's host
// over the media pages' stand-in, recording what the tests read.
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "src/audio/PrepareMusicLibrary.h"
#include "src/audiotools/FrameAudioRecordHost.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/timeline/MusicTrack.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/BinStubHost.h"
#include "tests/src/mediapanels/MediaPagesStub.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace mediatest
{

struct TFilesPanelStub : TMediaPagesStub, TFilesPanelHost, TFrameAudioRecordHost {
    // TFilesPanelHost
    void LockPainting() override { ++Locks; }
    // Keeps a balance, not a total: a missing unlock leaves Locks above 0 and an extra one leaves
    // it at -1, so the check in TearDown sees both.
    void UnlockPainting() override { --Locks; }
    bool PlayerPanelVisible() const override { return PlayerPanel; }
    bool StillPreviewVisible() const override { return false; }
    void PageControlResize() override { ++Resizes; }
    void StopPreviewPlayback() override { ++PlaybackStops; }
    void AlignBinThumbnails() override {}
    void AlignWidthPanelsCtg() override {}
    using TMediaPagesStub::ShowPlayFootageButton;
    // Declared alone, this override would hide the base's functions of the same name; the
    // using-declaration above keeps them callable.
    void ShowPlayFootageButton() override { ++FootageButtons; }
    void BindPreviewControls(int32_t Page) override { Bound = Page; }
    void BeginPageSeek() override { SeekLocked = true; }
    void EndPageSeek() override { SeekLocked = false; }
    TCustomImageList *PageButtonImages() override { return nullptr; }
    QString ProgramFolder() const override { return QStringLiteral("/opt/q/"); }
    QString UserFolder() const override { return QStringLiteral("/home/u/.q/"); }
    QString LanguageName() const override { return Language; }
    // Both lists are filled whatever the result, so a caller that ignores a result other than 1
    // still receives the staged tracks.
    int32_t ShowMusicLibrary(const TFormMusicLibraryParams &P, QStringList &Files,
                             QStringList &Titles) override
    {
        Params = P;
        Files = LibraryFiles;
        Titles = LibraryTitles;
        return LibraryResult;
    }
    // Replaces the earlier list, so after two calls only the second remains; the titles are
    // dropped.
    void AddCollectionMusic(const QStringList &Files, const QStringList &) override
    {
        CollectionMusic = Files;
    }
    void StartScreenRecorder() override { ++Recorders; }
    void CaptureWeb() override { ++WebCams; }
    bool PostcardAvailable() const override { return Postcard; }
    void NewWizardPostcard(TObject *Sender) override
    {
        ++Postcards;
        PostcardSender = Sender;
    }
    // TFrameAudioRecordHost
    TCaptureDeviceTable CaptureDevices() override { return {}; }
    QString RecordsFolder() override { return Records.path(); }
    void SetRecordsFolder(const QString &) override {}
    const TTrackList *Voices() override { return &VoiceList; }
    TBassPlayer *Player() override { return nullptr; }
    int32_t SlideCount() override { return 0; }
    int64_t ProjectDuration() override { return 0; }
    int64_t TimePosition() override { return 0; }
    void SetTimePosition(int64_t, bool) override {}
    bool PreviewPlaying() override { return false; }
    void PlayClick() override {}
    void ResetPreviewTag() override {}
    void SeekPreview(int64_t) override {}
    void EnablePlayButton() override {}
    TSelectInterval SelectInterval() override { return Interval; }
    void SetSelectInterval(const TSelectInterval &Value) override { Interval = Value; }
    void ScrollToVoiceRow() override {}
    void EndTimelineDrag() override {}
    TVyqProjectView *ProjectView() override { return nullptr; }
    int32_t PlaceRecord(const QString &, int64_t, int64_t) override { return -1; }

    // Bound starts at -1 so that binding page 0 differs from no call at all.
    int32_t Locks = 0, Resizes = 0, PlaybackStops = 0, FootageButtons = 0, Bound = -1, Recorders = 0,
            WebCams = 0, Postcards = 0;
    bool PlayerPanel = true, SeekLocked = false, Postcard = false;
    QString Language;
    TFormMusicLibraryParams Params;
    // What the music library answers: its result (1 confirmed) and the chosen tracks.
    QStringList LibraryFiles, LibraryTitles, CollectionMusic;
    int32_t LibraryResult = 2;
    TObject *PostcardSender = nullptr;
    testsupport::TempDir Records;
    TTrackList VoiceList;
    TSelectInterval Interval;
};

// A files panel of kind TFrameT over a stand-in of kind TStubT, 560 × 640 with its pages on show;
// every page switch it makes unlocks the painting it locked.
template <class TFrameT, class TStubT> class TFilesPanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An existing application is reused; FApp then stays empty and destroys nothing.
        if (!Application)
            FApp = std::make_unique<TApplication>();
        Panel = std::make_unique<TFrameT>(nullptr, TFilesPanelHosts{Stub, Files, Stub, Stub, Stub});
        Panel->SetBounds(0, 0, 560, 640);
        Panel->PanelFiles->SetVisible(true);
    }
    void TearDown() override
    {
        // The panel goes before the check, so locks and unlocks made by its destructor are counted
        // too.
        Panel.reset();
        EXPECT_EQ(Stub.Locks, 0);
    }
    static bool Bold(const TSpeedButton *B) { return B->Font().Style.Contains(fsBold); }

    // Members are destroyed in reverse order, so the hosts declared here outlive the panel even
    // without TearDown.
    TStubT Stub;
    bintest::TStubHost Files;
    std::unique_ptr<TApplication> FApp;
    std::unique_ptr<TFrameT> Panel;
};

} // namespace mediatest
