#include "src/sharedforms/FormHintHistory.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <memory>

namespace
{

TFormHintHistory *HintForm = nullptr;

// The balloon's outline: the bubble without its transparent bottom strip, the pointer under its left.
const THintBalloonShape HistoryShape{Rect(0, 0, 235, 51), {{{13, 51}, {21, 60}, {22, 60}, {30, 51}}}};

// The buttons repaint in the panel's colour; a disabled Redo is shown enabled for one paint.
void RepaintButtons(const THintHistoryTargets &T)
{
    if (T.Undo) {
        T.Undo->SetEnabled(false);
        T.Undo->Invalidate();
        T.Undo->SetEnabled(true);
    }
    if (T.Redo) {
        T.Redo->Invalidate();
        if (!T.Redo->Enabled()) {
            T.Redo->SetEnabled(true);
            if (T.Panel)
                T.Panel->Repaint();
            T.Redo->SetEnabled(false);
        }
    }
}

void Highlight(const THintHistoryTargets &T, bool On)
{
    if (!T.Panel)
        return;
    T.Panel->SkinData().SetCustomColor(On);
    T.Panel->Repaint();
}

} // namespace

TFormHintHistory::TFormHintHistory(TCustomForm *Host, const THintHistoryTargets &Targets)
    : THintBalloon(Host, QStringLiteral("FormHintHistory"), 235, 60, HistoryShape, 15000), FTargets(Targets)
{
    LabelHint->SetBounds(Scaled(22), Scaled(16), Scaled(168), Scaled(18));
    LabelHint->SetCaption(QString::fromUtf16(u"Отмена и повтор действий"));
    TranslateForm(this, QString());
}

TFormHintHistory::~TFormHintHistory()
{
    // Freed with its window, the hint is gone for the routines too.
    if (HintForm == this)
        HintForm = nullptr;
}

void TFormHintHistory::BeforeHide()
{
    Highlight(FTargets, false);
    if (FTargets.SkinManager) {
        FTargets.SkinManager->AnimEffects.FormShow.Active = false;
        FTargets.SkinManager->AnimEffects.FormHide.Active = false;
    }
}

void TFormHintHistory::AfterHide()
{
    RepaintButtons(FTargets);
    ProgramOptions.FormHintHistory = false;
    TRegistry reg;
    if (OpenSettingsKey(&reg))
        reg.WriteBool(QStringLiteral("FormHintHistoryShow"), true);
}

bool IsFormHintHistoryVisible()
{
    return HintForm && HintForm->Visible();
}

void ShowFormHintHistory(TComponent *AOwner, int32_t X, int32_t Y, const THintHistoryTargets &Targets)
{
    if (!ProgramOptions.FormHintHistory)
        return;
    auto *host = dynamic_cast<TCustomForm *>(AOwner);
    if (host == nullptr && Application != nullptr)
        host = Application->MainForm();
    if (host == nullptr)
        return;
    if (HintForm && HintForm->Host() != host)
        FreeFormHintHistory();
    if (!HintForm)
        HintForm = new TFormHintHistory(host, Targets);
    else
        HintForm->SetTargets(Targets);
    if (Targets.SkinManager) {
        Targets.SkinManager->AnimEffects.FormShow.Active = true;
        Targets.SkinManager->AnimEffects.FormHide.Active = true;
        Targets.SkinManager->AnimEffects.DialogShow.Active = true;
    }
    Highlight(Targets, true);
    RepaintButtons(Targets);
    HintForm->PlaceBubble(X, Y);
    HintForm->Offer();
}

void PlaceFormHintHistory(int32_t X, int32_t Y)
{
    if (HintForm)
        HintForm->PlaceBubble(X, Y);
}

TFormHintHistory *FormHintHistory()
{
    return HintForm;
}

void FreeFormHintHistory()
{
    TFormHintHistory *form = HintForm;
    HintForm = nullptr;
    try {
        delete form;
    } catch (...) {
        LogSwallowedException("FreeFormHintHistory");
    }
}
