#pragma once
// Small builders the clip windows make their controls with: named, owned by the form, placed in
// their parent, sized in screen-scaled pixels.

#include "platform/vcl/SkinControls.h"
#include "src/foundation/ProgramConsts.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>

class TCanvas;
class TImage32;
class TImageButton;
class TListBox;
class TMaskEdit;
class TPosbar;
class TTimer;
class TForm;

namespace cutting
{

inline int32_t Scale(int32_t Value)
{
    return int32_t(std::lround(Value * double(ScreenScale)));
}

template <typename T> T *Make(TComponent *Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

// The same, placed at L, Top with the size W x H.
template <typename T>
T *Make(TComponent *Form, TWinControl *Parent, const char *Name, int32_t L, int32_t Top, int32_t W, int32_t H)
{
    T *c = Make<T>(Form, Parent, Name);
    c->SetBounds(L, Top, W, H);
    return c;
}

inline TsPanel *MakePanel(TComponent *Form, TWinControl *Parent, const char *Name, TAlign Align)
{
    auto *p = Make<TsPanel>(Form, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetAlign(Align);
    return p;
}

inline TsLabel *MakeLabel(TComponent *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                          int32_t X, int32_t Y)
{
    auto *l = Make<TsLabel>(Form, Parent, Name);
    l->SetCaption(QString::fromUtf16(Caption));
    l->SetLeft(X);
    l->SetTop(Y);
    return l;
}

// The bottom bar of a clip window: Cancel and Save at its right, Save the default (modal result 1).
struct TCloseApplyBar {
    TsPanel *Panel;
    TsBitBtn *Close;
    TsBitBtn *Apply;
};
TCloseApplyBar MakeCloseApplyBar(TComponent *Form, TWinControl *Parent);

// The player's strip under a clip window's picture: play/pause, stop, the position bar of
// ProgressWidth (scaled from it) and the time box just right of it.
struct TPlayerBar {
    TsPanel *Panel;
    TImageButton *Play;
    TImageButton *Stop;
    TPosbar *Progress;
    TsPanel *TimeBg;
    TsLabel *Time;
};
TPlayerBar MakePlayerBar(TComponent *Form, TWinControl *Parent, int32_t ProgressWidth);

// A named timer of the form, off until started, that calls OnTimer.
TTimer *MakeTimer(TComponent *Form, const char *Name, uint32_t Interval, TNotifyEvent OnTimer);
template <typename F>
TTimer *MakeTimer(F *Form, const char *Name, uint32_t Interval, void (F::*Handler)(TObject *))
{
    return MakeTimer(static_cast<TComponent *>(Form), Name, Interval,
                     [Form, Handler](TObject *Sender) { (Form->*Handler)(Sender); });
}

// The frame of a clip window: its name, caption, place over its owner, font and client and least
// sizes in unscaled pixels.
void SetUpClipWindow(TForm *Form, const char *Name, const char16_t *Caption, TPoint Client, TPoint Least);

// One card of a fragment list: Row's top 68 pixels less 5 at each side, the thumbnail at its left
// and three lines of text beside it; a cross at the top right when Deletable.
struct TFragmentCard {
    bool Selected = false;
    bool Hot = false; // the pointer is over it
    bool Deletable = false;
    QImage Thumbnail; // null: room for a 48-pixel one is kept
    QString Title, Times, Length;
};
constexpr int32_t FragmentCardHeight = 68;
TRect FragmentCardBox(const TRect &Row);
// The delete cross of the card in Row.
TRect FragmentCardDeleteBox(const TRect &Row);
void DrawFragmentCard(TCanvas &C, const TRect &Row, const TFragmentCard &Card);
// Makes List an owner-drawn list of fragment cards, 80 pixels a row, drawn by Draw. The pointer is
// tracked in Hot (the card under it, framed when drawn) and OverDelete (over the selected card's
// cross, while Deletable; the list then shows DeleteHint and a click is meant to delete).
void SetUpFragmentList(TListBox *List, int32_t &Hot, bool &OverDelete,
                       std::function<void(int32_t Index, const TRect &Rect, bool Selected)> Draw,
                       std::function<bool()> Deletable, std::function<QString()> DeleteHint);
// A frame turned by Angle degrees and fitted into a card's 72 x 62 thumbnail.
QImage FragmentThumbnail(const QImage &Frame, int32_t Angle);

// The begin and end row of a fragment editor, 520 by 40 pixels scaled: a "set here" button at each
// end, a time edit with a one-frame spin beside each. Set puts a marker at the playhead, Typed tells
// that the user edits a time, Exit applies an edit's time (also on Enter), Nudge steps a marker a frame.
struct TBeginEndRow {
    TsPanel *Panel;
    TsBitBtn *BeginButton, *EndButton;
    TMaskEdit *BeginEdit, *EndEdit;
    TsBitBtn *BeginUp, *BeginDown, *EndUp, *EndDown;
};
struct TBeginEndEvents {
    std::function<void(bool Begin)> Set, Typed, Exit;
    std::function<void(bool Begin, bool Later)> Nudge;
};
TBeginEndRow MakeBeginEndRow(TComponent *Form, TWinControl *Parent, const TBeginEndEvents &Events);
// The row for a fragment editor F (its CutBeginButtonClick, CutEndButtonClick, CutEditTyped,
// CutBeginEditExit, CutEndEditExit and NudgeMarker answer it), kept in F's members of the row's names.
template <class F> void MakeBeginEndRowFor(F &Form, TWinControl *Parent)
{
    TBeginEndEvents e;
    e.Set = [&Form](bool Begin) { Begin ? Form.CutBeginButtonClick() : Form.CutEndButtonClick(); };
    e.Typed = [&Form](bool Begin) { Form.CutEditTyped(Begin); };
    e.Exit = [&Form](bool Begin) { Begin ? Form.CutBeginEditExit() : Form.CutEndEditExit(); };
    e.Nudge = [&Form](bool Begin, bool Later) { Form.NudgeMarker(Begin, Later); };
    const TBeginEndRow row = MakeBeginEndRow(&Form, Parent, e);
    Form.sPaneCutBgnEnd = row.Panel;
    Form.CutBeginButton = row.BeginButton;
    Form.CutEndButton = row.EndButton;
    Form.CutBeginEdit = row.BeginEdit;
    Form.CutEndEdit = row.EndEdit;
    Form.ButtonCutBeginUp = row.BeginUp;
    Form.ButtonCutBeginDown = row.BeginDown;
    Form.ButtonCutEndUp = row.EndUp;
    Form.ButtonCutEndDown = row.EndDown;
}
// The two edits show Begin and End (ms) with hours and milliseconds.
void ShowMarkerEdits(TMaskEdit *BeginEdit, TMaskEdit *EndEdit, int64_t Begin, int64_t End);

// The frame of a three-page tool window: the top bar with the page's heading at HeadingLeft, and the
// bottom bar with Cancel (the cancel button) at its right; Next, Save (hidden) and Back are laid
// out left of it as the pages change.
struct TWizardFrame {
    TsPanel *Top;
    TsLabel *Heading;
    TsPanel *Bottom;
    TsBitBtn *Close, *Next, *Save, *Back;
};
TWizardFrame MakeWizardFrame(TComponent *Form, int32_t HeadingLeft);
// The first page's grey video panel with the chosen video's still, and the choose button below it.
struct TVideoChoice {
    TsPanel *Page;
    TsPanel *Panel;
    TImage32 *Still;
    TsBitBtn *Choose;
};
TVideoChoice MakeVideoChoice(TComponent *Form, const char16_t *ChooseCaption);
// Runs Build, which makes a tool window; an exception is logged under Where and the user shown
// Refusal. False then.
bool BuildToolWindow(const char *Where, const QString &Refusal, const std::function<void()> &Build);

// The program's "Settings" key, where the clip windows keep their places.
QString SettingsSubkey();
// A first-use hint across the top of Parent with its close button. Shown until the user closes it;
// RegistryValue in the settings key then keeps it closed.
struct TFirstUseHint {
    TsPanel *Panel;
    TsLabel *Label;
    TImageButton *Close;
};
TFirstUseHint MakeFirstUseHint(TComponent *Form, TWinControl *Parent, const QString &Text,
                               const char *RegistryValue);
// Where a tool's open dialog starts: CuttingOpenFolder over the stored "ShowPath" and the desktop.
QString ToolOpenFolder(bool StartPanelShown, const QString &DialogFolder);
// The window place kept as Prefix_L, Prefix_T, Prefix_W and Prefix_H; a stored left makes the place
// the designed one. Writing skips a maximized or minimized window.
void ReadFormPlace(TForm *Form, const char *Prefix);
void WriteFormPlace(TForm *Form, const char *Prefix);

// The wizard bar's right end: First (Next or Save) left of Close, Back left of First.
void LayoutWizardButtons(TsBitBtn *Close, TsBitBtn *First, TsBitBtn *Back);

// A first page takes a drag of exactly one video file with a known extension.
bool IsOneVideoDragged(const QStringList &Files);
// A first page's answers to a drag over the window (0 takes it, 1 refuses). Nothing is taken while a
// file dialog is open or another page shows; the zone is shaded while one video is over it.
int32_t VideoDragEnter(TWinControl *Zone, const QStringList &Files, bool DialogOpen, bool FirstPage,
                       bool &OnlyVideos, uint32_t &Effect);
int32_t VideoDragOver(TWinControl *Zone, TPoint Pt, bool DialogOpen, bool OnlyVideos, uint32_t &Effect);
// Shows whether the screen point Pt lies over the drop zone by its shade; true when it does.
bool ShadeDropZone(TWinControl *Zone, TPoint Pt);
void ClearDropZone(TWinControl *Zone);
// The first of Files that is still there; empty when none is.
QString FirstExistingFile(const QStringList &Files);

} // namespace cutting
