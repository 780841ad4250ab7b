/*
 * Shows one editor frame for each text layer and carries what is typed into the layer the host has
 * active. Entering an editor makes the host select that frame's layer; each change then writes the
 * text at once and restarts a 400 ms timer that writes it again, and leaving the editor writes it
 * without waiting. ApplyEditedTextToLayer finds the frame from the active layer, not from the
 * editor that raised the event, so the selection has to come before the typing. The list of items
 * ties frames to layers, and the list deletes the frames itself.
 */
#include "src/postcard/TextLayerFrame.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/postcard/TemplateTexts.h"
#include "src/timeline/LayerTrack.h"

#include <algorithm>
#include <cmath>

namespace postcard
{

namespace
{

int32_t Scaled(float Value)
{
    return int32_t(std::lround(ScreenScale * Value));
}

int32_t OuterHeight(TControl *Control)
{
    return Control->Height() + Control->Margins().Top() + Control->Margins().Bottom();
}

void Surround(TShape *Shape, TControl *Control)
{
    // One pixel beyond the control on each side: a control at 1, 1 sized 100 x 26 gets a shape at
    // 0, 0 sized 102 x 28. The editors sit at 1, 1 in their panel to leave room for it.
    Shape->SetBounds(Control->Left() - 1, Control->Top() - 1, Control->Width() + 2, Control->Height() + 2);
}

TPanel *MakePanel(TComponent *Owner, TWinControl *Parent, TAlign Align, int32_t Size)
{
    auto *panel = new TPanel(Owner);
    panel->SetParent(Parent);
    panel->SetBevelOuter(bvNone);
    panel->SetAlign(Align);
    // Size is the thickness across the alignment; for alClient and alNone it is ignored.
    if (Align == alTop || Align == alBottom)
        panel->SetHeight(Size);
    else if (Align == alLeft || Align == alRight)
        panel->SetWidth(Size);
    return panel;
}

} // namespace

TFrameEditTextLayer::TFrameEditTextLayer(TComponent *AOwner) : vcl::TFrame(AOwner)
{
    // The frame gets its size before its children, since their widths are taken from PanelCenter
    // and their right anchors keep the distance found at that moment.
    SetBounds(0, 0, Scaled(220), Scaled(44));
    // At least one pixel, so a small screen scale cannot round the border away.
    const int32_t border = std::max(1, Scaled(4));
    PanelTop = MakePanel(this, this, alTop, border);
    PanelBottom = MakePanel(this, this, alBottom, border);
    PanelLeft = MakePanel(this, this, alLeft, border);
    PanelRight = MakePanel(this, this, alRight, border);
    PanelCenter = MakePanel(this, this, alClient, 0);

    ShapeHover = new TShape(this);
    ShapeHover->SetParent(PanelCenter);
    ShapeHover->Brush().Style = bsClear;
    ShapeHover->SetVisible(false);

    Memo = new TMemo(this);
    Memo->SetParent(PanelCenter);
    Memo->SetBounds(1, 1, PanelCenter->Width() - 2, Scaled(60));
    Memo->SetAnchors({akLeft, akTop, akRight});
    Memo->SetVisible(false);

    PanelEdit = MakePanel(this, PanelCenter, alNone, 0);
    PanelEdit->SetBounds(1, 1, PanelCenter->Width() - 2, Scaled(26));
    PanelEdit->SetAnchors({akLeft, akTop, akRight});
    ShapePanelEdit = new TShape(this);
    ShapePanelEdit->SetParent(PanelEdit);
    ShapePanelEdit->SetAlign(alClient);
    ShapePanelEdit->Brush().Style = bsClear;
    Edit = new TEdit(this);
    Edit->SetParent(PanelEdit);
    Edit->SetBounds(Scaled(3), Scaled(3), PanelEdit->Width() - Scaled(6), PanelEdit->Height() - Scaled(6));
    Edit->SetAnchors({akLeft, akTop, akRight});

    // The hint starts inside PanelEdit; CreateTextLayerFrame moves it for a multi-line text.
    PanelHint = MakePanel(this, PanelEdit, alNone, 0);
    LabelMemoHint = new TLabel(this);
    LabelMemoHint->SetName(QStringLiteral("LabelMemoHint"));
    LabelMemoHint->SetParent(PanelHint);
    LabelMemoHint->SetCaption(QStringLiteral("Введите текст"));
    PanelHint->SetBounds(Edit->Left(), 0, Scaled(120), LabelMemoHint->Height() + 2);
    LabelMemoHint->SetLeft(0);
    LabelMemoHint->SetTop(1);
    // The placeholder must not take the click meant for the editor under it.
    PanelHint->SetEnabled(false);

    OnResize = [this](TObject *) { FrameResize(); };
    // Translated under this name; the list renames each frame after its place.
    SetName(QStringLiteral("FrameEditTextLayer"));
    FillFrame();
}

TFrameEditTextLayer::~TFrameEditTextLayer()
{
    FVyqTextLayer = nullptr;
}

void TFrameEditTextLayer::FillFrame()
{
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION190"));
}

bool TFrameEditTextLayer::MultiLine() const
{
    // The kind is not stored: both editors exist in every frame, and the one CreateTextLayerFrame
    // left visible tells it.
    return !PanelEdit->Visible() && Memo->Visible();
}

QString TFrameEditTextLayer::EditorText() const
{
    if (PanelEdit->Visible())
        return Edit->Text();
    if (Memo->Visible())
        return Memo->Text();
    return QString();
}

void TFrameEditTextLayer::FrameResize()
{
    if (PanelEdit->Visible()) {
        PanelHint->SetTop((PanelEdit->Height() - PanelHint->Height()) / 2);
        PanelHint->SetLeft(Edit->Left());
        Surround(ShapeHover, PanelEdit);
    } else if (Memo->Visible()) {
        // Here the hint's parent is PanelCenter, the memo's own parent, so both share coordinates;
        // in the branch above it is placed within PanelEdit.
        PanelHint->SetTop(Memo->Top() + Scaled(2));
        PanelHint->SetLeft(Memo->Left() + Edit->Margins().Left());
        Surround(ShapeHover, Memo);
    }
}

TFrameEditTextLayer *FrameOfEditor(TObject *Sender)
{
    // The climb follows the nesting built in the constructor: memo, PanelCenter, frame is two
    // steps; edit, PanelEdit, PanelCenter, frame is three. Another panel between them would make
    // this return null, and the event handlers would then ignore the editor.
    TWinControl *up = nullptr;
    if (auto *memo = dynamic_cast<TMemo *>(Sender))
        up = memo->Parent() ? memo->Parent()->Parent() : nullptr;
    else if (auto *edit = dynamic_cast<TEdit *>(Sender)) {
        up = edit->Parent() ? edit->Parent()->Parent() : nullptr;
        up = up ? up->Parent() : nullptr;
    }
    return dynamic_cast<TFrameEditTextLayer *>(up);
}

int64_t TextLayerSeekMs(TLayerTrack &Track, const TVyqLayer &Layer)
{
    // For a complex track the layer's own offset is added: a track cut at 5000 with the layer at
    // 1200 gives 6200. A layer not found in the track gives the track's start.
    int64_t ms = Track.CutBegin;
    if (Track.IsComplex())
        for (int64_t i = 0; i < Track.VyqCount(); ++i)
            if (Track.GetVyqLayerFromIndex(i) == &Layer) {
                if (const PVyqRec rec = Track.GetVyqRecFromIndex(i))
                    ms += rec->LayerCutBegin;
                break;
            }
    return ms;
}

QString SingleLineTitle(const QString &Text)
{
    QString t = Text;
    // Each character is replaced by itself, so "Dear\r\nAnna" becomes "Dear  Anna" with two
    // spaces, as in UpdateTrackTitleFromTexts.
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

TTextLayerFrames::TTextLayerFrames(TComponent *Owner, TTextLayerEditHost &Host) : FOwner(Owner), FHost(Host)
{
    // Owner is the component owner of the timer and the frames, yet this object deletes them, so
    // it has to be destroyed before Owner.
    FTimerVYQUpdate = new TTimer(Owner);
    FTimerVYQUpdate->SetEnabled(false);
    FTimerVYQUpdate->SetInterval(400);
    FTimerVYQUpdate->SetOnTimer([this](TObject *) { TimerVYQUpdateTimer(); });
}

TTextLayerFrames::~TTextLayerFrames()
{
    // Clear still uses the timer, so the timer goes last.
    Clear();
    delete FTimerVYQUpdate;
}

void TTextLayerFrames::Clear()
{
    FTimerVYQUpdate->SetEnabled(false);
    std::vector<TItem> items;
    // The list is emptied before the first frame is deleted, so an editor event raised during the
    // deletion finds no item and writes no text.
    items.swap(FItems);
    FItemIndex = -1;
    for (TItem &item : items) {
        item.Frame->FVyqTextLayer = nullptr;
        delete item.Frame;
    }
}

TFrameEditTextLayer *TTextLayerFrames::CreateTextLayerFrame(TWinControl *Parent, TVyqLayerText *Layer,
                                                            const QString &TemplateText)
{
    if (!Layer)
        return nullptr;
    auto *frame = new TFrameEditTextLayer(FOwner);
    // Names must be unique within one owner. Each new frame starts with the constructor's name, so
    // it is renamed here before the next one is made.
    frame->SetName(QStringLiteral("FrameTextLayer_%1").arg(FItems.size()));
    frame->FVyqTextLayer = Layer;
    frame->SetParent(Parent);
    if (auto *box = dynamic_cast<TScrollBox *>(Parent)) {
        // Controls aligned to the top are ordered by their Top. Scrolling to the end and starting
        // below the visible area puts the new frame after the earlier ones: position 200 and
        // height 300 give 500. This has to precede SetAlign.
        box->VertScrollBar().SetPosition(box->VertScrollBar().Range());
        frame->SetTop(std::max(3, box->VertScrollBar().Position() + box->Height()));
    }
    // Frames stack in the order they are made.
    frame->SetAlign(alTop);

    const QString text = TextOfLayer(Layer);
    TControl *editor;
    if (UsesMultiLineEditor(TemplateText, text)) {
        // PanelEdit is hidden next, and a hint left inside it would vanish too.
        frame->PanelHint->SetParent(frame->PanelCenter);
        frame->PanelEdit->SetVisible(false);
        frame->Memo->SetVisible(true);
        frame->Memo->SetText(text);
        // A short text gets a lower memo: with a label 16 high at scale 1 that is 37 + 8 = 45
        // instead of 60.
        if (frame->Memo->Lines().Count() <= 2)
            frame->Memo->SetHeight(int32_t(std::lround(frame->LabelMemoHint->Height() * 2.3)) + Scaled(8));
        editor = frame->Memo;
        // The handlers are attached after the text is set, here and for the edit below; otherwise
        // filling the editor would count as typing and write to whichever layer is active.
        frame->Memo->OnEnter = [this](TObject *S) { TextFrameEditorEnter(S); };
        frame->Memo->OnExit = [this](TObject *S) { TextFrameEditorExit(S); };
        frame->Memo->OnChange = [this](TObject *S) { TextFrameEditorChange(S); };
    } else {
        frame->PanelEdit->SetVisible(true);
        frame->Memo->SetVisible(false);
        frame->Edit->SetText(text);
        editor = frame->PanelEdit;
        frame->Edit->OnEnter = [this](TObject *S) { TextFrameEditorEnter(S); };
        frame->Edit->OnExit = [this](TObject *S) { TextFrameEditorExit(S); };
        frame->Edit->OnChange = [this](TObject *S) { TextFrameEditorChange(S); };
    }
    // Only the chosen editor counts towards the height, the hidden one does not.
    frame->SetHeight(OuterHeight(frame->PanelTop) + OuterHeight(frame->PanelBottom) + OuterHeight(editor));
    frame->FrameResize();
    frame->PanelHint->SetVisible(text.isEmpty());
    FItems.push_back({text, frame});
    return frame;
}

int32_t TTextLayerFrames::IndexOfTextLayerFrame(const TVyqLayerText *Layer) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Frame && FItems[i].Frame->FVyqTextLayer == Layer)
            return int32_t(i);
    return -1;
}

void TTextLayerFrames::TextFrameEditorChange(TObject *Sender)
{
    TFrameEditTextLayer *frame = FrameOfEditor(Sender);
    if (!frame)
        return;
    auto *layer = dynamic_cast<TVyqLayerText *>(FHost.ActiveLayer());
    TLayerTrack *track = layer ? FHost.FindLayerTrack(*layer) : nullptr;
    // The preview follows every key; the timer, restarted after that write (which stops it), writes
    // the text once more after the last key.
    if (track)
        TimerVYQUpdateTimer();
    FTimerVYQUpdate->SetEnabled(false);
    FTimerVYQUpdate->SetEnabled(true);
    // Without an active text layer on a track nothing is written, though the timer has been
    // restarted.
    if (!track)
        return;
    const QString text = frame->EditorText();
    if (track->IsComplex()) {
        if (TextOfLayer(layer) != text)
            SetTextOfLayer(*layer, text);
        // A complex track's title joins the texts of all its layers, so the layer must hold the
        // new text by now. A simple track takes its title straight from the editor and repaints
        // only when it differs.
        UpdateTrackTitleFromTexts(*track);
        FHost.RepaintTimeLine();
    } else {
        const QString title = SingleLineTitle(text);
        if (title != track->Title) {
            track->Title = title;
            FHost.RepaintTimeLine();
        }
    }
}

void TTextLayerFrames::TextFrameEditorEnter(TObject *Sender)
{
    if (FHost.PreviewPlaying())
        FHost.PausePreview();
    TFrameEditTextLayer *frame = FrameOfEditor(Sender);
    if (!frame)
        return;
    frame->FrameResize();
    if (!frame->FVyqTextLayer)
        return;
    frame->PanelHint->SetVisible(false);
    frame->ShapeHover->SetVisible(true);
    TVyqLayerText &layer = *frame->FVyqTextLayer;
    // The layer is already active, so the preview is not moved when the user merely returns to its
    // editor.
    if (FHost.ActiveLayer() == &layer)
        return;
    // The index is put back on both ways out, so selecting through the host leaves it unchanged.
    // The flag is raised for the length of that call, and the catch lowers it before passing the
    // exception on.
    const int32_t index = FItemIndex;
    FSelectListLayersFlag = true;
    try {
        TLayerTrack *track = FHost.FindLayerTrack(layer);
        FHost.SelectTextLayer(layer, track, track ? TextLayerSeekMs(*track, layer) : 0);
    } catch (...) {
        FSelectListLayersFlag = false;
        FItemIndex = index;
        throw;
    }
    FSelectListLayersFlag = false;
    FItemIndex = index;
}

void TTextLayerFrames::TextFrameEditorExit(TObject *Sender)
{
    if (TFrameEditTextLayer *frame = FrameOfEditor(Sender)) {
        frame->FrameResize();
        frame->PanelHint->SetVisible(frame->EditorText().isEmpty());
        frame->ShapeHover->SetVisible(false);
    }
    // Writes the last text now and stops a pending timer, while the layer is still the active one.
    if (dynamic_cast<TVyqLayerText *>(FHost.ActiveLayer()))
        TimerVYQUpdateTimer();
}

void TTextLayerFrames::TimerVYQUpdateTimer()
{
    // A TTimer repeats until it is disabled, so this makes it fire once per restart.
    FTimerVYQUpdate->SetEnabled(false);
    ApplyEditedTextToLayer();
    FHost.SaveTemplate();
}

void TTextLayerFrames::ApplyEditedTextToLayer()
{
    auto *layer = dynamic_cast<TVyqLayerText *>(FHost.ActiveLayer());
    if (!layer)
        return;
    FHost.EnableTimerView();
    // Suspending the timers and BeginUpdate are undone at the end, so a return added in between
    // would leave the timers suspended and the update open.
    FHost.SuspendEditorTimers();
    layer->BeginUpdate();
    const bool prop = layer->Prop();
    layer->SetProp(true);
    // Taken before the text is set, because that can change the box; the check below asks whether
    // the layer had an area beforehand.
    const TFloatRect location = layer->Location();
    QString text;
    const int32_t i = IndexOfTextLayerFrame(layer);
    // A layer without a frame keeps its text, and since the local text stays empty its page and
    // box are left alone too.
    if (i >= 0) {
        text = FItems[size_t(i)].Frame->EditorText();
        SetTextOfLayer(*layer, text);
        FItems[size_t(i)].Text = text;
    }
    TStringList data;
    data.SetText(layer->Data());
    if (data.Count() == 0) {
        data.Add(QStringLiteral("0x1"));
        layer->SetData(data.Text());
    }
    if (!text.isEmpty()) {
        layer->SetPage(FHost.FirstPage());
        // A box without width or height, such as Left and Right both 40, would show nothing; one
        // that has an area keeps its place.
        if (location.Top == location.Bottom || location.Left == location.Right)
            layer->DefaultLocation(0.3f, 0.3f);
    }
    // The update ends while Prop is still true; the earlier value returns only afterwards.
    layer->EndUpdate(2);
    FHost.ResumeEditorTimers();
    layer->SetProp(prop);
    FHost.SaveTemplate();
}

} // namespace postcard
