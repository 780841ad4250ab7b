/*
 * Shows one reusable balloon saying that the pan-zoom regions can be set by hand. The first offer
 * builds it, and later offers in the same window only place it and offer it again; an offer from
 * another window frees it and builds a new one. The functions share one file-level pointer, which
 * the destructor clears too.
 */
#include "src/clipeditors/hints/FormHintPanZoomRegion.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

namespace
{

TFormHintPanZoomRegion *HintForm = nullptr;

const THintBalloonShape RegionShape{Rect(3, 13, 334, 79), {{{29, 13}, {37, 5}, {38, 5}, {46, 13}}}};

} // namespace

TFormHintPanZoomRegion::TFormHintPanZoomRegion(TCustomForm *Host, bool PhotoWording)
    : TClipHintBalloon(Host, QStringLiteral("FormHintPanZoomRegion"), 337, 82, RegionShape, 4000,
                       ProgramOptions.FormHintPanZoomRegion)
{
    ButtonCloseHint->SetTop(Scaled(19));
    LabelHint1 = LabelHint;
    LabelHint1->SetName(QStringLiteral("LabelHint1"));
    LabelHint1->SetCaption(QString::fromUtf16(u"Вы можете вручную настроить область"));
    LabelHint1->SetTop(Scaled(26));
    // Both wordings are built as the second line, at the same height of 46; only one of them is
    // made visible below.
    LabelHint2 =
        AddLabel(QStringLiteral("LabelHint2"), QString::fromUtf16(u"видео в начале и в конце эффекта"), 46);
    LabelHint3 =
        AddLabel(QStringLiteral("LabelHint3"), QString::fromUtf16(u"фото в начале и в конце эффекта"), 46);
    TranslateForm(this, QString());
    LabelHint2->SetVisible(!PhotoWording);
    LabelHint3->SetVisible(PhotoWording);
    CentreLabels({LabelHint1, LabelHint2, LabelHint3});
}

TFormHintPanZoomRegion::~TFormHintPanZoomRegion()
{
    // The pointer may already be null or name another balloon, and then it is left as it is.
    if (HintForm == this)
        HintForm = nullptr;
}

void ShowHintPanZoomRegion(TComponent *AOwner, int32_t X, int32_t Y, bool PhotoWording)
{
    if (!ProgramOptions.FormHintPanZoomRegion)
        return;
    TCustomForm *host = ClipHintHost(AOwner);
    if (host == nullptr)
        return;
    if (HintForm && HintForm->Host() != host)
        FreeFormHintPanZoomRegion();
    // The wording is settled here: once a balloon exists, a call from the same window with another
    // PhotoWording still shows the first text.
    if (!HintForm)
        HintForm = new TFormHintPanZoomRegion(host, PhotoWording);
    HintForm->PlaceTopLeft(X, Y);
    HintForm->Offer();
}

void MoveHintPanZoomRegion(int32_t X, int32_t Y)
{
    if (HintForm)
        HintForm->PlaceTopLeft(X, Y);
}

bool IsHintPanZoomRegionVisible()
{
    return HintForm && HintForm->Visible();
}

TFormHintPanZoomRegion *FormHintPanZoomRegion()
{
    return HintForm;
}

void FreeFormHintPanZoomRegion()
{
    TFormHintPanZoomRegion *form = HintForm;
    // With the pointer dropped before the delete, the destructor finds nothing to clear and a
    // visibility query made meanwhile answers false.
    HintForm = nullptr;
    try {
        delete form;
    } catch (const std::exception &) {
        LogSwallowedException("FreeFormHintPanZoomRegion");
    }
}
