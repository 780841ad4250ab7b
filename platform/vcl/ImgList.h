#pragma once
// Image lists: pictures of one size reached by index, drawn by menus, buttons and owner-drawn
// controls. Change links tell their users when the pictures change.
#include "platform/rtl/Types.h"
#include "platform/vcl/Component.h"

#include <QImage>

#include <cstdint>
#include <vector>

class TCanvas;
class TCustomImageList;

// One user of an image list: OnChange runs after each change of the list's pictures.
class TChangeLink
{
public:
    TChangeLink() = default;
    // Unregisters from its list.
    ~TChangeLink();
    TChangeLink(const TChangeLink &) = delete;
    TChangeLink &operator=(const TChangeLink &) = delete;
    TCustomImageList *Sender() const { return FSender; }
    TNotifyEvent OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList *FSender = nullptr;
};

class TCustomImageList : public TComponent
{
public:
    explicit TCustomImageList(TComponent *AOwner);
    // Pictures of AWidth × AHeight.
    TCustomImageList(TComponent *AOwner, int32_t AWidth, int32_t AHeight);
    ~TCustomImageList() override;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // A new size empties the list.
    void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
    void SetHeight(int32_t Value) { SetSize(FWidth, Value); }
    void SetSize(int32_t AWidth, int32_t AHeight);
    int32_t Count() const { return static_cast<int32_t>(FImages.size()); }

    // Adds a picture scaled to the list's size (a strip as wide as several cells adds one picture
    // per cell); returns the index of the first added, -1 for a null image.
    int32_t Add(const QImage &Image);
    // Pixels of MaskColor become transparent.
    int32_t AddMasked(const QImage &Image, TColor MaskColor);
    // Loads a picture file and adds it; -1 when it cannot be read.
    int32_t AddFromFile(const QString &FileName);
    // Raises EListError for a bad index.
    void Replace(int32_t Index, const QImage &Image);
    void Delete(int32_t Index);
    void Clear();
    // The picture at Index (ARGB32 premultiplied); a null image for a bad index.
    QImage GetImage(int32_t Index) const;

    // Draws picture Index with its alpha at (X, Y); a disabled one is drawn greyed. A bad index
    // draws nothing.
    void Draw(TCanvas *Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled = true) const;

    void RegisterChanges(TChangeLink *Value);
    void UnRegisterChanges(TChangeLink *Value);
    TNotifyEvent OnChange;

protected:
    void Change();

private:
    QImage Fit(const QImage &Image) const;
    int32_t FWidth = 16;
    int32_t FHeight = 16;
    std::vector<QImage> FImages;
    std::vector<TChangeLink *> FLinks;
};

class TImageList : public TCustomImageList
{
public:
    using TCustomImageList::TCustomImageList;
};

// A disabled look of a picture: grey, half transparent.
QImage GrayedImage(const QImage &Image);
