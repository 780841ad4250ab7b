// The windows the effect preset editor opens: the effect list and the question before a fourth
// effect, the picture catalogue, the curves window and the levels frame of the levels page.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/clipeditors/curves/FormCurves.h"
#include "src/clipeditors/curves/FormLevels.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/clipeditors/pickers/FormEffectsList.h"
#include "src/clipeditors/pickers/FormImageBrowser.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"

#include "platform/gr32/Levels.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>

void TFormEditPreset::WireTools()
{
    AskAddEffect = [] { return ShowAddEffectQuery(); };
    ChooseEffectType = [this] {
        TFormEffectsList dialog(this);
        return dialog.ShowModal() == mrOk ? dialog.SelectedEffectName() : QString();
    };
    ChooseCatalogueImage = [this](int32_t Catalogue, const QString &Selected) {
        TFormImageBrowser dialog(this);
        dialog.LoadFromParam = Catalogue;
        dialog.SelectImage = Selected;
        dialog.FillCatalog();
        return dialog.ShowModal() == mrOk ? dialog.SelectedFileName() : QString();
    };
    OpenCurvesWindow = [this] {
        TFormCurves window(nullptr, Host, *Tone);
        SetMouseWheelEvents(&window);
        window.OpenFor(ListBoxApplyedEffects->ItemIndex());
        return window.ShowModal() == mrOk;
    };
    ShowLevelsFrame = [this](TTabSheet &Page) {
        FLevelsFrame = std::make_unique<TFormLevels>(nullptr, Host, *Tone);
        TFormLevels &frame = *FLevelsFrame;
        frame.SetParent(&Page);
        frame.SetAlign(alClient);
        frame.SetTop(0);
        SetMouseWheelEvents(&frame);
        frame.FrameShow();
        frame.Show();
        if (frame.LevelsTool) {
            LevelsParams->PasteTo(*frame.LevelsTool);
            frame.UpdateLevels(LEVELS_ALL);
        }
    };
    CloseTools = [this] { FLevelsFrame.reset(); };
}

void TFormEditPreset::LoadImages(int32_t Mode, TImageEnMView *View)
{
    if (View == nullptr || Mode != 2)
        return;
    View->Clear();
    View->FillFromDirectory(ProgramFolder + QStringLiteral("Data/EffTextures/PhotoNoise/"));
    for (int32_t i = 0; i < View->ImageCount(); ++i)
        View->SetImageBottomText(i, QString());
    if (View->ImageCount() > 0)
        View->SetSelectedImage(0);
}

void TFormEditPreset::InitBrowserVideoEffects()
{
    BrowserVideoEffects->Clear();
    const QString folder = AppDataFolder + QStringLiteral("VEff/");
    if (!QDir(folder).exists())
        return;
    BrowserVideoEffects->FillFromDirectory(folder);
    for (int32_t i = 0; i < BrowserVideoEffects->ImageCount(); ++i)
        BrowserVideoEffects->SetImageBottomText(i, QString());
}
