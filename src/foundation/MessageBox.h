#pragma once
// The program's one modal message box. It takes the window system's message-box flags (buttons in
// the low four bits, icon in the next four) and returns the button ids (IDOK … IDNO), so callers
// read like calls of the system box. Main thread only.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"

#include <cstdint>

class TLabel;
class TPicture;

// Layout of a styled box; the caller owns it and the box only reads it. Margins and spacings are in
// dialog units (quarters of the average character width, eighths of the character height).
struct TMessageDialogStyle {
    int32_t HorzMargin = 8;
    int32_t VertMargin = 8;
    int32_t HorzSpacing = 10;
    int32_t VertSpacing = 10;
    // Minimum button width in dialog units (12 pixels are added).
    int32_t ButtonWidth = 50;
    // Pixels added on each side of a button caption.
    int32_t ButtonPadding = 4;
    // 0 = from the left margin, 2 = centred, anything else = right-aligned.
    uint8_t ButtonAlign = 1;
    // No title bar: a framed panel with its own close button, dragged with the mouse.
    bool Borderless = false;
    TColor BorderColor = static_cast<TColor>(0x717171);
    const TPicture *CloseNormalImage = nullptr;
    const TPicture *CloseDownImage = nullptr;
    const TPicture *CloseMoveImage = nullptr;
    // Owner of the box; the application when none. The box stays over the owner's window unless
    // another modal window blocks it: then over the window on top (the modal run decides).
    TComponent *Owner = nullptr;
};

// A bit of Flags beside the system's: Escape closes the box as its close button does (IDCANCEL)
// instead of pressing No, for a question whose No throws away what the user made.
constexpr uint32_t MB_ESCAPECLOSES = 0x10000000;

// Fills Style with the defaults.
void InitMessageDialogStyle(TMessageDialogStyle &Style);

// Shows Text modally with the buttons and icon of Flags. Caption empty = the application title
// (always the title when Flags carry no icon). Style may be null. Returns the pressed button's id,
// IDCANCEL when the box is closed by its close button or the window's close.
int32_t ShowMessageBoxStyled(const QString &Text, uint32_t Flags, const QString &Caption,
                             const TMessageDialogStyle *Style);
int32_t ShowMessageBox(const QString &Text, uint32_t Flags, const QString &Caption = QString());

// The box's window, built at run time by ShowMessageBoxStyled.
class TMessageForm : public TForm
{
public:
    explicit TMessageForm(TComponent *AOwner);

    TLabel *Message = nullptr;
    // A drag of the borderless box is in progress; TitleLastPoint is the cursor (screen) last seen.
    bool IsTitleMoving = false;
    TPoint TitleLastPoint;
};
