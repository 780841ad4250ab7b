#pragma once
// A layered graphics document: its pages, the selection of pages and layers, the buffer it renders
// into with the viewport that maps the pages onto it, the document format, a name-value list for
// text layers, free host text and the undo history that every object inside shares.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqGraphic.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TBitmap32;
class TCanvas;
class TVyqFormatPrint;
class TVyqImage;
class TVyqPageCollection;

enum TVyqViewMode : uint8_t { vm_Custom, vm_Stretch, vm_Fit };
enum TVyqViewCornerStyle : uint8_t { vcs_Rect, vcs_Image, vcs_None };

// A handle that layers draw at their corner points and ask whether the pointer is on it.
class TVyqViewCorner : public TVyqObject
{
    VYQ_CLASS(TVyqViewCorner)
public:
    TVyqViewCornerStyle Style = vcs_Rect;
    // The picture of vcs_Image handles; owned.
    TVyqImage *Image() const { return mImage; }
    QString ImageFileName() const;
    // Loads the picture file; an unreadable file leaves the image empty.
    void SetImageFileName(const QString &Value);
    // Half the side of the square, in pixels.
    float RectSize = 5;
    TColor32 FillColor = 0xFFFF0000;
    TColor32 StrokeColor = 0xFF7F7F7F;
    int16_t Cursor = -12;

    // The cursor when Mouse lies on the handle at Point (both screen pixels); -1 otherwise.
    TCursor HitTest(const TFloatPoint &Mouse, const TFloatPoint &Point) const;
    void Paint(TBitmap32 *Buffer, const TFloatPoint &Point, float Angle);
    TRect HandleRect(const TFloatPoint &Point) const;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    // Half the handle's width and height: RectSize, or half the picture of an image handle.
    TFloatPoint HalfSize() const;

    TVyqImage *mImage = nullptr;
};

using TPaint32Event = std::function<void(TBitmap32 *&Bitmap)>;
using TLayersPaintEvent = std::function<void(TObject *Sender)>;
// An image of the document has read its picture file; the host may work on the picture.
using TLoadVyqImageFileEvent = std::function<void(TVyqImage *VyqImage)>;
using TVyqNotifyEvent = std::function<void(TObject *Sender)>;

enum TVyqViewClipboardMode : uint8_t { vcm_ActivePage, vcm_ActiveLayer };
using TVyqViewClipboardModes = TEnumSet<TVyqViewClipboardMode>;

enum TVyqViewLayerCenter : uint8_t { vlc_Vertical, vlc_Horizontal, vlc_Absolute };
enum TVyqViewLayerAlign : uint8_t {
    vla_Left,
    vla_Top,
    vla_Right,
    vla_Bottom,
    vla_MinWidth,
    vla_MaxWidth,
    vla_MinHeight,
    vla_MaxHeight
};

class TVyqView : public TVyqGraphic
{
    VYQ_CLASS(TVyqView)
public:
    TBitmap32 *Buffer() const { return mBuffer.get(); }
    // Where Flush draws; none for an off-screen document. Not owned.
    TCanvas *Canvas() const { return mCanvas; }
    void SetCanvas(TCanvas *Value) { mCanvas = Value; }
    // Draws the buffer with the selection overlay onto the canvas.
    void Flush();
    float DesignScale() const { return mDesignScale; }
    void SetDesignScale(float Value);
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    TVyqViewMode ViewMode() const { return mViewMode; }
    void SetViewMode(TVyqViewMode Value);
    TFloatPoint ViewShift() const { return mViewShift; }
    void SetViewShift(const TFloatPoint &Value);
    TFloatPoint ViewScale() const { return mViewScale; }
    void SetViewScale(const TFloatPoint &Value);

    TVyqPageCollection *Pages() const { return mPages; }
    TVyqObjectList2 *ActivePages() const { return mActivePages; }
    TVyqObjectList2 *ActiveLayers() const { return mActiveLayers; }
    TVyqFormatPrint *Format() const { return mFormat; }
    // name=value lines for text layers.
    const QStringList &Database() const { return mDatabase; }
    // Replaces the lines, with one undo step, and fills the tagged text layers.
    void SetDatabase(const QStringList &Lines);
    // True while the document reads its stored form.
    bool Loading() const { return mLoading > 0; }
    const QString &UserData() const { return mUserData; }
    void SetUserData(const QString &Value) { mUserData = Value; }

    TPaint32Event OnPaint32;
    TLayersPaintEvent OnBeforeLayersPaint;
    TLayersPaintEvent OnAfterLayersPaint;
    // Called by the picture of a layer when it has read a still picture file, before the alpha
    // hook; from the thread that loads the picture.
    TLoadVyqImageFileEvent OnLoadVyqImageFile;
    TVyqNotifyEvent OnChangeActivePage;
    TVyqNotifyEvent OnChangeActiveLayer;
    // A picture was made while no painter is at hand: the host shows it at its next paint. May be
    // called from any thread that updates the document.
    std::function<void()> OnPaintWanted;
    TVyqHistoryActionEvent OnHistoryAction;
    bool SelectLayerTranparent = true;
    bool LayersRepaint = true;

    // A blank document of one selected page, with an empty history.
    void Empty();
    virtual void Resize(int32_t Width, int32_t Height);
    // Handle objects 0..11; none for another index.
    TVyqViewCorner *GetCorner(int32_t Index) const;
    TVyqViewCorner *CornerCrop() const { return mCornerCrop; }
    virtual void ChangePagesSize(TFloatPoint Size);

    bool SelectPage(TVyqObject *Page, bool MultyMode);
    void DeSelectPage(TVyqObject *Page, bool Signal);
    void UnSelectPage(bool Signal);
    bool SelectLayer(TVyqObject *Layer, bool MultyMode);
    void DeSelectLayer(TVyqObject *Layer, bool Signal);
    void UnSelectLayer(bool Signal);
    // Move the selected layers to the centre of Rect, or align them by the bounds of all of them.
    void LayerCenter(const TFloatRect &Rect, TVyqViewLayerCenter Mode);
    void LayerAlign(const TFloatRect &Rect, TVyqViewLayerAlign Mode);
    int32_t GetActivePageCount() const;
    TVyqObject *GetActivePage() const;
    int32_t GetActiveLayerCount() const;
    TVyqObject *GetActiveLayer() const;

    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;
    // Clipboard formats "VyqExt - Page Collection" and "VyqExt - Layer Collection": the XML file
    // bytes of the copied selection. Every operation answers false on failure.
    bool Copy(TVyqViewClipboardMode Mode);
    bool Cut(TVyqViewClipboardMode Mode);
    bool Paste(float Offset);
    bool IsPaste(TVyqViewClipboardModes Modes) const;

    using TVyqGraphic::Load;
    bool Load(const QString &FileName, TVyqPacked *Pack) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

    TCursor HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseMove(TShiftState Shift, const TFloatPoint &Point) override;
    void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag) override;

protected:
    void AttachOwner() override;
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    void CleanupObject() override;
    void DoUpdate() override;
    void AfterUpdate() override;
    virtual void ChangeDesignScale(float New, float Old);
    virtual void ChangeColor(TColor32 New, TColor32 Old);
    virtual void ChangeViewMode(TVyqViewMode New, TVyqViewMode Old);
    virtual void ChangeViewShift(TFloatPoint New, TFloatPoint Old);
    virtual void ChangeViewScale(TFloatPoint New, TFloatPoint Old);
    // Fills the text layers whose tag names a value of the list.
    virtual void FillTaggedText();

    TCanvas *mCanvas = nullptr;
    std::unique_ptr<TBitmap32> mBuffer;
    std::unique_ptr<TVyqHistory> mHistory;
    float mDesignScale = 1;
    TColor32 mColor = 0xFF000000;
    TVyqViewMode mViewMode = vm_Fit;
    TFloatPoint mViewShift{0, 0};
    TFloatPoint mViewScale{1, 1};
    TVyqViewCorner *mCorner[12] = {};
    TVyqViewCorner *mCornerCrop = nullptr;
    TVyqPageCollection *mPages = nullptr;
    TVyqObjectList2 *mActivePages = nullptr;
    TVyqObjectList2 *mActiveLayers = nullptr;
    TVyqFormatPrint *mFormat = nullptr;
    QStringList mDatabase;
    QString mUserData;
    int32_t mLoading = 0;
};

void RegisterVyqViewClasses();
