/*
 * Runs a modal window that edits how long one photo is shown. ShowModalEx turns the caller's
 * milliseconds into seconds for the spin edit, loads the picture at preview size, crops and turns
 * it, and then blocks until a button sets the modal result. Only an OK result converts the edit
 * back to milliseconds and copies the check box out. The conversion and preview steps are free
 * functions that touch no form state, so they can be used without a window.
 */
#include "src/cutting/DlgCutPhoto.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/Languages.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/SpinEdits.h"
#include "src/tracking/TrackingAPI.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr TColor KPreviewColor = TColor(11316396);
}

TFormCutPhoto *FormCutPhoto = nullptr;

// 300 ms gives 0.3, which is under 0.5, so both the minimum and the value become 0.3; 2500 ms
// keeps the 0.5 minimum and shows 2.5. Zero or a negative duration fails A > 0 and shows 0.5.
// Nothing is capped at the top here; PhotoDurationResult does that on the way out.
TPhotoDurationEdit PhotoDurationEditFor(int64_t DurationMs)
{
    TPhotoDurationEdit E;
    const double A = DurationMs / 1000.0;
    if (A > 0 && A < E.MinValue)
        E.MinValue = A;
    E.Value = std::max(A, E.MinValue);
    return E;
}

// Rounds instead of truncating, so a product landing a hair below a whole millisecond does not
// lose one. 2.5 gives 2500, and 12000 with a maximum of 10800 gives 10800000.
int64_t PhotoDurationResult(double Value, double MaxValue)
{
    return std::llround(1000 * std::min(Value, MaxValue));
}

// The crop comes before the turn because its rectangle is in the coordinates of the unturned
// picture. With SrcSize 4000x3000 and a bitmap loaded at 800x600 the scale is 0.2, so X 1000 and W
// 2000 select columns 200 to 600.
void PreparePhotoPreview(TBitmap32 &Bitmap, const TCropInfo &Crop, int32_t AngleRotate, TColor Background)
{
    if (Crop.FApply && !Bitmap.Empty() && Crop.W > 0 && Crop.H > 0) {
        // The rectangle is stored for a picture of SrcSize; the photo was loaded at preview size.
        const double Sx = Crop.SrcSize.X > 0 ? double(Bitmap.Width()) / Crop.SrcSize.X : 1.0;
        const double Sy = Crop.SrcSize.Y > 0 ? double(Bitmap.Height()) / Crop.SrcSize.Y : 1.0;
        // The far edges are rounded from X + W and Y + H, not from a rounded size, so the error
        // does not add up: X 3, W 3 at scale 0.5 gives 2 to 3, not 2 to 4.
        const TRect Src{int32_t(std::lround(Crop.X * Sx)), int32_t(std::lround(Crop.Y * Sy)),
                        int32_t(std::lround((Crop.X + Crop.W) * Sx)),
                        int32_t(std::lround((Crop.Y + Crop.H) * Sy))};
        TBitmap32 Cut;
        // A tiny crop can round to zero pixels; it still gets a 1x1 bitmap.
        Cut.SetSize(std::max(1, Src.Width()), std::max(1, Src.Height()));
        Cut.Clear(Color32(Background));
        Cut.Draw(TRect{0, 0, Cut.Width(), Cut.Height()}, Src, Bitmap);
        Bitmap.Assign(Cut);
    }
    // Only these three exact values turn the picture; 0, 360 or -90 leave it as it is.
    switch (AngleRotate) {
    case 90:
        Bitmap.Rotate90();
        break;
    case 180:
        Bitmap.Rotate180();
        break;
    case 270:
        Bitmap.Rotate270();
        break;
    default:
        break;
    }
}

TFormCutPhoto::TFormCutPhoto(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormCutPhoto"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(894);
    SetClientHeight(572);
    SetColor(clWhite);

    // Size is a height for top and bottom panels and a width for right ones; an alClient panel
    // ignores it, hence the zeros below.
    const auto Panel = [this](const char *Name, TWinControl *Parent, TAlign Align, int32_t Size) {
        auto *P = new TPanel(this);
        P->SetName(QString::fromLatin1(Name));
        P->SetParent(Parent);
        P->SetBevelOuter(bvNone);
        P->SetCaption(QString());
        P->SetAlign(Align);
        if (Align == alBottom || Align == alTop)
            P->SetHeight(Size);
        else if (Align == alRight)
            P->SetWidth(Size);
        return P;
    };
    PanelBottom = Panel("PanelBottom", this, alBottom, 110);
    PanelCut = Panel("PanelCut", PanelBottom, alBottom, 50);
    PanelPosBar = Panel("PanelPosBar", PanelBottom, alClient, 0);
    PanelPreview = Panel("PanelPreview", this, alClient, 0);

    Image32 = new TImage32(this);
    Image32->SetName(QStringLiteral("Image32"));
    Image32->SetParent(PanelPreview);
    Image32->SetAlign(alClient);
    Image32->SetBitmapAlign(baCenter);
    Image32->SetScaleMode(smResize);
    Image32->SetColor(KPreviewColor);

    LabelDuration = new TLabel(this);
    LabelDuration->SetName(QStringLiteral("LabelDuration"));
    LabelDuration->SetParent(PanelPosBar);
    LabelDuration->SetCaption(QStringLiteral("Длительность показа:"));
    LabelDuration->SetBounds(20, 20, 180, 22);
    EditDuration = new TsWzDecimalSpinEdit(this);
    EditDuration->SetName(QStringLiteral("EditDuration"));
    EditDuration->SetParent(PanelPosBar);
    EditDuration->SetBounds(205, 16, 80, 26);
    EditDuration->SetIncrement(0.5);
    // ShowModalEx replaces the minimum and the value for each photo but not the maximum, so the
    // one set here is what caps the result.
    EditDuration->SetMinValue(0.5);
    EditDuration->SetMaxValue(10800.0);
    EditDuration->SetValue(0.5);
    EditDuration->SetMaxLength(6);
    LabelTime = new TLabel(this);
    LabelTime->SetName(QStringLiteral("LabelTime"));
    LabelTime->SetParent(PanelPosBar);
    LabelTime->SetCaption(QStringLiteral("сек."));
    LabelTime->SetBounds(292, 20, 40, 22);
    CheckBoxApplyAll = new TCheckBox(this);
    CheckBoxApplyAll->SetName(QStringLiteral("CheckBoxApplyAll"));
    CheckBoxApplyAll->SetParent(PanelPosBar);
    CheckBoxApplyAll->SetCaption(QStringLiteral("Применить ко всем фото"));
    CheckBoxApplyAll->SetBounds(360, 18, 300, 24);

    ButtonSave = new TButton(this);
    ButtonSave->SetName(QStringLiteral("ButtonSave"));
    ButtonSave->SetParent(PanelCut);
    ButtonSave->SetCaption(QStringLiteral("Применить"));
    ButtonSave->SetBounds(650, 10, 110, 30);
    ButtonSave->SetAnchors(TAnchors{akTop, akRight});
    ButtonClose = new TButton(this);
    ButtonClose->SetName(QStringLiteral("ButtonClose"));
    ButtonClose->SetParent(PanelCut);
    ButtonClose->SetCaption(QStringLiteral("Отмена"));
    ButtonClose->SetBounds(768, 10, 110, 30);
    ButtonClose->SetAnchors(TAnchors{akTop, akRight});
    ButtonClose->SetCancel(true);

    ButtonSave->OnClick = [this](TObject *Sender) { ButtonSaveClick(Sender); };
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    // Runs after the captions are set, since it translates them.
    FormCreate();
    DoCreate();
}

TFormCutPhoto::~TFormCutPhoto()
{
    DoDestroy();
    SaveFormPlacement(this, QString());
}

void TFormCutPhoto::FormCreate()
{
    TranslateForm(this, QString());
}

int32_t TFormCutPhoto::ShowModalEx(const QString &Title, const QString &FileName, TCropInfo &CropInfo,
                                   int32_t AngleRotate, int64_t &Duration, bool &ApplyAll)
{
    SetCaption(Title);
    FCropInfo = CropInfo;
    FAngleRotate = AngleRotate;
    const TPhotoDurationEdit E = PhotoDurationEditFor(Duration);
    // The minimum goes first, so that a short photo's 0.3 is already in range when it is set.
    EditDuration->SetMinValue(E.MinValue);
    EditDuration->SetValue(E.Value);

    TBitmap32 &B = Image32->Bitmap();
    LoadPictureToBitmap32(&B, FileName, Image32->Width(), Image32->Height());
    PreparePhotoPreview(B, CropInfo, AngleRotate, Image32->Color());
    // Cropping leaves a bitmap smaller than the view, so it is fitted to the view again
    // afterwards.
    ResizeBitmap32(&B, std::max(1, Image32->Width()), std::max(1, Image32->Height()), true);
    Image32->Changed();

    FormCutPhoto = this;
    // Clears the global on every way out, including an exception from ShowModal.
    struct TShown {
        ~TShown() { FormCutPhoto = nullptr; }
    } shown;
    const int32_t Result = ShowModal();
    if (Result == mrOk) {
        Duration = PhotoDurationResult(EditDuration->Value(), EditDuration->MaxValue());
        ApplyAll = CheckBoxApplyAll->Checked();
    }
    return Result;
}

void TFormCutPhoto::ButtonSaveClick(TObject *)
{
    // Raises a too small value before the window closes, because ShowModalEx reads the edit after
    // ShowModal returns.
    if (EditDuration->Value() < EditDuration->MinValue())
        EditDuration->SetValue(EditDuration->MinValue());
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdCut"), QStringLiteral("Dialog"));
    SetModalResult(mrOk);
}

void TFormCutPhoto::ButtonCloseClick(TObject *)
{
    SetModalResult(mrCancel);
}
