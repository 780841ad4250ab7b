/*
 * Builds and tracks the balloon that lists the improvements. ShowHintImprove checks the option and
 * the context, frees the earlier balloon, then builds, places and offers a new one. The remaining
 * functions work on the same file-level pointer and accept it being null. The destructor and
 * FreeFormHintImprove both clear that pointer, so it does not outlive the balloon it names.
 */
#include "src/clipeditors/hints/FormHintImprove.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

namespace
{

TFormHintImprove *HintForm = nullptr;

// The short list's balloon keeps the full one's top and bottom with the middle rows left out.
constexpr int32_t FullHeight = 115;
constexpr int32_t ShortHeight = 75;
constexpr int32_t FullWidth = 195;

// Only the body follows the size: 195 by 75 gives Rect(4, 12, 192, 74). The pointer keeps its tip
// at (37, 4) and its foot on the body's top edge, 12.
THintBalloonShape ImproveShape(int32_t Width, int32_t Height)
{
    return {Rect(4, 12, Width - 3, Height - 1), {{{30, 12}, {37, 4}, {37, 4}, {44, 12}}}};
}

} // namespace

TFormHintImprove::TFormHintImprove(TCustomForm *Host, int32_t Mode)
    : TClipHintBalloon(
          Host, QStringLiteral("FormHintImprove"), FullWidth, Mode == 1 ? ShortHeight : FullHeight,
          ImproveShape(FullWidth, Mode == 1 ? ShortHeight : FullHeight), 5000, ProgramOptions.FormHintImprove)
{
    ButtonCloseHint->SetTop(Scaled(18));
    LabelHint1 = LabelHint;
    LabelHint1->SetName(QStringLiteral("LabelHint1"));
    LabelHint1->SetCaption(QString::fromUtf16(u"● Стабилизация видео\r\n● Повышение резкости\r\n"
                                              u"● Быстрое улучшение\r\n● Устранение шума"));
    LabelHint1->SetTop(Scaled(24));
    LabelHint2 = AddLabel(QStringLiteral("LabelHint2"),
                          QString::fromUtf16(u"● Повышение резкости\r\n● Устранение шума"), 24);
    // The captions are set before the translation and centred after it, since a translated text
    // can be wider or narrower.
    TranslateForm(this, QString());
    LabelHint1->SetVisible(Mode != 1);
    LabelHint2->SetVisible(Mode == 1);
    CentreLabels({LabelHint1, LabelHint2});
}

TFormHintImprove::~TFormHintImprove()
{
    if (HintForm == this)
        HintForm = nullptr;
}

void ShowHintImprove(TComponent *AOwner, int32_t X, int32_t Y, int32_t Mode,
                     TClipHintBalloon::TContextVisible ContextVisible)
{
    if (!ProgramOptions.FormHintImprove)
        return;
    if (ContextVisible && !ContextVisible())
        return;
    TCustomForm *host = ClipHintHost(AOwner);
    if (host == nullptr)
        return;
    FreeFormHintImprove();
    HintForm = new TFormHintImprove(host, Mode);
    HintForm->SetContextVisible(std::move(ContextVisible));
    // The callback has been moved into the form, so the question goes to the form, which also
    // answers when none was given.
    if (!HintForm->ContextVisible()) {
        FreeFormHintImprove();
        return;
    }
    HintForm->PlaceTopLeft(X, Y);
    HintForm->Offer();
}

void MoveHintImprove(int32_t X, int32_t Y)
{
    if (HintForm)
        HintForm->PlaceTopLeft(X, Y);
}

bool IsHintImproveVisible()
{
    return HintForm && HintForm->Visible();
}

TFormHintImprove *FormHintImprove()
{
    return HintForm;
}

void FreeFormHintImprove()
{
    TFormHintImprove *form = HintForm;
    // Cleared first, so that code running during the delete sees no hint.
    HintForm = nullptr;
    try {
        delete form;
    } catch (const std::exception &) {
        LogSwallowedException("FreeFormHintImprove");
    }
}
