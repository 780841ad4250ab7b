#pragma once
// TFormCutPhoto: the modal window that sets how long one photo is shown, in seconds, optionally for
// all photos. It shows the photo turned, and cropped when the photo has a crop.
#include "platform/vcl/Forms.h"
#include "src/project/VideoItem.h"

#include <cstdint>

class TBitmap32;
class TButton;
class TCheckBox;
class TImage32;
class TLabel;
class TPanel;
class TsWzDecimalSpinEdit;

// The edit's limits and value for a duration in milliseconds: a photo shorter than the usual
// minimum lowers the minimum to its own length.
struct TPhotoDurationEdit {
    double MinValue = 0.5;
    double MaxValue = 10800.0;
    double Value = 0.5;
};
TPhotoDurationEdit PhotoDurationEditFor(int64_t DurationMs);
// Milliseconds for an edit value, capped at the maximum.
int64_t PhotoDurationResult(double Value, double MaxValue);
// The photo as the dialog shows it: Crop's rectangle (scaled from Crop.SrcSize to the loaded size)
// copied onto Background, then turned by AngleRotate.
void PreparePhotoPreview(TBitmap32 &Bitmap, const TCropInfo &Crop, int32_t AngleRotate, TColor Background);

class TFormCutPhoto : public TForm
{
public:
    explicit TFormCutPhoto(TComponent *AOwner);
    ~TFormCutPhoto() override;

    // Duration (milliseconds) and ApplyAll are written only when the result is 1 ("Применить").
    int32_t ShowModalEx(const QString &Title, const QString &FileName, TCropInfo &CropInfo,
                        int32_t AngleRotate, int64_t &Duration, bool &ApplyAll);

    TPanel *PanelPreview = nullptr;
    TImage32 *Image32 = nullptr;
    TPanel *PanelBottom = nullptr;
    TPanel *PanelPosBar = nullptr;
    TLabel *LabelDuration = nullptr;
    TsWzDecimalSpinEdit *EditDuration = nullptr;
    TLabel *LabelTime = nullptr;
    TCheckBox *CheckBoxApplyAll = nullptr;
    TPanel *PanelCut = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonClose = nullptr;

    void ButtonSaveClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);

private:
    void FormCreate();

    TCropInfo FCropInfo;
    int32_t FAngleRotate = 0;
};

// The photo duration dialog while it shows; null otherwise.
extern TFormCutPhoto *FormCutPhoto;
