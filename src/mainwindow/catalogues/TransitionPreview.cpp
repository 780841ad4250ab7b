#include "src/mainwindow/catalogues/TransitionPreview.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/effects/TransitionStep.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/preview/PreviewTiming.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

TBitmap Scaled(const TBitmap &From, int32_t W, int32_t H)
{
    TBitmap out;
    out.SetPixelFormat(pf32bit);
    out.AssignImage(
        From.Image()
            .scaled(std::max(W, 1), std::max(H, 1), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32));
    return out;
}

int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

TPicShowControl::TPicShowControl(TComponent *AOwner)
    : TGraphicControl(AOwner), FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(TickMs);
    FTimer->SetOnTimer([this](TObject *) { Tick(); });
}

TPicShowControl::~TPicShowControl()
{
    FTimer->SetEnabled(false);
}

void TPicShowControl::SetStyle(int32_t Value)
{
    FStyle = Value;
    Invalidate();
}

void TPicShowControl::SetMask(const TBitmap *Mask)
{
    FHasMask = Mask != nullptr;
    if (Mask)
        FMask = *Mask;
}

void TPicShowControl::SetPictures(const TBitmap &Source, const TBitmap &Target)
{
    FSource = Source;
    FTarget = Target;
    Invalidate();
}

void TPicShowControl::SetProgress(int32_t Value)
{
    FProgress = std::clamp(Value, 0, 100);
    Invalidate();
    if (OnProgress)
        OnProgress(this);
}

void TPicShowControl::Execute()
{
    FBusy = true;
    if (OnStart)
        OnStart(this);
    if (FManual)
        return;
    // Resumes from the progress it stands at.
    FStartedMs = NowMs() - int64_t(FProgress) * DurationMs / 100;
    FTimer->SetEnabled(true);
}

void TPicShowControl::Stop()
{
    FTimer->SetEnabled(false);
    const bool was = FBusy;
    FBusy = false;
    if (was && OnStop)
        OnStop(this);
}

void TPicShowControl::Tick()
{
    const int64_t elapsed = NowMs() - FStartedMs;
    SetProgress(int32_t(std::min<int64_t>(100, elapsed * 100 / DurationMs)));
    if (FProgress >= 100)
        Stop();
}

QImage TPicShowControl::Frame() const
{
    const int32_t w = std::max(Width(), 1), h = std::max(Height(), 1);
    if (FSource.Width() == 0 || FTarget.Width() == 0) {
        QImage blank(w, h, QImage::Format_ARGB32);
        blank.fill(Qt::black);
        return blank;
    }
    TBitmap display = Scaled(FSource, w, h);
    TBitmap incoming = Scaled(FTarget, w, h);
    TBitmap mask;
    TBitmap *maskPtr = nullptr;
    if (FHasMask && FStyle >= 181) {
        mask = FMask;
        mask.AssignImage(FMask.Image().scaled(TransitionMaskWidth(w), h, Qt::IgnoreAspectRatio));
        maskPtr = &mask;
    }
    DrawTransitionStep(FProgress / 100.0, display, incoming, w, h, FStyle, maskPtr);
    return display.Image().copy();
}

void TPicShowControl::PaintWindow(QPainter &Painter)
{
    Painter.drawImage(0, 0, Frame());
}

TRect TransitionPreviewBox(int32_t W, int32_t H)
{
    int32_t height = H;
    int32_t width = int32_t(std::nearbyint(height * 16.0 / 9.0));
    int32_t left = (W - width) / 2;
    int32_t top = 0;
    if (width > W) {
        left = 0;
        width = W;
        height = int32_t(std::nearbyint(width * 9.0 / 16.0));
        top = (H - height) / 2;
    }
    return TRect{left, top, left + width, top + height};
}

QString TransitionTimeText(int32_t PosMs)
{
    const int32_t ms = std::max(PosMs, 0);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

TTransitionPreview::TTransitionPreview(TMainForm &Form) : FForm(Form) {}

TTransitionPreview::~TTransitionPreview()
{
    if (PicShowPreview)
        PicShowPreview->Stop();
}

void TTransitionPreview::CreateComponents()
{
    const auto panel = [this](TWinControl *Parent, const char *Name, TAlign Align) {
        auto *p = new TPanel(&FForm);
        p->SetName(QString::fromLatin1(Name));
        p->SetParent(Parent);
        p->SetBevelOuter(bvNone);
        p->SetShowCaption(false);
        p->SetAlign(Align);
        return p;
    };
    PanelPlayerTransition = panel(FForm.MainPanel(), "PanelPlayerTransition", alClient);
    PanelPlayerTransition->SetVisible(false);
    PanelPlayerTransitionBottom = panel(PanelPlayerTransition, "PanelPlayerTransitionBottom", alBottom);
    PanelPlayerTransitionBottom->SetHeight(36);
    PanelPreviewTransitions = panel(PanelPlayerTransition, "PanelPreviewTransitions", alClient);
    PanelPreviewTransitions->SetColor(TColor(0));
    PicShowPreview = new TPicShowControl(&FForm);
    PicShowPreview->SetName(QStringLiteral("PicShowPreview"));
    PicShowPreview->SetParent(PanelPreviewTransitions);
    LabelTransitionTime = new TLabel(&FForm);
    LabelTransitionTime->SetName(QStringLiteral("LabelTransitionTime"));
    LabelTransitionTime->SetParent(PanelPlayerTransitionBottom);
    LabelTransitionTime->SetCaption(TransitionTimeText(0));
    LabelTransitionTime->SetBounds(8, 10, 90, 17);
    const auto button = [this](const char *Name, const QString &Caption, int32_t Left) {
        auto *b = new TButton(&FForm);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(PanelPlayerTransitionBottom);
        b->SetCaption(Caption);
        b->SetBounds(Left, 4, 32, 28);
        return b;
    };
    ButtonBackTransitionStep = button("ButtonBackTransitionStep", QStringLiteral("◀◀"), 104);
    ButtonTransitionPlay = button("ButtonTransitionPlay", QStringLiteral("▶"), 138);
    ButtonNextTransitionStep = button("ButtonNextTransitionStep", QStringLiteral("▶▶"), 172);
    ProgressBarTransition = new TTrackBar(&FForm);
    ProgressBarTransition->SetName(QStringLiteral("ProgressBarTransition"));
    ProgressBarTransition->SetParent(PanelPlayerTransitionBottom);
    ProgressBarTransition->SetMax(TPicShowControl::DurationMs);
    ProgressBarTransition->SetTickStyle(tsNone);
    ProgressBarTransition->SetBounds(212, 6, 300, 24);

    ButtonTransitionPlay->OnClick = [this](TObject *Sender) { ButtonTransitionPlayClick(Sender); };
    ButtonNextTransitionStep->OnClick = [this](TObject *) { Step(1); };
    ButtonBackTransitionStep->OnClick = [this](TObject *) { Step(-1); };
    ProgressBarTransition->OnChange = [this](TObject *) {
        if (FSettingBar)
            return;
        // Seeking by hand: the transition follows the bar.
        if (PicShowPreview->Busy() && !PicShowPreview->Manual()) {
            PicShowPreview->Stop();
            FPlaying = false;
        }
        PicShowPreview->SetManual(true);
        PicShowPreview->SetProgress(int32_t(
            std::nearbyint(ProgressBarTransition->Position() * 100.0 / ProgressBarTransition->Max())));
    };
    PicShowPreview->OnProgress = [this](TObject *) {
        const int32_t pos =
            int32_t(std::nearbyint(ProgressBarTransition->Max() / 100.0 * PicShowPreview->Progress()));
        FSettingBar = true;
        ProgressBarTransition->SetPosition(pos);
        FSettingBar = false;
        UpdateTransitionTimeControls(pos);
    };
    PicShowPreview->OnStop = [this](TObject *) { FPlaying = false; };
    PanelPreviewTransitions->OnResize = [this](TObject *) { Align(); };
}

bool TTransitionPreview::LoadSamples()
{
    if (!FSamplesLoaded) {
        const QString a = ProgramFolder + QStringLiteral("Transitions/A.jpg");
        const QString b = ProgramFolder + QStringLiteral("Transitions/B.jpg");
        if (!QFileInfo::exists(a) || !QFileInfo::exists(b))
            return false;
        const QImage ia(a), ib(b);
        if (ia.isNull() || ib.isNull())
            return false;
        FSampleA.SetPixelFormat(pf32bit);
        FSampleA.AssignImage(ia.convertToFormat(QImage::Format_ARGB32));
        FSampleB.SetPixelFormat(pf32bit);
        FSampleB.AssignImage(ib.convertToFormat(QImage::Format_ARGB32));
        FSamplesLoaded = true;
    }
    return true;
}

void TTransitionPreview::Align()
{
    if (!PanelPlayerTransition->Visible())
        return;
    const TRect r = TransitionPreviewBox(PanelPreviewTransitions->Width(), PanelPreviewTransitions->Height());
    PicShowPreview->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

bool TTransitionPreview::Shown() const
{
    return PanelPlayerTransition && PanelPlayerTransition->Visible();
}

void TTransitionPreview::PlayerTransitionShow()
{
    if (Shown())
        return;
    FForm.PlayerPanel()->SetVisible(false);
    PanelPlayerTransition->SetVisible(true);
    Align();
}

void TTransitionPreview::Hide()
{
    if (!Shown())
        return;
    PicShowPreview->Stop();
    FPlaying = false;
    PanelPlayerTransition->SetVisible(false);
}

void TTransitionPreview::ShowTransition(int32_t Index)
{
    if (!LoadSamples())
        return;
    PicShowPreview->Stop();
    int32_t style = TransitionNumberOf(Index);
    // A video-based transition shows its picture transition; its video is not laid over it here.
    if (style >= 1000)
        style = style == 1000 ? 179 : 119;
    PicShowPreview->SetStyle(style);
    if (const QString mask = TransitionMaskFile(style); !mask.isEmpty()) {
        // A missing mask picture keeps the previous one.
        TBitmap m;
        const QImage grey(mask);
        if (!grey.isNull()) {
            m.SetPixelFormat(pf32bit);
            m.AssignImage(grey.convertToFormat(QImage::Format_ARGB32));
            PicShowPreview->SetMask(&m);
        }
    }
    PlayerTransitionShow();
    // Each selection plays the other way round.
    ImageIndexTransition = !ImageIndexTransition;
    if (ImageIndexTransition)
        PicShowPreview->SetPictures(FSampleA, FSampleB);
    else
        PicShowPreview->SetPictures(FSampleB, FSampleA);
    FSettingBar = true;
    ProgressBarTransition->SetPosition(0);
    FSettingBar = false;
    PicShowPreview->SetManual(true);
    PicShowPreview->SetProgress(0);
    FPlaying = false;
    ButtonTransitionPlayClick(nullptr);
}

void TTransitionPreview::ButtonTransitionPlayClick(TObject *)
{
    if (FPlaying) {
        PicShowPreview->Stop();
        FPlaying = false;
        return;
    }
    PicShowPreview->Stop();
    // At the end it starts again, the other way round.
    if (ProgressBarTransition->Position() >= ProgressBarTransition->Max()) {
        ImageIndexTransition = !ImageIndexTransition;
        if (ImageIndexTransition)
            PicShowPreview->SetPictures(FSampleA, FSampleB);
        else
            PicShowPreview->SetPictures(FSampleB, FSampleA);
        PicShowPreview->SetProgress(0);
    }
    PicShowPreview->SetManual(false);
    FPlaying = true;
    PicShowPreview->Execute();
}

void TTransitionPreview::Step(int32_t Delta)
{
    if (PicShowPreview->Busy() && !PicShowPreview->Manual())
        PicShowPreview->Stop();
    FPlaying = false;
    PicShowPreview->SetManual(true);
    PicShowPreview->SetProgress(PicShowPreview->Progress() + Delta);
}

void TTransitionPreview::UpdateTransitionTimeControls(int32_t PosMs)
{
    LabelTransitionTime->SetCaption(TransitionTimeText(PosMs));
    ButtonBackTransitionStep->SetEnabled(PosMs > 0);
    ButtonNextTransitionStep->SetEnabled(PosMs < ProgressBarTransition->Max());
}
