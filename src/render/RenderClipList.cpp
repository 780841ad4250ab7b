/*
 * Turns the storyboard into the export form's list of TVideo clips. FillProjectClipList first
 * probes the clips' files together, then walks the slides in order; the small fill and bind
 * functions give each new clip its times, hooks, audio and effects, with the item's milliseconds
 * turned into microseconds. Items whose files are missing are gathered on the way and make the
 * whole fill fail after the walk. A last clip with an outgoing transition gets a virtual clip
 * behind it to fade into.
 */
#include "src/render/RenderClipList.h"

#include "src/render/ClipFileFacts.h"
#include "src/render/FrmMainShared.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/StringList.h"
#include "src/effects/Censors.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/Languages.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/EncoderOld.h"
#include "src/project/BlurredBackground.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/render/ExportJob.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QFile>
#include <cmath>

namespace
{

using frmmain::RoundEven;

// The clip's decoders report their end to the form.
void BindTerminate(TExportJob &Form, TVideo &Video)
{
    Video.BindEndEvent([&Form](TFFEncoder *Sender, const TTerminateInfo &Info) {
        Form.EncodersVideoTerminate(Sender, Info);
    });
}

// The bank's frame hooks by the clip's place in the list; the input hook only for censor areas.
void BindHooks(TExportJob &Form, TVideo &Video, int32_t Index)
{
    // Even places take the first hook and odd places the second, so two neighbours, which a
    // transition shows at the same time, do not share one. The place is counted in the clip list,
    // not on the storyboard, so a skipped slide cannot break the alternation.
    const bool even = Index % 2 == 0;
    if (even)
        Video.EncoderNew->OnVideoOutputHook = [&Form](TFFEncoder *Sender, THookInfo *Info) {
            Form.VideoListVideoHook1(Sender, Info);
        };
    else
        Video.EncoderNew->OnVideoOutputHook = [&Form](TFFEncoder *Sender, THookInfo *Info) {
            Form.VideoListVideoHook2(Sender, Info);
        };
    if (Video.isDVD && Video.EncoderOld)
        Video.EncoderOld->SetOnVideoOutputHook(
            [&Form](void *Sender, THookInfo *Info) { Form.VideoListVideoHookOld(Sender, Info); });
    // TypeItem, isDVD and FCensors must be filled in before the hooks are bound. A still has its
    // censor areas painted into its picture by TVideo::LoadOrigPhoto and takes no input hook.
    if (Video.TypeItem != 1 || Video.FCensors == nullptr || !Video.FCensors->Active())
        return;
    if (even)
        Video.EncoderNew->OnVideoInputHook = [&Form](TFFEncoder *Sender, THookInfo *Info) {
            Form.VideoListVideoInputHook1(Sender, Info);
        };
    else
        Video.EncoderNew->OnVideoInputHook = [&Form](TFFEncoder *Sender, THookInfo *Info) {
            Form.VideoListVideoInputHook2(Sender, Info);
        };
}

void FillVideoFile(TExportJob &Form, TVideo &Video, TVideoItemFile &Item)
{
    // The Orig fields count in the file's own time, the others in output time, which is the file's
    // time divided by the speed. A cut from 2000 to 8000 ms at speed 2 gives an OrigTimeLength of
    // 6000000 and a TimeLength of 3000000 microseconds.
    const double speed = Item.UpdateVideo.SpeedVideo;
    Video.isDVD = Item.isDVD;
    Video.MetaInfo = Item.MetaInfo;
    if (!Item.isDVD)
        Video.FSpeedVideo = Item.UpdateVideo.SpeedVideo;
    Video.OrigTimeStart = Item.CutBegin * 1000;
    Video.OrigTimeLength = (Item.CutEnd - Item.CutBegin) * 1000;
    Video.OrigFileDuration = Item.Duration * 1000;
    Video.TimeStart = RoundEven(double(Item.CutBegin) * 1000 / speed);
    Video.TimeLength = RoundEven(double(Item.CutEnd - Item.CutBegin) * 1000 / speed);
    Video.FileDuration = RoundEven(double(Item.Duration) * 1000 / speed);
    Video.PARInfo = Item.PARInfo;
    Video.DARInfo = TFloatPoint{float(Item.DARInfo.X), float(Item.DARInfo.Y)};
    Video.ActiveAudioStreamIndex = Item.AudioStreamIndex;

    // The offset of the sound against the picture, and the clip's default sound stream.
    if (Item.isDVD)
        return;
    // Looked up by the clip's file name, so the name must be set and the file probed before this
    // call. A file that did not open leaves the sound delay and the default stream untouched.
    const TClipFileFacts &file = Form.ClipFiles->Find(Video.FileName);
    if (!file.Opened)
        return;
    // The delay is in milliseconds and goes into the storyboard item, not the clip. Sound starting
    // at 500000 and picture at 200000 microseconds give 300: the sound comes later. Both streams
    // must have been read, or the difference would mean nothing.
    if (file.AudioStreams > 0 && file.AudioRead && file.VideoRead)
        Item.SetAudioDelayRelativeToVideo((file.Audio.StartTime - file.Video.StartTime) / 1000);
    Video.DefaultAudioStreamIndex = file.FirstAudioStreamIndex;
}

void FillStill(TVideo &Video, const TVideoItem &Item)
{
    // A still has no cut, so it starts at 0 and its whole duration counts. 5000 ms at speed 2 are
    // shown for 2500000 microseconds, while the Orig lengths stay at 5000000.
    const double speed = Item.UpdateVideo.SpeedVideo;
    Video.FSpeedVideo = Item.UpdateVideo.SpeedVideo;
    Video.OrigTimeStart = 0;
    Video.OrigTimeLength = Item.Duration * 1000;
    Video.OrigFileDuration = Item.Duration * 1000;
    Video.TimeStart = 0;
    Video.TimeLength = RoundEven(double(Item.Duration) * 1000 / speed);
    Video.FileDuration = RoundEven(double(Item.Duration) * 1000 / speed);
    Video.PARInfo = TPoint{1, 1};
    Video.DARInfo = TFloatPoint{1.0f, 1.0f};
    Video.ActiveAudioStreamIndex = -1;
}

void FillRenderedSlide(TVideo &Video, const TVideoItem &Item, const QString &Clip)
{
    // The speed is not applied here: a slide of 5000 ms takes 5000000 microseconds of its clip
    // whatever the item's speed says.
    Video.FileName = Clip;
    Video.OrigTimeStart = 0;
    Video.TimeStart = 0;
    Video.OrigTimeLength = Item.Duration * 1000;
    Video.OrigFileDuration = Item.Duration * 1000;
    Video.TimeLength = Item.Duration * 1000;
    Video.FileDuration = Item.Duration * 1000;
    Video.PARInfo = TPoint{1, 1};
}

void FillAudio(TVideo &Video, const TVideoItem &Item, bool ProjectHasAudio)
{
    render::TAudioList &audio = *Video.Audio;
    const TAudioList *own = Item.AudioList.get();
    audio.EndFile = own != nullptr ? own->EndFile : QString();
    // A first choice that the next lines correct. No attachments: tmMixing, whatever the project
    // has. Attachments and no project audio: tmReplace. Attachments and project audio:
    // tmReplaceMixing.
    audio.Mode = ProjectHasAudio ? render::tmMixing : render::tmReplace;
    if (own == nullptr || own->AudioFiles.empty()) {
        audio.Mode = render::tmMixing;
        return;
    }
    if (audio.Mode == render::tmMixing)
        audio.Mode = render::tmReplaceMixing;
    for (const TAudioFile &from : own->AudioFiles) {
        render::TAudioFile entry;
        entry.FileName = from.FileName;
        // The prepared copy of an attachment is handed on in tmReplace alone; in tmReplaceMixing
        // the entry carries just the source file and its times.
        entry.EndFile = audio.Mode == render::tmReplaceMixing ? QString() : from.EndFile;
        entry.TimeStart = from.TimeStart * 1000;
        entry.TimeLength = from.TimeLength * 1000;
        audio.AudioFiles.push_back(entry);
    }
}

void FillEffects(TExportJob &Form, TVideo &Video)
{
    // Reads the clip's type, file name, crop, length and UpdateVideo, and the form's output size,
    // so it has to run after these are set.
    if (!Video.EffectsQtData.isEmpty())
        Video.FEffectsQt->LoadFromString(Video.EffectsQtData);
    TVideoEffectsManager &stack = *Video.FManagerEffect;
    if (!Video.EffectsData.isEmpty()) {
        stack.VideoOverlayEffectPlayerFlag = false;
        stack.LoadFromString(Video.EffectsData, true, false);
        stack.Prepare(TPoint{Form.FFrameWidth, Form.FFrameHeight});
        stack.SetFPS(Form.Input.FramesPerSecond(30));
        if (TVideoOverlayEffect *overlay = stack.VideoOverlayEffect()) {
            if (Video.TypeItem == 1 && !Video.FileName.isEmpty()) {
                // The overlay is laid out on the picture the clip really shows: the crop rectangle
                // when a crop applies, else the output frame.
                overlay->FrameSize = Video.CropInfo.FApply ? TPoint{Video.CropInfo.W, Video.CropInfo.H}
                                                           : TPoint{Form.FFrameWidth, Form.FFrameHeight};
                // SetUseDecoder is a request, so the answer is read back. When no decoder is in
                // use the overlay gets the clip's length to run by.
                overlay->SetUseDecoder(true);
                if (!overlay->UseDecoder())
                    overlay->SetTimeLength(Video.TimeLength);
            } else {
                overlay->Enabled = false;
            }
        }
        stack.IgnoreRotate = true;
        stack.IgnoreFlip = true;
    }
    if (TSysBCSHEffect *bcsh = stack.SysBCSHEffect()) {
        // Video files leave this effect off. For the others the values are set here, and
        // LoadOrigPhoto switches it off again in this stack once it has painted them into the
        // still picture.
        bcsh->Enabled = Video.TypeItem != 1;
        if (bcsh->Enabled)
            bcsh->SetValues(TBCSHValues{Video.UpdateVideo.Brightness, Video.UpdateVideo.Contrast,
                                        Video.UpdateVideo.Saturation, Video.UpdateVideo.Hue});
    }
}

} // namespace

bool SourceFileMissing(const TVideoItem &Item)
{
    if (Item.TypeItem != 1 && Item.TypeItem != 2)
        return false;
    // A disc title is no file: it is checked when its decoder opens it.
    const auto *itemFile = dynamic_cast<const TVideoItemFile *>(&Item);
    if (itemFile != nullptr && itemFile->isDVD)
        return false;
    const QString file = ItemFile(Item);
    // An item that names no file is not missing; such a slide goes on and gets its clip.
    return !file.isEmpty() && !QFile::exists(file);
}

int32_t MissingSourceFiles(TTimeLineModel &TimeLine, QString &FirstFive)
{
    int32_t count = 0;
    FirstFive.clear();
    const TFrameList *slides = TimeLine.FrameList();
    for (int32_t j = 0; slides != nullptr && j < slides->Count(); ++j) {
        const TFrame *slide = slides->GetFrame(j);
        const TVideoItem *item = slide != nullptr ? slide->DataPointer() : nullptr;
        if (item == nullptr || !SourceFileMissing(*item))
            continue;
        // The count runs on past five while the names stop: seven missing files give 7 and five
        // lines.
        if (++count <= 5)
            FirstFive += (FirstFive.isEmpty() ? QString() : QStringLiteral("\r\n")) + ItemFile(*item);
    }
    return count;
}

QString MissingFilesMessage(const QString &List)
{
    return ReadLangString(QStringLiteral("VERSION127"), QStringLiteral("MSG_CONV_NOT_FOUND_FILES"),
                          QStringLiteral("Сохранение видео невозможно. Не найдены файлы:")) +
           QStringLiteral("\r\n") + List;
}

bool FillProjectClipList(TExportJob &Form, TProjectVideoEditor &Editor, TTimeLineModel &TimeLine,
                         const TTransitionNumberEvent &TransitionNumber)
{
    if (Editor.AudioList)
        Editor.AudioList->ResetEndFileName();
    // Decides in FillAudio whether attachments share the film with the project's audio or stand
    // alone.
    const bool projectHasAudio = Editor.AudioList && !Editor.AudioList->AudioFiles.empty();
    QString missing;
    int32_t missingCount = 0;
    TFrameList *slides = TimeLine.FrameList();
    const int32_t slideCount = slides != nullptr ? slides->Count() : 0;
    int32_t slideClip = 0;

    // The clips' files are opened side by side before they are read one by one.
    QStringList files;
    for (int32_t j = 0; j < slideCount; ++j) {
        TFrame *slide = slides->GetFrame(j);
        const auto *item =
            slide != nullptr ? dynamic_cast<const TVideoItemFile *>(slide->DataPointer()) : nullptr;
        if (item != nullptr && !item->isDVD && !SourceFileMissing(*item))
            files.append(ItemFile(*item));
    }
    // Facts of an earlier fill are dropped before the new files are probed. FillVideoFile later
    // reads the results from here, one clip at a time.
    Form.ClipFiles->Clear();
    Form.ClipFiles->ProbeAll(files);

    for (int32_t j = 0; j < slideCount; ++j) {
        TFrame *slide = slides->GetFrame(j);
        TVideoItem *item = slide != nullptr ? slide->DataPointer() : nullptr;
        if (item == nullptr)
            continue;
        const QString file = ItemFile(*item);
        if (SourceFileMissing(*item)) {
            // The walk goes on after a missing file, so that one message can cover the whole
            // storyboard. The slide gets no clip, which does no harm, as the fill ends with false.
            ++missingCount;
            if (missingCount <= 5)
                missing += (missing.isEmpty() ? QString() : QStringLiteral("\r\n")) + file;
            continue;
        }

        // A slide item already rendered to a clip is read from that clip, which holds its
        // placement, crop and pan-zoom.
        const bool rendered = item->TypeItem != 1 && item->TypeItem != 2 && item->TypeItem != 4 &&
                              slideClip < Form.Input.SlideClips.size();

        // Clips are added at the end of VideoList, and each one gets exactly one entry in
        // Input.ClipNames, so the two lists stay in step.
        Form.VideoList.push_back(std::make_unique<TVideo>(&Form));
        TVideo &video = *Form.VideoList.back();
        video.TypeItem = item->TypeItem;
        video.FCensors = item->Censors();
        video.VideoStartTime = 0;
        video.AudioStartTime = 0;
        video.Transition.Duration = item->Transition.Duration * 1000;
        // Without a translating function the storyboard's transition number is used as it is.
        video.Transition.Index =
            TransitionNumber ? TransitionNumber(item->Transition.Index) : item->Transition.Index;
        if (item->TypeItem == 2 || item->TypeItem == 4)
            video.EncoderNew->TriggerEventInMainThread = Form.Input.StillEventsInMainThread;
        else
            video.AngleRotate = item->GetAngleRotate(video.HFlip, video.VFlip);
        video.EffectsData = item->EffectsData;
        video.EffectsQtData = item->EffectsQtData;
        video.isVideo = item->TypeItem == 1;

        if (rendered) {
            // Rendered clips are matched by order alone: the third such slide takes the third
            // name. SlideClips must therefore follow the storyboard. When it runs out, the
            // remaining slides are built from their own items.
            FillRenderedSlide(video, *item, Form.Input.SlideClips[slideClip++]);
            Form.Input.ClipNames.append(video.FileName);
        } else {
            Form.Input.ClipNames.append(file);
            video.FileName = file;
            video.FVideoStabFilter = item->UpdateVideo.VideoStabFilter;
            video.FUseBackgroundColor = item->UseBackgroundColor();
            video.FBackgroundColor = item->BackgroundColor();
            video.FUseBackgroundBlur = item->BlurInfo.UseBackgroundBlur;
            video.FBlurRadius = item->BlurInfo.BlurRadius;
            video.FBlurScale = item->BlurInfo.BlurScale;
            video.FBlurFlip = item->BlurInfo.BlurFlip;
            video.FBlurTransparent = item->BlurInfo.BlurTransparent;
            video.PositionInfo = item->PositionInfo;
            video.CropInfo = item->CropInfo;
            video.PanZoomInfo = item->PanZoomInfo;
            bool hFlip = false;
            bool vFlip = false;
            int32_t angle = item->GetAngleRotate(hFlip, vFlip);
            // The pan-zoom windows must follow the picture's turn and flips. A quarter turn is
            // handed over with its sign swapped, 90 as -90, while 0 and 180 pass unchanged. It is
            // the clip's copy that is turned; the item keeps its windows.
            if (angle == 90 || angle == -90)
                angle = -angle;
            RotateNormalizedRect(video.PanZoomInfo.RectBgn, angle, hFlip, vFlip);
            RotateNormalizedRect(video.PanZoomInfo.RectEnd, angle, hFlip, vFlip);
            if (auto *fileItem = dynamic_cast<TVideoItemFile *>(item))
                FillVideoFile(Form, video, *fileItem);
            else
                FillStill(video, *item);
        }
        // Set for rendered slides as well, and before FillEffects, which takes brightness,
        // contrast, saturation and hue from it.
        video.UpdateVideo = item->UpdateVideo;

        BindTerminate(Form, video);
        BindHooks(Form, video, int32_t(Form.VideoList.size()) - 1);
        // The tag is the slide's number, not the clip's place, and the still pictures find their
        // storyboard item by it. With slides 0, 1 and 2, where 1 has no item, the two clips carry
        // the tags 0 and 2.
        video.SetTag(j);
        video.lcPTS = 0;
        FillAudio(video, *item, projectHasAudio);
        FillEffects(Form, video);
    }

    if (missingCount > 0) {
        Form.Sink().MessageBox(MissingFilesMessage(missing), 0x40, QString());
        return false;
    }

    // The last transition needs a clip to lead into. The tail outlasts it by 100000 microseconds:
    // a transition of 2000000 gives a tail of 2100000. A duration of zero or below makes no tail.
    if (!Form.VideoList.empty() && Form.VideoList.back()->Transition.Duration > 0) {
        const int64_t length = int64_t(Form.VideoList.back()->Transition.Duration) + 100000;
        Form.VideoList.push_back(std::make_unique<TVideo>(&Form));
        TVideo &tail = *Form.VideoList.back();
        // Marks the clip as one with no file; LoadOrigPhoto then gives it a black frame.
        tail.FVirtual = true;
        tail.isVideo = false;
        Form.Input.ClipNames.append(QStringLiteral("Virtual frame"));
        tail.PositionInfo.Tp = 1;
        tail.FileDuration = length;
        tail.TimeStart = 0;
        tail.TimeLength = length;
        tail.OrigTimeStart = 0;
        tail.OrigTimeLength = length;
        tail.OrigFileDuration = length;
        tail.Transition.Duration = 0;
        tail.Transition.Index = 0;
        BindTerminate(Form, tail);
        BindHooks(Form, tail, int32_t(Form.VideoList.size()) - 1);
        // One past the last slide, so a lookup by tag finds no item and the clip's own fields
        // apply.
        tail.SetTag(slideCount);
        tail.lcPTS = 0;
        tail.Audio->EndFile.clear();
        tail.Audio->Mode = render::tmMixing;
    }
    Form.Changed();
    return true;
}
