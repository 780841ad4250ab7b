// Writing a whole project: the container file (or a caller's stream) and the undo snapshot.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/ProductInfo.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqUtils.h"
#include "src/project/LayerSections.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TrackSections.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/project/storage/SnapshotPictures.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QFile>

namespace
{

// Both writers create this element first, with no parent, and hang everything else below it.
const QString KRoot = QStringLiteral("Project");

// How long a save waits for the slide pictures a load left to the worker: making them settles
// the items' picture sizes, which are saved, and a stream save keeps the pictures too.
constexpr int32_t SaveWaitsForPicturesMs = 60000;

// Stores Text as raw UTF-16 little-endian bytes: "AB" becomes the four bytes 41 00 42 00. An empty
// text still gets its entry, as a stream of no bytes; only the buffer write is skipped.
void WriteTextStream(TContainerXML &XML, TElementDocXML *Parent, const QString &Name, const QString &Text)
{
    TMemoryStream ms;
    const QByteArray bytes = TextToUtf16Bytes(Text);
    if (!bytes.isEmpty())
        ms.WriteBuffer(bytes.constData(), bytes.size());
    XML.WriteStream(Parent, Name, &ms);
}

// Stream's content becomes Written's, positioned at its end; Written is left with Stream's old bytes.
void TakeStream(TMemoryStream &Stream, TMemoryStream &Written)
{
    Stream.Swap(Written);
    // Size is read after the swap, so it is the size of the newly written content, not of the old
    // bytes.
    Stream.SetPosition(Stream.Size());
}

// Asks for the running program's numbers itself instead of using FPrjMajor and FPrjMinor. A
// snapshot can therefore carry the version without changing what PrjMajor and PrjMinor report.
void WriteVersion(TContainerXML &XML, TElementDocXML *Root)
{
    int32_t major = 0, minor = 0;
    GetVersionNumbers(major, minor);
    TElementDocXML *v = XML.AddElementXML(QStringLiteral("VersionInfo"), Root);
    XML.WriteInteger(v, QStringLiteral("MajNumber"), major);
    XML.WriteInteger(v, QStringLiteral("MinNumber"), minor);
}

// Adds the slide's volume points to the item element written last, so it has to be called right
// after that item was saved and before the next one. Slides without a volume map, or without wave
// data that names a file, write nothing.
void WriteVolumeMap(TContainerXML &XML, TElementDocXML *Root, const TFrame *Frame)
{
    const TVolumeMapControl *map = Frame->VolumeMapControl();
    if (!map || !Frame->WavePaintData() || Frame->WavePaintData()->FileName.isEmpty())
        return;
    // Nothing here checks that the element belongs to Frame; only the order of calls pairs them.
    TElementDocXML *item = XML.GetLastElementXML(QStringLiteral("Item"), Root);
    if (!item)
        return;
    TElementDocXML *e = XML.AddElementXML(QStringLiteral("VolumeMapControl"), item);
    XML.WriteInteger(e, QStringLiteral("Count"), map->GetCount());
    XML.WriteInteger(e, QStringLiteral("MaxDuration"), map->MaxDuration());
    // Points are numbered from zero under the Count written above: three points give Count 3 and
    // Point_0 to Point_2.
    for (int32_t i = 0; i < map->GetCount(); ++i) {
        TElementDocXML *p = XML.AddElementXML(QStringLiteral("Point_") + QString::number(i), e);
        const TVolumePoint point = map->GetPoint(i);
        XML.WriteInteger(p, QStringLiteral("Time"), point.Time);
        XML.WriteInteger(p, QStringLiteral("Volume"), point.Volume);
    }
}

// The AudioProject element is written even for an empty list, while the ProjectFiles element
// depends on WriteFiles.
void WriteAudioAndFiles(TContainerXML &XML, TElementDocXML *Root, const TAudioList &Audio,
                        const QStringList &Files, bool WriteFiles)
{
    TElementDocXML *audio = XML.AddElementXML(QStringLiteral("AudioProject"), Root);
    for (const TAudioFile &f : Audio.AudioFiles) {
        TElementDocXML *e = XML.AddElementXML(QStringLiteral("AudioFile"), audio);
        XML.WriteString(e, QStringLiteral("FileName"), f.FileName);
        XML.WriteString(e, QStringLiteral("EndFile"), f.EndFile);
        // Times are stored in units a thousand times coarser than in memory and the remainder is
        // lost: 12345678 is written as 12345. A time read back can thus be slightly smaller than
        // the one saved.
        XML.WriteInteger(e, QStringLiteral("TimeStart"), f.TimeStart / 1000);
        XML.WriteInteger(e, QStringLiteral("TimeLength"), f.TimeLength / 1000);
    }
    if (!WriteFiles)
        return;
    TElementDocXML *files = XML.AddElementXML(QStringLiteral("ProjectFiles"), Root);
    for (const QString &name : Files)
        XML.WriteString(XML.AddElementXML(QStringLiteral("ProjectFile"), files), QStringLiteral("FileName"),
                        name);
}

// The link flags belong to the document, but whether a row is on is known to the window side, so
// callers pass what Host().RowsOn() returns.
void WriteFlags(TContainerXML &XML, TElementDocXML *Root, const TRowLinks &Links, const TRowsOn &On)
{
    XML.WriteBoolean(Root, QStringLiteral("LayersLink"), Links.Layers);
    XML.WriteBoolean(Root, QStringLiteral("VideoLayersLink"), Links.VideoLayers);
    XML.WriteBoolean(Root, QStringLiteral("MusicsLink"), Links.Musics);
    XML.WriteBoolean(Root, QStringLiteral("RecordsLink"), Links.Records);
    XML.WriteBoolean(Root, QStringLiteral("LayersOn"), On.Layers);
    XML.WriteBoolean(Root, QStringLiteral("VideoLayersOn"), On.VideoLayers);
    XML.WriteBoolean(Root, QStringLiteral("MusicOn"), On.Music);
    XML.WriteBoolean(Root, QStringLiteral("RecordsOn"), On.Records);
}

} // namespace

// Carries lengths from the slides back to their items before a save, because the items are what
// gets written. It changes the document itself, so even an undo snapshot or a backup leaves the
// items adjusted.
void TProjectVideoEditor::AlignItemsWithSlides()
{
    TFrameList *frames = StoryBoard->FrameList();
    for (int32_t i = 0; i < frames->Count(); ++i) {
        TFrame *frame = frames->GetFrame(i);
        TVideoItem *item = frame->DataPointer();
        if (!item)
            continue;
        if (item->Transition.Duration != frame->EffectDuration())
            item->Transition.Duration = frame->EffectDuration();
        // The length is only ever raised. With a slide of 5000, an item of 3000 becomes 5000,
        // while an item of 8000 keeps its 8000. Items of type 1 keep their own length whatever the
        // slide shows.
        if (item->TypeItem != 1 && item->Duration < frame->Duration())
            item->Duration = frame->Duration();
    }
}

// Packs the host's layer view into the Layers element as far as it can: when the host saves no
// view, packing fails or an Exception is raised, the entry is left out and the save goes on.
void TProjectVideoEditor::WriteVyqProjectData(TProjectFile &File, TElementDocXML *Layers)
{
    // The layer document is saved to one temporary path and packed, under the name the reader
    // looks for, to a second one: packing must not overwrite the file it reads.
    const QString folder = IncludeTrailingPathDelimiter(GetTempFolderPath());
    // One fresh GUID names both temporary files, so two saves sharing the temp folder do not meet
    // on the same path.
    const QString guid = NewGuidString();
    const QString docPath = folder + guid + QStringLiteral(".xml");
    const QString packPath = folder + guid + QStringLiteral(".pack");
    try {
        // Declared inside the try block so that the pack is gone before the temporary files are
        // removed below.
        TVyqPtr<TVyqPacked> pack(VyqCreate<TVyqPacked>(nullptr));
        if (Host().SaveLayerView(docPath, pack.get()) && FileExists(docPath)) {
            bool named = false;
            // The host may already have put the document into the pack while saving the view. Such
            // a block only gets its name inside the pack changed; adding a second one would pack
            // the document twice.
            for (int32_t i = 0; i < pack->Count(); ++i)
                if (auto *block = dynamic_cast<TVyqPackedBlockFile *>(pack->Items(i));
                    block && block->mSrcName == docPath) {
                    block->mDstName = QStringLiteral("Project.xml");
                    named = true;
                }
            // The host left the document out of the pack, so it is added here under the same inner
            // name.
            if (!named) {
                auto *block = VyqCreate<TVyqPackedBlockFile>(pack.get());
                block->mSrcName = docPath;
                block->mDstName = QStringLiteral("Project.xml");
            }
            if (pack->Pack(packPath))
                File.WriteFile(Layers, QStringLiteral("VyqProjectData"), packPath);
        }
    } catch (const Exception &E) {
        // Without a packed layer document the layers template text still restores the view.
        if (AppLog)
            AppLog->LogE(QStringLiteral("TProjectVideoEditor.WriteVyqProjectData: ") + E.Message());
    }
    // Reached after success and after a caught Exception alike. Removing a file that was never
    // made merely returns false.
    QFile::remove(docPath);
    QFile::remove(packPath);
}

// The common body of file saves, stream saves and backups. The caller opens or attaches File
// beforehand and flushes and closes it afterwards. FileLayout adds the project's length;
// ASaveProjectFiles adds the list of project files.
void TProjectVideoEditor::WriteProject(TProjectFile &File, bool FileLayout, bool ASaveProjectFiles)
{
    if (!StoryBoard)
        throw EInvalidOperation(QStringLiteral("The document has no timeline"));
    // Running out of time is only logged: the project is still saved, with the slides as they are
    // by then.
    if (!WaitForSlidePictures(SaveWaitsForPicturesMs) && AppLog)
        AppLog->LogW(QStringLiteral("TProjectVideoEditor.SaveProject: slide pictures not made in time"));
    // From here on the document reports the version of the program that saves it, no longer that
    // of the program that wrote the loaded file.
    GetVersionNumbers(FPrjMajor, FPrjMinor);
    TElementDocXML *root = File.AddElementXML(KRoot, nullptr);
    WriteVersion(File, root);
    if (FVideoPostCard)
        File.WriteBoolean(root, QStringLiteral("VideoPostCardFlag"), true);
    // Must come before the project's length is computed and before the items are written, as both
    // depend on the lengths it adjusts.
    AlignItemsWithSlides();
    if (FileLayout)
        File.WriteInteger(root, QStringLiteral("ProjectDuration"), GetProjectDuration());

    // Both layer rows are turned into text first because the Layers element is only created when
    // at least one of them has something to store.
    const QString layersText = SaveLayersToXml(StoryBoard->LayersList(), lrkLayers, LayerCensors);
    const QString videoLayersText =
        SaveLayersToXml(StoryBoard->VideoLayersList(), lrkVideoLayers, LayerCensors);
    if (!FLayersData.isEmpty() && (!layersText.isEmpty() || !videoLayersText.isEmpty())) {
        TElementDocXML *layers = File.AddElementXML(QStringLiteral("Layers"), root);
        WriteVyqProjectData(File, layers);
        // The test above is untrimmed and this one is trimmed: layer data of nothing but spaces
        // still gets the packed view, but none of the text streams.
        if (!FLayersData.trimmed().isEmpty()) {
            WriteTextStream(File, layers, QStringLiteral("StreamLayersData"), FLayersData);
            if (!layersText.trimmed().isEmpty())
                WriteTextStream(File, layers, QStringLiteral("StreamLayersDataInfo"), layersText);
            if (!videoLayersText.trimmed().isEmpty())
                WriteTextStream(File, layers, QStringLiteral("StreamVideoLayersDataInfo"), videoLayersText);
        }
    }
    const QString tracksRoot = QStringLiteral("TracksDataInfo");
    File.WriteString(root, QStringLiteral("MusicsData"),
                     SaveTracksToXml(tracksRoot, StoryBoard->TrackList()));
    TFrameList *frames = StoryBoard->FrameList();
    File.WriteInteger(root, QStringLiteral("SlideCount"), frames->Count());
    WriteFlags(File, root, Links, Host().RowsOn());
    File.WriteString(root, QStringLiteral("RecordsData"),
                     SaveTracksToXml(tracksRoot, StoryBoard->RecordsTrackList()));
    File.WriteInteger(File.AddElementXML(QStringLiteral("TextStyle"), root), QStringLiteral("CurIndex"),
                      TextStyleCurIndex);
    TElementDocXML *ratio = File.AddElementXML(QStringLiteral("Ratio"), root);
    // An automatic ratio is stored as 0 by 0, whatever FRatio holds at the moment. A fixed 16 by 9
    // is stored as 16 and 9.
    File.WriteInteger(ratio, QStringLiteral("X"), FAutoRatio ? 0 : FRatio.X);
    File.WriteInteger(ratio, QStringLiteral("Y"), FAutoRatio ? 0 : FRatio.Y);
    TElementDocXML *mix = File.AddElementXML(QStringLiteral("MixMusic"), root);
    File.WriteBoolean(mix, QStringLiteral("FMixMusic"), FMixMusic);
    File.WriteInteger(mix, QStringLiteral("FMixVol"), FMixVol);
    for (int32_t i = 0; i < frames->Count(); ++i) {
        TFrame *frame = frames->GetFrame(i);
        if (TVideoItem *item = frame->DataPointer()) {
            // The item goes first, since WriteVolumeMap looks for the last Item element under
            // root.
            item->SaveToFile(root, &File);
            WriteVolumeMap(File, root, frame);
        }
    }
    WriteAudioAndFiles(File, root, *AudioList, FProjectFiles, ASaveProjectFiles);
}

// Writes the file, then makes it the document's own. With fBackup it stops after writing, so name,
// caption, path, disk stamp and the modified flag stay as they were. An exception while writing
// skips that second half too, leaving the document marked as modified.
void TProjectVideoEditor::SaveProject(const QString &FileName, bool fBackup, bool ASaveProjectFiles)
{
    {
        // The inner block destroys the project file object before the steps below deal with the
        // finished file on disk.
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(false);
        WriteProject(file, true, ASaveProjectFiles);
        // Written to a temporary file and renamed over FileName only when complete.
        file.FlushXML();
        file.CloseFile();
    }
    if (fBackup)
        return;
    FBackups.ProjectSaved(FileName);
    QString name = ExtractFileName(FileName);
    const QString ext = ExtractFileExt(FileName);
    if (!ext.isEmpty())
        name.remove(ext);
    Name = name;
    UpdateCaption();
    SetPrjFileName(FileName);
    // Taken once the new file is in place; with an older stamp, ProjectFileChangedOnDisk would
    // mistake this save for somebody else's.
    RecordDiskStamp();
    FModified = false;
}

// Leaves the project's name, path and modified flag alone, and does nothing for a null stream.
void TProjectVideoEditor::SaveProject(TMemoryStream *AStream, bool ASaveProjectFiles)
{
    if (!AStream)
        return;
    TProjectFile file;
    file.AttachStream(AStream, false);
    WriteProject(file, false, ASaveProjectFiles);
    file.FlushXML();
    file.CloseFile();
}

// Uses the same layout as a normal save, project file list included. Opening and closing File is
// left to the caller.
void TProjectVideoEditor::WriteProjectBackup(TProjectFile &File)
{
    WriteProject(File, true, true);
}

// Unlike WriteProject, it also keeps each slide's picture and icon states, and leaves out the
// packed layer view and the project's length. Without a stream or a timeline it returns false and
// leaves Stream untouched, where WriteProject raises.
bool TProjectVideoEditor::SaveProjectToStream(TMemoryStream *Stream, TSnapshotPictures *Pictures)
{
    if (!Stream || !StoryBoard)
        return false;
    if (!WaitForSlidePictures(SaveWaitsForPicturesMs) && AppLog)
        AppLog->LogW(
            QStringLiteral("TProjectVideoEditor.SaveProjectToStream: slide pictures not made in time"));
    TProjectStream ps;
    // The project is written over Stream's own memory, and its size is cut to the end only when
    // written: the history hands the same stream to every snapshot, and growing it again from
    // nothing would zero megabytes that are overwritten at once.
    ps.Stream()->Swap(*Stream);
    // Writing has to start at the front, over the previous snapshot's bytes, wherever the caller
    // left the position.
    ps.Stream()->SetPosition(0);
    ps.SetPictures(Pictures);
    bool ok = false;
    try {
        TElementDocXML *root = ps.AddElementXML(KRoot, nullptr);
        WriteVersion(ps, root);
        if (FVideoPostCard)
            ps.WriteBoolean(root, QStringLiteral("VideoPostCardFlag"), true);
        TElementDocXML *layers = ps.AddElementXML(QStringLiteral("Layers"), root);
        // Written even when there are no layers, whereas the layer texts below need both layer
        // data and a row with content.
        WriteTextStream(ps, layers, QStringLiteral("VYQParamsLayers"), VyqParamsLayers);
        const QString layersText = SaveLayersToXml(StoryBoard->LayersList(), lrkLayers, LayerCensors);
        const QString videoLayersText =
            SaveLayersToXml(StoryBoard->VideoLayersList(), lrkVideoLayers, LayerCensors);
        if (!FLayersData.trimmed().isEmpty() &&
            (!layersText.trimmed().isEmpty() || !videoLayersText.trimmed().isEmpty())) {
            WriteTextStream(ps, layers, QStringLiteral("StreamLayersData"), FLayersData);
            if (!layersText.trimmed().isEmpty())
                WriteTextStream(ps, layers, QStringLiteral("StreamLayersDataInfo"), layersText);
            if (!videoLayersText.trimmed().isEmpty())
                WriteTextStream(ps, layers, QStringLiteral("StreamVideoLayersDataInfo"), videoLayersText);
        }
        TFrameList *frames = StoryBoard->FrameList();
        ps.WriteInteger(root, QStringLiteral("SlideCount"), frames->Count());
        WriteFlags(ps, root, Links, Host().RowsOn());
        const QString tracksRoot = QStringLiteral("TracksDataInfo");
        ps.WriteString(root, QStringLiteral("MusicsData"),
                       SaveTracksToXml(tracksRoot, StoryBoard->TrackList()));
        const QString records = SaveTracksToXml(tracksRoot, StoryBoard->RecordsTrackList());
        // An empty records text is left out altogether, while MusicsData is written in any case.
        if (!records.isEmpty())
            ps.WriteString(root, QStringLiteral("RecordsData"), records);
        ps.WriteInteger(ps.AddElementXML(QStringLiteral("TextStyle"), root), QStringLiteral("CurIndex"),
                        TextStyleCurIndex);
        TElementDocXML *ratio = ps.AddElementXML(QStringLiteral("Ratio"), root);
        // The actual ratio is kept here even when it is automatic; a project file would get zeros.
        ps.WriteInteger(ratio, QStringLiteral("X"), FRatio.X);
        ps.WriteInteger(ratio, QStringLiteral("Y"), FRatio.Y);
        TElementDocXML *mix = ps.AddElementXML(QStringLiteral("MixMusic"), root);
        ps.WriteBoolean(mix, QStringLiteral("FMixMusic"), FMixMusic);
        ps.WriteInteger(mix, QStringLiteral("FMixVol"), FMixVol);
        AlignItemsWithSlides();
        for (int32_t i = 0; i < frames->Count(); ++i) {
            TFrame *frame = frames->GetFrame(i);
            TVideoItem *item = frame->DataPointer();
            if (!item)
                continue;
            item->SaveToStream(root, &ps);
            WriteVolumeMap(ps, root, frame);
            // Numbered by slide index, not by a running count, so slides without an item leave
            // gaps: if slide 1 has none, TimeLine_0 is followed by TimeLine_2.
            TElementDocXML *tl = ps.AddElementXML(QStringLiteral("TimeLine_") + QString::number(i), root);
            // A picture that cannot be written costs the snapshot only that picture; the exception
            // is logged and the icon states still follow.
            try {
                if (const TBitmap32 *bmp = frame->Bitmap32(); bmp && bmp->Width() > 0 && Pictures) {
                    // Pictures receives the slide's shared bitmap; without it, the pixels are
                    // copied into the stream below. A slide with no bitmap, or one of zero width,
                    // gets no Preview entry.
                    Pictures->Write(ps, tl, QStringLiteral("Preview"), frame->SharedBitmap32());
                } else if (bmp && bmp->Width() > 0) {
                    TMemoryStream pic;
                    bmp->SaveToStream(&pic, false);
                    ps.WriteStream(tl, QStringLiteral("Preview"), &pic);
                }
            } catch (const Exception &) {
                LogSwallowedException("TProjectVideoEditor.SaveProjectToStream");
            }
            // Pairs each stored name with its place in IconsVisible, which is ordered differently:
            // RotateIconVisible, second in kNames, reads entry 7, and TextIconVisible, eighth,
            // reads entry 2. The two tables and the loop's bound of 10 must be changed together.
            static const int kIcons[] = {0, 7, 1, 4, 3, 5, 6, 2, 8, 9};
            static const char *const kNames[] = {
                "EffectIconVisible", "RotateIconVisible", "SoundIconVisible", "ImproveIconVisible",
                "CutIconVisible",    "SpeedIconVisible",  "CropIconVisible",  "TextIconVisible",
                "MuteIconVisible",   "PanZoomIconVisible"};
            for (int k = 0; k < 10; ++k)
                ps.WriteBoolean(tl, QLatin1String(kNames[k]), frame->IconsVisible()[size_t(kIcons[k])]);
        }
        // There is no caller's flag here, so the file list is written whenever it has entries.
        WriteAudioAndFiles(ps, root, *AudioList, FProjectFiles, !FProjectFiles.isEmpty());
        ps.FlushXML();
        // The flush comes first so that Position marks the true end. If the old snapshot had 5 MB
        // and this one takes 3 MB, the 2 MB of old bytes behind it are cut off here.
        ps.Stream()->SetSize(ps.Stream()->Position());
        ok = true;
    } catch (...) {
        // Hands the caller its memory back before the exception goes on. The content is then a
        // partly overwritten snapshot whose size was not necessarily cut, so it must not be read
        // as a project.
        TakeStream(*Stream, *ps.Stream());
        throw;
    }
    TakeStream(*Stream, *ps.Stream());
    return ok;
}
