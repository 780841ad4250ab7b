#pragma once
// Shared pieces of the media tests: media files made once with ffmpeg, a host that records what
// the adding code asks of the window, and a project with its timeline and queue.
#include "platform/vcl/DragDrop.h"
#include "src/audio/BassPlayer.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mediatest
{

// The media files: made on first use, kept for the whole run.
struct TMediaFiles {
    QString Clip;        // 2 s testsrc 320x180, with a sine track
    QString Clip2;       // the same, another copy
    QString Turned;      // Clip tagged as turned by 90 degrees
    QString Short;       // 80 ms at 25 fps
    QString Tiny;        // one frame at 100 fps (10 ms)
    QString Mp3;         // 1 s sine
    QString Truncated;   // the first bytes of an MP4
    QString Jpeg;        // 400 x 300
    QString Png;         // 1920 x 1080
    QString TextAsVideo; // a text file named .mp4
    QString Folder;      // the folder holding them all
};
// Null when ffmpeg could not make them.
const TMediaFiles *MediaFiles();

class THostStub : public TAddMediaHost
{
public:
    THostStub();
    ~THostStub() override;

    void SetAddTimerEnabled(bool Value) override { TimerEnabled = Value; }
    void ShowMessage(const QString &Text, uint32_t Flags) override
    {
        Messages << Text;
        MessageFlags.push_back(Flags);
    }
    void SendEvent(const QString &Name, const QStringList &Values) override
    {
        Events << (QStringList{Name} + Values).join(QLatin1Char('|'));
    }
    THistoryVEManager *History() override { return &Undo; }
    void BatchEnded(int32_t SelectIndex, bool) override { Selected.push_back(SelectIndex); }
    void FilesPanelAddFiles(const QStringList &Files, bool) override
    {
        if (PanelThrows)
            PanelThrows();
        Panel << Files;
    }
    bool AddTitleEntry(const TNewFileRec &Entry, bool, int32_t, QString &TemplateFile) override
    {
        if (TitleThrows)
            TitleThrows(Entry);
        return TitleAdds ? TitleAdds(Entry, TemplateFile) : false;
    }
    TBassPlayer *BassPlayer() override { return Player.get(); }
    int64_t PlayerPosition() const override { return Position; }
    bool LastDragOnVoiceRow() const override { return VoiceRow; }
    int64_t TimeUnderMovingPos() const override { return MovingTime; }

    bool TimerEnabled = false;
    QStringList Messages;
    std::vector<uint32_t> MessageFlags;
    QStringList Events;
    // Records without a project: counted, not captured.
    THistoryVEManager Undo;
    std::vector<int32_t> Selected;
    QStringList Panel;
    std::function<void()> PanelThrows;
    std::function<void(const TNewFileRec &)> TitleThrows;
    // Adds a title clip for the entry and names its template.
    std::function<bool(const TNewFileRec &, QString &)> TitleAdds;
    int64_t Position = 0;
    bool VoiceRow = false;
    int64_t MovingTime = 0;
    std::unique_ptr<TBassPlayer> Player;
};

class MediaTest : public ::testing::Test
{
protected:
    MediaTest();
    void SetUp() override;
    void TearDown() override;
    // Ticks the add timer until it stays off (at most Limit ticks).
    void RunQueue(int32_t Limit = 100);
    QStringList ClipFiles() const;

    const TMediaFiles *Files = nullptr;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Editor;
    THostStub Host;
    TAddFilesQueue Queue{Editor, Host};
    TProgramOptions SavedOptions;
};

// Files dragged in from outside, as a drop target is handed them.
class TFileData : public IDataObject
{
public:
    explicit TFileData(QStringList Names) : FNames(std::move(Names)) {}
    QStringList Files() const override { return FNames; }

private:
    QStringList FNames;
};

} // namespace mediatest
