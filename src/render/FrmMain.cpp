// The render form's components and controls, FormCreate and FormDestroy.
#include "src/render/FrmMain.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFJoiner.h"
#include "platform/ffmedia/FFLogger.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/StagedFile.h"
#include "src/audio/AudioConverter.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqGraphic.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/DecoderOld.h"
#include "src/media/DvdSources.h"
#include "src/media/EncoderOld.h"
#include "src/project/storage/SimploXML.h"
#include "src/render/RenderHost.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"

#include <QFile>
#include <QFileInfo>
#include <soundtouch/SoundTouch.h>

namespace
{

TTimer *NewTimer(TfrmMain *Form, const QString &Name, bool Enabled, uint32_t Interval,
                 void (TfrmMain::*Handler)(TObject *))
{
    auto *timer = new TTimer(Form);
    timer->SetName(Name);
    timer->SetEnabled(Enabled);
    timer->SetInterval(Interval);
    timer->SetOnTimer([Form, Handler](TObject *Sender) { (Form->*Handler)(Sender); });
    return timer;
}

template <class T> T *NewControl(TfrmMain *Form, const QString &Name)
{
    auto *control = new T(Form);
    control->SetName(Name);
    control->SetVisible(false);
    control->SetParent(Form);
    return control;
}

std::unique_ptr<TBitmap32> NewBlendBitmap()
{
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetDrawMode(dmBlend);
    return bitmap;
}

} // namespace

TfrmMain::TfrmMain(TComponent *AOwner, TRenderHost *AHost) : TForm(AOwner), FHost(AHost)
{
    SetName(QStringLiteral("frmMain"));
    SetVisible(false);

    FFEncoderMain = std::make_unique<TFFEncoder>();
    FFEncoderMain->OnProgress = [this](TFFEncoder *Sender, const TProgressInfo &Info) {
        (void)Sender;
        ProgressVideo = Info.CurrentDuration / 10000;
        if (!TimerUpdateProgress->Enabled())
            TimerUpdateProgress->SetEnabled(true);
    };
    FIA = std::make_unique<TFrameInputAdapter>();
    FFEncoder = std::make_unique<TFFEncoder>();
    FFEncoder->OnProgress = [this](TFFEncoder *Sender, const TProgressInfo &Info) {
        FFEncoderProgress(Sender, Info);
    };
    FFEncoder->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
        FFEncoderTerminate(Sender, Info);
    };
    WIA = std::make_unique<TWaveInputAdapter>();
    FFEncoderCutting = std::make_unique<TFFEncoder>();
    FFEncoderRemovePauses = std::make_unique<TFFEncoder>();
    FFEncoderVideoJoin = std::make_unique<TFFEncoder>();
    FFJoiner = std::make_unique<TFFJoiner>();
    FFLogger = std::make_unique<TFFLogger>();
    FFDecoder1 = std::make_unique<TFFDecoder>();

    PanelOpenGL1 = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL1"));
    PanelOpenGL2 = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL2"));
    PanelOpenGL = NewControl<TPanel>(this, QStringLiteral("PanelOpenGL"));
    PanelFilters = NewControl<TPanel>(this, QStringLiteral("PanelFilters"));
    ProgressBarVideo = NewControl<TsProgressBar>(this, QStringLiteral("ProgressBarVideo"));
    ProgressBarAudio = NewControl<TsProgressBar>(this, QStringLiteral("ProgressBarAudio"));
    EditFPS = NewControl<TEdit>(this, QStringLiteral("EditFPS"));
    EditFPS->SetText(QStringLiteral("30"));
    EditPath = NewControl<TsEdit>(this, QStringLiteral("EditPath"));
    CheckBoxDeinterlace = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxDeinterlace"));
    CheckBoxAudio = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxAudio"));
    CheckBoxAudio->SetCaption(QStringLiteral("Create video after audio"));
    CheckBoxAudio->SetChecked(true);
    CheckBoxRandom = NewControl<TsCheckBox>(this, QStringLiteral("CheckBoxRandom"));
    CheckBoxRandom->SetCaption(QStringLiteral("Random Effects"));
    ListBox1 = NewControl<TListBox>(this, QStringLiteral("ListBox1"));
    mmoLog = NewControl<TMemo>(this, QStringLiteral("mmoLog"));

    TimerUpdateProgress = NewTimer(this, QStringLiteral("TimerUpdateProgress"), true, 1000,
                                   &TfrmMain::TimerUpdateProgressTimer);
    TimerAudioProgress =
        NewTimer(this, QStringLiteral("TimerAudioProgress"), false, 500, &TfrmMain::TimerAudioProgressTimer);
    TimerPreviewUpdate =
        NewTimer(this, QStringLiteral("TimerPreviewUpdate"), false, 500, &TfrmMain::TimerPreviewUpdateTimer);
    TimerStartCreateVideo = NewTimer(this, QStringLiteral("TimerStartCreateVideo"), false, 100,
                                     &TfrmMain::TimerStartCreateVideoTimer);
    TimerStartJoin =
        NewTimer(this, QStringLiteral("TimerStartJoin"), false, 30, &TfrmMain::TimerStartJoinTimer);
    TimerJoin = NewTimer(this, QStringLiteral("TimerJoin"), false, 1000, &TfrmMain::TimerJoinTimer);
    TimerFree = NewTimer(this, QStringLiteral("TimerFree"), false, 1000, &TfrmMain::TimerFreeTimer);
    TimerClose = NewTimer(this, QStringLiteral("TimerClose"), false, 1000, &TfrmMain::TimerCloseTimer);

    try {
        FormCreate(this);
    } catch (const std::exception &E) {
        // FormCreate has passed it through the trace; the form stays as far as it got.
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.Create: ") + QString::fromUtf8(E.what()));
    }
}

TfrmMain::~TfrmMain()
{
    FormDestroy(this);
}

void TfrmMain::FormCreate(TObject *)
{
    try {
        MSG_Convert_Exception.clear();
        FGPUConvOff = false;
        GPU_Nvidia_Error_Count = 0;
        GPU_Amd_Error_Count = 0;
        GPU_Intel_Error_Count = 0;
        FJoin = false;

        fBmp32_1 = std::make_unique<TBitmap32>();
        fBmp32_1->SetResampler(std::make_unique<TDraftResampler>());
        fBmp32_2 = std::make_unique<TBitmap32>();
        fBmp32_2->SetResampler(std::make_unique<TDraftResampler>());

        Element = std::make_unique<TElementDocXML>();

        FConverter = std::make_unique<TFFEncoder>();
        FConverter->OnProgress = [this](TFFEncoder *Sender, const TProgressInfo &Info) {
            FFEncoderProgress(Sender, Info);
        };
        FConverter->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
            FFEncoderTerminate(Sender, Info);
        };
        FConverter->DisableFPUExceptions();
        FFEncoderCutting->DisableFPUExceptions();
        FFEncoderRemovePauses->DisableFPUExceptions();
        FFEncoderVideoJoin->DisableFPUExceptions();

        // The libraries are linked into the program, so the load of step 6 cannot fail here.
        // Disc titles are opened by their names wherever the media layer reads a file.
        RegisterDvdSourceOpener();
        FFDecoder1Old = std::make_unique<TDecoderOld>();
        FConverterOld = std::make_unique<TEncoderOld>();
        FConverterOld->SetOnProgress([this](void *, TProgressInfo *Info) {
            if (Info != nullptr)
                FFEncoderProgress(nullptr, *Info);
        });
        FConverterOld->SetOnTerminate(
            [this](void *Sender, const TTerminateInfo &Info) { FFEncoderTerminateOld(Sender, Info); });

        FSource = std::make_unique<TBitmap>();
        FDestination = std::make_unique<TBitmap>();
        Bit1 = NewBlendBitmap();
        Bit2 = NewBlendBitmap();
        VyqBitMap1 = NewBlendBitmap();
        VyqBitMap2 = NewBlendBitmap();
        VyqPicture2 = std::make_unique<TVideoPicture>();
        FPlainConverter = std::make_unique<TPictureConverter>();
        FMixOld = std::make_unique<TVideoPicture>();
        FMixNew = std::make_unique<TVideoPicture>();
        FBlender = std::make_unique<TPictureBlender>();
        VyqBitMap = NewBlendBitmap();
        VyqBitMap1->SetResampler(std::make_unique<TDraftResampler>());
        VyqBitMap2->SetResampler(std::make_unique<TDraftResampler>());
        FindBitMap1 = std::make_unique<TBitmap32>();
        FindBitMap2 = std::make_unique<TBitmap32>();

        FWaveInput = QStringLiteral("a=%1;r=%2;c=%3;f=16").arg(WIA->Name()).arg(44100).arg(2);
        FBuffer.reset();
        FBufSize = 0;
        FFEncoder->DisableFPUExceptions();

        EditPath->SetText(QFileInfo(FHost->ProgramTemp()).path() + QStringLiteral("/VideoEditor-Files/"));
        ArrFiles.clear();

        VyqConv = std::make_unique<TVyqProjectView>(nullptr);
        BmpVyqConv = NewBlendBitmap();
        BmpVyqConv->SetResampler(std::make_unique<TDraftResampler>());

        if (TVyqProjectView *mainView = FHost->LayerView())
            if (CountAnimatedGifLayers(mainView) > 10)
                mainView->View()->Empty();
        LoadVyqTemplateFromString();

        if (FHost->VideoLayersOn() && FHost->TimeLine() != nullptr) {
            if (!fDecoderVideoLayers) {
                TVyqProjectView *view = VyqConv.get();
                fDecoderVideoLayers = std::make_unique<TDecoderVideoLayers>(
                    &ArrDynLayer, FHost->TimeLine()->VideoLayersList(),
                    [view](TBitmap32 &Target) { view->View()->Paint(&Target, TVyqPaintFlag{pf_Print}); });
            }
            fDecoderVideoLayers->PrepareLevels(0, true, false);
        }

        FAudioConverter =
            std::make_unique<TAudioConverter>(this, FHost->ActionsMusic(), fDecoderVideoLayers.get());

        FIA->DisableFPUExceptions();
        FFEncoderMain->DisableFPUExceptions();
        FCreated = true;
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.FormCreate"));
    }
}

void TfrmMain::FormDestroy(TObject *)
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    StopConvert = true;
    WakeClipHooks();
    for (TThreadOpenGLRender *render : {FThreadOpenGLRender1.get(), FThreadOpenGLRender2.get()})
        if (render != nullptr)
            render->Stop();
    if (FThreadRGBFilters)
        FThreadRGBFilters->Stop();
    try {
        TimerUpdateProgress->SetEnabled(false);
        TimerFree->SetEnabled(false);
        TimerJoin->SetEnabled(false);
        TimerClose->SetEnabled(false);

        FFEncoder->Stop(true);
        FFEncoderMain->Stop(true);
        FFDecoder1Old.reset();

        Bit1.reset();
        Bit2.reset();
        FindBitMap1.reset();
        FindBitMap2.reset();
        FDestination.reset();
        FSource.reset();

        // Their threads end before the encoders go, so none calls back into a freed form.
        if (FConverter)
            FConverter->Stop(true);
        FConverter.reset();
        if (FConverterOld)
            FConverterOld->Stop(true);
        FConverterOld.reset();
        FFEncoderCutting->Stop(true);
        FFEncoderRemovePauses->Stop(true);
        FFEncoderVideoJoin->Stop(true);

        if (FHost->IsFormRemovingPausesOpen()) {
            FFJoiner->Reset();
            for (const auto &video : VideoList)
                if (video && !video->CutFileName.isEmpty() && QFileInfo::exists(video->CutFileName))
                    QFile::remove(video->CutFileName);
        }

        // Every clip decoder ends before any clip goes: a running hook looks its clip up in the list.
        for (auto &video : VideoList) {
            if (!video)
                continue;
            video->SetTag(-1);
            if (video->EncoderNew)
                video->EncoderNew->Stop(true);
            if (video->EncoderOld)
                video->EncoderOld->Stop(true);
        }
        for (auto &video : VideoList)
            video.reset();
        VideoList.clear();

        Element.reset();
        FBuffer.reset();
        FBufSize = 0;
        VyqBitMap1.reset();
        VyqBitMap2.reset();
        VyqPicture2.reset();
        FPlainConverter.reset();
        FMixOld.reset();
        FMixNew.reset();
        FBlender.reset();
        VyqBitMap.reset();

        Images.clear();
        ArrFiles.clear();
        FreeAudioDecoders();

        BmpVyqConv.reset();
        ArrDynLayer.clear();

        fDecoderVideoLayers.reset();
        if (FAudioConverter)
            FAudioConverter->Stop();
        FAudioConverter.reset();
        if (!FReleasedSoundFile.isEmpty())
            QFile::remove(FReleasedSoundFile);
        VyqConv.reset();
        FRenderOpenGL.reset();
        fBmp32_1.reset();
        fBmp32_2.reset();

        FIAs.clear();
        // Their destructors wait for the loops to end; the clips' decoders, which ask them for
        // frames, are gone by now.
        FThreadOpenGLRender1.reset();
        FThreadOpenGLRender2.reset();
        FThreadRGBFilters.reset();
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.FormDestroy: ") + QString::fromUtf8(E.what()));
    }
}
