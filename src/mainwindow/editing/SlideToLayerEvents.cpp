// Selected photos dragged from the slide row onto the picture layer row become picture layers;
// selected videos dropped on the video layer row become video layers.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/GR32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/RowMoves.h"
#include "src/mainwindow/media/LayersFromFiles.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/Players.h"
#include "src/project/BlurredBackground.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <exception>
#include <mutex>

namespace
{

// Asks each track whether it holds the layer, from the last track down, and returns the first that
// does. Null means that no track of the row has it, which Make reports as a slide that got no
// layer.
TLayerTrack *TrackOf(TlayersList &Row, const TVyqLayer *Layer)
{
    for (int32_t i = Row.Count() - 1; i >= 0; --i)
        if (Row.GetLayer(i)->VyqLayerFind(Layer) >= 0)
            return Row.GetLayer(i);
    return nullptr;
}

// Compares pointers, not contents. It is called once all the drops are done, so the number is the
// track's final place in the row; -1 when the track isn't there.
int32_t IndexOf(const TlayersList &Row, const TLayerTrack *Track)
{
    for (int32_t i = 0; i < Row.Count(); ++i)
        if (Row.GetLayer(i) == Track)
            return i;
    return -1;
}

// The slide's background colour becomes the picture's outline.
void OutlineFromSlide(TVyqLayerPicture &Layer, const TVideoItem &Item, bool Video)
{
    // A layer may have no effect list, or a list without an outline effect; it then keeps its
    // look.
    auto *Outline = Layer.Effects() ? Layer.Effects()->FindIs<TVyqEffectConture>() : nullptr;
    if (!Outline)
        return;
    Outline->SetEnable(Item.UseBackgroundColor());
    // A photo shown over a blurred background gets a black outline instead of its stored colour. A
    // video takes the stored colour even when its blur flag is set.
    if (!Video && Item.BlurInfo.UseBackgroundBlur)
        Outline->SetColor(Color32(0, 0, 0));
    else
        Outline->SetColor(Color32(TColor(Item.BackgroundColor())));
}

void SendUsage(const char *Name, const char *Value)
{
    if (TrackingAPI)
        TrackingAPI->SendEvent(QString::fromLatin1(Name), QString::fromLatin1(Value));
}

} // namespace

void TMainForm::TimeLineMoveSlideToLayers(TObject *, int64_t TimeUp)
{
    SendUsage("AddPhotoInPhoto", "Timeline");
    MoveSlidesToLayerRow(false, TimeUp);
    SendUsage("AddLayer", "FromMainPhoto");
}

void TMainForm::TimeLineMoveSlideToVideoLayers(TObject *, int64_t TimeUp)
{
    SendUsage("AddVideoInVideo", "Timeline");
    MoveSlidesToLayerRow(true, TimeUp);
    SendUsage("AddVideoLayer", "FromMainVideo");
}

// Serves both rows: Video picks the kind of slide taken, the row filled and the way a layer is
// built. TimeUp is in milliseconds, like the clip durations, and is multiplied by 1000 wherever
// microseconds are needed.
void TMainForm::MoveSlidesToLayerRow(bool Video, int64_t TimeUp)
{
    // Closes the layer update on each way out once it exists. It is declared outside the try
    // block, so it runs after the transaction has ended, also when an exception was caught. Its
    // own exceptions are logged because one leaving a destructor would end the program.
    struct TAtEnd {
        TMainForm &F;
        bool Held;
        ~TAtEnd()
        {
            try {
                F.Preview().HoldLayerThread(Held);
                F.VYQUpdated();
                F.UndoRedoTestEnable();
            } catch (...) {
                LogSwallowedException("MoveSlidesToLayerRow");
            }
        }
    };
    TTimeLineModel &m = *TimeLine->Model();
    // The drops are collected before anything is changed. With none, the method leaves before the
    // update and the undo step are opened.
    const std::vector<TSlideDrop> Drops = SlidesToDrop(m, Video, TimeUp);
    TVyqView *View = VyqProjectView ? VyqProjectView->View() : nullptr;
    if (Drops.empty() || !View)
        return;
    // A stopped preview lets every video layer show its first frame now.
    if (Preview().PlayDown())
        ButtonPlayClick(nullptr);
    PrepareVYQUpdate();
    // Keeps what HoldLayerThread(true) returned and hands that back at the end, instead of a fixed
    // false.
    TAtEnd AtEnd{*this, Preview().HoldLayerThread(true)};
    try {
        // Commit is the last statement of the block, so an exception in any step before it leaves
        // this transaction uncommitted.
        TEditTransaction Edit(History(), thssrtStandard);
        TlayersList &Row = Video ? *m.VideoLayersList() : *m.LayersList();
        // Builds the layer for one slide and returns its new track, or null when the slide yields
        // none. MoveSlidesToLayers gets it as a callback and runs it inside the view's update
        // bracket.
        const auto Make = [&](TVideoItem &Item, TFrame &Slide, int64_t Start) -> TLayerTrack * {
            const auto *Photo = dynamic_cast<TVideoItemPhoto *>(&Item);
            const auto *Clip = dynamic_cast<TVideoItemFile *>(&Item);
            // A slide of the wrong kind gives an empty name and so no layer. Past the null check
            // below, a video drop therefore has a non-null Clip, which the later code uses
            // unchecked.
            const QString File =
                Video ? (Clip ? Clip->VideoFile : QString()) : (Photo ? Photo->PhotoFile : QString());
            TVyqLayerPicture *Layer = File.isEmpty() ? nullptr : NewStyledPictureLayer(*this, File, Video);
            if (!Layer)
                return nullptr;
            TVyqImage *Image = Layer->Image();
            int64_t End = Start + Item.Duration;
            {
                TVyqUpdateBracket Bracket(*Layer);
                const int32_t Angle = Item.GetAngleRotate();
                if (Video) {
                    // The lock is taken before the image's bracket, so the bracket closes while
                    // the lock is still held. The photo branch keeps the same order.
                    std::lock_guard Lock(Preview().LayerLock());
                    TVyqUpdateBracket ImageBracket(*Image);
                    Image->SetVideoCurrentTime(0);
                    TVLCropInfo Crop;
                    Crop.FApply = Item.CropInfo.FApply;
                    Crop.SrcSize = Item.CropInfo.SrcSize;
                    Crop.AngleRotate = Item.CropInfo.AngleRotate;
                    Crop.X = Item.CropInfo.X;
                    Crop.Y = Item.CropInfo.Y;
                    Crop.W = Item.CropInfo.W;
                    Crop.H = Item.CropInfo.H;
                    Crop.ProportionsIndex = Item.CropInfo.ProportionsIndex;
                    TBitmap32 Frame;
                    int32_t Audio = 0, Rotate = 0;
                    // Decodes the frame at the start of the cut, so the layer opens on the picture
                    // the clip began with. The position goes from milliseconds to microseconds: a
                    // cut at 2500 is read at 2500000.
                    DecodeVideoLayerFrame(Image, File, Clip->CutBegin * 1000, Crop, Item.EffectsData, nullptr,
                                          Frame, Audio, Rotate);
                    // When no frame could be decoded the image keeps what it has, and the layer is
                    // still built.
                    if (!Frame.Empty())
                        Image->VideoFrameChange(Frame);
                    Image->MetaAngle = Rotate;
                    Image->AudioStreamCount = std::max(Audio, 0);
                    // Layer angles run opposite to slide angles: a slide at 90 gives -90, one at
                    // 270 or -90 gives 90. Other values leave the layer's angle alone.
                    if (Angle == -90 || Angle == 270)
                        Layer->SetAngle(90);
                    else if (Angle == 90)
                        Layer->SetAngle(-90);
                    else if (Angle == 180)
                        Layer->SetAngle(180);
                    Image->SetVideoCutBgn(Clip->CutBegin * 1000);
                    Image->SetVideoCutEnd(Clip->CutEnd * 1000);
                    // The length is read back from the image, so it follows the cut the image
                    // holds. With Start 10000 and a cut from 2000 to 5000, the difference is
                    // 3000000 microseconds and End is 13000.
                    End = Start + (Image->VideoCutEnd() - Image->VideoCutBgn()) / 1000;
                } else {
                    // The slide's turn is applied only when the image carries no angle of its own.
                    // A slide at 90 gives 270, the same turn as the -90 used for videos; unlisted
                    // angles give 0.
                    if (Image->MetaAngle == 0)
                        Layer->SetAngle(Angle == 90                    ? 270
                                        : Angle == -90 || Angle == 270 ? 90
                                        : Angle == 180                 ? 180
                                                                       : 0);
                    std::lock_guard Lock(Preview().LayerLock());
                    TVyqUpdateBracket ImageBracket(*Image);
                    Image->SetVideoCurrentTime(0);
                }
                OutlineFromSlide(*Layer, Item, Video);
            }
            AddVyqObjectToTimeLineAt(Layer, Start, End, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
            // The track was made by the call above, so it is found again through the layer it
            // holds.
            TLayerTrack *Track = TrackOf(Row, Layer);
            if (!Track)
                return nullptr;
            const bool Animated = Image->Gif() && Image->Gif()->ImageCount() > 1;
            // The last argument is false only for a GIF of more than one frame; videos and still
            // pictures pass true.
            GiveSlideToTrack(Item, Slide, *Track, Video, Video || !Animated);
            if (Video) {
                // A video ends here: its crop already went into the decoding above, so the picture
                // steps below don't concern it.
                if (IsLayerImproveActive(Track->LayerImproveData, true)) {
                    UppadePreviewVideoLayer(Layer, Track);
                    TimeLine->InvalidateComponent(false);
                }
                return Track;
            }
            // The sizes are divisors below, so each must be positive before the crop is used.
            if (Track->CropInfo.FApply && Track->CropInfo.W > 0 && Track->CropInfo.H > 0 &&
                Track->CropInfo.SrcSize.X > 0 && Track->CropInfo.SrcSize.Y > 0) {
                const TVLCropInfo &C = Track->CropInfo;
                const TFloatPoint Box = Layer->LocationSize();
                // Keeps the box's width and fits its height to the crop: a width of 0.5 with a
                // crop of 800 by 400 gives a height of 0.25.
                Layer->SetLocationSize(TFloatPoint{Box.X, Box.X * float(C.H) / float(C.W)});
                // AutoProp stays off from before the crop until after the reload, so that it can't
                // act on the size just set, and then gets its former value back.
                const bool Prop = Image->AutoProp();
                Image->SetAutoProp(false);
                // The crop is given as edges in fractions of the source: X 100 and W 300 in a
                // source 400 wide become 0.25 and 1.0.
                Image->SetCrop(TFloatRect{float(C.X) / float(C.SrcSize.X), float(C.Y) / float(C.SrcSize.Y),
                                          float(C.X + C.W) / float(C.SrcSize.X),
                                          float(C.Y + C.H) / float(C.SrcSize.Y)});
                Image->ReloadImageEn(true);
                Image->SetAutoProp(Prop);
            } else if (Track->ImproveIconVisible()) {
                Image->ReloadImageEn(true);
            }
            UppadePreviewLayer(Layer, Track);
            return Track;
        };
        TLayerTrack *Last = nullptr;
        {
            // The inner block ends the view's update before the panels are refreshed, and the
            // guard does so even when a drop throws.
            View->BeginUpdate();
            struct TViewBracket {
                TVyqView &V;
                ~TViewBracket()
                {
                    try {
                        V.EndUpdate(2);
                    } catch (...) {
                        LogSwallowedException("MoveSlidesToLayerRow");
                    }
                }
            } ViewBracket{*View};
            Last = MoveSlidesToLayers(*Editor, Drops, Make);
        }
        UpdateLayerOptionsPanels();
        UpdateStatusBar();
        UpdateProgressBar();
        const TPoint R = Editor->Ratio();
        if ((R.X == 0 && R.Y == 0) || Editor->AutoRatio())
            Ratio()->SetAutoRatio();
        // Only the last layer made ends up selected. When no slide became a layer, nothing is.
        m.DeselectAll(-1);
        if (Last && Video)
            m.SelectVideoLayer(IndexOf(Row, Last));
        else if (Last)
            m.SelectLayer(IndexOf(Row, Last));
        // The block takes its new size before the cursor is placed, so the position is worked out
        // on the changed timeline.
        TimeLine->TimeLineBlock()->Resize();
        TimeLine->TimeLineBlock()->SetTimePosition(TimeUp);
        FFPlayersSeekThread(TimeUp * 1000, true, true);
        SaveTemplate();
        Edit.Commit();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("MoveSlidesToLayerRow: ") + QString::fromUtf8(E.what()));
    }
}
