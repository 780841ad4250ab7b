/*
 * Builds the controls that the clip tools' windows have in common and holds the small rules those
 * windows share. The Make functions create controls owned by the form and return plain pointers to
 * them in a struct, leaving the behaviour to callbacks the caller passes in. The fragment list
 * draws its cards and tests the mouse against the same box functions, so picture and hit area
 * agree. Hints, window places and the open folder go through one registry key, and the drag
 * helpers decide whether a drop is taken and shade the drop zone to show it.
 */
#include "src/cutting/FormParts.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/TimeTexts.h"
#include "src/sharedforms/DroppedFiles.h"

#include "platform/vcl/Timer.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/CuttingSave.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include <QFileInfo>
#include <QStandardPaths>
#include <QTransform>
#include <algorithm>

namespace cutting
{

// Both buttons end a modal form by their modal result, and the Cancel and Default settings tie
// them to Escape and Enter. The margins set the button height: 53 less 8 above and 8 below leaves
// 37 before scaling.
TCloseApplyBar MakeCloseApplyBar(TComponent *Form, TWinControl *Parent)
{
    TCloseApplyBar bar{};
    bar.Panel = MakePanel(Form, Parent, "PanelBottom", alBottom);
    bar.Panel->SetHeight(Scale(53));
    bar.Close = Make<TsBitBtn>(Form, bar.Panel, "ButtonClose");
    bar.Close->SetCaption(QString::fromUtf16(u"Отмена"));
    bar.Close->SetWidth(Scale(135));
    bar.Close->Margins().SetBounds(Scale(4), Scale(8), Scale(12), Scale(8));
    bar.Close->SetAlignWithMargins(true);
    bar.Close->SetAlign(alRight);
    bar.Close->SetCancel(true);
    bar.Close->SetModalResult(mrCancel);
    bar.Apply = Make<TsBitBtn>(Form, bar.Panel, "ButtonApply");
    bar.Apply->SetCaption(QString::fromUtf16(u"Сохранить"));
    bar.Apply->SetWidth(Scale(135));
    bar.Apply->Margins().SetBounds(Scale(4), Scale(8), Scale(4), Scale(8));
    bar.Apply->SetAlignWithMargins(true);
    bar.Apply->SetAlign(alRight);
    bar.Apply->SetDefault(true);
    bar.Apply->SetModalResult(mrOk);
    return bar;
}

// ProgressWidth is in unscaled units. With 500 the gauge runs from 95 to 595 and the time box from
// 600 to 740, so the panel should be about that wide when this runs. After that the anchors take
// over: the gauge stretches with the panel and the time box keeps to the right edge.
TPlayerBar MakePlayerBar(TComponent *Form, TWinControl *Parent, int32_t ProgressWidth)
{
    TPlayerBar bar{};
    bar.Panel = MakePanel(Form, Parent, "PanelPlayerBottom", alBottom);
    bar.Panel->SetHeight(Scale(49));
    bar.Panel->SetColor(TColor(0x404040));
    bar.Play = Make<TImageButton>(Form, bar.Panel, "ButtonPlay");
    DrawPlayPauseGlyphs(*bar.Play, Scale(33));
    bar.Play->SetBounds(Scale(15), Scale(8), Scale(33), Scale(33));
    bar.Stop = Make<TImageButton>(Form, bar.Panel, "ButtonStop");
    DrawClipGlyph(bar.Stop->NormalImage(), TClipGlyph::Stop, Scale(33));
    bar.Stop->SetBounds(Scale(52), Scale(8), Scale(33), Scale(33));
    bar.Stop->SetHint(QString::fromUtf16(u"Остановить"));
    bar.Progress = Make<TPosbar>(Form, bar.Panel, "ProgressBar");
    bar.Progress->SetStyle(pbsGauge);
    bar.Progress->SetBounds(Scale(95), Scale(19), Scale(ProgressWidth), Scale(12));
    bar.Progress->SetAnchors({akLeft, akTop, akRight});
    bar.TimeBg = MakePanel(Form, bar.Panel, "ImageTimeBg", alNone);
    bar.TimeBg->SetBounds(Scale(100 + ProgressWidth), Scale(12), Scale(140), Scale(25));
    bar.TimeBg->SetAnchors({akTop, akRight});
    bar.Time = MakeLabel(Form, bar.TimeBg, "LabelTime", u"00:00 / 00:00", 0, Scale(4));
    bar.Time->SetAlignment(taRightJustify);
    bar.Time->Font().Color = clWhite;
    bar.Time->FontChanged();
    return bar;
}

// The timer is made stopped, so the caller must enable it. The form owns it and frees it, which
// means a handler may use the form but the caller must not delete the timer.
TTimer *MakeTimer(TComponent *Form, const char *Name, uint32_t Interval, TNotifyEvent OnTimer)
{
    auto *t = new TTimer(Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    t->SetOnTimer(std::move(OnTimer));
    return t;
}

// Client and Least are given in unscaled units, and passing scaled values would scale them twice.
// Client sets the area inside the frame, while the constraints limit the whole window with its
// border and caption.
void SetUpClipWindow(TForm *Form, const char *Name, const char16_t *Caption, TPoint Client, TPoint Least)
{
    Form->SetName(QString::fromLatin1(Name));
    Form->SetCaption(QString::fromUtf16(Caption));
    Form->SetPosition(poOwnerFormCenter);
    Form->Font().Name = QStringLiteral("Tahoma");
    Form->Font().Height = Scale(13);
    Form->FontChanged();
    Form->SetClientWidth(Scale(Client.X));
    Form->SetClientHeight(Scale(Client.Y));
    Form->Constraints().SetMinWidth(Scale(Least.X));
    Form->Constraints().SetMinHeight(Scale(Least.Y));
}

// The height comes from FragmentCardHeight and not from the row, so the rest of a taller row stays
// empty below the card. A row from 0 to 300 gives a card from 5 to 295.
TRect FragmentCardBox(const TRect &Row)
{
    return {Row.Left + 5, Row.Top, Row.Right - 5, Row.Top + FragmentCardHeight};
}

// A square of 16 pixels in the card's top right corner. For a row at 0, 0 that is 300 wide, the
// card ends at 295 and the square covers 274 to 290 across and 8 to 24 down. Drawing and hit
// testing both use it, so moving it here moves both.
TRect FragmentCardDeleteBox(const TRect &Row)
{
    const TRect r = FragmentCardBox(Row);
    return {r.Right - 21, r.Top + 8, r.Right - 5, r.Top + 24};
}

void DrawFragmentCard(TCanvas &C, const TRect &Row, const TFragmentCard &Card)
{
    const TRect r = FragmentCardBox(Row);
    C.Brush().Style = bsSolid;
    C.Brush().Color = Card.Selected ? TColor(0xFAF5E6) : TColor(0xF6F6F6);
    C.Pen().Color = TColor(0xCCAF31);
    // Rectangle adds the outline in the pen's colour and FillRect does not, so an outline marks a
    // card that is selected or under the mouse.
    if (Card.Selected || Card.Hot)
        C.Rectangle(r);
    else
        C.FillRect(r);
    // Without a picture the text still leaves 48 pixels for one. The picture starts 5 pixels
    // inside the card and the text 10 pixels after its width, which leaves a gap of 5 between
    // them.
    const int32_t thumbW = Card.Thumbnail.isNull() ? 48 : Card.Thumbnail.width();
    C.Brush().Style = bsClear;
    C.Font().Color = clBlack;
    C.Font().Size = 11;
    C.Font().Style = {};
    const int32_t x = r.Left + thumbW + 10;
    C.TextOut(x, r.Top + 8, Card.Title);
    C.Font().Size = 10;
    const int32_t step = 17;
    // The three lines of text start 8, 27 and 44 pixels below the card's top; the extra 2 sets the
    // title a little apart from the other two.
    C.TextOut(x, r.Top + 8 + step + 2, Card.Times);
    C.TextOut(x, r.Top + 8 + 2 * step + 2, Card.Length);
    if (!Card.Thumbnail.isNull())
        C.Draw(r.Left + 5, r.Top + (FragmentCardHeight - Card.Thumbnail.height()) / 2, Card.Thumbnail);
    if (Card.Selected && Card.Deletable) {
        const TRect d = FragmentCardDeleteBox(Row);
        C.Font().Color = TColor(0x3030C0);
        C.Font().Size = 12;
        C.Font().Style = {fsBold};
        C.TextRect(d, d.Left + 3, d.Top - 2, QString::fromUtf16(u"×"));
    }
}

// Hot and OverDelete are kept by reference in the mouse handlers, so they must live as long as the
// list can call those handlers; fields of the owning window fit. Hot is the row under the mouse or
// -1, and OverDelete tells a click handler whether the mouse is on the delete mark. Draw,
// Deletable and DeleteHint are moved into the list, so what they capture must last as long.
void SetUpFragmentList(TListBox *List, int32_t &Hot, bool &OverDelete,
                       std::function<void(int32_t Index, const TRect &Rect, bool Selected)> Draw,
                       std::function<bool()> Deletable, std::function<QString()> DeleteHint)
{
    List->SetAlign(alClient);
    List->SetColor(clWhite);
    List->SetStyle(lbOwnerDrawVariable);
    List->SetItemHeight(Scale(80));
    List->OnMeasureItem = [](TWinControl *, int32_t, int32_t &Height) { Height = Scale(80); };
    List->OnDrawItem = [Draw = std::move(Draw)](TWinControl *, int32_t Index, const TRect &Rect,
                                                TOwnerDrawState State) {
        Draw(Index, Rect, State.Contains(odSelected));
    };
    List->OnMouseMove = [List, &Hot, &OverDelete, Deletable = std::move(Deletable),
                         DeleteHint = std::move(DeleteHint)](TObject *, TShiftState, int32_t X, int32_t Y) {
        const TPoint p{X, Y};
        const int32_t s = List->ItemIndex();
        // Only the selected row can have a delete mark, so only that row is tested. The index is
        // checked first because ItemRect needs a real row, and -1 means nothing is selected.
        OverDelete = s >= 0 && Deletable() && FragmentCardDeleteBox(List->ItemRect(s)).Contains(p);
        List->SetCursor(OverDelete ? crHandPoint : crDefault);
        List->SetHint(OverDelete ? DeleteHint() : QString());
        // Over the delete mark the hot row is left as it was, so crossing the mark causes no
        // repaint.
        if (OverDelete)
            return;
        const int32_t row = List->ItemAtPos(p, true);
        // The row found must also hold the point inside its card; the 5 pixels at each side and
        // the space below the card count as no row.
        const int32_t hot = row >= 0 && FragmentCardBox(List->ItemRect(row)).Contains(p) ? row : -1;
        // Repainting only when the row changes avoids redrawing the whole list on every mouse
        // move.
        if (hot != Hot) {
            Hot = hot;
            List->Invalidate();
        }
    };
    List->OnMouseLeave = [List, &Hot, &OverDelete](TObject *) {
        OverDelete = false;
        if (Hot != -1) {
            Hot = -1;
            List->Invalidate();
        }
    };
}

// Turning comes before scaling so that the turned shape is what gets fitted into 72 by 62. A frame
// of 1440 by 1080 becomes 72 by 54, since the width is the tighter limit. Angles other than 90,
// 180, 270 and -90 leave the frame unturned.
QImage FragmentThumbnail(const QImage &Frame, int32_t Angle)
{
    const int32_t a = Angle == -90 ? 270 : Angle;
    const QImage turned = a == 90 || a == 180 || a == 270 ? Frame.transformed(QTransform().rotate(a)) : Frame;
    return turned.scaled(72, 62, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Each handler holds its own copy of Events, so the caller's object may go once this returns, but
// whatever the callbacks capture must outlive the row. The end half mirrors the begin half:
// button, arrows, edit on the left and edit, arrows, button on the right.
TBeginEndRow MakeBeginEndRow(TComponent *Form, TWinControl *Parent, const TBeginEndEvents &Events)
{
    TBeginEndRow row{};
    row.Panel = MakePanel(Form, Parent, "sPaneCutBgnEnd", alNone);
    row.Panel->SetBounds(0, 0, Scale(520), Scale(40));
    const auto button = [&](const char *Name, const char16_t *Caption, int32_t X, int32_t Y, int32_t W,
                            int32_t H) {
        auto *b = Make<TsBitBtn>(Form, row.Panel, Name);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetBounds(X, Y, W, H);
        return b;
    };
    row.BeginButton = button("CutBeginButton", u"[", 0, Scale(4), Scale(34), Scale(30));
    row.EndButton = button("CutEndButton", u"]", Scale(480), Scale(4), Scale(34), Scale(30));
    for (const bool begin : {true, false}) {
        (begin ? row.BeginButton : row.EndButton)->OnClick = [Events, begin](TObject *) {
            Events.Set(begin);
        };
        auto *e = Make<TMaskEdit>(Form, row.Panel, begin ? "CutBeginEdit" : "CutEndEdit");
        // The 1 in the mask's second field keeps the separators in the edit's text, so code
        // reading it gets the colons and the point as well as the digits.
        e->SetEditMask(QStringLiteral("!90:00:00.000;1; "));
        e->SetBounds(begin ? Scale(70) : Scale(320), Scale(6), Scale(120), Scale(24));
        // The starting text is set before OnChange is attached, so it is not reported as typed by
        // the user.
        e->SetText(QStringLiteral("00:00:00.000"));
        e->OnExit = [Events, begin](TObject *) { Events.Exit(begin); };
        e->OnChange = [Events, begin](TObject *) { Events.Typed(begin); };
        e->OnKeyPress = [Events, begin](TObject *, QChar &Key) {
            // Enter applies the time while the focus stays in the edit. Leaving the edit later
            // calls Exit again, so Exit must bear being called twice for one typed time.
            if (Key == QChar(13))
                Events.Exit(begin);
        };
        (begin ? row.BeginEdit : row.EndEdit) = e;
        const int32_t x = begin ? Scale(40) : Scale(446);
        for (const bool later : {true, false}) {
            TsBitBtn *b = button(begin ? (later ? "ButtonCutBeginUp" : "ButtonCutBeginDown")
                                       : (later ? "ButtonCutEndUp" : "ButtonCutEndDown"),
                                 later ? u"▲" : u"▼", x, later ? Scale(1) : Scale(19), Scale(24), Scale(17));
            // The step is taken when the mouse button goes down, not on a completed click, so one
            // press gives one call of Nudge.
            b->OnMouseDown = [Events, begin, later](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
                Events.Nudge(begin, later);
            };
            (begin ? (later ? row.BeginUp : row.BeginDown) : (later ? row.EndUp : row.EndDown)) = b;
        }
    }
    return row;
}

// Begin and End are in milliseconds and UsToTimeStr takes microseconds, hence the factor: 1500 is
// passed as 1500000.
void ShowMarkerEdits(TMaskEdit *BeginEdit, TMaskEdit *EndEdit, int64_t Begin, int64_t End)
{
    BeginEdit->SetText(UsToTimeStr(Begin * 1000, true, true));
    EndEdit->SetText(UsToTimeStr(End * 1000, true, true));
}

// Next, Save and Back are all made at the left edge, and LayoutWizardButtons has to place them.
// Only Close gets its position here: in a bottom panel 1000 wide it starts at 870 and, being 120
// wide, ends 10 short of the edge. Form must be a windowed control, since it becomes the parent of
// both panels.
TWizardFrame MakeWizardFrame(TComponent *Form, int32_t HeadingLeft)
{
    auto *owner = dynamic_cast<TWinControl *>(Form);
    TWizardFrame f{};
    f.Top = MakePanel(Form, owner, "PanelTop", alTop);
    f.Top->SetHeight(Scale(48));
    f.Heading = Make<TsLabel>(Form, f.Top, "LabelPage");
    f.Heading->SetBounds(Scale(HeadingLeft), Scale(14), Scale(900), Scale(22));
    f.Heading->Font().Height = Scale(19);
    f.Heading->FontChanged();
    f.Bottom = MakePanel(Form, owner, "PanelBottom", alBottom);
    f.Bottom->SetHeight(Scale(56));
    const auto button = [Form, &f](const char *Name, const char16_t *Caption) {
        auto *b = Make<TsBitBtn>(Form, f.Bottom, Name);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetBounds(0, Scale(10), Scale(120), Scale(37));
        b->SetAnchors({akTop, akRight});
        return b;
    };
    f.Close = button("ButtonClose", u"Отмена");
    f.Close->SetLeft(f.Bottom->Width() - Scale(130));
    f.Close->SetModalResult(mrCancel);
    f.Close->SetCancel(true);
    f.Next = button("ButtonNext", u"Далее");
    f.Save = button("ButtonSave", u"Сохранить");
    // Save starts hidden; the window shows it on the page where it belongs.
    f.Save->SetVisible(false);
    f.Back = button("ButtonBack", u"Назад");
    return f;
}

// The panel's gray is the one that ClearDropZone and ShadeDropZone put back after a drag, so a new
// colour has to be changed in all three places.
TVideoChoice MakeVideoChoice(TComponent *Form, const char16_t *ChooseCaption)
{
    TVideoChoice c{};
    c.Page = MakePanel(Form, dynamic_cast<TWinControl *>(Form), "PanelPageSelectVideo", alClient);
    c.Panel = MakePanel(Form, c.Page, "sPanelVideo", alNone);
    c.Panel->SetColor(TColor(0x808080));
    c.Panel->SetBounds(Scale(200), Scale(20), Scale(780), Scale(420));
    c.Still = Make<TImage32>(Form, c.Panel, "Image2");
    c.Still->SetAlign(alClient);
    c.Still->SetColor(TColor(0x808080));
    c.Still->SetBitmapAlign(baCenter);
    c.Choose = Make<TsBitBtn>(Form, c.Page, "sBitBtnAddVideo");
    c.Choose->SetCaption(QString::fromUtf16(ChooseCaption));
    c.Choose->SetBounds(Scale(440), Scale(460), Scale(300), Scale(40));
    return c;
}

// Turns any exception from Build into one message for the user and the answer false. Build may
// have stopped halfway, so after false the caller must drop what was made and not show it. A
// standard exception is logged with its text, provided there is a log; any other goes through
// LogSwallowedException.
bool BuildToolWindow(const char *Where, const QString &Refusal, const std::function<void()> &Build)
{
    try {
        Build();
        return true;
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QString::fromLatin1(Where) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
    } catch (...) {
        LogSwallowedException(Where);
    }
    ShowMessageBox(Refusal, 64);
    return false;
}

// The hint, folder and window place functions here all use this one key, so their value names must
// not clash.
QString SettingsSubkey()
{
    return QStringLiteral("\\Software\\") + CompanyName + QStringLiteral("\\") + ProductName +
           QStringLiteral("\\Settings");
}

TFirstUseHint MakeFirstUseHint(TComponent *Form, TWinControl *Parent, const QString &Text,
                               const char *RegistryValue)
{
    TFirstUseHint hint{};
    hint.Panel = MakePanel(Form, Parent, "PanelHint", alTop);
    hint.Panel->SetHeight(Scale(48));
    hint.Panel->SetColor(clGray);
    hint.Label = Make<TsLabel>(Form, hint.Panel, "LabelHint");
    hint.Label->SetCaption(Text);
    hint.Label->SetBounds(Scale(10), Scale(6), Scale(820), Scale(36));
    hint.Label->Font().Color = clWhite;
    hint.Label->FontChanged();
    hint.Close = Make<TImageButton>(Form, hint.Panel, "ButtonCloseHint");
    hint.Close->SetText(QStringLiteral("×"));
    hint.Close->SetShowText(true);
    hint.Close->SetBounds(hint.Panel->Width() - Scale(28), Scale(6), Scale(22), Scale(22));
    hint.Close->SetAnchors({akTop, akRight});
    const QString value = QString::fromLatin1(RegistryValue);
    TsPanel *panel = hint.Panel;
    // The handler keeps the name as a QString of its own, so it does not depend on how long the
    // caller's RegistryValue pointer stays valid.
    hint.Close->OnClick = [panel, value](TObject *) {
        panel->SetVisible(false);
        TRegistry reg;
        if (reg.OpenKey(SettingsSubkey(), true))
            reg.WriteBool(value, false);
    };
    TRegistry reg;
    // Until the hint has been closed once the value does not exist and the panel stays visible as
    // made. Closing writes false, which hides it the next time.
    if (reg.OpenKey(SettingsSubkey(), true) && reg.ValueExists(value))
        hint.Panel->SetVisible(reg.ReadBool(value));
    return hint;
}

QString ToolOpenFolder(bool StartPanelShown, const QString &DialogFolder)
{
    QString showPath;
    TRegistry reg;
    try {
        // The stored path is read only while the start panel is shown. If the registry throws, the
        // error is logged and showPath stays empty, so a folder is still chosen from the desktop
        // and DialogFolder.
        if (StartPanelShown && reg.OpenKey(SettingsSubkey(), true) &&
            reg.ValueExists(QStringLiteral("ShowPath")))
            showPath = reg.ReadString(QStringLiteral("ShowPath"));
    } catch (const ERegistryException &) {
        LogSwallowedException("ToolOpenFolder");
    }
    return CuttingOpenFolder(StartPanelShown, showPath,
                             QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), DialogFolder);
}

// Each value is read on its own, and a missing one leaves that side as it is. The names are the
// prefix plus a suffix, so the prefix Cut reads Cut_L, Cut_T, Cut_W and Cut_H. It must be called
// after SetUpClipWindow, which would otherwise set its own size and position over the stored ones.
void ReadFormPlace(TForm *Form, const char *Prefix)
{
    TRegistry reg;
    if (!reg.OpenKey(SettingsSubkey(), true))
        return;
    const auto read = [&reg, Prefix](const char *Side, auto Set) {
        const QString n = QString::fromLatin1(Prefix) + QString::fromLatin1(Side);
        if (reg.ValueExists(n))
            Set(reg.ReadInteger(n));
    };
    read("_L", [Form](int32_t V) {
        // A stored left edge also turns off centring on the owner, which would otherwise override
        // the position when the window is shown.
        Form->SetPosition(poDesigned);
        Form->SetLeft(V);
    });
    read("_T", [Form](int32_t V) { Form->SetTop(V); });
    read("_W", [Form](int32_t V) { Form->SetWidth(V); });
    read("_H", [Form](int32_t V) { Form->SetHeight(V); });
}

void WriteFormPlace(TForm *Form, const char *Prefix)
{
    // A maximised or minimised window is not stored, so the last normal place stays in the
    // registry.
    if (Form->WindowState() != wsNormal)
        return;
    TRegistry reg;
    if (!reg.OpenKey(SettingsSubkey(), true))
        return;
    const QString p = QString::fromLatin1(Prefix);
    reg.WriteInteger(p + QStringLiteral("_L"), Form->Left());
    reg.WriteInteger(p + QStringLiteral("_T"), Form->Top());
    reg.WriteInteger(p + QStringLiteral("_W"), Form->Width());
    reg.WriteInteger(p + QStringLiteral("_H"), Form->Height());
}

// Works leftwards from Close, which must already be in place. With Close at 870, buttons 120 wide
// and a gap of 8, First goes to 742 and Back to 614. First is whichever of Next and Save is on
// show, so call this again when they swap.
void LayoutWizardButtons(TsBitBtn *Close, TsBitBtn *First, TsBitBtn *Back)
{
    const int32_t gap = Scale(8);
    First->SetLeft(Close->Left() - gap - First->Width());
    Back->SetLeft(First->Left() - gap - Back->Width());
}

bool IsOneVideoDragged(const QStringList &Files)
{
    QStringList names;
    FilterDroppedPaths(Files, names);
    if (names.size() != 1)
        return false;
    const TDroppedFiles sorted = SortDroppedFilesByKind(names);
    // The empty check matters because all_of is true for an empty list. The extension test is
    // still needed after sorting, since Media may hold files that are not videos.
    if (sorted.Media.isEmpty() || !sorted.Folders.isEmpty() || !sorted.Projects.isEmpty() ||
        !sorted.Audio.isEmpty())
        return false;
    return std::all_of(sorted.Media.begin(), sorted.Media.end(),
                       [](const QString &F) { return HasExtensionIn(F, VideoFileExtensions); });
}

// OnlyVideos is cleared first, so a refused drag cannot leave the answer of an earlier one behind
// for VideoDragOver. While a dialog is open Effect is not touched. The zone is lit without looking
// at the mouse position; VideoDragOver corrects that on the next move.
int32_t VideoDragEnter(TWinControl *Zone, const QStringList &Files, bool DialogOpen, bool FirstPage,
                       bool &OnlyVideos, uint32_t &Effect)
{
    OnlyVideos = false;
    if (DialogOpen)
        return DRAGDROP_S_FALSE;
    Effect = DROPEFFECT_COPY;
    if (!FirstPage)
        return DRAGDROP_S_FALSE;
    OnlyVideos = IsOneVideoDragged(Files);
    if (!OnlyVideos)
        return DRAGDROP_S_FALSE;
    Zone->SetColor(TColor(0x909090));
    return DRAGDROP_S_OK;
}

int32_t VideoDragOver(TWinControl *Zone, TPoint Pt, bool DialogOpen, bool OnlyVideos, uint32_t &Effect)
{
    if (DialogOpen)
        return DRAGDROP_S_FALSE;
    Effect = DROPEFFECT_COPY;
    if (!OnlyVideos)
        return DRAGDROP_S_OK;
    return ShadeDropZone(Zone, Pt) ? DRAGDROP_S_OK : DRAGDROP_S_FALSE;
}

// Pt is in screen coordinates and is turned into the zone's own. The right and bottom edges are
// outside: in a zone 780 wide, 779 is in and 780 is out.
bool ShadeDropZone(TWinControl *Zone, TPoint Pt)
{
    const TPoint p = Zone->ScreenToClient(Pt);
    const bool inside = p.X >= 0 && p.Y >= 0 && p.X < Zone->Width() && p.Y < Zone->Height();
    Zone->SetColor(TColor(inside ? 0x909090 : 0x808080));
    return inside;
}

void ClearDropZone(TWinControl *Zone)
{
    Zone->SetColor(TColor(0x808080));
}

// The order of Files is the order of preference. Folders are passed over, and a null string is
// returned when none of the names is an existing file.
QString FirstExistingFile(const QStringList &Files)
{
    for (const QString &name : Files)
        if (QFileInfo(name).isFile())
            return name;
    return QString();
}

} // namespace cutting
