// What the text and picture pages do when they change size: the settings rows grow to a readable
// width at most, the style thumbnails spread over the browser, the animation browsers take the
// height their icons need. And the timeline track that follows the preview's active layer.
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageButton.h"
#include "src/graphics/VyqLayer.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/LayerPageSizing.h"
#include "src/mainwindow/shell/FileLists.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace
{

// The widest the settings rows and the animation browsers grow, and the direction rows.
constexpr int32_t TextRowWidthLimit = 600;
constexpr int32_t BrowserWidthLimit = 600;
constexpr int32_t DirectionWidthLimit = 440;

int32_t HorizontalMargins(TControl *C)
{
    return C->AlignWithMargins() ? C->Margins().Left() + C->Margins().Right() : 0;
}

// A control aligned with margins in a panel Width wide grows to Limit at most.
void CapWidth(TControl *C, int32_t Width, int32_t Limit)
{
    TMargins &m = C->Margins();
    m.SetRight(std::max(m.Left(), Width - m.Left() - Limit));
}

TControl *FindControl(const TComponent *Owner, const char *Name)
{
    return dynamic_cast<TControl *>(Owner->FindComponent(QLatin1String(Name)));
}

// Lets the control's right margin cap its width.
void MarginsForCap(TControl *C)
{
    if (C == nullptr)
        return;
    C->Margins().SetBounds(0, 0, 0, 0);
    C->SetAlignWithMargins(true);
}

// Icon columns of a browser Width wide: as many as fit, one fewer when the gap left between them
// is too thin for the selection frame, and at least one.
int32_t BrowserColumns(const TImageEnMView &Browser, int32_t Width)
{
    const int32_t thumb = std::max(1, Browser.ThumbWidth());
    Width = std::max(0, Width);
    int32_t columns = Width / thumb;
    const int32_t gap = (Width % thumb) / (columns + 1);
    if (gap <= 2 * std::max(Browser.SelectionWidth() - 1, 0) + 4)
        columns = columns - 1;
    return std::max(columns, 1);
}

// The browser's height with all its icons in rows over Width.
int32_t BrowserHeight(const TImageEnMView &Browser, int32_t Width)
{
    const int32_t columns = BrowserColumns(Browser, Width);
    const int32_t rows = (Browser.ImageCount() + columns - 1) / columns;
    return rows * (Browser.ThumbHeight() + Browser.VertBorder()) + 5;
}

struct TAnimationPage {
    TPanel *Animation;
    TImageEnMView *In, *Out;
    std::array<TControl *, 4> DirectionRows;
    TPanel *TimeOutSlot;
    TPanel *Page;
    TScrollBox *Box;
    TPanel *Values;
    bool Chosen;
};

void LayOutAnimationPage(const TAnimationPage &P)
{
    const int32_t width = P.Animation->ClientWidth();
    for (TControl *row : P.DirectionRows)
        if (row != nullptr)
            CapWidth(row, width, DirectionWidthLimit);
    for (TImageEnMView *browser : {P.In, P.Out}) {
        CapWidth(browser, width, BrowserWidthLimit);
        const int32_t height = BrowserHeight(*browser, width - HorizontalMargins(browser));
        if (browser->Height() != height)
            browser->SetHeight(height);
        AlignImageEnThumbnailsWithBorder(browser);
    }
    SizeAnimationPage(P.Animation, P.TimeOutSlot, P.Page, P.Box);
    const int32_t page = P.Page->Height();
    if (P.Chosen && P.Values->Height() != page) {
        P.Values->SetHeight(page);
        P.Box->UpdateScrollRange();
    }
}

} // namespace

void TLayerOptionsPanel::WireLayerPageLayout()
{
    // The rows keep their place and height; only the right margin moves.
    FTextOptionRows.clear();
    for (TControl *row : std::initializer_list<TControl *>{
             MemoText, dynamic_cast<TControl *>(FForm.FindComponent(QStringLiteral("PanelTextFont"))),
             dynamic_cast<TControl *>(FForm.FindComponent(QStringLiteral("PanelTextTransparent"))),
             PanelAnimTextBg, PanelTextShadow, PanelTextConture}) {
        if (row == nullptr)
            continue;
        row->Margins().SetBounds(0, 0, 0, 0);
        row->SetAlignWithMargins(true);
        FTextOptionRows.push_back(row);
    }
    for (const char *prefix : {"Text", "Clipart"})
        for (const char *row :
             {"RunLineDirection", "TypeInDirection", "TypeEraseDirection", "TypeOutDirection"})
            MarginsForCap(FindControl(&FForm, (std::string("Panel") + prefix + row).c_str()));
    for (TImageEnMView *browser : {BrowserTextAnimationIn, BrowserTextAnimationOut, BrowserClipartAnimationIn,
                                   BrowserClipartAnimationOut})
        MarginsForCap(browser);
    PanelPageTextOption->OnResize = [this](TObject *Sender) { PanelPageTextOptionResize(Sender); };
    PanelTextOptionValues->OnResize = [this](TObject *Sender) { PanelTextOptionValuesResize(Sender); };
    PanelPageTextStyle->OnResize = [this](TObject *Sender) { PanelTextStyleResize(Sender); };
    // The browsers' heights depend on the width only: the panel's own height changes pass.
    PanelTextAnimation->OnResize = [this](TObject *Sender) {
        if (PanelTextAnimation->Width() != FTextAnimationLaidWidth)
            PanelTextAnimationInCaptionResize(Sender);
    };
    PanelClipartAnimation->OnResize = [this](TObject *Sender) {
        if (PanelClipartAnimation->Width() != FClipartAnimationLaidWidth)
            PanelClipartAnimationInCaptionResize(Sender);
    };
}

void TLayerOptionsPanel::PanelPageTextOptionResize(TObject *)
{
    const int32_t width = PanelPageTextOption->Width();
    for (TControl *row : FTextOptionRows)
        CapWidth(row, width, TextRowWidthLimit);
}

void TLayerOptionsPanel::PanelTextOptionValuesResize(TObject *)
{
    if (!ImageButtonTextOption->Down())
        return;
    const int32_t width = PanelTextOptionValues->Width() - HorizontalMargins(PanelPageTextOption);
    if (PanelPageTextOption->Width() != width)
        PanelPageTextOption->SetWidth(width);
}

void TLayerOptionsPanel::PanelTextStyleResize(TObject *)
{
    // Applying a style refreshes the page; the browser keeps the spread the user saw.
    if (!FBrowserTextStyleLockView)
        AlignImageEnThumbnailsWithBorder(BrowserTextStyle);
}

void TLayerOptionsPanel::PanelTextAnimationInCaptionResize(TObject *)
{
    if (FAnimationLayoutBusy)
        return;
    TFlagRaise busy(FAnimationLayoutBusy);
    FTextAnimationLaidWidth = PanelTextAnimation->Width();
    LayOutAnimationPage({PanelTextAnimation,
                         BrowserTextAnimationIn,
                         BrowserTextAnimationOut,
                         {PanelTextRunLineDirection, FindControl(&FForm, "PanelTextTypeInDirection"),
                          PanelTextTypeEraseDirection, FindControl(&FForm, "PanelTextTypeOutDirection")},
                         PanelTextAnimationTimeOut,
                         PanelPageTextAnimation,
                         ScrollBoxPageText,
                         PanelTextOptionValues,
                         ImageButtonTextAnimation->Down()});
}

void TLayerOptionsPanel::PanelClipartAnimationInCaptionResize(TObject *)
{
    if (FAnimationLayoutBusy)
        return;
    TFlagRaise busy(FAnimationLayoutBusy);
    FClipartAnimationLaidWidth = PanelClipartAnimation->Width();
    LayOutAnimationPage(
        {PanelClipartAnimation,
         BrowserClipartAnimationIn,
         BrowserClipartAnimationOut,
         {PanelClipartRunLineDirection, FindControl(&FForm, "PanelClipartTypeInDirection"),
          PanelClipartTypeEraseDirection, FindControl(&FForm, "PanelClipartTypeOutDirection")},
         PanelClipartAnimationTimeOut,
         PanelPageClipartAnimation,
         ScrollBoxPageClipart,
         PanelClipartOptionValues,
         ImageButtonClipartAnimation->Down()});
}

void TLayerOptionsPanel::SelectActiveLayerTrack(TVyqLayer *Layer)
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    TLayerTrack *track = Layer != nullptr ? FindTimeLineLayerTrackByID(model, Layer->ID()) : nullptr;
    if (track == nullptr)
        return;
    // Edited fully visible and still, at its track's transparency. A track found by its own ID
    // without a record of the layer leaves the layer's transparency as it is.
    const int64_t index = track->GetVyqLayerIndexFromID(Layer->ID());
    if (const TVyqRec *rec = index >= 0 ? track->GetVyqRecFromIndex(index) : nullptr)
        Layer->SetTransparent(float(rec->Transparent));
    Layer->SetLayerAnimation(laNone);
    // The timeline made this layer active: its track is selected already. Without slides the
    // timeline selects no layer track; its selection is then left as it is rather than cleared.
    if (FSelectLayerFlag || model->FrameList()->Count() == 0)
        return;
    const bool video = dynamic_cast<TVideoLayerTrack *>(track) != nullptr;
    TlayersList *list = video ? model->VideoLayersList() : model->LayersList();
    const int32_t row = list->IndexOf(track);
    if (row < 0)
        return;
    model->DeselectAll(-1);
    if (video)
        model->LayersDeselect(-1);
    else
        model->DeselectVideoLayers(-1);
    model->DeselectTracks();
    // The other tracks' unselect would refresh the pages for a selection that is not finished.
    struct TRestore {
        TlayersList *List;
        TNotifyEvent Saved;
        ~TRestore() { List->OnUnSelect = std::move(Saved); }
    } restore{list, std::exchange(list->OnUnSelect, nullptr)};
    if (video)
        model->SelectVideoLayer(row);
    else
        model->SelectLayer(row);
}
