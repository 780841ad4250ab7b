#pragma once
// The modal picker of a shipped picture: the fill textures ("Data/Textures") or the layer masks
// ("Resources/Masks") under the program folder, shown as thumbnails. GalleryFile goes in as the
// file in use (preselected by its name) and comes out as the chosen file with its full path.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>

class TButton;
class TImageEnMView;
class TOpenDialog;
class TPanel;

enum TGalleryMode { gmTextures, gmMasks };

// How the thumbnail columns share a browser: GridWidth -1 fits as many columns as the width takes.
struct TGalleryGrid {
    int32_t HorizBorder = 0;
    int32_t GridWidth = 1;
    bool operator==(const TGalleryGrid &) const = default;
};
// The columns that fit beside the scroll bar, the spare width spread over the gaps.
TGalleryGrid GalleryGridLayout(int32_t ClientWidth, int32_t ScrollBarWidth, int32_t ThumbWidth);

class TFormGallery : public TForm
{
public:
    explicit TFormGallery(TComponent *AOwner);
    ~TFormGallery() override;
    TFormGallery(const TFormGallery &) = delete;
    TFormGallery &operator=(const TFormGallery &) = delete;

    TGalleryMode Mode() const { return fMode; }
    void SetMode(TGalleryMode Value);

    // Relative to the program folder.
    QString GalleryFolderName;
    // In: the file in use. Out: the chosen file with its full path, or empty.
    QString GalleryFile;

    TPanel *PanelBrowser = nullptr;
    TImageEnMView *BrowserGallery = nullptr;
    TButton *ButtonOK = nullptr;
    TButton *ButtonCancel = nullptr;
    // Never shown: the gallery offers only its own pictures.
    TButton *ButtonOpenFile = nullptr;
    TOpenDialog *OpenPictureDialog = nullptr;

    void FormShow(TObject *Sender);
    void FormResize(TObject *Sender);
    void ButtonOKClick(TObject *Sender);
    void BrowserGalleryDblClick(TObject *Sender);
    void ButtonOpenFileClick(TObject *Sender);

private:
    void FillBrowser();
    void Preselect();

    TGalleryMode fMode = gmTextures;
    // The translated caption of the texture mode.
    QString fGelleryTexturesCaption;
};
