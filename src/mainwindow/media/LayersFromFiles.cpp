// Pictures and videos laid over the project as layers.
#include "src/mainwindow/media/LayersFromFiles.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/layers/EditorUtils.h"
#include "src/timeline/LayerTrack.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{

// Milliseconds a picture layer stays on the timeline: one added at 3000 ends at 10000.
constexpr int64_t PictureLayerSpan = 7000;

// What an add holds still for its run and gives back on every way out: the visible-layer thread,
// and the media bin that learns every file of the call.
class TLayerAddRun
{
public:
    // The list is kept by reference for the destructor, so it has to outlive this object. Playback
    // and recording are stopped before the layer thread is held, and the hold's result is stored
    // to be handed back at the end.
    TLayerAddRun(TMainForm &Form, const QStringList &FileNames) : FForm(Form), FFileNames(FileNames)
    {
        if (FForm.Preview().PlayDown())
            FForm.ButtonPlayClick(nullptr);
        if (TAddFilesQueue *queue = FForm.AddFilesQueue())
            queue->Host().FrameAudioRecordStop();
        FHeld = FForm.Preview().HoldLayerThread(true);
        FForm.PrepareVYQUpdate();
    }
    // Nothing may escape from here, as an exception leaving a destructor ends the program. The
    // media bin gets the whole list, including files from which no layer was made.
    ~TLayerAddRun()
    {
        try {
            FForm.Preview().HoldLayerThread(FHeld);
            if (TAddFilesQueue *queue = FForm.AddFilesQueue())
                queue->Host().FilesPanelAddFiles(FFileNames, false);
        } catch (...) {
            LogSwallowedException("AddFilesToLayers");
        }
    }
    TLayerAddRun(const TLayerAddRun &) = delete;
    TLayerAddRun &operator=(const TLayerAddRun &) = delete;

private:
    TMainForm &FForm;
    const QStringList &FFileNames;
    bool FHeld = false;
};

// The document's update bracket with the busy cursor; closed (and the preview timers let go) also
// when making a layer fails.
class TDocumentBracket
{
public:
    TDocumentBracket(TMainForm &Form, TVyqView &View) : FForm(Form), FView(View)
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
        FView.BeginUpdate();
    }
    // EndUpdate and VYQUpdated have a guard each, so a failure of the first does not keep the
    // second from running, and the cursor is restored after either.
    ~TDocumentBracket()
    {
        try {
            FView.EndUpdate(2);
        } catch (...) {
            LogSwallowedException("AddFilesToLayers");
        }
        try {
            FForm.VYQUpdated();
        } catch (...) {
            LogSwallowedException("AddFilesToLayers");
        }
        if (Screen)
            Screen->SetCursor(crDefault);
    }
    TDocumentBracket(const TDocumentBracket &) = delete;
    TDocumentBracket &operator=(const TDocumentBracket &) = delete;

private:
    TMainForm &FForm;
    TVyqView &FView;
};

// The first frame, length, sound streams and turn of a new video layer, under the lock the painting
// and the layer thread take around layer pictures.
void LoadFirstVideoFrame(TMainForm &Form, TVyqLayerPicture &Layer, const QString &FileName)
{
    TVyqImage *image = Layer.Image();
    const bool playing = Form.Preview().Players() && Form.Preview().Players()->Playing();
    TBitmap32 frame;
    int32_t audio = 0, rotate = 0;
    // Declared before the update bracket and therefore released after it: the image's update is
    // closed while the lock is still held.
    std::lock_guard lock(Form.Preview().LayerLock());
    TVyqUpdateBracket bracket(*image);
    image->SetVideoCurrentTime(0);
    // During playback no frame is decoded; audio and rotate then stay 0, which leaves the layer's
    // angle as it was.
    if (!playing) {
        DecodeVideoLayerFrame(image, FileName, 0, {}, QString(), nullptr, frame, audio, rotate);
        // An empty frame means the decode gave no picture, so the stream count and turn that came
        // with it are dropped as well.
        if (!frame.Empty())
            image->VideoFrameChange(frame);
        else
            audio = rotate = 0;
    }
    Layer.SetAngle(LayerAngleForRotation(rotate, Layer.Angle()));
    image->AudioStreamCount = std::max(audio, 0);
    image->MetaAngle = rotate;
}

// The caller treats the two failures differently: a file without a video stream is passed over
// silently, an unreadable one is reported.
enum class TVideoProbe { Video, NoVideo, Unreadable };

// One decoder serves the whole list, so a file that was opened is closed again before the next is
// probed.
TVideoProbe ProbeVideo(TFFDecoder &Decoder, const QString &FileName)
{
    if (!Decoder.LoadFile(FileName))
        return TVideoProbe::Unreadable;
    const bool video = Decoder.VideoStreamCount() > 0;
    Decoder.CloseFile();
    return video ? TVideoProbe::Video : TVideoProbe::NoVideo;
}

// Common run of both add commands. Layers are first made inside the document bracket, then, with
// the bracket closed, each gets its place on the timeline, and at the end the last one is selected
// and the edit committed. TLayerAddRun is declared first so that it is destroyed last, after the
// edit has ended.
void AddLayers(TMainForm &Form, const QStringList &FileNames, int64_t StartTime, bool Video)
{
    TLayerAddRun run(Form, FileNames);
    TVyqProjectView *projectView = Form.LayerView();
    TVyqView *view = projectView != nullptr ? projectView->View() : nullptr;
    TVyqPage *page = FirstPage(view);
    std::unique_ptr<TFFDecoder> decoder;
    if (Video) {
        decoder = std::make_unique<TFFDecoder>();
        // Libraries that cannot be loaded are handled like a missing page: nothing is added and
        // the exit below is taken.
        if (!decoder->AVLibLoaded() && !decoder->LoadAVLib(ProgramFolder + QStringLiteral("LibAV2")))
            page = nullptr;
    }
    // This exit comes before the document bracket exists, so VYQUpdated, which the bracket's
    // destructor would call, is called by hand to answer the PrepareVYQUpdate of TLayerAddRun.
    if (page == nullptr) {
        Form.VYQUpdated();
        return;
    }

    TEditTransaction edit(Form.History(), hssrtOnlyLayers);
    Form.ProjectEditor()->SetModified(true);
    // Remembers the new layers for the steps after the bracket; they are created in the page's own
    // collection.
    std::vector<TVyqLayerPicture *> made;
    {
        TDocumentBracket bracket(Form, *view);
        for (const QString &name : FileNames) {
            if (Video) {
                if (!IsNotImageFile(name))
                    continue;
                const TVideoProbe probe = ProbeVideo(*decoder, name);
                if (probe == TVideoProbe::NoVideo)
                    continue;
                if (probe == TVideoProbe::Unreadable) {
                    Form.ShowMessage(MSG_ERR_ADD_VIDEO, MB_ICONINFORMATION);
                    continue;
                }
            } else if (ExtractFileExt(name).toLower() == QStringLiteral(".gif") &&
                       !GifMayBeAdded(GetGifFramesMemorySize(projectView), name)) {
                // The memory already taken is asked for again with each GIF instead of once for
                // the list. A refused file is skipped and the others go on.
                Form.ShowMessage(Format(MSG_ERR_ADD_GIF_MEMORY_OUT, {QFileInfo(name).fileName()}),
                                 MB_ICONINFORMATION);
                continue;
            }
            TVyqLayerPicture *layer = NewPictureLayer(*page, name, Video);
            {
                // Keeps the layer's changes in one update: first frame, style and box are applied
                // before it closes.
                TVyqUpdateBracket layerBracket(*layer);
                if (Video)
                    LoadFirstVideoFrame(Form, *layer, name);
                StyleNewPicture(*layer);
                FitLayerBoxToPicture(*layer, layer->Image()->LoadImageEnSize(name), name);
            }
            made.push_back(layer);
        }
    }

    for (TVyqLayerPicture *layer : made) {
        // The image's duration is in microseconds, the timeline in milliseconds: a video of
        // 5000000 us added at 2000 ends at 7000.
        const int64_t end =
            Video ? StartTime + layer->Image()->VideoDuration() / 1000 : StartTime + PictureLayerSpan;
        Form.AddVyqObjectToTimeLineAt(layer, StartTime, end, TLayerAnimation(), TLayerAnimation(), 1000,
                                      1000);
    }
    Form.UpdateLayerOptionsPanels();
    // With several files the one added last ends up selected. The seek takes microseconds, hence
    // the factor of 1000.
    if (!made.empty()) {
        TVyqLayerPicture *last = made.back();
        Form.FFPlayersSeekThread(StartTime * 1000, true, true);
        // A failed selection is logged and passed over; if it escaped, the commit below would be
        // skipped although the layers already exist.
        try {
            view->SelectLayer(last, false);
        } catch (...) {
            LogSwallowedException("AddFilesToLayers.SelectLayer");
        }
        Form.LayerToClipartPanel();
        Form.SaveTemplate();
    }
    // When every file was skipped, the edit is closed with false, as there is nothing to undo.
    edit.Commit(!made.empty());
}

} // namespace

// The drop shadow and outline every new picture layer starts with, relative to its size.
void StyleNewPicture(TVyqLayerPicture &Layer)
{
    if (Layer.Effects() == nullptr)
        return;
    if (auto *shadow = Layer.Effects()->FindIs<TVyqEffectShadow>()) {
        shadow->SetPersent(true);
        // The length of the offset set on the next line, the diagonal of 0.05 by 0.05, about
        // 0.0707.
        shadow->SetSize(float(std::sqrt(0.05 * 0.05 * 2)));
        shadow->SetOffset(TFloatPoint{0.05f, 0.05f});
        shadow->SetSmooth(0.04f);
    }
    if (auto *conture = Layer.Effects()->FindIs<TVyqEffectConture>()) {
        conture->SetPersent(true);
        conture->SetSize(TFloatRect{0.05f, 0.05f, 0.05f, 0.05f});
    }
}

// Creates the layer in the page's collection and returns it without giving up that place; the
// caller must not delete it. The video flag is set before the file name, so the image knows its
// kind when the name arrives.
TVyqLayerPicture *NewPictureLayer(TVyqPage &Page, const QString &FileName, bool Video)
{
    auto *layer = VyqCreate<TVyqLayerPicture>(Page.Layers());
    TVyqUpdateBracket bracket(*layer);
    layer->DefaultLocation(0.3f, 0.3f);
    TVyqImage *image = layer->Image();
    image->SetAutoProp(true);
    image->SetIsVideo(Video);
    image->SetFileName(FileName);
    return layer;
}

// Estimates what the decoded frames will occupy and compares the sum with the limit, counting what
// the canvas already holds. A file that cannot be read is refused.
bool GifMayBeAdded(int64_t CanvasBytes, const QString &FileName)
{
    TGifReader gif;
    try {
        if (!gif.LoadFromFile(FileName))
            return false;
    } catch (...) {
        LogSwallowedException("GifMayBeAdded", FileName);
        return false;
    }
    // A picture with a single frame is not animated and passes whatever the canvas already holds.
    if (gif.ImageCount() < 2)
        return true;
    int64_t bytes = 0;
    for (int32_t f = 0; f < gif.ImageCount(); ++f) {
        const TRect &r = gif.Frame(f).Bounds;
        // Four bytes per pixel of the frame's own rectangle, multiplied in 64 bits: 100 frames of
        // 400 by 300 come to 48000000 bytes.
        bytes += int64_t(r.Right - r.Left) * int64_t(r.Bottom - r.Top) * 4;
    }
    return CanvasBytes + bytes <= GifFramesMemoryLimit;
}

// Turns the rotation noted in a video into the layer angle that sets it upright, which has the
// opposite sign: 90 gives -90. A turn of 270 and one of -90 are the same and give 90. Other
// values, 0 among them, keep the current angle.
float LayerAngleForRotation(int32_t Rotate, float Current)
{
    switch (Rotate) {
    case 90:
        return -90;
    case 180:
        return 180;
    case 270:
    case -90:
        return 90;
    default:
        return Current;
    }
}

// Steps in only when the size reported for the picture has a zero side; otherwise the box is left
// alone. The width is kept and the height follows the file's proportions: a box 0.3 wide with a
// picture of 1600 by 900 becomes 0.16875 high.
void FitLayerBoxToPicture(TVyqLayerPicture &Layer, TPoint Reported, const QString &FileName)
{
    if (Reported.X != 0 && Reported.Y != 0)
        return;
    QImageReader reader(FileName);
    // The size can often be had without decoding the picture; the full read below is for formats
    // that do not tell it in advance.
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        size = reader.read().size();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const TFloatPoint box = Layer.LocationSize();
    Layer.SetLocationSize(TFloatPoint{box.X, box.X / float(size.width()) * float(size.height())});
}

// Makes the layer with its style but adds no timeline row and opens no edit, so both are left to
// the caller. Returns null when the view has no page.
TVyqLayerPicture *NewStyledPictureLayer(TMainForm &Form, const QString &FileName, bool Video)
{
    TVyqProjectView *projectView = Form.LayerView();
    TVyqPage *page = FirstPage(projectView != nullptr ? projectView->View() : nullptr);
    if (page == nullptr)
        return nullptr;
    TVyqLayerPicture *layer = NewPictureLayer(*page, FileName, Video);
    TVyqUpdateBracket bracket(*layer);
    StyleNewPicture(*layer);
    return layer;
}

void AddFilesToLayers(TMainForm &Form, const QStringList &FileNames, int64_t StartTime)
{
    AddLayers(Form, FileNames, StartTime, false);
}

void AddFilesToVideoLayers(TMainForm &Form, const QStringList &FileNames, int64_t StartTime)
{
    AddLayers(Form, FileNames, StartTime, true);
}

void AddVideoLayerCommand(TMainForm &Form, TObject *Sender)
{
    // AddLayers stops playback and recording too, but only after the dialog; stopping them here
    // keeps them from running on behind it.
    if (Form.Preview().PlayDown())
        Form.ButtonPlayClick(nullptr);
    if (TAddFilesQueue *queue = Form.AddFilesQueue())
        queue->Host().FrameAudioRecordStop();
    const auto *component = dynamic_cast<TComponent *>(Sender);
    const QString sender = component != nullptr ? component->Name() : QString();
    // Stays empty for a sender that is null or not one of these three, and then no event is sent.
    QString source;
    if (sender == QStringLiteral("MenuItemProjectAddVideoLayer"))
        source = QStringLiteral("MainMenu");
    else if (sender == QStringLiteral("MenuItemVideoAddVideoLayer"))
        source = QStringLiteral("MainMenuVideo");
    else if (sender == QStringLiteral("SpeedButtonAddVideoLayer"))
        source = QStringLiteral("Toolbar");
    if (!source.isEmpty() && TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("AddVideoInVideo"), source);

    QStringList chosen;
    {
        TOpenDialog dialog(&Form);
        dialog.InitialDir = ProgramOptions.FVideoPath;
        dialog.Options.Include(ofAllowMultiSelect);
        dialog.Filter =
            CAPTION_VIDEO_FILES + QStringLiteral("|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;"
                                                 "*.MP4;*.MPEG;*.MPG;*.NSV;*.OGM;*.RM;*.RMVB;*.TP;*.TS;"
                                                 "*.VOB;*.WMV;*.MTS;*.M2T; *.MOD");
        dialog.FilterIndex = 0;
        Form.PrepareVYQUpdate();
        if (dialog.Execute()) {
            for (int32_t i = 0; i < dialog.Files().Count(); ++i)
                chosen << dialog.Files().Strings(i);
            // Falls back on the single name when the dialog's list is empty.
            if (chosen.isEmpty() && !dialog.FileName.isEmpty())
                chosen << dialog.FileName;
            if (!chosen.isEmpty())
                ProgramOptions.FVideoPath = ExtractFilePath(chosen.first());
        }
    }
    // Serves the calls that threads queued for the main thread while the dialog was open, before
    // the preview's position is read for the new layers.
    CheckSynchronize();
    // A cancelled command ends what PrepareVYQUpdate began before the dialog.
    if (chosen.isEmpty()) {
        Form.VYQUpdated();
        return;
    }
    AddFilesToVideoLayers(Form, chosen, Form.Preview().Position());
}
