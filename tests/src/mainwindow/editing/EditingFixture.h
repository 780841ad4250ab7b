#pragma once
// A project over its own timeline with small photo clips, and a window stand-in that records what
// the history asked of it.
#include "platform/rtl/Streams.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ContainerXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

namespace editingtest
{

class TRecordingHost : public TEditingHost
{
public:
    void OfferHint() override { ++Offers; }
    void QueueItemPreviews(const std::vector<int32_t> &Positions) override { Queued = Positions; }
    void ShowMessage(const QString &Text, uint32_t) override { Messages.append(Text); }
    void SelectedSlideLost() override { ++Lost; }
    void ReadViewState(THistoryVERecord &Record) override { Record.TimePosition = Position; }
    void SeekPreview(int64_t TimeMs, bool) override { Position = TimeMs; }

    void StopPreviews(bool) override { ++Stops; }
    void UsageEvent(const QString &Name, const QStringList &Values) override
    {
        Events.append(Name + QLatin1Char(':') + Values.join(QLatin1Char(',')));
    }

    int32_t Offers = 0;
    int32_t Stops = 0;
    QStringList Events;
    int32_t Lost = 0;
    int64_t Position = 0;
    std::vector<int32_t> Queued;
    QStringList Messages;
};

// The document, its timeline and a history wired to the recording host.
struct TProject {
    TProject()
    {
        static const bool Ready = (TempManagerInitialization(), InstallVideoItemServices(), true);
        (void)Ready;
        Doc.StoryBoard = &TimeLine;
        History.SetVEContainer(&Doc);
        History.SetOwnerForm(&Host);
    }

    QString Picture()
    {
        const QString Path = Dir.file(QStringLiteral("p.png"));
        if (!QFile::exists(Path)) {
            QImage Image(8, 6, QImage::Format_ARGB32);
            Image.fill(0xFF336699);
            EXPECT_TRUE(Image.save(Path));
        }
        return Path;
    }

    // Appends a photo clip of Duration ms; its slide index.
    int32_t AddPhoto(int64_t Duration = 4000)
    {
        auto *Photo = new TVideoItemPhoto;
        Photo->PhotoFile = Picture();
        Photo->Duration = Duration;
        Photo->Transition.Duration = 0;
        return Doc.AddItem(Photo, true);
    }

    // One edit as the editing handlers bracket it.
    template <class TChange> void Edit(THistoryVERecordType Kind, TChange Change)
    {
        History.AddRecord(Kind);
        History.Lock();
        Change();
        History.Unlock();
    }

    // The project as saved to a stream: the embedded bytes and the directory, with the names of
    // the items' own template folders left out (a clip made again gets a new one).
    QString Saved()
    {
        TMemoryStream Stream;
        EXPECT_TRUE(Doc.SaveProjectToStream(&Stream));
        QString Directory;
        EXPECT_TRUE(TContainerXML::ReadDirectory(&Stream, 0, Directory));
        Directory.replace(QRegularExpression(QStringLiteral("template_[0-9]+")), QStringLiteral("template"));
        const QByteArray Bytes(Stream.Memory(), qsizetype(Stream.Size()));
        int64_t DirectoryAt = 0;
        memcpy(&DirectoryAt, Bytes.constData() + Bytes.size() - 8, 8);
        return QString::fromLatin1(
                   QCryptographicHash::hash(Bytes.left(qsizetype(DirectoryAt)), QCryptographicHash::Sha1)
                       .toHex()) +
               Directory;
    }

    std::vector<TVideoItem *> Items() const
    {
        std::vector<TVideoItem *> R;
        for (int32_t i = 0; i < TimeLine.FrameList()->Count(); ++i)
            R.push_back(TimeLine.FrameList()->GetFrame(i)->DataPointer());
        return R;
    }

    testsupport::TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TRecordingHost Host;
    THistoryVEManager History;
};

} // namespace editingtest
