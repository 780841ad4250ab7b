#pragma once
// What both files-panel variants share: the page bar over their pages, its layout and selection,
// the button faces and the translation of the frame.
#include <QColor>
#include <QImage>
#include <QStringList>
#include <array>
#include <cstdint>

class TComponent;
class TCustomImageList;
struct TFilesPanelHosts;
class TImage;
class TPanel;
class TSpeedButton;

namespace filespanelparts
{

// The page bar: four flat buttons, a separator after each of the first three, the underline of the
// current page.
struct TPageBar {
    TPanel *Bar = nullptr;
    std::array<TSpeedButton *, 4> Buttons{};
    std::array<TImage *, 3> Separators{};
    TImage *Selection = nullptr;
};

// Makes the buttons, separators and underline on Bar. Icons are the main window's page-button
// list (icons 0, 1, 7, 8); without it the bar draws its own four.
TPageBar BuildPageBar(TComponent *Owner, TPanel *Bar, TCustomImageList *Icons, const char *FirstName);
// The bar's buttons sized for its width, their full captions shown or hidden, the separators placed.
void LayOutPageBar(const TPageBar &Bar, const QStringList &Captions);
// Current in bold, the others regular, the underline centred under it.
void ShowPageBarSelection(const TPageBar &Bar, TSpeedButton *Current);
// Underline gets Button's width − 20 and is centred under it.
void PlaceUnderline(TImage *Underline, const TSpeedButton *Button);
QStringList PageCaptions(const TPageBar &Bar);

// The music collection dialog; confirmed tracks go onto the music row as one undo step.
void OpenMusicCollection(const TFilesPanelHosts &Hosts);
// The tracking event names where the user asked from, then the recorder starts.
void StartScreenRecorder(const TFilesPanelHosts &Hosts, bool FromButton);

// Translates a files-panel frame: its own section first, then the later versions' sections.
void FillFrame(TComponent *Frame);

int32_t Scaled(int32_t Value);
// A rounded button face; State 0 normal, 1 under the mouse, 2 pressed.
QImage ButtonFace(int32_t W, int32_t H, int32_t State, QColor Fill, QColor Back);

} // namespace filespanelparts
