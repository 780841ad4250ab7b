// The windows the effect preset editor opens: the effect list and the question before a fourth
// effect, the picture catalogue, the curves window and the levels frame of the levels page.
#include "platform/rtl/StringList.h"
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

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

// Fills the callback members through which the editor opens its tools. The lambdas capture this,
// so they may be called only while the form lives. The two choosers build a modal dialog on the
// stack, and both answer with an empty string when it is closed without OK, so a caller reads
// empty as no choice.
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
        // The window works on the same Tone object that CurvesParams points into, so form and
        // window share one set of curves.
        TFormCurves window(nullptr, Host, *Tone);
        SetMouseWheelEvents(&window);
        window.OpenFor(ListBoxApplyedEffects->ItemIndex());
        return window.ShowModal() == mrOk;
    };
    ShowLevelsFrame = [this](TTabSheet &Page) {
        // Assigning a new frame destroys one still held from an earlier call.
        FLevelsFrame = std::make_unique<TFormLevels>(nullptr, Host, *Tone);
        TFormLevels &frame = *FLevelsFrame;
        frame.SetParent(&Page);
        frame.SetAlign(alClient);
        frame.SetTop(0);
        SetMouseWheelEvents(&frame);
        frame.FrameShow();
        frame.Show();
        if (frame.LevelsTool) {
            // LevelsTool is tested because the frame may have none. The stored levels are pasted
            // before UpdateLevels, so the refresh works from them.
            LevelsParams->PasteTo(*frame.LevelsTool);
            frame.UpdateLevels(LEVELS_ALL);
        }
    };
    CloseTools = [this] { FLevelsFrame.reset(); };
}

// Divides the width left over by whole columns evenly among the gaps. A view 316 wide with a bar
// of 17 and thumbnails of 124 has room for 295: two columns, 47 over, three gaps, so a border of
// 15.
TThumbnailSpread SpreadThumbnailColumns(int32_t ViewWidth, int32_t ScrollBarWidth, int32_t ThumbWidth)
{
    const int32_t room = ViewWidth - ScrollBarWidth - 4;
    // A zero thumbnail width or no room gives zero columns, which avoids the division and leads to
    // the fallback pair below.
    const int32_t columns = ThumbWidth > 0 && room > 0 ? room / ThumbWidth : 0;
    if (columns <= 0)
        return {0, 1};
    return {(room % ThumbWidth) / (columns + 1), 0};
}

void TFormEditPreset::SpreadThumbnails(TImageEnMView *View, bool ScrollBarAlways)
{
    // With ScrollBarAlways the bar's width is kept free even when there is nothing to scroll.
    const int32_t bar = ScrollBarAlways || View->MaxViewY() > 0
                            ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                            : 0;
    const TThumbnailSpread spread = SpreadThumbnailColumns(View->Width(), bar, View->ThumbWidth());
    View->SetHorizBorder(spread.HorizBorder);
    View->SetGridWidth(spread.GridWidth);
}

void TFormEditPreset::FitToningGradStyleDropWidth()
{
    TComboBox &box = *ComboBoxToningGradStyle;
    // The font is a copy, so measuring one size larger leaves the box itself unchanged.
    TFont font = box.Font();
    font.Size += 1;
    font.Height = 0;
    const QFontMetrics metrics(font.ToQFont());
    int32_t widest = 0;
    for (int32_t i = 0; i < box.Items().Count(); ++i)
        widest = std::max(widest, int32_t(metrics.horizontalAdvance(box.Items().Strings(i))));
    if (widest > box.Width())
        box.SetDroppedWidth(widest);
}

void TFormEditPreset::ScaleListHeights(float Scale)
{
    // Combo box heights are multiplied in place, so a second call would scale them again. The
    // effect list starts from 24 each time: at 1.25 it gets 30.
    if (Scale == 1.0f)
        return;
    for (int32_t i = 0; i < ComponentCount(); ++i)
        if (auto *box = dynamic_cast<TComboBox *>(Components(i)))
            box->SetItemHeight(int32_t(std::lround(box->ItemHeight() * Scale)));
    ListBoxApplyedEffects->SetItemHeight(int32_t(std::lround(24 * Scale)));
}

void TFormEditPreset::AlignToningGradStyleDropDown()
{
    QWidget *box = ComboBoxToningGradStyle->Widget();
    auto *combo = qobject_cast<QComboBox *>(box);
    QWidget *list = combo != nullptr ? combo->view()->window() : nullptr;
    // A list without a window of its own would report the form's window here, and moving that
    // would shift the whole form.
    if (list == nullptr || list == box->window() || !list->isVisible())
        return;
    const int32_t right = box->mapToGlobal(QPoint(box->width(), 0)).x();
    const QRect at = list->geometry();
    if (at.x() + at.width() != right) {
        list->move(right - at.width(), at.y());
        list->update();
    }
}

void TFormEditPreset::LoadImages(int32_t Mode, TImageEnMView *View)
{
    // Modes other than 2 leave the view as it was.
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
    // Cleared before the folder check, so a missing folder leaves an empty browser and not old
    // entries.
    BrowserVideoEffects->Clear();
    const QString folder = AppDataFolder + QStringLiteral("VEff/");
    if (!QDir(folder).exists())
        return;
    BrowserVideoEffects->FillFromDirectory(folder);
    for (int32_t i = 0; i < BrowserVideoEffects->ImageCount(); ++i)
        BrowserVideoEffects->SetImageBottomText(i, QString());
}
