/*
 * Shows the editing tools as an owner-drawn list with a description beside it, and decides what a
 * click on each does for the current selection. ToolAction makes that decision: a command to run,
 * an options page to open or a message saying why not. The grey state of a row and the click both
 * go through it, so they agree. A row's index is also its TToolId, which ties the names, the hints
 * and the list to one order. The host supplies the selection, says which tools are built, and
 * carries out the action or shows the message.
 */
#include "src/censor/FrameTools.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/DrawText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <QFileInfo>

namespace
{

// The order must follow TToolId, because names are looked up by its value and list rows are cast
// back to it. A name left out would shift the ones after it and leave a null pointer at the end.
constexpr std::array<const char *, ToolCount> ToolNames = {
    "Duration", "Speed",    "Stabilization", "Correction",    "Rotate",    "Cropping",
    "Stretch",  "Blurring", "PanAndZoom",    "AddVideoLayer", "Censorship"};

// Windows colours hold blue in the high byte and red in the low one: AccentBar, 0xC0A322, is red
// 0x22, green 0xA3 and blue 0xC0.
constexpr TColor ListColor = clWhite;
constexpr TColor SelectedFill = TColor(0xF2EBCA);
constexpr TColor HoverFill = TColor(0xFAF5E6);
constexpr TColor RowLine = TColor(0xEFEFEF);
constexpr TColor AccentBar = TColor(0xC0A322);
constexpr TColor GreyText = TColor(0xC0C0C0);
constexpr TColor GreyDot = TColor(0xC7BFBC);

TToolAction Run(TToolCommand Command)
{
    return TToolAction{Command, TToolCategory::General, TToolFallback::None, 0};
}

TToolAction Options(TToolCategory Category, TToolFallback Fallback)
{
    return TToolAction{TToolCommand::Options, Category, Fallback, 0};
}

// Command keeps its default here. It has to be None, since IsToolUsable and ListToolsClick tell a
// refusal from an action by it.
TToolAction Message(TToolMessage M)
{
    TToolAction a;
    a.Message = M;
    return a;
}

// Leaves the brush solid and in this colour, so code that draws next must set its own.
void FillRect(TCanvas &C, const TRect &R, TColor Color)
{
    C.Brush().Style = bsSolid;
    C.Brush().Color = Color;
    C.FillRect(R);
}

} // namespace

QString ToolIdName(TToolId Id)
{
    return QString::fromLatin1(ToolNames[size_t(Id)]);
}

// Tests run from the most basic requirement to the most specific, so the message names the first
// thing that is lacking. The function reads nothing but its arguments, and the same selection
// gives the same answer each time.
TToolAction ToolAction(TToolId Id, const TToolsSelection &S)
{
    const bool anyOnScreen = S.VideoLayer || S.PictureLayer || S.VideoOrPhotoClip;
    switch (Id) {
    case TToolId::Duration:
        if (!(S.VideoLayer || S.VideoOrPhotoClip) || S.Transition)
            return Message('A');
        // A photo clip passes the first test but not this one, so its duration is set on the
        // options page, while video is cut.
        if (S.VideoLayer || S.VideoClip)
            return Run(TToolCommand::Cut);
        return Options(TToolCategory::General, TToolFallback::None);
    case TToolId::Speed:
        if ((S.VideoLayer || S.VideoClip) && !S.Transition)
            return Options(TToolCategory::Speed, TToolFallback::LayerSpeed);
        return Message('B');
    case TToolId::Stabilization:
        // A video layer is not enough here, unlike for Speed, hence the message that asks for a
        // clip.
        if (S.VideoClip && !S.Transition)
            return Options(TToolCategory::Improvement, TToolFallback::Always);
        return Message('C');
    case TToolId::Correction:
        if (!anyOnScreen || S.Transition)
            return Message('A');
        return Options(TToolCategory::Quality, TToolFallback::QualityButton);
    case TToolId::Rotate:
        // A selected transition does not block Rotate, Cropping or Censorship, though it does
        // block Correction.
        return anyOnScreen ? Run(TToolCommand::Rotate) : Message('A');
    case TToolId::Cropping:
        return anyOnScreen ? Run(TToolCommand::Crop) : Message('A');
    case TToolId::Stretch:
        // Three refusals in order: no clip gives 'D', a clip that cannot be stretched gives 'F',
        // and one that is not Fitted gives 'G', the text for already applied.
        if (!S.VideoOrPhotoClip)
            return Message('D');
        if (!S.StretchUsable)
            return Message('F');
        if (!S.Fitted)
            return Message('G');
        return Run(TToolCommand::StretchInFrame);
    case TToolId::Blurring:
        if (!S.VideoOrPhotoClip || S.Transition)
            return Message('D');
        if (!S.StretchUsable)
            return Message('F');
        return Options(TToolCategory::General, TToolFallback::LayerOptions);
    case TToolId::PanAndZoom:
        if (!S.VideoOrPhotoClip || S.Transition)
            return Message('D');
        return Options(TToolCategory::Motion, TToolFallback::None);
    case TToolId::AddVideoLayer:
        // Depends on the project having slides, not on what is selected.
        return S.HasSlides ? Run(TToolCommand::AddVideoLayer) : Message('E');
    case TToolId::Censorship:
        return anyOnScreen ? Run(TToolCommand::Censorship) : Message('A');
    }
    // Reached for a value outside the enumeration, which gets the default action.
    return {};
}

bool IsToolUsable(TToolId Id, const TToolsSelection &Selection)
{
    return ToolAction(Id, Selection).Command != TToolCommand::None;
}

QString ToolHint(TToolId Id)
{
    // Pointers spare copying all the strings for one lookup. The order must follow TToolId, and Id
    // is not checked, so callers test the range first, as UpdateToolHint does.
    const std::array<const QString *, ToolCount> hints = {
        &TOOLS_HINT_DURATION,   &TOOLS_HINT_SPEED,         &TOOLS_HINT_STABILIZATION, &TOOLS_HINT_CORRECTION,
        &TOOLS_HINT_ROTATE,     &TOOLS_HINT_CROPPING,      &TOOLS_HINT_STRETCH,       &TOOLS_HINT_BLURRING,
        &TOOLS_HINT_PANANDZOOM, &TOOLS_HINT_ADDVIDEOLAYER, &TOOLS_HINT_CENSORSHIP};
    return *hints[size_t(Id)];
}

QString ToolMessageText(TToolMessage Message)
{
    switch (Message) {
    case 'A':
        return TOOLS_MSG_SELECT_CLIP_OR_LAYER;
    case 'B':
        return TOOLS_MSG_SELECT_VIDEO;
    case 'C':
        return TOOLS_MSG_SELECT_VIDEO_CLIP;
    case 'D':
        return TOOLS_MSG_SELECT_CLIP;
    case 'E':
        return TOOLS_MSG_ADD_FILES;
    case 'F':
        return TOOLS_MSG_CANNOT_APPLY;
    case 'G':
        return TOOLS_MSG_ALREADY_APPLIED;
    // Covers 0, which stands for no message, and letters without a text.
    default:
        return QString();
    }
}

// Reads one language's tool captions into a map from lower-case tool id to caption. A missing file
// gives an empty map, and GetToolCaption then falls back to the ids.
std::map<QString, QString> LoadToolNamesFile(const QString &FileName, const QString &Language)
{
    std::map<QString, QString> names;
    if (!QFileInfo::exists(FileName))
        return names;
    TMemIniFile ini(FileName);
    QString section = Language.toLower();
    // A language without its own section gets the English captions; if that section is absent too,
    // no keys are read and the map stays empty.
    if (!ini.SectionExists(section))
        section = QStringLiteral("english");
    TStringList keys;
    ini.ReadSection(section, &keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const QString key = keys.Get(i);
        if (key.trimmed().isEmpty())
            continue;
        const QString value = ini.ReadString(section, key, QString()).trimmed();
        // Empty captions are left out, so the id shows instead of a blank row. Lower-casing makes
        // PanAndZoom and panandzoom the same key, the later entry winning.
        if (!value.isEmpty())
            names[key.toLower()] = value;
    }
    return names;
}

TFrameTools::TFrameTools(TComponent *AOwner, TFrameToolsHost &Host) : vcl::TFrame(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FrameTools"));
    SetBounds(0, 0, 805, 589);
    SetVisible(false);
    // Each control is created with this frame as its owner, which frees it; the pointers kept in
    // the members must not be deleted.
    PanelMain = new TPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(this);
    PanelMain->SetAlign(alClient);
    PanelMain->SetBevelOuter(bvNone);
    PanelMain->SetShowCaption(false);

    PanelListTools = new TPanel(this);
    PanelListTools->SetName(QStringLiteral("PanelListTools"));
    PanelListTools->SetParent(PanelMain);
    PanelListTools->SetAlign(alLeft);
    PanelListTools->SetWidth(282);
    PanelListTools->SetBevelOuter(bvNone);
    PanelListTools->SetShowCaption(false);
    PanelListTools->SetColor(ListColor);

    ListTools = new TListBox(this);
    ListTools->SetName(QStringLiteral("ListTools"));
    ListTools->SetParent(PanelListTools);
    ListTools->SetAlign(alClient);
    ListTools->SetAlignWithMargins(true);
    ListTools->Margins().SetBounds(8, 10, 0, 10);
    // The list draws no row by itself; each one comes from ListToolsDrawItem.
    ListTools->SetStyle(lbOwnerDrawFixed);
    ListTools->SetItemHeight(30);
    ListTools->SetColor(ListColor);
    // The rows hold the untranslated ids, and captions are looked up when a row is drawn or
    // measured, so new names need a repaint and not a new list.
    for (const char *id : ToolNames)
        ListTools->Items().Add(QString::fromLatin1(id));

    // A grey line with a white one beside it between the list and the description.
    ImageVertLine = new TPaintBox(this);
    ImageVertLine->SetName(QStringLiteral("ImageVertLine"));
    ImageVertLine->SetParent(PanelMain);
    ImageVertLine->SetAlign(alLeft);
    // Controls aligned to the left are ordered by their Left value, so this puts the line after
    // the list panel rather than before it.
    ImageVertLine->SetLeft(PanelListTools->Width());
    ImageVertLine->SetWidth(2);
    ImageVertLine->OnPaint = [this](TObject *) {
        TCanvas &c = *ImageVertLine->Canvas();
        FillRect(c, TRect{0, 0, 1, ImageVertLine->Height()}, TColor(0xDADADA));
        FillRect(c, TRect{1, 0, 2, ImageVertLine->Height()}, clWhite);
    };

    PanelHint = new TPanel(this);
    PanelHint->SetName(QStringLiteral("PanelHint"));
    PanelHint->SetParent(PanelMain);
    PanelHint->SetAlign(alClient);
    PanelHint->SetBevelOuter(bvNone);
    PanelHint->SetShowCaption(false);

    LabelHint = new TLabel(this);
    LabelHint->SetName(QStringLiteral("LabelHint"));
    LabelHint->SetParent(PanelHint);
    LabelHint->SetAutoSize(false);
    LabelHint->SetAlign(alClient);
    LabelHint->SetAlignWithMargins(true);
    LabelHint->Margins().SetBounds(10, 30, 10, 30);
    LabelHint->SetWordWrap(true);
    LabelHint->Font().Name = QStringLiteral("Tahoma");
    // A negative height gives the size of the characters themselves in pixels, without the leading
    // above them.
    LabelHint->Font().Height = -13;
    LabelHint->Font().Color = TColor(0x606060);
    LabelHint->SetCaption(QString());

    ListTools->OnClick = [this](TObject *Sender) { ListToolsClick(Sender); };
    ListTools->OnDrawItem = [this](TWinControl *Control, int32_t Index, const TRect &Rect,
                                   TOwnerDrawState State) {
        ListToolsDrawItem(Control, Index, Rect, State.Contains(odSelected));
    };
    ListTools->OnMouseMove = [this](TObject *Sender, TShiftState, int32_t X, int32_t Y) {
        ListToolsMouseMove(Sender, X, Y);
    };
    ListTools->OnMouseLeave = [this](TObject *Sender) { ListToolsMouseLeave(Sender); };
    LoadToolNames();
}

TFrameTools::~TFrameTools() = default;

void TFrameTools::LoadToolNames()
{
    // The whole map is replaced, so captions of an earlier language do not linger.
    AssociateToolsNames =
        LoadToolNamesFile(ProgramFolder + QStringLiteral("Data/Tools/ToolsNames.dat"), GetLanguageName());
}

QString TFrameTools::GetToolCaption(const QString &Id) const
{
    const auto it = AssociateToolsNames.find(Id.toLower());
    return it == AssociateToolsNames.end() || it->second.isEmpty() ? Id : it->second;
}

// Asks the host for the selection afresh on each call. Nothing is stored, so a row's grey state
// changes on screen when the list is next repainted.
bool TFrameTools::IsToolEnabled(int32_t Index)
{
    if (Index < 0 || Index >= ToolCount)
        return false;
    const TToolId id = TToolId(Index);
    return FHost.ToolBuilt(id) && IsToolUsable(id, FHost.ToolsSelection());
}

void TFrameTools::UpdateToolHint()
{
    // The current row comes before the one under the mouse; with neither, the index is -1 and the
    // description is emptied.
    const int32_t index = ListTools->ItemIndex() >= 0 ? ListTools->ItemIndex() : FListToolsIndexMouse;
    LabelHint->SetCaption(index >= 0 && index < ToolCount ? ToolHint(TToolId(index)) : QString());
}

void TFrameTools::ListToolsClick(TObject *)
{
    const int32_t index = ListTools->ItemIndex();
    if (index < 0 || index >= ToolCount)
        return;
    const TToolId id = TToolId(index);
    // A tool still to come keeps its row grey and inert.
    if (FHost.ToolBuilt(id)) {
        // Decided at the moment of the click, so a selection changed since the last repaint is
        // still judged correctly.
        const TToolAction action = ToolAction(id, FHost.ToolsSelection());
        if (action.Command != TToolCommand::None)
            FHost.RunTool(action, this);
        else if (action.Message != 0)
            FHost.ShowToolMessage(ToolMessageText(action.Message));
    }
    // The list keeps no current row, and gives the focus away.
    ListTools->SetItemIndex(-1);
    if (ListTools->Focused()) {
        try {
            // Disabling a focused control makes it give up the focus, and enabling it again does
            // not bring the focus back.
            ListTools->SetEnabled(false);
            ListTools->SetEnabled(true);
        } catch (...) {
            LogSwallowedException("TFrameTools.ListToolsClick");
        }
    }
    ListTools->Invalidate();
    // No row is current any more, so the description goes back to the tool under the mouse, if
    // there is one.
    UpdateToolHint();
}

void TFrameTools::ListToolsDrawItem(TWinControl *, int32_t Index, const TRect &Rect, bool Selected)
{
    if (Index < 0 || Index >= ListTools->Count())
        return;
    TCanvas &c = *ListTools->Canvas();
    c.Lock();
    // Releases the canvas however the drawing ends, an exception included; a lock left held could
    // block other users of the canvas.
    struct TUnlock {
        TCanvas &C;
        ~TUnlock() { C.Unlock(); }
    } unlock{c};
    TRect back{Rect.Left - 1, Rect.Top, Rect.Right, Rect.Bottom};
    // The last row also paints the empty space below it. With 11 rows of 30 pixels in a list 569
    // high, its background runs from 300 to 569 instead of stopping at 330.
    if (Index == ListTools->Count() - 1)
        back.Bottom = std::max(Rect.Bottom, ListTools->Height());
    FillRect(c, back, ListTools->Color());
    c.Font() = ListTools->Font();
    const bool enabled = IsToolEnabled(Index);
    c.Font().Color = enabled ? clBlack : GreyText;
    // The state passed in may lag behind the list, so the row must also be the current one;
    // ListToolsClick clears that after each click.
    const bool selected = Selected && Index == ListTools->ItemIndex();
    const bool hover = Index == FListToolsIndexMouse;
    if (selected || hover) {
        FillRect(c, Rect, selected ? SelectedFill : HoverFill);
        if (selected)
            FillRect(c, TRect{Rect.Left, Rect.Top, Rect.Left + 3, Rect.Bottom}, AccentBar);
        // The lines come after the fill and the accent bar, so they run unbroken across the whole
        // row.
        FillRect(c, TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1}, RowLine);
        FillRect(c, TRect{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom}, RowLine);
    }
    // The dot: black beside a usable tool, grey beside another, 7 pixels across in a 21 x 21 cell.
    const int32_t x = Rect.Left + 11, y = Rect.Top + (Rect.Height() - 21) / 2;
    c.Brush().Style = bsSolid;
    c.Brush().Color = enabled ? clBlack : GreyDot;
    c.Pen().Color = c.Brush().Color;
    // In a row of 30 pixels the integer halving gives y = Top + 4, so the dot spans Top + 11 to
    // Top + 18 and Left + 18 to Left + 25.
    c.Ellipse(x + 7, y + 7, x + 14, y + 14);
    // Without a clear brush the text would be drawn on a box in the dot's colour.
    c.Brush().Style = bsClear;
    // The text starts at 41 and stops 2 pixels before the right edge. ListToolsMouseMove adds the
    // same 43 to the caption's width, so in a list 274 wide a caption counts as cut from 232
    // pixels on; change both together.
    DrawTextEx(c, GetToolCaption(ListTools->Items().Get(Index)),
               TRect{41, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2},
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
}

void TFrameTools::ListToolsMouseMove(TObject *, int32_t X, int32_t Y)
{
    // With true, a point below the last row gives -1 rather than a row number, which clears the
    // hover.
    const int32_t row = ListTools->ItemAtPos(TPoint{X, Y}, true);
    if (row >= 0) {
        TCanvas &c = *ListTools->Canvas();
        // The caption must be measured in the font it is drawn with, whatever the last drawing
        // left on the canvas.
        c.Font() = ListTools->Font();
        const QString caption = GetToolCaption(ListTools->Items().Get(row));
        // The whole caption pops up exactly when the row cuts it.
        const bool cut = c.TextWidth(caption) + 43 > ListTools->Width();
        ListTools->SetHint(cut ? caption : QString());
        ListTools->SetShowHint(cut);
    }
    // Moves within one row stop here, so the list is repainted when the row changes and not on
    // each pixel.
    if (row == FListToolsIndexMouse)
        return;
    FListToolsIndexMouse = row;
    ListTools->SetCursor(row >= 0 ? crHandPoint : crDefault);
    ListTools->Invalidate();
    UpdateToolHint();
}

void TFrameTools::ListToolsMouseLeave(TObject *)
{
    ListTools->SetCursor(crDefault);
    if (FListToolsIndexMouse == -1)
        return;
    // Without this reset the last row touched would stay highlighted, and its description would
    // stay on show.
    FListToolsIndexMouse = -1;
    ListTools->Invalidate();
    UpdateToolHint();
}
