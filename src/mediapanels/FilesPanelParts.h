#pragma once
// What both files-panel variants share: the frame with the page bar over their pages, the bar's
// layout and selection, the button faces and the translation of the frame.
#include "platform/vcl/Forms.h"
#include "src/mediapanels/FilesPanelHost.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class TCustomImageList;
class TFrameAudioRecord;
class TImage;
class TPanel;
class TPicture;
class TSpeedButton;

namespace mediapages
{
class TFrameAddFootages;
class TFrameAddSounds;
} // namespace mediapages

namespace filespanelparts
{

constexpr TColor kPanelColour = 0xF8F8F8;

// A control named Name, owned by Owner, in Parent when there is one.
template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *C = new T(Owner);
    C->SetName(QString::fromLatin1(Name));
    if (Parent)
        C->SetParent(Parent);
    return C;
}

// A picture to hand to a setter that copies it.
std::unique_ptr<TPicture> PictureOf(const QImage &Image);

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

// The frame both variants are: PanelFiles with the page bar on top and the library and voice pages
// under it. The bar's first button is each variant's own (its name and click differ).
class TFilesPanelFrame : public vcl::TFrame
{
public:
    ~TFilesPanelFrame() override;
    TFilesPanelFrame(const TFilesPanelFrame &) = delete;
    TFilesPanelFrame &operator=(const TFilesPanelFrame &) = delete;

    void FillFrame();

    void ButtonMusicCollectionClick(TObject *Sender);
    void ButtonWebClick(TObject *Sender);
    void ButtonAddVideoCardClick(TObject *Sender);

    bool PanelFilesVisible() const;
    void SetPanelFilesVisible(bool Value);
    int32_t ImageEnSoundsMouseIndex() const;

    mediapages::TFrameAddFootages *FrameAddFootages() const { return FFrameAddFootages; }
    mediapages::TFrameAddSounds *FrameAddSounds() const { return FFrameAddSounds; }

    TPanel *PanelFiles = nullptr;
    TPanel *PanelAddFilesTop = nullptr;
    TSpeedButton *ButtonAddFootages = nullptr;
    TSpeedButton *ButtonAddSound = nullptr;
    TSpeedButton *ButtonMicRecord = nullptr;
    TImage *ImageShapeAddFiles = nullptr;
    TImage *ImageShapeAddFootage = nullptr;
    TImage *ImageShapeMAddSound = nullptr;
    TImage *ImageSelectAdFiles = nullptr;
    TFrameAudioRecord *FrameAudioRecord = nullptr;

protected:
    // FootagePage: the variant's number of the footage page; the sound and voice pages follow it.
    TFilesPanelFrame(TComponent *AOwner, const TFilesPanelHosts &Hosts, int32_t FootagePage);

    // PanelFiles, the bar's panel on top of it and the bar; returns the first page button.
    TSpeedButton *BuildPanels(const char *FirstName);
    // The footage and sound pages in PanelFiles, hidden.
    void MakeLibraryPages();
    // The library pages translate themselves the way they do when made; the voice page follows.
    void TranslatePages();
    // The main window moved the panel into its own container: it comes home before the pages go.
    void ReleasePages();

    TPageBar PageBar() const;
    TSpeedButton *PageButton(int32_t Page) const;
    // Off the sound page the sound preview pauses.
    void PauseSoundPreview(int32_t NewPage);
    // Each button repaints with its new font.
    void RepaintPageButtons();

    TFilesPanelHosts FHosts;
    mediapages::TFrameAddFootages *FFrameAddFootages = nullptr;
    mediapages::TFrameAddSounds *FFrameAddSounds = nullptr;
    // The full captions of the page-bar buttons; a narrow bar hides them.
    QStringList FPageCaptions;

private:
    TSpeedButton *FFirstPageButton = nullptr;
    int32_t FFootagePage = 0;
};

} // namespace filespanelparts
