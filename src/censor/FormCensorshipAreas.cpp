// The censorship editor's right column: the areas list with the area's shape, mode, mosaic size,
// blur strength and fill colour, and the key point list of the selected area.
#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/DrawText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/censor/CensorBrowser.h"
#include "src/censor/CensorEditMaths.h"
#include "src/censor/CensorStripMaths.h"
#include "src/censor/FormCensorship.h"
#include "src/censor/FormCensorshipParts.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/FormParts.h"
#include "src/cutting/WzRubberbandLayer.h"
#include "src/effects/Censors.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImagePanel.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"

#include <algorithm>
#include <cmath>

using cutting::Make;
using cutting::MakeLabel;
using cutting::MakePanel;
using cutting::Scale;

namespace
{

// List rows use this height as it stands, while the buttons, panels and sliders in this column go
// through Scale.
constexpr int32_t RowHeight = 30;
constexpr TColor SelectedFill = TColor(0xF2EBCA), HoverFill = TColor(0xFAF5E6), RowLine = TColor(0xEFEFEF);
constexpr TColor GreyText = TColor(0x808080);
// Shared by DrawEye, both row painters and InEyeZone, so the drawn icon and its clickable zone
// change together.
constexpr int32_t EyeWidth = 16;

// X, Y and W must come in already scaled; only the height of 28 is scaled here.
TsBitBtn *MakeButton(TComponent *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                     int32_t X, int32_t Y, int32_t W)
{
    auto *b = Make<TsBitBtn>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    b->SetBounds(X, Y, W, Scale(28));
    return b;
}

// Makes an owner-drawn list whose items are mere placeholders: DrawAreaRow and DrawPointRow paint
// the rows from the working copy, so only the number of items has to match the data.
TListBox *MakeList(TComponent *Form, TWinControl *Parent, const char *Name)
{
    auto *l = Make<TListBox>(Form, Parent, Name);
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(RowHeight);
    l->Font().Name = QStringLiteral("Noto Sans");
    l->Font().Height = -12;
    l->Font().Color = TColor(0x212121);
    // The font fields above are edited in place, so the control has to be told once they are all
    // set.
    l->FontChanged();
    return l;
}

// The range is set before the position, so the starting position is judged against the slider's
// own limits.
TPosbar *MakeSlider(TComponent *Form, TWinControl *Parent, const char *Name, int32_t Min, int32_t Max,
                    int32_t Position)
{
    auto *p = Make<TPosbar>(Form, Parent, Name);
    p->SetBounds(Scale(12), Scale(26), Scale(200), Scale(14));
    p->SetMin(Min);
    p->SetMax(Max);
    p->SetPosition(Position);
    return p;
}

// The field starts at Min as a placeholder; ShowAreaModePanels later copies the slider's position
// into it when an area is shown.
TsWzDecimalSpinEdit *MakeSpin(TComponent *Form, TWinControl *Parent, const char *Name, int32_t Min,
                              int32_t Max, int32_t Chars)
{
    auto *e = Make<TsWzDecimalSpinEdit>(Form, Parent, Name);
    e->SetBounds(Scale(224), Scale(22), Scale(60), Scale(22));
    e->SetMinValue(Min);
    e->SetMaxValue(Max);
    e->SetIncrement(1);
    e->SetDecimalPlaces(0);
    e->SetMaxLength(Chars);
    e->SetValue(Min);
    return e;
}

// The eye icon's zone of a list row, both ends included.
bool InEyeZone(const TListBox &List, int32_t X)
{
    // With a client width of 300, right is 295 and the zone runs from 279 to 295. The row painters
    // put the icon's left edge at 300 - 16 - 5 = 279, so a change to the margin of 5 has to be
    // made there too.
    const int32_t right = List.ClientWidth() - 5;
    return X >= right - EyeWidth && X <= right;
}

// Draws an outlined ellipse with a filled pupil; a closed eye turns grey and gets a two-pixel bar
// across the middle. The bar takes the pupil's brush colour, so it has to be drawn last.
void DrawEye(TCanvas &C, const TRect &R, int32_t Left, bool Open)
{
    const int32_t cy = (R.Top + R.Bottom) / 2;
    C.Brush().Style = bsClear;
    C.Pen().Color = Open ? TColor(0x6B4737) : GreyText;
    C.Ellipse(Left, cy - 5, Left + EyeWidth, cy + 5);
    C.Brush().Style = bsSolid;
    C.Brush().Color = C.Pen().Color;
    C.Ellipse(Left + 5, cy - 3, Left + 11, cy + 3);
    if (!Open)
        C.FillRect(TRect{Left, cy - 1, Left + EyeWidth, cy + 1});
}

// Leaves the canvas with a solid brush in Colour. Callers that draw text afterwards switch the
// brush to bsClear first, so that the text does not paint a background box over the row.
void FillRow(TCanvas &C, const TRect &R, TColor Colour)
{
    C.Brush().Style = bsSolid;
    C.Brush().Color = Colour;
    C.Pen().Color = Colour;
    C.FillRect(R);
}

} // namespace

// Builds the column from the parents down, stores the controls in the form's fields and connects
// the handlers last. It needs PanelParams to exist already, and it shows no area data:
// ShowAreaProperties and ShowAreaModePanels fill that in later.
void TFormCensorship::BuildParams()
{
    PanelAreas = MakePanel(this, PanelParams, "PanelAreas", alTop);
    PanelAreas->SetHeight(Scale(400));
    auto *areaButtons = MakePanel(this, PanelAreas, "PanelAreaButtons", alTop);
    areaButtons->SetHeight(Scale(40));
    ButtonAddArea =
        MakeButton(this, areaButtons, "ButtonAddArea", u"Добавить область", Scale(8), Scale(6), Scale(150));
    ButtonAreaGoTop = MakeButton(this, areaButtons, "ButtonAreaGoTop", u"▲", Scale(200), Scale(6), Scale(28));
    ButtonAreaGoTop->SetHint(QString::fromUtf16(u"Поднять область вверх"));
    ButtonAreaGoBottom =
        MakeButton(this, areaButtons, "ButtonAreaGoBottom", u"▼", Scale(232), Scale(6), Scale(28));
    ButtonAreaGoBottom->SetHint(QString::fromUtf16(u"Опустить область вниз"));
    ButtonAreaDelete =
        MakeButton(this, areaButtons, "ButtonAreaDelete", u"✕", Scale(264), Scale(6), Scale(28));
    ButtonAreaDelete->SetHint(QString::fromUtf16(u"Удалить выделенную область цензуры"));

    auto *params = MakePanel(this, PanelAreas, "PanelAreaParams", alBottom);
    params->SetHeight(Scale(160));
    LabelAreaParams = MakeLabel(this, params, "LabelAreaParams", u"", Scale(8), Scale(6));
    ButtonShapeRect = Make<TsSpeedButton>(this, params, "ButtonShapeRect");
    ButtonShapeRect->SetBounds(Scale(8), Scale(28), Scale(30), Scale(30));
    ButtonShapeRect->SetCaption(QString::fromUtf16(u"▭"));
    // Both shape buttons share group 1, so pressing one releases the other. Their tags carry the
    // choice that ButtonShapeClick reads: 1 for the ellipse, 0 for the rectangle.
    ButtonShapeRect->SetGroupIndex(1);
    ButtonShapeRect->SetTag(0);
    ButtonShapeEllipse = Make<TsSpeedButton>(this, params, "ButtonShapeEllipse");
    ButtonShapeEllipse->SetBounds(Scale(42), Scale(28), Scale(30), Scale(30));
    ButtonShapeEllipse->SetCaption(QString::fromUtf16(u"◯"));
    ButtonShapeEllipse->SetGroupIndex(1);
    ButtonShapeEllipse->SetTag(1);
    ComboBoxAreaMode = Make<TsComboBox>(this, params, "ComboBoxAreaMode");
    ComboBoxAreaMode->SetBounds(Scale(84), Scale(32), Scale(200), Scale(24));
    ComboBoxAreaMode->SetStyle(csDropDownList);
    // The order of the items must follow the numeric values of TCensorMode, because
    // ComboBoxAreaModeChange casts the item index to a mode and ShowAreaProperties casts the mode
    // back to an index.
    for (const char16_t *item : {u"Мозаика", u"Размытие", u"Заливка цветом "})
        ComboBoxAreaMode->Items().Add(QString::fromUtf16(item));
    ComboBoxAreaMode->SetItemIndex(0);
    // The three mode panels get the same bounds and lie on top of each other, so just one may be
    // visible at a time. The mosaic panel starts visible, matching item 0 of the combo box.
    const auto modePanel = [this, params](const char *Name) {
        auto *p = MakePanel(this, params, Name, alNone);
        p->SetBounds(0, Scale(66), Scale(320), Scale(60));
        return p;
    };
    PanelMosaicParams = modePanel("PanelMosaicParams");
    LabelPixelization =
        MakeLabel(this, PanelMosaicParams, "LabelPixelization", u"Размер мозаики:", Scale(12), 0);
    // The range 2 to 100 is repeated in the spin field below and in the clamp of
    // TrackBarPixelizationChangePosEnd; the three have to agree. The field's length of 3 is just
    // enough for "100".
    TrackBarPixelization = MakeSlider(this, PanelMosaicParams, "TrackBarPixelization", 2, 100, 10);
    EditPixelization = MakeSpin(this, PanelMosaicParams, "EditPixelization", 2, 100, 3);
    PanelBlurParams = modePanel("PanelBlurParams");
    PanelBlurParams->SetVisible(false);
    LabelBlur = MakeLabel(this, PanelBlurParams, "LabelBlur", u"Интенсивность:", Scale(12), 0);
    // The range 1 to 12 likewise has to match the spin field and the clamp in
    // TrackBarBlurChangePosEnd.
    TrackBarBlur = MakeSlider(this, PanelBlurParams, "TrackBarBlur", 1, 12, 6);
    EditBlur = MakeSpin(this, PanelBlurParams, "EditBlur", 1, 12, 2);
    PanelFillColorParams = modePanel("PanelFillColorParams");
    PanelFillColorParams->SetVisible(false);
    LabelFillColor = MakeLabel(this, PanelFillColorParams, "LabelFillColor", u"Цвет заливки", Scale(12), 0);
    ShapeFillColor = Make<TWZShape>(this, PanelFillColorParams, "ShapeFillColor");
    ShapeFillColor->SetBounds(Scale(12), Scale(22), Scale(40), Scale(24));

    ListCensorAreas = MakeList(this, PanelAreas, "ListCensorAreas");
    ListCensorAreas->SetAlign(alClient);

    PanelPoints = MakePanel(this, PanelParams, "PanelPoints", alClient);
    auto *pointButtons = MakePanel(this, PanelPoints, "PanelPointButtons", alTop);
    pointButtons->SetHeight(Scale(64));
    LabelAreaAnimationParams =
        MakeLabel(this, pointButtons, "LabelAreaAnimationParams", u"", Scale(8), Scale(6));
    ButtonAddPoint = MakeButton(this, pointButtons, "ButtonAddPoint", u"Добавить ключевой кадр", Scale(8),
                                Scale(30), Scale(200));
    ButtonPointDelete =
        MakeButton(this, pointButtons, "ButtonPointDelete", u"✕", Scale(264), Scale(30), Scale(28));
    ListCensorPoints = MakeList(this, PanelPoints, "ListCensorPoints");
    ListCensorPoints->SetAlign(alClient);

    // Handlers are attached only now, so none can run while fields such as EditPixelization are
    // still null. This button acts on mouse release instead of OnClick, hence the explicit tests
    // for the left button and the enabled state.
    ButtonAddArea->OnMouseUp = [this](TObject *S, TMouseButton B, TShiftState, int32_t, int32_t) {
        if (B == mbLeft && ButtonAddArea->Enabled())
            ButtonAddArea_Click(S);
    };
    ButtonAreaDelete->OnClick = [this](TObject *S) { ButtonAreaDeleteClick(S); };
    ButtonAreaGoTop->OnClick = [this](TObject *S) { ButtonAreaGoTopClick(S); };
    ButtonAreaGoBottom->OnClick = [this](TObject *S) { ButtonAreaGoBottomClick(S); };
    ButtonShapeRect->OnClick = [this](TObject *S) { ButtonShapeClick(S); };
    ButtonShapeEllipse->OnClick = [this](TObject *S) { ButtonShapeClick(S); };
    ComboBoxAreaMode->OnChange = [this](TObject *S) { ComboBoxAreaModeChange(S); };
    EditPixelization->OnChange = [this](TObject *S) { EditPixelizationChange(S); };
    EditBlur->OnChange = [this](TObject *S) { EditBlurChange(S); };
    TrackBarPixelization->OnChangePosEnd = [this](TObject *S, TMovingState M, int64_t P) {
        TrackBarPixelizationChangePosEnd(S, M, P);
    };
    // The same handler serves the drag and its end, so the area and the number field follow the
    // slider while it is still moving.
    TrackBarPixelization->OnChangePosMoving = TrackBarPixelization->OnChangePosEnd;
    TrackBarBlur->OnChangePosEnd = [this](TObject *S, TMovingState M, int64_t P) {
        TrackBarBlurChangePosEnd(S, M, P);
    };
    TrackBarBlur->OnChangePosMoving = TrackBarBlur->OnChangePosEnd;
    ShapeFillColor->OnMouseDown = [this](TObject *S, TMouseButton, TShiftState, int32_t, int32_t) {
        ShapeFillColorMouseDown(S);
    };
    ListCensorAreas->OnClick = [this](TObject *S) { ListCensorAreasClick(S); };
    // Playback is paused on the press, before the release or click is handled, so a selection does
    // not compete with a running preview.
    ListCensorAreas->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        PausePreview();
    };
    ListCensorAreas->OnMouseUp = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y) {
        ListCensorAreasMouseUp(S, B, Sh, X, Y);
    };
    ListCensorAreas->OnDrawItem = [this](TWinControl *, int32_t I, const TRect &R, TOwnerDrawState St) {
        DrawAreaRow(I, R, St.Contains(odSelected));
    };
    ListCensorPoints->OnClick = [this](TObject *S) { ListCensorPointsClick(S); };
    ListCensorPoints->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        PausePreview();
    };
    ListCensorPoints->OnMouseUp = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y) {
        ListCensorPointsMouseUp(S, B, Sh, X, Y);
    };
    ListCensorPoints->OnDrawItem = [this](TWinControl *, int32_t I, const TRect &R, TOwnerDrawState St) {
        DrawPointRow(I, R, St.Contains(odSelected));
    };
    ButtonAddPoint->OnClick = [this](TObject *S) { ButtonAddPoint_Click(S); };
    ButtonPointDelete->OnClick = [this](TObject *S) { ButtonPointDeleteClick(S); };
}

// Adds an area at the current position, gives it the look of the area selected before, then
// selects it and its first key point through the same click handlers the lists use. At the area
// limit it shows a message and changes nothing.
void TFormCensorship::ButtonAddArea_Click(TObject *)
{
    PausePreview();
    if (FCensors->Count() >= censorparts::AreaColorCount) {
        ShowMessageBoxStyled(MSG_CENSOR_AREA_MAX_COUNT, MB_ICONINFORMATION | MB_OK, Caption(), nullptr);
        return;
    }
    FTrackingNoChange = false;
    PreviewTimer->SetEnabled(false);
    // The destructor restores the seek lock, repaint credit and preview timer on every way out
    // from here on, an exception included. It is declared after the limit check, because that
    // early return has not stopped the timer.
    struct TEnd {
        TFormCensorship &F;
        ~TEnd()
        {
            F.FLockSeek = false;
            F.SetRepaintCredit(1);
            F.PreviewTimer->SetEnabled(true);
            F.ListCensorAreas->Invalidate();
        }
    } end{*this};
    // The time is in microseconds while the strip cursor is in milliseconds, hence the factors of
    // 1000. Without a frame duration the time is used unrounded, from the player for video and
    // from the strip cursor for other sources.
    int64_t t;
    if (FFrameDuration <= 0 || !IsVideoSource()) {
        t = IsVideoSource() ? Player->Time() : int64_t(StripCursor()) * 1000;
    } else if (Player->Seeking()) {
        // During a seek the player's time need not be the requested position yet, so the seek is
        // dropped and the strip cursor, where the user put the position, decides.
        Player->SeekAbort();
        t = FrameFloorUs(int64_t(StripCursor()) * 1000, FFrameDuration);
    } else {
        t = FrameFloorUs(Player->Time(), FFrameDuration);
        // Rounding to a frame can leave the cursor beside the new key point, so it is moved to
        // match. A t of 1 240 000 is compared, and stored, as 1240 ms.
        if (t / 1000 != StripCursor())
            SetStripCursor(t / 1000);
    }
    // The old selection must be fetched before the new row is selected below. The pointer is used
    // again after AddCensorship, so adding an area must not move the existing area objects in
    // memory.
    TCensorArea *selected = SelectedArea();
    const int32_t index = FCensors->AddCensorship(t / 1000);
    TCensorArea *area = FCensors->GetCensorArea(index);
    // The first area has nothing to copy from and keeps the defaults AddCensorship gave it.
    if (index > 0 && selected && area) {
        area->SetMode(selected->Mode());
        area->Pixelization = selected->Pixelization;
        area->BlurRadius = selected->BlurRadius;
        area->Color = selected->Color;
        area->SetShape(selected->Shape());
    }
    // Adds blank rows until the list is as long as the working copy; DrawAreaRow supplies the
    // visible content.
    while (ListCensorAreas->Count() < FCensors->Count())
        ListCensorAreas->Items().Add(QStringLiteral(" "));
    // Keeps ListCensorPointsClick from starting a seek while the new area is being selected, since
    // the position was settled above. The guard releases the lock.
    FLockSeek = true;
    ListCensorAreas->SetItemIndex(ListCensorAreas->Count() - 1);
    ListCensorAreasClick(nullptr);
    if (ListCensorPoints->Count() > 0) {
        ListCensorPoints->SetItemIndex(0);
        ListCensorPointsClick(nullptr);
    }
    if (SelectedArea() && ListCensorPoints->ItemIndex() >= 0 && !PreviewImage->Bitmap().Empty())
        PlaceCensorLayer(ListCensorPoints->ItemIndex());
}

// Deletes the selected area, moves the selection to a neighbour and brings the lists, the strip
// and the buttons in line with it. Without a valid selection it only pauses playback.
void TFormCensorship::ButtonAreaDeleteClick(TObject *)
{
    PausePreview();
    const int32_t row = ListCensorAreas->ItemIndex();
    if (row < 0 || row >= FCensors->Count())
        return;
    FCensors->Delete(row);
    // Rows are interchangeable placeholders, so it does not matter which one is removed. The
    // selection is set explicitly afterwards.
    while (ListCensorAreas->Count() > FCensors->Count())
        ListCensorAreas->Items().Delete(0);
    FTrackingNoChange = false;
    // The area that moved into the gap is selected, or the last one if the end was deleted. With
    // three areas, deleting row 0 selects row 0 again and deleting row 2 selects row 1; deleting
    // the only area gives -1, no selection.
    if (row < ListCensorAreas->Count())
        ListCensorAreas->SetItemIndex(row);
    else
        ListCensorAreas->SetItemIndex(ListCensorAreas->Count() - 1);
    DeselectKeyPoint();
    // The tag holds the row whose properties are shown, plus one. With -1 it matches no row, so
    // the next click on an area loads its properties even if the row number is the same as before.
    ListCensorAreas->SetTag(-1);
    if (!SelectedArea()) {
        if (ListCensorAreas->Count() == 0) {
            ComboBoxAreaMode->SetItemIndex(0);
            ButtonShapeRect->SetDown(true);
        }
        ListCensorPoints->Clear();
        // Clearing the list has also cleared its selection, so the strip is told -1 here, no key
        // point.
        CensorBrowser->SetFrameIndex(ListCensorPoints->ItemIndex());
        CensorBrowser->CensorBrowserBlock().SetCensorAreaIndex(-1);
        UpdateAreaButtons();
    } else {
        ShowAreaProperties();
        UpdateAreaButtons();
        CensorBrowser->CensorBrowserBlock().SetCensorAreaIndex(ListCensorAreas->ItemIndex());
        // ShowAreaProperties already reported a key point, but while the strip still had the
        // former area index, so the index is sent again after the area index.
        CensorBrowser->SetFrameIndex(ListCensorPoints->ItemIndex());
        ListCensorAreas->SetTag(ListCensorAreas->ItemIndex() + 1);
    }
    // A selected key point should have its rubber band on screen; if it is hidden, selecting the
    // point again by code brings it back.
    if (ListCensorPoints->ItemIndex() >= 0 && !CensorLayer->Visible())
        ListCensorPointsClick(nullptr);
    CensorBrowser->Invalidate();
    SetRepaintCredit(1);
    UpdateAreaCaptions();
    UpdatePointButtons();
}

// Moves the selected area one place up and keeps it selected. The key point list needs no refill,
// as it still belongs to the same area. The first row, or no selection, is left alone.
void TFormCensorship::ButtonAreaGoTopClick(TObject *)
{
    const int32_t i = ListCensorAreas->ItemIndex();
    if (i < 1 || i >= FCensors->Count())
        return;
    FCensors->MoveUp(i);
    ListCensorAreas->SetItemIndex(i - 1);
    CensorBrowser->CensorBrowserBlock().SetCensorAreaIndex(i - 1);
    CensorBrowser->SetFrameIndex(ListCensorPoints->ItemIndex());
    ListCensorAreas->Invalidate();
    UpdateAreaButtons();
    // The new row is i - 1, so row plus one is i. Without this update, a click on the moved area
    // would reload its properties instead of going to its first key point.
    ListCensorAreas->SetTag(i);
    SetRepaintCredit(2);
    FTrackingNoChange = false;
}

// The counterpart of ButtonAreaGoTopClick; the last row cannot move down.
void TFormCensorship::ButtonAreaGoBottomClick(TObject *)
{
    const int32_t i = ListCensorAreas->ItemIndex();
    if (i < 0 || i >= FCensors->Count() - 1)
        return;
    FCensors->MoveDown(i);
    ListCensorAreas->SetItemIndex(i + 1);
    CensorBrowser->CensorBrowserBlock().SetCensorAreaIndex(i + 1);
    CensorBrowser->SetFrameIndex(ListCensorPoints->ItemIndex());
    ListCensorAreas->Invalidate();
    UpdateAreaButtons();
    // The new row is i + 1, so the tag is i + 2: an area moved from row 0 to row 1 gets tag 2.
    ListCensorAreas->SetTag(i + 2);
    SetRepaintCredit(2);
    FTrackingNoChange = false;
}

void TFormCensorship::ButtonShapeClick(TObject *Sender)
{
    auto *button = dynamic_cast<TsSpeedButton *>(Sender);
    if (TCensorArea *a = SelectedArea(); a && button) {
        a->SetShape(button->Tag() == 1 ? tcsEllipse : tcsRect);
        button->SetDown(true);
    }
    SetRepaintCredit(2);
    FTrackingNoChange = false;
}

// Shows the panel of the area's mode and loads the area's values into the controls. Without an
// area the mosaic panel is shown with its controls disabled.
void TFormCensorship::ShowAreaModePanels(TCensorArea *Area)
{
    const TCensorMode mode = Area ? Area->Mode() : tcmMosaic;
    PanelMosaicParams->SetVisible(mode == tcmMosaic);
    PanelBlurParams->SetVisible(mode == tcmBlur);
    PanelFillColorParams->SetVisible(mode == tcmColor);
    if (Area) {
        // Tag 1 on a slider means that code is changing the pair. EditPixelizationChange returns
        // at once while it is set; otherwise loading an area would count as a user edit and write
        // the value back.
        TrackBarPixelization->SetTag(1);
        TrackBarPixelization->SetPosition(Area->Pixelization);
        // The field takes its number from the slider and not from the area, so both show the same
        // value.
        EditPixelization->SetValue(double(TrackBarPixelization->Position()));
        TrackBarPixelization->SetTag(0);
        TrackBarBlur->SetTag(1);
        TrackBarBlur->SetPosition(Area->BlurRadius);
        EditBlur->SetValue(double(TrackBarBlur->Position()));
        TrackBarBlur->SetTag(0);
        ShapeFillColor->Brush().Color = Area->Color;
        ShapeFillColor->Invalidate();
    }
    const bool selected = Area != nullptr;
    // This reads the visibility set above, so it has to come after the panels are switched.
    // Sliders and fields on hidden panels stay disabled.
    TrackBarPixelization->SetEnabled(PanelMosaicParams->Visible() && selected);
    TrackBarBlur->SetEnabled(PanelBlurParams->Visible() && selected);
    ShapeFillColor->SetEnabled(PanelFillColorParams->Visible() && selected);
    EditPixelization->SetEnabled(TrackBarPixelization->Enabled());
    EditBlur->SetEnabled(TrackBarBlur->Enabled());
}

void TFormCensorship::ComboBoxAreaModeChange(TObject *)
{
    // Changes made by code are no user's choice.
    if (!ComboBoxAreaMode->Focused())
        return;
    FTrackingNoChange = false;
    TCensorArea *a = SelectedArea();
    // With no item chosen the area keeps its mode. The clamp keeps the cast within the three modes
    // offered.
    if (a && ComboBoxAreaMode->ItemIndex() >= 0)
        a->SetMode(TCensorMode(std::clamp(ComboBoxAreaMode->ItemIndex(), 0, 2)));
    ShowAreaModePanels(a);
    SetRepaintCredit(2);
}

// Passes a number from the field on to the slider and then to the area. A value of 150 becomes 100
// and a value of 1 becomes 2.
void TFormCensorship::EditPixelizationChange(TObject *)
{
    if (TrackBarPixelization->Tag() == 1)
        return;
    FTrackingNoChange = false;
    const double v =
        std::clamp(EditPixelization->Value(), EditPixelization->MinValue(), EditPixelization->MaxValue());
    TrackBarPixelization->SetPosition(std::lround(v));
    // msNone marks the call as coming from the field, so the handler does not write the number
    // back into it while the user is typing.
    TrackBarPixelizationChangePosEnd(TrackBarPixelization, msNone, TrackBarPixelization->Position());
}

// Works as EditPixelizationChange does, with the blur slider's own tag as the guard and limits of
// 1 and 12.
void TFormCensorship::EditBlurChange(TObject *)
{
    if (TrackBarBlur->Tag() == 1)
        return;
    FTrackingNoChange = false;
    const double v = std::clamp(EditBlur->Value(), EditBlur->MinValue(), EditBlur->MaxValue());
    TrackBarBlur->SetPosition(std::lround(v));
    TrackBarBlurChangePosEnd(TrackBarBlur, msNone, TrackBarBlur->Position());
}

// Serves user clicks and, with a null sender, calls from code. Clicking the area already shown
// returns to its first key point; another area gets its properties loaded. With nothing selected,
// only the buttons, the strip and the captions are refreshed.
void TFormCensorship::ListCensorAreasClick(TObject *)
{
    const int32_t i = ListCensorAreas->ItemIndex();
    // The tag is the shown row plus one, so tag 3 with row 2 selected means that the area is
    // already shown. The initial tag of a control, 0, matches no row.
    if (ListCensorAreas->Tag() - 1 == i && i >= 0) {
        if (ListCensorPoints->Count() > 0) {
            ListCensorPoints->SetItemIndex(0);
            ListCensorPointsClick(nullptr);
        }
    } else if (SelectedArea()) {
        ShowAreaProperties();
        ListCensorAreas->SetTag(i + 1);
    }
    UpdateAreaButtons();
    CensorBrowser->CensorBrowserBlock().SetCensorAreaIndex(i);
    // Loading the properties may have changed the selected key point while the strip still had the
    // old area index, so the point is sent once more after the area index.
    CensorBrowser->SetFrameIndex(ListCensorPoints->ItemIndex());
    CensorBrowser->Invalidate();
    UpdateAreaCaptions();
}

// Toggles an area's visibility when the release falls on its eye icon. The row comes from the
// mouse position and not from the selection; a release below the last row gives -1 and does
// nothing.
void TFormCensorship::ListCensorAreasMouseUp(TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    const int32_t row = ListCensorAreas->ItemAtPos(TPoint{X, Y}, true);
    if (row < 0 || row >= FCensors->Count() || !InEyeZone(*ListCensorAreas, X))
        return;
    TCensorArea *a = FCensors->GetCensorArea(row);
    a->Visible = !a->Visible;
    ListCensorAreas->Invalidate();
    CensorBrowser->Invalidate();
    SetRepaintCredit(1);
}

// Paints one area row in layers: background, highlight, eye, colour square, caption. Later layers
// cover earlier ones, so the order matters.
void TFormCensorship::DrawAreaRow(int32_t Index, const TRect &Rect, bool Selected)
{
    // While an area is being deleted the list briefly has more rows than there are areas, and a
    // repaint at that moment must not read past the end.
    if (Index < 0 || Index >= FCensors->Count())
        return;
    TCensorArea *a = FCensors->GetCensorArea(Index);
    TCanvas &c = *ListCensorAreas->Canvas();
    TRect back{Rect.Left - 1, Rect.Top, Rect.Right, Rect.Bottom};
    // The last row also paints the empty space below it, down to the bottom of the list.
    if (Index == ListCensorAreas->Count() - 1)
        back.Bottom = std::max(Rect.Bottom, ListCensorAreas->Height());
    FillRow(c, back, ListCensorAreas->Color());
    // Copying the list's font for each row also drops the bold style that a selected row may have
    // left on the canvas.
    c.Font() = ListCensorAreas->Font();
    c.Font().Color = clBlack;
    const bool selected = Selected && Index == ListCensorAreas->ItemIndex();
    if (selected)
        c.Font().Style.Include(fsBold);
    if (selected || Index == FListCensorAreasIndexMouse) {
        FillRow(c, Rect, selected ? SelectedFill : HoverFill);
        FillRow(c, TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1}, RowLine);
        FillRow(c, TRect{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom}, RowLine);
    }
    DrawEye(c, Rect, ListCensorAreas->ClientWidth() - EyeWidth - 5, a->Visible);
    // The colour follows the row and the caption number follows the area's ID, so a moved area
    // keeps its number but takes the colour of its new place. For a row from 30 to 60, y is 42 and
    // the square covers 42 to 49.
    if (Index < censorparts::AreaColorCount) {
        const int32_t y = (Rect.Top + Rect.Bottom) / 2 - 3;
        FillRow(c, TRect{Rect.Left + 5, y, Rect.Left + 12, y + 7}, censorparts::AreaColor(Index));
    }
    c.Brush().Style = bsClear;
    DrawTextEx(c, CENSORSHIP_AREA_CAPTION + QLatin1Char(' ') + QString::number(a->ID()),
               TRect{Rect.Left + 19, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2},
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
}

// Moves the strip cursor, the player and the rubber band to the selected key point. The sender
// matters: the list itself means a user click, null means a call from code, which places the
// rubber band without waiting for the player to arrive.
void TFormCensorship::ListCensorPointsClick(TObject *Sender)
{
    if (Sender == ListCensorPoints)
        FDistance = 0;
    TCensorArea *a = SelectedArea();
    const int32_t k = ListCensorPoints->ItemIndex();
    if (!a || k < 0 || k >= a->Count()) {
        CensorLayer->SetVisible(false);
    } else {
        if (Player->Seeking())
            Player->SeekAbort();
        // Key point times are in milliseconds, as the strip cursor expects; the player needs the
        // frame-aligned microsecond position in p.
        const int64_t time = a->GetCensorKeyPoint(k)->Time;
        const int64_t p = SnapToFrameUs(time, FFrameDuration);
        SetStripCursor(time);
        FSeekPosition = p;
        if (IsVideoSource() && Player->FFMpegPlayer() && Player->Time() != p && !FLockSeek) {
            // The player may still report a seek after the abort. Switching the timer off and on
            // restarts its interval, so quick clicks through the list put off the deferred seek
            // instead of piling up requests.
            if (Player->Seeking()) {
                SeekTimer_->SetEnabled(false);
                SeekTimer_->SetEnabled(true);
            } else {
                Player->Seek(p, Sender == nullptr);
                SeekTimer_->SetEnabled(false);
            }
        }
        // After a user click on a video, the rubber band is placed only if the player is already
        // at p, since otherwise the picture belongs to another frame. An empty bitmap offers no
        // pixels to place it in.
        if (!IsVideoSource() || Sender == nullptr || Player->Time() == p)
            if (!PreviewImage->Bitmap().Empty())
                PlaceCensorLayer(k);
    }
    UpdatePointButtons();
    SetRepaintCredit(3);
    CensorBrowser->SetFrameIndex(k);
    CensorBrowser->Invalidate();
}

// The same eye toggle as in the area list, but for a key point of the selected area.
void TFormCensorship::ListCensorPointsMouseUp(TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    TCensorArea *a = SelectedArea();
    const int32_t row = ListCensorPoints->ItemAtPos(TPoint{X, Y}, true);
    if (!a || row < 0 || row >= a->Count() || !InEyeZone(*ListCensorPoints, X))
        return;
    TCensorKeyPoint *k = a->GetCensorKeyPoint(row);
    k->Visible = !k->Visible;
    ListCensorPoints->Invalidate();
    CensorBrowser->Invalidate();
}

// Paints one key point row. The caption shows the position in the list counted from 1, so the
// numbers shift when an earlier point is deleted.
void TFormCensorship::DrawPointRow(int32_t Index, const TRect &Rect, bool Selected)
{
    TCensorArea *a = SelectedArea();
    if (!a || Index < 0 || Index >= a->Count())
        return;
    const TCensorKeyPoint *k = a->GetCensorKeyPoint(Index);
    TCanvas &c = *ListCensorPoints->Canvas();
    FillRow(c, TRect{Rect.Left - 1, Rect.Top, Rect.Right, Rect.Bottom}, ListCensorPoints->Color());
    c.Font() = ListCensorPoints->Font();
    c.Font().Color = clBlack;
    const bool selected = Selected && Index == ListCensorPoints->ItemIndex();
    if (selected)
        c.Font().Style.Include(fsBold);
    if (selected || Index == FListCensorPointsIndexMouse) {
        FillRow(c, Rect, selected ? SelectedFill : HoverFill);
        FillRow(c, TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1}, RowLine);
        FillRow(c, TRect{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom}, RowLine);
    }
    const int32_t eye = ListCensorPoints->ClientWidth() - EyeWidth;
    DrawEye(c, Rect, eye - 5, k->Visible);
    c.Brush().Style = bsClear;
    DrawTextEx(c, CENSORSHIP_POINT_CAPTION + QLatin1Char(' ') + QString::number(Index + 1),
               TRect{Rect.Left + 7, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2},
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
    const QString time = FormatStripTime(k->Time, !FHourOut, FHourOut, true, true);
    const int32_t w = c.TextWidth(time);
    // The time is right-aligned before the eye. With a client width of 300 and a text 60 wide, eye
    // is 284, the box runs from 212 to 274 and the icon starts at 279, leaving a gap of 5.
    DrawTextEx(c, time, TRect{eye - 12 - w, Rect.Top + 2, eye - 10, Rect.Bottom - 2},
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
}

// Stores the mosaic size in the selected area. Slider movements and EditPixelizationChange both
// end up here. The tag is set for the duration so that updating the field does not call back into
// this path.
void TFormCensorship::TrackBarPixelizationChangePosEnd(TObject *, TMovingState MovingState,
                                                       int64_t NewPosition)
{
    TrackBarPixelization->SetTag(1);
    // The value is clamped before the cast, as a cast alone would wrap numbers above 255; 300
    // would turn into 44.
    if (TCensorArea *a = SelectedArea())
        a->Pixelization = uint8_t(std::clamp<int64_t>(NewPosition, 2, 100));
    if (MovingState != msNone)
        EditPixelization->SetValue(double(NewPosition));
    SetRepaintCredit(2);
    FTrackingNoChange = false;
    TrackBarPixelization->SetTag(0);
}

// The blur counterpart of TrackBarPixelizationChangePosEnd, with the same tag guard and the same
// meaning of msNone.
void TFormCensorship::TrackBarBlurChangePosEnd(TObject *, TMovingState MovingState, int64_t NewPosition)
{
    TrackBarBlur->SetTag(1);
    if (TCensorArea *a = SelectedArea())
        a->BlurRadius = uint8_t(std::clamp<int64_t>(NewPosition, 1, 12));
    if (MovingState != msNone)
        EditBlur->SetValue(double(NewPosition));
    SetRepaintCredit(2);
    FTrackingNoChange = false;
    TrackBarBlur->SetTag(0);
}

// Asks for a fill colour, starting from the area's present one. Cancelling the dialog leaves the
// area and the swatch untouched.
void TFormCensorship::ShapeFillColorMouseDown(TObject *)
{
    TCensorArea *a = SelectedArea();
    if (!a)
        return;
    TColorDialog dialog(this);
    dialog.Color = a->Color;
    if (!dialog.Execute())
        return;
    a->Color = dialog.Color;
    ShapeFillColor->Brush().Color = dialog.Color;
    ShapeFillColor->Invalidate();
    SetRepaintCredit(2);
    FTrackingNoChange = false;
}

// Reloads the key point list and the area controls for the current selection, then selects the
// first key point, which may also make the player seek there.
void TFormCensorship::ShowAreaProperties()
{
    // The rows are about to be replaced, so a remembered hover row would highlight the wrong one.
    FListCensorPointsIndexMouse = -1;
    ListCensorPoints->Clear();
    if (TCensorArea *a = SelectedArea()) {
        ComboBoxAreaMode->SetItemIndex(int32_t(a->Mode()));
        if (a->Shape() == tcsRect)
            ButtonShapeRect->SetDown(true);
        else if (a->Shape() == tcsEllipse)
            ButtonShapeEllipse->SetDown(true);
        for (int32_t i = 0; i < a->Count(); ++i)
            ListCensorPoints->Items().Add(QStringLiteral(" "));
        if (a->Count() > 0) {
            ListCensorPoints->SetItemIndex(0);
            ListCensorPointsClick(nullptr);
        }
        // This has to follow the key point selection. That step runs UpdatePointButtons, which
        // enables sliders by the panels still visible from the previous area; the call here
        // switches the panels and sets the enabled states again.
        ShowAreaModePanels(a);
    } else {
        CensorLayer->SetVisible(false);
        ButtonShapeRect->SetDown(true);
        ButtonShapeEllipse->SetDown(true);
        TrackBarPixelization->SetEnabled(false);
        TrackBarBlur->SetEnabled(false);
    }
    EditPixelization->SetEnabled(TrackBarPixelization->Enabled());
    EditBlur->SetEnabled(TrackBarBlur->Enabled());
}

// Derives the enabled state of the key point buttons and area controls from the selection and the
// play button. Code that changes either has to call it again.
void TFormCensorship::UpdatePointButtons()
{
    const bool playing = ButtonPlay->Down();
    const bool areaRow = ListCensorAreas->ItemIndex() >= 0;
    // Deleting needs at least two key points, so an area cannot lose its last one through this
    // button. It is also blocked during playback.
    ButtonPointDelete->SetEnabled(FCensors && FCensors->Count() > 0 && ListCensorPoints->Count() >= 2 &&
                                  ListCensorPoints->ItemIndex() >= 0 && !playing);
    const bool canAdd = SelectedArea() != nullptr && !playing;
    ButtonAddPoint->SetEnabled(canAdd);
    ButtonAddPoint->Font().Color = canAdd ? clBlack : GreyText;
    ButtonAddPoint->FontChanged();
    ComboBoxAreaMode->SetEnabled(areaRow);
    ButtonShapeRect->SetEnabled(areaRow);
    ButtonShapeEllipse->SetEnabled(areaRow);
    TrackBarPixelization->SetEnabled(PanelMosaicParams->Visible() && areaRow);
    TrackBarBlur->SetEnabled(PanelBlurParams->Visible() && areaRow);
    ShapeFillColor->SetEnabled(PanelFillColorParams->Visible() && areaRow);
    EditPixelization->SetEnabled(TrackBarPixelization->Enabled());
    EditBlur->SetEnabled(TrackBarBlur->Enabled());
    const TColor text = ButtonShapeEllipse->Enabled() ? TColor(0x212121) : GreyText;
    for (TsLabel *l : {LabelPixelization, LabelBlur, LabelFillColor}) {
        l->Font().Color = text;
        l->FontChanged();
    }
}

// With three areas, row 0 can only move down, row 2 only up and row 1 both ways. With no row
// selected all three buttons are off.
void TFormCensorship::UpdateAreaButtons()
{
    const int32_t i = ListCensorAreas->ItemIndex();
    const bool del = FCensors && FCensors->Count() > 0 && i >= 0;
    ButtonAreaDelete->SetEnabled(del);
    ButtonAreaGoTop->SetEnabled(del && i > 0);
    ButtonAreaGoBottom->SetEnabled(del && i < ListCensorAreas->Count() - 1);
}

void TFormCensorship::UpdateAreaCaptions()
{
    // The list pointer is null until BuildParams has run, so it is tested before SelectedArea is
    // asked.
    const TCensorArea *a = ListCensorAreas ? SelectedArea() : nullptr;
    const QString n = a ? QString::number(a->ID()) : QString();
    // The placeholder is replaced in a temporary QString. With no area selected it is replaced by
    // nothing, so no raw "%s" shows in the caption.
    LabelAreaParams->SetCaption(QString(CENSORSHIP_AREA_SETTING_CAPTION).replace(QStringLiteral("%s"), n));
    LabelAreaAnimationParams->SetCaption(
        QString(CENSORSHIP_AREA_ANIMATION_SETTING_CAPTION).replace(QStringLiteral("%s"), n));
}
