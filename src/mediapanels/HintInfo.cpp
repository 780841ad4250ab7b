#include "src/mediapanels/HintInfo.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"

namespace
{

TFormHintInfo *HintForm = nullptr;

// The bubble's body above a pointer at its bottom right.
const THintBalloonShape InfoShape{Rect(0, 0, 334, 55), {{{291, 55}, {320, 72}, {322, 72}, {318, 55}}}};

} // namespace

TFormHintInfo::TFormHintInfo(TCustomForm *Host)
    : THintBalloon(Host, QStringLiteral("FormHintInfo"), kPictureWidth, kPictureHeight, InfoShape,
                   kCloseAfterMs)
{
    ButtonCloseHint->SetLeft(Scaled(13));
    LabelHint->SetBounds(Scaled(28), Scaled(18), Scaled(kPictureWidth - 56), Scaled(20));
    LabelHint->SetCaption(QString::fromUtf16(u"Добавьте нужные файлы на монтажный стол"));
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
    TranslateForm(this, QStringLiteral("VERSION190"));
}

TFormHintInfo::~TFormHintInfo()
{
    if (HintForm == this)
        HintForm = nullptr;
}

void TFormHintInfo::InitLangResource()
{
    for (const char *Section : {"FormHintInfo", "VERSION150", "VERSION185", "VERSION190"})
        TranslateForm(this, QString::fromLatin1(Section));
    ApplyHintRegion();
}

void ShowHintInfo(TComponent *AOwner, int32_t X, int32_t Y)
{
    auto *Host = dynamic_cast<TCustomForm *>(AOwner);
    if (Host == nullptr && Application != nullptr)
        Host = Application->MainForm();
    if (Host == nullptr)
        return;
    FreeFormHintInfo();
    HintForm = new TFormHintInfo(Host);
    HintForm->PlaceBubble(X - HintForm->Image->Width(), Y);
    HintForm->Offer();
}

TFormHintInfo *FormHintInfo()
{
    return HintForm;
}

void FreeFormHintInfo()
{
    TFormHintInfo *Form = HintForm;
    HintForm = nullptr;
    try {
        delete Form;
    } catch (...) {
        LogSwallowedException("FreeFormHintInfo");
    }
}
