/*
 * Shows one balloon asking for an effect type, anchored by its right edge. The show and move
 * functions both subtract the image width from the X they are given, so the two must stay in step.
 * The balloon is kept for later offers while the window stays the same and is freed and rebuilt
 * when it changes.
 */
#include "src/clipeditors/hints/FormHintPanZoomType.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

namespace
{

TFormHintPanZoomType *TypeHintForm = nullptr;

// The pointer's tip, at 202 to 203, sits near the right end of the 226 wide balloon, which suits
// the right-hand anchoring.
const THintBalloonShape TypeShape{Rect(3, 13, 222, 62), {{{194, 13}, {202, 5}, {203, 5}, {210, 13}}}};

} // namespace

TFormHintPanZoomType::TFormHintPanZoomType(TCustomForm *Host)
    : TClipHintBalloon(Host, QStringLiteral("FormHintPanZoomType"), 226, 65, TypeShape, 4000,
                       ProgramOptions.FormHintPanZoomType)
{
    ButtonCloseHint->SetBounds(Scaled(204), Scaled(19), ButtonCloseHint->Width(), ButtonCloseHint->Height());
    LabelHint->SetCaption(QString::fromUtf16(u"Выберите тип эффекта"));
    LabelHint->SetBounds(Scaled(16), Scaled(28), LabelHint->Width(), LabelHint->Height());
    TranslateForm(this, QString());
}

TFormHintPanZoomType::~TFormHintPanZoomType()
{
    if (TypeHintForm == this)
        TypeHintForm = nullptr;
}

void ShowHintPanZoomType(TComponent *AOwner, int32_t X, int32_t Y)
{
    if (!ProgramOptions.FormHintPanZoomType)
        return;
    TCustomForm *host = ClipHintHost(AOwner);
    if (host == nullptr)
        return;
    // A balloon is tied to the window it was built for, so one from another window is not reused.
    if (TypeHintForm && TypeHintForm->Host() != host)
        FreeFormHintPanZoomType();
    if (!TypeHintForm)
        TypeHintForm = new TFormHintPanZoomType(host);
    // With an image 226 wide, X = 500 puts the left edge at 274. The width is read from the
    // balloon itself, so this has to follow its creation.
    TypeHintForm->PlaceTopLeft(X - TypeHintForm->Image->Width(), Y);
    TypeHintForm->Offer();
}

void MoveHintPanZoomType(int32_t X, int32_t Y)
{
    if (TypeHintForm)
        TypeHintForm->PlaceTopLeft(X - TypeHintForm->Image->Width(), Y);
}

bool IsHintPanZoomTypeVisible()
{
    return TypeHintForm && TypeHintForm->Visible();
}

void CloseHintPanZoomType()
{
    if (TypeHintForm && TypeHintForm->Visible())
        TypeHintForm->Close();
}

TFormHintPanZoomType *FormHintPanZoomType()
{
    return TypeHintForm;
}

void FreeFormHintPanZoomType()
{
    TFormHintPanZoomType *form = TypeHintForm;
    TypeHintForm = nullptr;
    try {
        delete form;
    } catch (const std::exception &) {
        LogSwallowedException("FreeFormHintPanZoomType");
    }
}
