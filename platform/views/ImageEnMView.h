#pragma once
// TImageEnMView: a thumbnail browser. Cells of ThumbWidth × ThumbHeight are laid out in rows
// (GridWidth columns, or as many as fit when it is 0) with HorizBorder/VertBorder gaps, scrolled
// vertically by ViewY. Pictures appended from files are loaded into thumbnails by one background
// thread (stopped and joined when the view goes), the cells on screen first; a cell shows its
// caption below the picture and the selection as a frame of SelectionWidth. Main thread only,
// except the loader and the thumbnail maker it runs.
#include "platform/vcl/Controls.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TThumbnailLoader;

// The lines of a caption Width wide: the text whole when it fits; else, while Lines allow, broken
// after the last word that fits; a last line still too wide loses its start to "…" (a file name
// keeps its end), or its end when KeepEnd is false (a name that reads from its start).
QStringList CaptionLines(const QString &Text, int32_t Width, int32_t Lines,
                         const std::function<int32_t(const QString &)> &TextWidth, bool KeepEnd = true);

using TImageSelectEvent = std::function<void(TObject *Sender, int32_t Idx)>;
// Makes a file's thumbnail no larger than Size; a null image when the file cannot be read. Runs on
// the loader thread: it must not touch widgets or unguarded shared data.
using TThumbnailMaker = std::function<QImage(const QString &FileName, QSize Size)>;
// Drawn after the cell's default look: Left/Top is the cell's corner in client coordinates.
using TImageDrawEvent =
    std::function<void(TObject *Sender, int32_t Idx, int32_t Left, int32_t Top, TCanvas *Canvas)>;
// ImageRect is where the thumbnail's picture was drawn.
using TImageDraw2Event = std::function<void(TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                            const TRect &ImageRect, TCanvas *Canvas)>;

struct TIESoftShadow {
    bool Enabled = false;
    TColor ShadowColor = clBlack;
    int32_t Intensity = 40; // percent
};

class TImageEnMView : public TCustomControl
{
public:
    explicit TImageEnMView(TComponent *AOwner);
    // Stops the loader thread and joins it.
    ~TImageEnMView() override;

    // Layout.
    int32_t ThumbWidth() const { return FThumbWidth; }
    void SetThumbWidth(int32_t Value);
    int32_t ThumbHeight() const { return FThumbHeight; }
    void SetThumbHeight(int32_t Value);
    int32_t HorizBorder() const { return FHorizBorder; }
    void SetHorizBorder(int32_t Value);
    int32_t VertBorder() const { return FVertBorder; }
    void SetVertBorder(int32_t Value);
    // Columns; 0 fits as many as the width takes (at least one).
    int32_t GridWidth() const { return FGridWidth; }
    void SetGridWidth(int32_t Value);
    int32_t SelectionWidth() const { return FSelectionWidth; }
    void SetSelectionWidth(int32_t Value);
    TColor SelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor Value);
    TColor ThumbnailsBackground() const { return FThumbnailsBackground; }
    void SetThumbnailsBackground(TColor Value);
    // Height of the caption band under the picture (0 shows no captions); a caption too wide for
    // one line takes as many lines as the band holds.
    int32_t TextHeight() const { return FTextHeight; }
    void SetTextHeight(int32_t Value);
    // Whether a caption too long for its cell keeps its end (file names, the default) or its start.
    bool CaptionKeepsEnd() const { return FCaptionKeepsEnd; }
    void SetCaptionKeepsEnd(bool Value);
    TIESoftShadow SoftShadow;
    // The columns in use now.
    int32_t ColumnCount() const;

    // Content. Appending from a file shows an empty cell until the thumbnail is loaded; a file that
    // cannot be read stays empty and fires OnImageLoadFailed. Indexes out of range are ignored by
    // setters and give empty values.
    int32_t ImageCount() const { return static_cast<int32_t>(FItems.size()); }
    int32_t AppendImage(const QString &FileName);
    int32_t AppendImage(const QImage &Image);
    void InsertImage(int32_t Idx, const QImage &Image);
    void SetImage(int32_t Idx, const QImage &Image);
    void DeleteImage(int32_t Idx);
    void Clear();
    // Appends the pictures of Directory's own files in name order, each loaded on demand with its
    // file name as the bottom text. Files whose name or content is not of a picture format the
    // reader knows (videos, other files, broken pictures) are left out. Gives the count appended.
    int32_t FillFromDirectory(const QString &Directory);
    // How files appended from now on become thumbnails; empty: read and fitted to the cell.
    void SetThumbnailMaker(TThumbnailMaker Value);
    // The thumbnail (null while loading or after a failed load).
    QImage GetImage(int32_t Idx) const;
    // Whether a file's thumbnail is still being loaded.
    bool ImageLoading(int32_t Idx) const;
    QString ImageFileName(int32_t Idx) const;
    void SetImageFileName(int32_t Idx, const QString &Value);
    intptr_t ImageTag(int32_t Idx) const;
    void SetImageTag(int32_t Idx, intptr_t Value);
    QString ImageBottomText(int32_t Idx) const;
    void SetImageBottomText(int32_t Idx, const QString &Value);
    // A number the owner keeps with the item (0 when none).
    int64_t ImageUserValue(int32_t Idx) const;
    void SetImageUserValue(int32_t Idx, int64_t Value);
    // Moves the item so that it stands at To; the selection follows its items.
    void MoveImage(int32_t From, int32_t To);
    // Off: presses select nothing; the owner handles the mouse through the events.
    bool MouseInteraction() const { return FMouseInteraction; }
    void SetMouseInteraction(bool Value) { FMouseInteraction = Value; }
    // Same text as the bottom one.
    QString ImageCaption(int32_t Idx) const { return ImageBottomText(Idx); }
    void SetImageCaption(int32_t Idx, const QString &Value) { SetImageBottomText(Idx, Value); }

    // Selection. SelectedImage is -1 for none; setting it fires no OnImageSelect.
    int32_t SelectedImage() const { return FSelected; }
    void SetSelectedImage(int32_t Value);
    void Deselect();
    bool EnableMultiSelect() const { return FMultiSelect; }
    void SetEnableMultiSelect(bool Value);
    // In the order they were selected.
    const std::vector<int32_t> &MultiSelectedImages() const { return FMultiSelected; }
    int32_t MultiSelectedImagesCount() const { return static_cast<int32_t>(FMultiSelected.size()); }
    bool IsSelected(int32_t Idx) const;
    // Selects these items at once (the last one becomes SelectedImage; no OnImageSelect); without
    // multi-select only the last one. Indexes out of range are left out.
    void SelectImages(const std::vector<int32_t> &Items);

    // Geometry. ImageX/ImageY are the cell's corner in client coordinates (scroll included).
    int32_t ImageX(int32_t Idx) const;
    int32_t ImageY(int32_t Idx) const;
    // The cell under a client point (gaps excluded), -1 for none.
    int32_t ImageAtPos(int32_t X, int32_t Y) const;
    // The cell at a column and row of the grid, -1 for none.
    int32_t ImageAtGridPos(int32_t Col, int32_t Row) const;
    // Vertical scroll offset, kept within 0..MaxViewY.
    int32_t ViewY() const { return FViewY; }
    void SetViewY(int32_t Value);
    int32_t ViewX() const { return 0; }
    int32_t MaxViewY() const;
    // Scrolls so that the cell is fully visible.
    void ScrollToImage(int32_t Idx);

    // While locked, changes do not repaint; the last unlock repaints once.
    void LockUpdate();
    void UnlockUpdate();

    TImageSelectEvent OnImageSelect;
    TImageSelectEvent OnImageDeselect;
    TImageDrawEvent OnImageDraw;
    TImageDraw2Event OnImageDraw2;
    TNotifyEvent OnViewChange;
    TImageSelectEvent OnImageLoadFailed;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;
    void Resize() override;

private:
    struct TItem {
        uint64_t Id = 0;
        QImage Thumb;
        QString FileName;
        QString BottomText;
        intptr_t Tag = 0;
        int64_t UserValue = 0;
        bool Loading = false;
    };
    friend class TThumbnailLoader;
    void ThumbnailLoaded(uint64_t Id, const QImage &Image);
    void Changed();
    bool ValidIndex(int32_t Idx) const { return Idx >= 0 && Idx < ImageCount(); }
    int32_t CellWidth() const { return FThumbWidth + FHorizBorder; }
    int32_t CellHeight() const { return FThumbHeight + FVertBorder; }
    QImage FitThumb(const QImage &Image) const;
    void ClickImage(int32_t Idx, TShiftState Shift);
    void PreferVisible();

    std::vector<TItem> FItems;
    uint64_t FNextId = 1;
    int32_t FThumbWidth = 100, FThumbHeight = 100;
    int32_t FHorizBorder = 4, FVertBorder = 4;
    int32_t FGridWidth = 0;
    int32_t FSelectionWidth = 2;
    TColor FSelectionColor = clHighlight;
    TColor FThumbnailsBackground = clWhite;
    int32_t FTextHeight = 16;
    bool FCaptionKeepsEnd = true;
    int32_t FSelected = -1;
    bool FMultiSelect = false;
    bool FMouseInteraction = true;
    // A plain press on one of several chosen images; it chooses that image alone on release unless
    // the mouse went away first (a drag of them all).
    int32_t FPressedInSelection = -1;
    int32_t FPressX = 0;
    int32_t FPressY = 0;
    std::vector<int32_t> FMultiSelected;
    int32_t FViewY = 0;
    int32_t FLockCount = 0;
    std::shared_ptr<bool> FAlive;
    std::unique_ptr<TThumbnailLoader> FLoader;
    std::shared_ptr<const TThumbnailMaker> FMaker;
};
