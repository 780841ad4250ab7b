#include "src/mainwindow/editing/ClipPaste.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "src/project/ClipProbes.h"
#include "src/project/FrameVolumeMap.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemKinds.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

constexpr int32_t EmptyProjectWidth = 720;

// The frame size of a project that had no clip: Width wide, as tall as Size's shape or the
// project's ratio asks, never odd.
void TakeFrameSize(TProjectVideoEditor &Editor, int32_t Width, TPoint Size)
{
    Editor.VideoWidth = std::max(Width, 2);
    const TPoint ratio = Editor.Ratio();
    double height =
        Size.X > 0 && Size.Y > 0 ? double(Editor.VideoWidth) * Size.Y / Size.X : Editor.VideoWidth;
    if (ratio.X > 0 && ratio.Y > 0)
        height = double(Editor.VideoWidth) / ratio.X * ratio.Y;
    Editor.VideoHeigth = std::max(int32_t(std::lround(std::min(height, 16384.0))), 2);
    if (Editor.VideoHeigth % 2 != 0)
        ++Editor.VideoHeigth;
}

// The clip files a paste names, probed a few at a time on helper threads as the paste reaches them,
// each once: many clips often share a few files, and Cancel is heard between two batches.
class TPasteProbes
{
public:
    TPasteProbes(TProjectStream &Stream, TElementDocXML *Root) : FFiles(NamedClipFiles(Stream, Root, {}))
    {
        for (qsizetype i = 0; i < FFiles.size(); ++i)
            FOrder.insert(FFiles[i], i);
    }
    // What File holds; null when it does not open.
    const TVideoProbe *Find(const QString &File)
    {
        const qsizetype at = FOrder.value(File, -1);
        if (at >= FProbed) {
            const qsizetype batch = 2 * std::max(QThread::idealThreadCount(), 1);
            const qsizetype end = std::min(std::max(at + 1, FProbed + batch), FFiles.size());
            FProbes.ProbeAll(FFiles.mid(FProbed, end - FProbed));
            FProbed = end;
        }
        return FProbes.Find(File, false);
    }

private:
    // Interlacing is asked as adding the file asks it.
    TClipProbes FProbes{true};
    const QStringList FFiles;
    QHash<QString, qsizetype> FOrder;
    qsizetype FProbed = 0;
};

// Media checks and the sizes a load takes again from the files; false when the media are missing.
bool Prepare(TVideoItem &Item, TProjectVideoEditor &Editor, bool First, TClipPasteHost &Host,
             TPasteProbes &Probes)
{
    if (auto *video = dynamic_cast<TVideoItemFile *>(&Item)) {
        if (!video->isDVD && !FileExists(video->VideoFile))
            return false;
        const QString file = video->VideoFile;
        const int64_t begin = video->CutBegin, end = video->CutEnd;
        video->VideoFile.clear();
        if (!video->LoadFromFileVideo(file, Probes.Find(file)))
            return false;
        // The cut stays inside the file as it is now, as a load keeps it.
        const int64_t own = video->FileDuration() > 0 ? (video->FileDuration() + 999) / 1000 : INT64_MAX;
        video->CutBegin = std::clamp<int64_t>(begin, 0, own);
        video->CutEnd = std::clamp<int64_t>(end, 0, own);
        if (video->CutBegin > video->CutEnd)
            std::swap(video->CutBegin, video->CutEnd);
        if (First)
            TakeFrameSize(Editor, video->VideoSize.X, video->VideoSize);
        return true;
    }
    if (auto *photo = dynamic_cast<TVideoItemPhoto *>(&Item)) {
        if (!FileExists(photo->PhotoFile))
            return false;
        TBitmap32 picture;
        try {
            picture.LoadFromFile(photo->PhotoFile);
        } catch (...) {
            LogSwallowedException("PasteClipsFromStream photo");
            return false;
        }
        if (picture.Empty())
            return false;
        photo->PhotoSize = {picture.Width(), picture.Height()};
        photo->OrigSize = photo->PhotoSize;
        if (First)
            TakeFrameSize(Editor, EmptyProjectWidth, photo->PhotoSize);
        return true;
    }
    if (auto *slide = dynamic_cast<TVideoItemSlide *>(&Item)) {
        if (!FileExists(slide->SlideFile))
            return false;
        slide->SlideTemplateFile = ChangeFileExt(slide->SlideFile, QStringLiteral(".brtz"));
        if (First)
            TakeFrameSize(Editor, EmptyProjectWidth, slide->SlideSize);
        return true;
    }
    if (auto *title = dynamic_cast<TVideoItemTitles *>(&Item)) {
        title->OrigSize = title->TitleSize;
        // Only the name's own extension changes, whatever the folders are called.
        title->TitleTemplateFile = ChangeFileExt(title->TitleFile, QStringLiteral(".brtz"));
        title->TitleFile = ChangeFileExt(title->TitleTemplateFile, QStringLiteral(".jpg"));
        if (!FileExists(title->TitleFile))
            return false;
        TBitmap32 card;
        Host.RenderTitle(*title, card);
        if (!card.Empty()) {
            title->TitleTemplateFile = title->VyqTempDir() + QStringLiteral("ClearTemplate.brtz");
            title->TitleFile = ChangeFileExt(title->TitleTemplateFile, QStringLiteral(".jpg"));
            card.SaveToFile(title->TitleFile);
            title->TitleSize = {card.Width(), card.Height()};
        }
        if (First)
            TakeFrameSize(Editor, EmptyProjectWidth, title->TitleSize);
        return true;
    }
    return false;
}

} // namespace

TClipPaste PasteClipsFromStream(TProjectStream &Stream, TProjectVideoEditor &Editor, int32_t Current,
                                TClipPasteHost &Host)
{
    TClipPaste result;
    TElementDocXML *root = Stream.GetRoot();
    TTimeLineModel *board = Editor.StoryBoard;
    if (root == nullptr || board == nullptr)
        return result;
    const auto &children = root->Elements();
    const int32_t count = int32_t(std::min<size_t>(children.size(), INT32_MAX));
    try {
        // The thumbnails come afterwards, as a load's do: the paste ends once the clips are in.
        const TProjectVideoEditor::TLaterPictures later(Editor);
        TPasteProbes probes(Stream, root);
        for (int32_t i = 0; i < count; ++i) {
            if (!Host.Progress(i, count)) {
                result.Cancelled = true;
                break;
            }
            TElementDocXML *child = children[size_t(i)].get();
            if (child->Name() == QStringLiteral("LayerItem")) {
                result.Layers = true;
                break;
            }
            if (child->Name() != QStringLiteral("Item"))
                continue;
            std::unique_ptr<TVideoItem> item =
                NewVideoItemOfType(Stream.ReadInteger(child, QStringLiteral("TypeItem"), 0));
            if (!item)
                continue;
            item->LoadFromStream(child, &Stream);
            const bool first = board->FrameList()->Count() == 0;
            if (!Prepare(*item, Editor, first, Host, probes))
                continue;
            TVideoItem *placed = item.get();
            int32_t index = -1;
            if (Current >= 0) {
                // Only what was inserted counts: the paste stays together in front of the clip.
                index = std::min(Current + result.Inserted, board->FrameList()->Count());
                Editor.InsertItem(index, item.release(), true, placed->TypeItem != 1, true, nullptr);
            } else {
                index = Editor.AddItem(item.release(), false, true, 0, placed->TypeItem != 1, nullptr);
            }
            ++result.Inserted;
            if (TFrame *frame = board->FrameList()->GetFrame(index)) {
                LoadFrameVolumeMapFromStream(frame, child, &Stream);
                frame->AudioUnplugged = placed->AudioUnplugged;
                frame->SetMuteIconVisible(placed->Mute);
                frame->SetPanZoomIconVisible(placed->PanZoomInfo.Apply);
            }
            Host.ClipPasted(index);
        }
    } catch (const std::exception &E) {
        LogSwallowedException("PasteClipsFromStream");
        result.Error = QString::fromUtf8(E.what());
        if (result.Error.isEmpty())
            result.Error = QStringLiteral("?");
    }
    return result;
}
