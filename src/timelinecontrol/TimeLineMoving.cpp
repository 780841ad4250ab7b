/*
 * Builds two borderless stay-on-top forms in code: a translucent one that carries a drag picture,
 * and a small white box that shows a percentage. For the first, the caller draws into the bitmap
 * from Picture, sizes the form with FitToPicture and then calls ShowInactive. The second is
 * filled, placed and shown by a single call to ShowVolume.
 */
#include "src/timelinecontrol/TimeLineMoving.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"

TFormTimeLineMoving::TFormTimeLineMoving(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetTranslucent(true);
    SetAlphaBlend(true);
    // Half of 255, so what lies under the dragged picture stays visible.
    SetAlphaBlendValue(128);
    SetShowWithoutActivation(true);
    FImage = new TImage32(this);
    FImage->SetParent(this);
    FImage->SetAlign(alClient);
    // A press on the picture hides it.
    FImage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t, TCustomLayer *) {
        Hide();
    };
    OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { Hide(); };
}

TFormTimeLineMoving::~TFormTimeLineMoving() = default;

TBitmap32 &TFormTimeLineMoving::Picture()
{
    return FImage->Bitmap();
}

void TFormTimeLineMoving::FitToPicture()
{
    // Only the size changes; the position stays as the caller set it.
    SetBounds(Left(), Top(), FImage->Bitmap().Width(), FImage->Bitmap().Height());
}

void TFormTimeLineMoving::ShowInactive()
{
    if (!Visible())
        Show();
    // Show is skipped when the form is already up, so a changed bitmap needs this repaint request.
    FImage->Invalidate();
}

TFormHintPointVolume::TFormHintPointVolume(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetShowWithoutActivation(true);
    SetClientWidth(45);
    SetClientHeight(27);
    auto *panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetAlign(alClient);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(TColor(0xFFFFFF));
    FLabelVolume = new TLabel(this);
    FLabelVolume->SetParent(panel);
    FLabelVolume->SetAutoSize(false);
    FLabelVolume->SetAlign(alClient);
    FLabelVolume->SetAlignment(taCenter);
    FLabelVolume->SetLayout(tlCenter);
    TFont font = FLabelVolume->Font();
    font.Name = QStringLiteral("Tahoma");
    font.Height = 13;
    font.Color = TColor(0x212121);
    FLabelVolume->SetFont(font);
    FLabelVolume->SetCaption(QStringLiteral("100%"));
}

void TFormHintPointVolume::ShowVolume(int32_t Volume, int32_t X, int32_t Y)
{
    FLabelVolume->SetCaption(QString::number(Volume) + QLatin1Char('%'));
    // With a width of 45, X = 100 gives a left edge of 78.
    SetLeft(X - Width() / 2);
    SetTop(Y);
    if (!Visible())
        Show();
}
