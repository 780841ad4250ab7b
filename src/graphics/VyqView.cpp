#include "src/graphics/VyqView.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/gr32/Transforms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Clipbrd.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerCurve.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqXml.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

VYQ_IMPLEMENT_CLASS(TVyqView)
VYQ_IMPLEMENT_CLASS(TVyqViewCorner)

void RegisterVyqViewClasses()
{
    RegisterVyqClass(TVyqView::StaticClass());
}

namespace
{
// Curve layers edit their vertices, other bitmap layers transform; the rest keep their mode.
void DragModeByClass(TVyqObject *Object)
{
    if (auto *curve = dynamic_cast<TVyqLayerCurve *>(Object))
        curve->SetDragMode(ldm_Polygon);
    else if (auto *bitmap = dynamic_cast<TVyqLayerBitmap *>(Object))
        bitmap->SetDragMode(ldm_Transform);
}

// The numbers under which the platform clipboard carries the two formats.
constexpr uint32_t PageCollectionFormat = 0xC101;  // "VyqExt - Page Collection"
constexpr uint32_t LayerCollectionFormat = 0xC102; // "VyqExt - Layer Collection"

QString DatabaseText(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
} // namespace

void TVyqViewCorner::SetupObject()
{
    TVyqObject::SetupObject();
    mImage = VyqCreate<TVyqImage>(this);
    if (TBitmap32 *picture = mImage->Bitmap()) {
        picture->SetResampler(std::make_unique<TDraftResampler>());
        picture->SetPixelAccessMode(pamTransparentEdge);
        picture->SetDrawMode(dmBlend);
    }
}

void TVyqViewCorner::CleanupObject()
{
    if (mImage) {
        mImage->Free();
        mImage = nullptr;
    }
    TVyqObject::CleanupObject();
}

QString TVyqViewCorner::ImageFileName() const
{
    return mImage ? mImage->FileName() : QString();
}

void TVyqViewCorner::SetImageFileName(const QString &Value)
{
    if (!mImage)
        return;
    mImage->SetFileName(Value);
    if (!mImage->LoadImageEn(Value, false) && mImage->Bitmap())
        mImage->Bitmap()->SetSize(0, 0);
}

TFloatPoint TVyqViewCorner::HalfSize() const
{
    if (Style == vcs_Image) {
        const TBitmap32 *picture = mImage ? mImage->Bitmap() : nullptr;
        return picture ? TFloatPoint{picture->Width() / 2.0f, picture->Height() / 2.0f} : TFloatPoint{0, 0};
    }
    return TFloatPoint{RectSize, RectSize};
}

TRect TVyqViewCorner::HandleRect(const TFloatPoint &Point) const
{
    const TFloatPoint half = HalfSize();
    return {int32_t(std::floor(Point.X - half.X)), int32_t(std::floor(Point.Y - half.Y)),
            int32_t(std::ceil(Point.X + half.X)) + 1, int32_t(std::ceil(Point.Y + half.Y)) + 1};
}

TCursor TVyqViewCorner::HitTest(const TFloatPoint &Mouse, const TFloatPoint &Point) const
{
    const float dx = std::abs(Mouse.X - Point.X), dy = std::abs(Mouse.Y - Point.Y);
    switch (Style) {
    case vcs_Rect:
        return dx <= RectSize && dy <= RectSize ? TCursor(Cursor) : TCursor(-1);
    case vcs_Image: {
        const TBitmap32 *picture = mImage ? mImage->Bitmap() : nullptr;
        const float w = picture ? float(picture->Width()) : 0, h = picture ? float(picture->Height()) : 0;
        return dx <= w && dy <= h ? TCursor(Cursor) : TCursor(-1);
    }
    default:
        return -1;
    }
}

void TVyqViewCorner::Paint(TBitmap32 *Buffer, const TFloatPoint &Point, float Angle)
{
    if (!Buffer)
        return;
    if (Style == vcs_Rect) {
        const TRect r = HandleRect(Point);
        Buffer->FillRectTS(r, FillColor);
        Buffer->FrameRectTS(r, StrokeColor);
        return;
    }
    const TBitmap32 *picture = mImage ? mImage->Bitmap() : nullptr;
    if (Style != vcs_Image || !picture || picture->Empty())
        return;
    // The whole picture, centred on the point and turned with the layer about its centre.
    const float w = float(picture->Width()), h = float(picture->Height());
    TAffineTransformation t;
    t.SetSrcRect(TFloatRect{0, 0, w, h});
    t.Translate(-w / 2, -h / 2);
    t.Rotate(0, 0, Angle);
    t.Translate(Point.X, Point.Y);
    Transform(*Buffer, *picture, t);
}

TVyqViewCorner *TVyqView::GetCorner(int32_t Index) const
{
    return Index >= 0 && Index < 12 ? mCorner[Index] : nullptr;
}

void TVyqView::AttachOwner()
{
    // Every object created inside asks the document for its environment.
    OnSetUnits = [](TObject *, TVyqUnits) {};
    OnGetUnits = [](TObject *, TVyqUnits &Units) { Units = u_Px; };
    OnSetDpi = [](TObject *, float) {};
    OnGetDpi = [](TObject *, float &) {};
    OnSetDesign = [this](TObject *, float Scale) { mDesignScale = Scale; };
    OnGetDesign = [this](TObject *, float &Scale) { Scale = mDesignScale; };
    OnSetViewport = [this](TObject *, const TFloatPoint &Shift, const TFloatPoint &Scale) {
        mViewShift = Shift;
        mViewScale = Scale;
    };
    OnGetViewport = [this](TObject *, TFloatPoint &Shift, TFloatPoint &Scale) {
        Shift = mViewShift;
        Scale = mViewScale;
    };
    TVyqGraphic::AttachOwner();
}

void TVyqView::SetupObject()
{
    TVyqGraphic::SetupObject();
    OnPaint32 = nullptr;
    OnBeforeLayersPaint = nullptr;
    OnAfterLayersPaint = nullptr;
    OnLoadVyqImageFile = nullptr;
    mBuffer = std::make_unique<TBitmap32>();
    mBuffer->SetDrawMode(dmOpaque);
    mBuffer->SetCombineMode(cmBlend);
    mBuffer->SetPixelAccessMode(pamTransparentEdge);
    mHistory = std::make_unique<TVyqHistory>();
    History = mHistory.get();
    mHistory->OnAction = [this](TObject *, TVyqHistoryAction Action) {
        if (OnHistoryAction)
            OnHistoryAction(this, Action);
    };
    mDesignScale = 1;
    mColor = 0xFF000000;
    for (TVyqViewCorner *&corner : mCorner)
        corner = VyqCreate<TVyqViewCorner>(this);
    mCornerCrop = VyqCreate<TVyqViewCorner>(this);
    mViewScale = {1, 1};
    mViewShift = {0, 0};
    mViewMode = vm_Fit;
    mPages = VyqCreate<TVyqPageCollection>(this);
    mActivePages = VyqCreate<TVyqObjectList2>(this);
    mActiveLayers = VyqCreate<TVyqObjectList2>(this);
    mFormat = VyqCreate<TVyqFormatPrint>(this);
    mDatabase.clear();
    OnChangeActivePage = nullptr;
    OnChangeActiveLayer = nullptr;
    OnHistoryAction = nullptr;
    SelectLayerTranparent = true;
    mUserData.clear();
    LayersRepaint = true;
}

void TVyqView::CleanupObject()
{
    // The selection lists hold entries only.
    mActivePages->Clear(false);
    mActiveLayers->Clear(false);
    mFormat->Free();
    mFormat = nullptr;
    mPages->Free();
    mPages = nullptr;
    mActivePages->Free();
    mActivePages = nullptr;
    mActiveLayers->Free();
    mActiveLayers = nullptr;
    for (TVyqViewCorner *&corner : mCorner) {
        corner->Free();
        corner = nullptr;
    }
    mCornerCrop->Free();
    mCornerCrop = nullptr;
    mBuffer.reset();
    History = nullptr;
    mHistory.reset();
    TVyqGraphic::CleanupObject();
}

void TVyqView::SetDesignScale(float Value)
{
    if (Value != mDesignScale)
        ChangeDesignScale(Value, mDesignScale);
}

void TVyqView::SetColor(TColor32 Value)
{
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

void TVyqView::SetViewMode(TVyqViewMode Value)
{
    if (Value != mViewMode)
        ChangeViewMode(Value, mViewMode);
}

void TVyqView::SetViewShift(const TFloatPoint &Value)
{
    if (Value.X != mViewShift.X || Value.Y != mViewShift.Y)
        ChangeViewShift(Value, mViewShift);
}

void TVyqView::SetViewScale(const TFloatPoint &Value)
{
    if (Value.X != mViewScale.X || Value.Y != mViewScale.Y)
        ChangeViewScale(Value, mViewScale);
}

void TVyqView::ChangeDesignScale(float New, float)
{
    VyqBracketed(*this, 1, [&] { mDesignScale = New; });
}

void TVyqView::ChangeColor(TColor32 New, TColor32)
{
    VyqBracketed(*this, 1, [&] { mColor = New; });
}

void TVyqView::ChangeViewMode(TVyqViewMode New, TVyqViewMode)
{
    VyqBracketed(*this, 1, [&] { mViewMode = New; });
}

void TVyqView::ChangeViewShift(TFloatPoint New, TFloatPoint)
{
    VyqBracketed(*this, 1, [&] { mViewShift = New; });
}

void TVyqView::ChangeViewScale(TFloatPoint New, TFloatPoint)
{
    VyqBracketed(*this, 1, [&] { mViewScale = New; });
}

void TVyqView::Resize(int32_t Width, int32_t Height)
{
    VyqBracketed(*this, 1, [&] { mBuffer->SetSize(std::max(0, Width), std::max(0, Height)); });
}

void TVyqView::ChangePagesSize(TFloatPoint Size)
{
    VyqBracketed(*this, 2, [&] {
        const bool group = History && History->BeginChange(nullptr);
        try {
            for (TVyqObject *item : mPages->ItemList()) {
                auto *g = dynamic_cast<TVyqGraphic *>(item);
                if (!g)
                    continue;
                // Print mode makes the size count in stored units.
                const bool switched = !g->PrintMode();
                if (switched)
                    g->SetPrintMode(true);
                if (auto *g1 = dynamic_cast<TVyqGraphic1 *>(g))
                    g1->SetLocationSize(Size);
                if (switched)
                    g->SetPrintMode(false);
            }
        } catch (...) {
            if (group)
                History->EndChange();
            throw;
        }
        if (group)
            History->EndChange();
    });
}

void TVyqView::SetDatabase(const QStringList &Lines)
{
    BeginUpdate();
    try {
        const bool recording = History && History->BeginChange(this);
        const QString old = DatabaseText(mDatabase);
        if (recording)
            History->ActiveNote()->SetValue(this, QStringLiteral("Database"), QString(), old, false);
        mDatabase = Lines;
        FillTaggedText();
        if (recording) {
            // The undo value stays the old text.
            History->ActiveNote()->SetValue(this, QStringLiteral("Database"), DatabaseText(mDatabase), old,
                                            true);
            History->EndChange();
        }
    } catch (...) {
        EndUpdate(2);
        throw;
    }
    EndUpdate(2);
}

void TVyqView::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    TVyqVariant v;
    if (Note && (Action == fha_Undo || Action == fha_Redo) &&
        Note->GetValue(this, QStringLiteral("Database"), Action, v)) {
        QStringList lines = v.toString().split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        mDatabase = lines;
        FillTaggedText();
    }
    TVyqGraphic::HistoryAction(Action, Note);
}

bool TVyqView::Copy(TVyqViewClipboardMode Mode)
{
    try {
        TVyqObjectList2 *list = Mode == vcm_ActivePage ? mActivePages : mActiveLayers;
        if (list->Count() == 0)
            return false;
        TVyqXml xml;
        if (!list->Save(&xml, nullptr))
            return false;
        Clipboard()->SetBuffer(Mode == vcm_ActivePage ? PageCollectionFormat : LayerCollectionFormat,
                               xml.SaveToBytes());
        return true;
    } catch (...) {
        LogSwallowedException("TVyqView.Copy");
        return false;
    }
}

bool TVyqView::Cut(TVyqViewClipboardMode Mode)
{
    bool result = false;
    try {
        VyqBracketed(*this, 0, [&] {
            const QList<TVyqObject *> selected =
                (Mode == vcm_ActivePage ? mActivePages : mActiveLayers)->ItemList();
            if (!Copy(Mode))
                return;
            for (TVyqObject *item : selected)
                item->SetDelete(true);
            result = true;
        });
    } catch (...) {
        LogSwallowedException("TVyqView.Cut");
        return false;
    }
    return result;
}

bool TVyqView::IsPaste(TVyqViewClipboardModes Modes) const
{
    try {
        return (Modes.Contains(vcm_ActivePage) && Clipboard()->HasFormat(PageCollectionFormat)) ||
               (Modes.Contains(vcm_ActiveLayer) && Clipboard()->HasFormat(LayerCollectionFormat));
    } catch (...) {
        LogSwallowedException("TVyqView.IsPaste");
        return false;
    }
}

bool TVyqView::Paste(float Offset)
{
    bool result = false;
    try {
        VyqBracketed(*this, 0, [&] {
            const bool pages = Clipboard()->HasFormat(PageCollectionFormat);
            if (!pages && !Clipboard()->HasFormat(LayerCollectionFormat))
                return;
            auto *page = dynamic_cast<TVyqPage *>(GetActivePage());
            if (!pages && !page)
                return;
            TVyqXml xml;
            if (!xml.LoadFromBytes(
                    Clipboard()->GetBuffer(pages ? PageCollectionFormat : LayerCollectionFormat)))
                return;
            auto loaded = VyqMake<TVyqObjectList2>();
            if (!loaded->LoadNote(xml.Root(), nullptr))
                return;
            if (pages)
                UnSelectPage(false);
            else
                UnSelectLayer(false);
            // From the last to the first, so the stacking order is kept.
            for (int32_t i = loaded->Count() - 1; i >= 0; --i) {
                TVyqObject *source = loaded->Items(i);
                TVyqObject *copy = source->ClassType()->Create(
                    pages ? static_cast<TVyqObject *>(this) : static_cast<TVyqObject *>(page->Layers()));
                copy->Assign(source, nullptr);
                if (pages)
                    continue;
                // A picture keeps the copied proportion switch and rectangle, not what its image
                // would make of them.
                if (auto *picture = dynamic_cast<TVyqLayerPicture *>(copy)) {
                    auto *from = static_cast<TVyqLayerPicture *>(source);
                    picture->SetProp(from->Prop());
                    if (!picture->Prop())
                        picture->Image()->SetAutoProp(false);
                    picture->SetLocation(from->Location());
                }
                if (auto *g1 = dynamic_cast<TVyqGraphic1 *>(copy)) {
                    const TFloatRect l = g1->Location();
                    g1->SetLocation({l.Left + Offset, l.Top + Offset, l.Right + Offset, l.Bottom + Offset});
                }
                SelectLayer(copy, true);
            }
            result = true;
        });
    } catch (...) {
        LogSwallowedException("TVyqView.Paste");
        return false;
    }
    return result;
}

void TVyqView::FillTaggedText()
{
    for (TVyqObject *item : mPages->ItemList()) {
        auto *page = dynamic_cast<TVyqPage *>(item);
        if (!page)
            continue;
        for (TVyqObject *l : page->Layers()->ItemList()) {
            auto *text = dynamic_cast<TVyqLayerText *>(l);
            if (!text || text->DatabaseTag().isEmpty())
                continue;
            QString value;
            const QString prefix = text->DatabaseTag() + QLatin1Char('=');
            for (const QString &line : mDatabase)
                if (line.startsWith(prefix)) {
                    value = line.mid(prefix.size());
                    break;
                }
            text->Text()->SetText(value);
        }
    }
}

void TVyqView::Empty()
{
    BeginUpdate();
    bool switched = false;
    try {
        if (History) {
            History->Clear();
            if (History->Enable()) {
                History->SetEnable(false);
                switched = true;
            }
        }
        UnSelectPage(false);
        mPages->Clear(true);
        VyqCreate<TVyqPage>(mPages)->SetVisible(true);
    } catch (...) {
        if (switched)
            History->SetEnable(true);
        EndUpdate(0);
        throw;
    }
    if (switched)
        History->SetEnable(true);
    EndUpdate(0);
}

bool TVyqView::SelectPage(TVyqObject *Page, bool MultyMode)
{
    if (!Page)
        return false;
    bool result = false;
    VyqBracketed(*this, 1, [&] {
        const bool selected = mActivePages->IndexOf(Page) >= 0;
        if (MultyMode) {
            if (selected) {
                DeSelectPage(Page, true);
            } else {
                mActivePages->Add(Page);
                if (auto *o5 = dynamic_cast<TVyqObject5 *>(Page))
                    o5->SetVisible(true);
                result = true;
            }
        } else if (!selected) {
            UnSelectPage(false);
            mActivePages->Add(Page);
            if (auto *o5 = dynamic_cast<TVyqObject5 *>(Page))
                o5->SetVisible(true);
            result = true;
        }
        mActivePages->Sort();
        if (OnChangeActivePage)
            OnChangeActivePage(this);
    });
    return result;
}

void TVyqView::DeSelectPage(TVyqObject *Page, bool Signal)
{
    if (Page && mActivePages->IndexOf(Page) >= 0) {
        VyqBracketed(*this, 1, [&] {
            // Removed before hiding: the page's own visibility change comes back here.
            mActivePages->Remove(Page);
            if (auto *o5 = dynamic_cast<TVyqObject5 *>(Page); o5 && o5->Visible())
                o5->SetVisible(false);
            mActivePages->Sort();
            if (Signal && OnChangeActivePage)
                OnChangeActivePage(this);
        });
    }
    // Whether or not the page was selected, no layer stays selected.
    UnSelectLayer(true);
}

void TVyqView::UnSelectPage(bool Signal)
{
    if (mActivePages->Count() == 0)
        return;
    VyqBracketed(*this, 1, [&] {
        while (mActivePages->Count() > 0)
            DeSelectPage(mActivePages->Items(0), false);
        if (Signal && OnChangeActivePage)
            OnChangeActivePage(this);
    });
}

bool TVyqView::SelectLayer(TVyqObject *Layer, bool MultyMode)
{
    if (!Layer)
        return false;
    bool result = false;
    VyqBracketed(*this, 1, [&] {
        if (mActiveLayers->IndexOf(Layer) >= 0) {
            if (MultyMode)
                DeSelectLayer(Layer, true);
            return;
        }
        if (!MultyMode)
            UnSelectLayer(false);
        mActiveLayers->Add(Layer);
        if (mActiveLayers->Count() == 1) {
            DragModeByClass(Layer);
        } else {
            for (TVyqObject *item : mActiveLayers->ItemList())
                if (auto *layer = dynamic_cast<TVyqLayer *>(item))
                    layer->SetDragMode(ldm_MultyTransform);
        }
        mActiveLayers->Sort();
        if (OnChangeActiveLayer)
            OnChangeActiveLayer(this);
        result = true;
    });
    return result;
}

void TVyqView::DeSelectLayer(TVyqObject *Layer, bool Signal)
{
    if (!Layer || mActiveLayers->IndexOf(Layer) < 0)
        return;
    VyqBracketed(*this, 1, [&] {
        mActiveLayers->Remove(Layer);
        if (auto *layer = dynamic_cast<TVyqLayer *>(Layer))
            layer->SetDragMode(ldm_None);
        if (mActiveLayers->Count() == 1)
            DragModeByClass(mActiveLayers->Items(0));
        mActiveLayers->Sort();
        if (Signal && OnChangeActiveLayer)
            OnChangeActiveLayer(this);
    });
}

void TVyqView::UnSelectLayer(bool Signal)
{
    if (mActiveLayers->Count() == 0)
        return;
    VyqBracketed(*this, 1, [&] {
        while (mActiveLayers->Count() > 0) {
            TVyqObject *item = mActiveLayers->Items(0);
            DeSelectLayer(item, false);
            // An animated text renders its text again without the animation phase.
            if (auto *text = dynamic_cast<TVyqLayerText *>(item); text && text->LayerAnimation() != laNone) {
                text->BeginUpdate();
                text->SetUpdateLevel(2);
                text->EndUpdate(2);
            }
        }
        if (Signal && OnChangeActiveLayer)
            OnChangeActiveLayer(this);
    });
}

namespace
{
struct TSelectedBounds {
    QList<TVyqLayer *> layers;
    TFloatRect u{0, 0, 0, 0};
    float minW = 0, maxW = 0, minH = 0, maxH = 0;
    bool Valid() const { return u.Right - u.Left > 0 && u.Bottom - u.Top > 0; }
};

TSelectedBounds SelectedBounds(TVyqObjectList2 *Selection)
{
    TSelectedBounds r;
    for (TVyqObject *item : Selection->ItemList()) {
        auto *layer = dynamic_cast<TVyqLayer *>(item);
        if (!layer)
            continue;
        const TFloatRect b = layer->BoundPosition();
        const float w = b.Right - b.Left, h = b.Bottom - b.Top;
        if (r.layers.isEmpty()) {
            r.u = b;
            r.minW = r.maxW = w;
            r.minH = r.maxH = h;
        } else {
            r.u = {std::min(r.u.Left, b.Left), std::min(r.u.Top, b.Top), std::max(r.u.Right, b.Right),
                   std::max(r.u.Bottom, b.Bottom)};
            r.minW = std::min(r.minW, w);
            r.maxW = std::max(r.maxW, w);
            r.minH = std::min(r.minH, h);
            r.maxH = std::max(r.maxH, h);
        }
        r.layers.append(layer);
    }
    return r;
}
} // namespace

void TVyqView::LayerCenter(const TFloatRect &Rect, TVyqViewLayerCenter Mode)
{
    const TSelectedBounds s = SelectedBounds(mActiveLayers);
    if (!s.Valid())
        return;
    VyqBracketed(*this, 0, [&] {
        const bool group = History && History->BeginChange(this);
        try {
            const float dx = (Rect.Left + Rect.Right) / 2 - (s.u.Left + s.u.Right) / 2;
            const float dy = (Rect.Top + Rect.Bottom) / 2 - (s.u.Top + s.u.Bottom) / 2;
            const float mx = Mode == vlc_Vertical ? 0 : dx, my = Mode == vlc_Horizontal ? 0 : dy;
            for (TVyqLayer *layer : s.layers) {
                const TFloatRect p = layer->Position();
                layer->SetPosition({p.Left + mx, p.Top + my, p.Right + mx, p.Bottom + my});
            }
        } catch (...) {
            if (group)
                History->EndChange();
            throw;
        }
        if (group)
            History->EndChange();
    });
}

void TVyqView::LayerAlign(const TFloatRect &, TVyqViewLayerAlign Mode)
{
    const TSelectedBounds s = SelectedBounds(mActiveLayers);
    if (!s.Valid())
        return;
    VyqBracketed(*this, 0, [&] {
        const bool group = History && History->BeginChange(this);
        try {
            for (TVyqLayer *layer : s.layers) {
                TFloatRect p = layer->Position();
                const float w = p.Right - p.Left, h = p.Bottom - p.Top;
                switch (Mode) {
                case vla_Left:
                    p = {s.u.Left, p.Top, s.u.Left + w, p.Bottom};
                    break;
                case vla_Top:
                    p = {p.Left, s.u.Top, p.Right, s.u.Top + h};
                    break;
                case vla_Right:
                    p = {s.u.Right - w, p.Top, s.u.Right, p.Bottom};
                    break;
                case vla_Bottom:
                    p = {p.Left, s.u.Bottom - h, p.Right, s.u.Bottom};
                    break;
                case vla_MinWidth:
                    p.Right = p.Left + s.minW;
                    break;
                case vla_MaxWidth:
                    p.Right = p.Left + s.maxW;
                    break;
                case vla_MinHeight:
                    p.Bottom = p.Top + s.minH;
                    break;
                case vla_MaxHeight:
                    p.Bottom = p.Top + s.maxH;
                    break;
                }
                layer->SetPosition(p);
            }
        } catch (...) {
            if (group)
                History->EndChange();
            throw;
        }
        if (group)
            History->EndChange();
    });
}

int32_t TVyqView::GetActivePageCount() const
{
    return mActivePages->Count();
}

TVyqObject *TVyqView::GetActivePage() const
{
    return mActivePages->Count() > 0 ? mActivePages->Items(0) : nullptr;
}

int32_t TVyqView::GetActiveLayerCount() const
{
    return mActiveLayers->Count();
}

TVyqObject *TVyqView::GetActiveLayer() const
{
    return mActiveLayers->Count() > 0 ? mActiveLayers->Items(0) : nullptr;
}

bool TVyqView::Load(const QString &FileName, TVyqPacked *Pack)
{
    bool switched = false;
    if (History) {
        History->Clear();
        if (History->Enable()) {
            History->SetEnable(false);
            switched = true;
        }
    }
    bool result = false;
    BeginUpdate();
    try {
        result = TVyqGraphic::Load(FileName, Pack);
    } catch (...) {
        EndUpdate(1);
        if (switched)
            History->SetEnable(true);
        throw;
    }
    EndUpdate(1);
    if (switched)
        History->SetEnable(true);
    return result;
}

const TVyqPropTable *TVyqView::PropTable() const
{
    // The list is read after the pages (LoadNoteProp): it fills their tagged texts.
    const auto saveDatabase = [](TVyqObject &Object, TVyqXmlNote &Note, TVyqPacked *, const TVyqProp &Prop) {
        Note.SetProperty(QString::fromLatin1(Prop.Name),
                         DatabaseText(static_cast<TVyqView &>(Object).mDatabase), QString());
    };
    static const TVyqProp props[] = {
        VyqStoredProp("Database", nullptr, saveDatabase),
        VyqProp<&TVyqView::mUserData>("UserData", "", vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props);
    return &table;
}

void TVyqView::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    struct TLoading {
        int32_t &Count;
        explicit TLoading(int32_t &C) : Count(++C) {}
        ~TLoading() { --Count; }
    } const loading(mLoading);
    UnSelectLayer(false);
    UnSelectPage(false);
    TVyqGraphic::LoadNoteProp(Note, Pack);
    mPages->Clear(true);
    mPages->LoadNoteChild(Note, Pack);
    const QString db = Note->GetProperty(QStringLiteral("Database"), QString());
    QStringList lines = db.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetDatabase(lines);
    mFormat->LoadNoteChild(Note, Pack);
}

void TVyqView::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic::SaveNoteProp(Note, Pack);
    const auto &pages = mPages->ItemList();
    if (std::any_of(pages.begin(), pages.end(), [](TVyqObject *p) { return !p->Delete(); }))
        mPages->SaveNoteChild(Note, Pack);
    mFormat->SaveNoteChild(Note, Pack);
}

void TVyqView::DoUpdate()
{
    if (mActivePages->Count() > 0 && !mBuffer->Empty()) {
        QList<TVyqGraphic2 *> pages;
        for (TVyqObject *item : mActivePages->ItemList())
            if (auto *p = dynamic_cast<TVyqGraphic2 *>(item))
                pages.append(p);
        for (TVyqGraphic2 *p : pages)
            p->BeginUpdate();
        try {
            TFloatRect u{0, 0, 0, 0};
            for (TVyqGraphic2 *p : pages) {
                const TFloatRect r = p->Position();
                u = {std::min(u.Left, r.Left), std::min(u.Top, r.Top), std::max(u.Right, r.Right),
                     std::max(u.Bottom, r.Bottom)};
            }
            const float w = u.Right - u.Left, h = u.Bottom - u.Top;
            const float bw = float(mBuffer->Width()), bh = float(mBuffer->Height());
            if (w > 0 && h > 0) {
                if (mViewMode == vm_Stretch) {
                    SetViewScale({bw / w, bh / h});
                } else if (mViewMode == vm_Fit) {
                    const float s = std::min(bw / w, bh / h);
                    SetViewShift({(bw - w * s) / 2, (bh - h * s) / 2});
                    SetViewScale({s, s});
                }
            }
        } catch (...) {
            for (TVyqGraphic2 *p : pages)
                p->EndUpdate(0);
            throw;
        }
        for (TVyqGraphic2 *p : pages)
            p->EndUpdate(0);
    }
    TVyqGraphic::DoUpdate();
}

void TVyqView::AfterUpdate()
{
    Paint(mBuffer.get(), TVyqPaintFlag{pf_Bitmap});
    TVyqGraphic::AfterUpdate();
}

TCursor TVyqView::HitTest(const TFloatPoint &Point, TVyqHitTestFlag)
{
    return mPages->HitTest(Point);
}

void TVyqView::MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    mPages->MouseDown(Button, Shift, Point);
}

void TVyqView::MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    mPages->MouseUp(Button, Shift, Point);
}

void TVyqView::MouseMove(TShiftState Shift, const TFloatPoint &Point)
{
    mPages->MouseMove(Shift, Point);
}

void TVyqView::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    if (!Buffer)
        return;
    if (Flag.Contains(pf_Bitmap))
        Buffer->Clear(mColor);
    if (Flag.Contains(pf_Corner))
        Buffer->ResetClipRect();
    mPages->Paint(Buffer, Flag);
    if (Flag.Contains(pf_Bitmap))
        Flush();
}

void TVyqView::Flush()
{
    if (!mCanvas) {
        if (OnPaintWanted)
            OnPaintWanted();
        return;
    }
    auto copy = std::make_unique<TBitmap32>();
    copy->Assign(*mBuffer);
    Paint(copy.get(), TVyqPaintFlag{pf_Corner});
    TBitmap32 *shown = copy.get();
    if (OnPaint32)
        OnPaint32(shown);
    if (shown)
        mCanvas->Draw(0, 0, *shown);
}
