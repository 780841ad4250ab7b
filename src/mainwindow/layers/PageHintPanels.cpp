// The hint strips over the text, title and picture catalogues: each shows until the user closes it
// once, which the settings remember.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"

#include <QFontMetrics>
#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Builds a panel, a label and a close button for each strip, tied together by a name stem that
// also gives the registry value's name. CreatePageHintPanels fills FHintStrips, reads the stored
// choices and hooks itself into the pages' show events. UpdatePageHintPanels then shows a strip
// only when it is still wanted and its catalogue is visible. The order of the list matters, as
// strips are paired with catalogues by index. The pages and the three browsers have to exist
// before CreatePageHintPanels runs.
QString HintSettingsKey()
{
    return SettingsKeyPath() + QStringLiteral("\\Settings");
}

} // namespace

THintStrip TLayerOptionsPanel::MakeHintStrip(TWinControl *Page, const QString &Stem, const QString &Text)
{
    THintStrip strip;
    // The stem "Pictures" gives "PanelHintPictures", used both as the panel's name and as the
    // registry value.
    strip.Value = QStringLiteral("PanelHint") + Stem;
    strip.Panel = new TPanel(&FForm);
    strip.Panel->SetName(strip.Value);
    strip.Panel->SetParent(Page);
    strip.Panel->SetAlign(alTop);
    strip.Panel->SetAlignWithMargins(true);
    strip.Panel->SetShowCaption(false);
    strip.Panel->SetHeight(int32_t(std::lround(40 * double(ScreenScale))));
    strip.Label = new TLabel(&FForm);
    strip.Label->SetName(QStringLiteral("LabelHint") + Stem);
    strip.Label->SetParent(strip.Panel);
    strip.Label->SetAlign(alClient);
    strip.Label->SetAlignWithMargins(true);
    // The right margin of 28 keeps the text clear of the close button, which takes 20 and a gap of
    // 3.
    strip.Label->Margins().SetBounds(8, 6, 28, 6);
    strip.Label->SetWordWrap(true);
    strip.Label->SetCaption(Text);
    strip.Close = new TSpeedButton(&FForm);
    strip.Close->SetName(QStringLiteral("ButtonCloseHint") + Stem);
    strip.Close->SetParent(strip.Panel);
    strip.Close->SetCaption(QStringLiteral("×"));
    // The left edge is provisional: HintStripResize moves the button to the right side.
    strip.Close->SetBounds(0, 3, 20, 20);
    // The stem is captured by value and looked up again later, because the local strip is gone
    // once its copy is in FHintStrips.
    strip.Close->OnClick = [this, Stem](TObject *) { CloseHintStrip(Stem); };
    strip.Panel->OnResize = [this, Stem](TObject *) { HintStripResize(Stem); };
    return strip;
}

void TLayerOptionsPanel::CreatePageHintPanels()
{
    // Made after the window's texts were read from the language file: each reads its own.
    FHintStrips = {
        MakeHintStrip(
            PageTitles, QStringLiteral("TitlesText"),
            ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.LabelHintTitlesText.Caption"),
                           QString::fromUtf16(u"Перетащите текст на видео или дважды щёлкните по нему"))),
        MakeHintStrip(
            PageTitles, QStringLiteral("TitlesTitle"),
            ReadLangString(
                QStringLiteral("MainForm"), QStringLiteral("MainForm.LabelHintTitlesTitle.Caption"),
                QString::fromUtf16(u"Перетащите титры на нижнюю панель или дважды щёлкните по ним"))),
        MakeHintStrip(
            PageLayers, QStringLiteral("Pictures"),
            ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.LabelHintPictures.Caption"),
                           QString::fromUtf16(u"Перетащите картинку на видео или дважды щёлкните по ней"))),
    };
    // A missing value shows the strip; false means the user closed it.
    RegPnlHintPictures = true;
    TRegistry reg;
    // A failed read must not stop the window from being built: it is logged, and strips not read
    // yet keep their default.
    try {
        if (reg.OpenKeyReadOnly(HintSettingsKey()))
            for (THintStrip &s : FHintStrips)
                if (reg.ValueExists(s.Value))
                    s.Wanted = reg.ReadBool(s.Value);
    } catch (const std::exception &e) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("hint strips: ") + QString::fromUtf8(e.what()));
    }
    // Index 2 is the pictures strip, by the order of the list above.
    RegPnlHintPictures = FHintStrips[2].Wanted;
    // The pages show one catalogue or another: the strips follow when a page comes up.
    for (TTabSheet *page : {PageTitles, PageLayers}) {
        // The page's earlier handler is kept and called first; assigning OnShow alone would lose
        // it.
        TNotifyEvent shown = page->OnShow;
        page->OnShow = [this, shown](TObject *Sender) {
            if (shown)
                shown(Sender);
            UpdatePageHintPanels();
        };
    }
    UpdatePageHintPanels();
}

void TLayerOptionsPanel::UpdatePageHintPanels()
{
    // Each strip goes with the catalogue it explains.
    const TControl *shows[] = {BrowserAddText, FImageEnTitles, BrowserPictures};
    // The catalogues stand in the same order as FHintStrips, so a new strip needs its entry in
    // both places.
    for (size_t i = 0; i < FHintStrips.size(); ++i)
        FHintStrips[i].Panel->SetVisible(FHintStrips[i].Wanted && shows[i]->Visible());
}

void TLayerOptionsPanel::HintStripResize(const QString &Stem)
{
    for (THintStrip &s : FHintStrips) {
        if (s.Value != QStringLiteral("PanelHint") + Stem || !s.Panel->Visible())
            continue;
        const TMargins &m = s.Label->Margins();
        // At least 1, so a panel not laid out yet still gives a usable rectangle. A panel of 300
        // with margins 8 and 28 leaves 264.
        const int32_t width = std::max(s.Panel->Width() - m.Left() - m.Right(), 1);
        const QFontMetrics metrics(s.Label->Font().ToQFont());
        const int32_t text =
            metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, s.Label->Caption()).height();
        // Text 48 high with margins of 6 and 6 gives 60; a single short line stays at the scaled
        // minimum of 40.
        const int32_t height =
            std::max(text + m.Top() + m.Bottom(), int32_t(std::lround(40 * double(ScreenScale))));
        // Setting the height can raise OnResize again, and the test ends that round once the
        // height fits.
        if (s.Panel->Height() != height)
            s.Panel->SetHeight(height);
        s.Close->SetLeft(s.Panel->Width() - 3 - s.Close->Width());
    }
}

void TLayerOptionsPanel::CloseHintStrip(const QString &Stem)
{
    for (THintStrip &s : FHintStrips) {
        if (s.Value != QStringLiteral("PanelHint") + Stem)
            continue;
        // Cleared before anything can fail, so UpdatePageHintPanels keeps the strip hidden for
        // this run even when the registry write below throws.
        s.Wanted = false;
        s.Panel->SetVisible(false);
        if (Stem == QLatin1String("Pictures"))
            RegPnlHintPictures = false;
        try {
            TRegistry reg;
            // Here the key is created when missing, which the read-only opening at start does not
            // do.
            if (reg.OpenKey(HintSettingsKey(), true))
                reg.WriteBool(s.Value, false);
        } catch (const std::exception &e) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("hint strips: ") + QString::fromUtf8(e.what()));
        }
    }
}
