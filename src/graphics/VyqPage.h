/*
 * Declares the page as an object that hands drawing, mouse input and storage on to the parts it
 * owns. The parts held by raw pointer are made in SetupObject and freed in CleanupObject, so their
 * accessors return null outside that span; the two bitmaps are held by unique_ptr. The view is
 * only pointed at and can be null.
 */
#pragma once
// One page of a graphics document: a background (fill, filters, effects) rendered into its own
// bitmap, a stack of layers, and two editing grids. Its Visible flag means "selected".
#include "src/graphics/VyqGraphicEx.h"

#include <memory>

class TBitmap32;
class TVyqView;
class TVyqFormatPage;
class TVyqFill;
class TVyqFilterCollection;
class TVyqEffectCollection;
class TVyqLayerCollection;
class TVyqGridRect;
class TVyqGridAngle;
class TVyqCropLayer;

class TVyqPage : public TVyqGraphic2
{
    VYQ_CLASS(TVyqPage)
public:
    TVyqPage();
    // Defined in the .cpp, where TBitmap32 is a complete type, as the unique_ptr members need it
    // to delete their bitmaps.
    ~TVyqPage() override;

    TVyqView *View() const { return mView; }
    // Stores the pointer only: the page stays in its present owner's list and no selection
    // changes.
    void SetView(TVyqView *Value) { mView = Value; }
    TBitmap32 *Bitmap() const { return mBitmap.get(); }
    TVyqFill *Fill() const { return mFill; }
    TVyqFilterCollection *Filters() const { return mFilters; }
    TVyqEffectCollection *Effects() const { return mEffects; }
    TVyqLayerCollection *Layers() const { return mLayers; }
    TVyqGridRect *GridRect() const { return mGridRect; }
    TVyqGridAngle *GridAngle() const { return mGridAngle; }

    TVyqCropLayer *CropLayer() const { return mCropLayer; }
    bool CropMode() const;
    void SetCropMode(bool Value);
    // (-1, -1, -1, -1) without a crop layer.
    TFloatRect CropLocation() const;
    void SetCropLocation(const TFloatRect &Value);

    void BeginUpdateLayers();
    // Level is handed to the EndUpdate of each layer.
    void EndUpdateLayers(uint32_t Level);

    TCursor HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseMove(TShiftState Shift, const TFloatPoint &Point) override;
    void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag) override;
    void Print(TBitmap32 *Buffer) override;

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void AttachOwner() override;
    void SetupObject() override;
    void AfterSetup() override;
    void CleanupObject() override;
    void DetachOwner() override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void DoUpdate() override;
    void ChangeVisible(bool New, bool Old) override;
    void ChangeLocation(TFloatRect New, TFloatRect Old) override;
    // Visible carries the selection, and a change of it goes to the view through ChangeVisible, so
    // copying it would change which page is selected.
    bool AssignsVisible() const override { return false; }

    TVyqView *mView = nullptr;
    TVyqFormatPage *mFormat = nullptr;
    bool mPrintMode = false;
    std::unique_ptr<TBitmap32> mBitmap;
    // Holds the screen rendering during a paint with pf_Print and is emptied afterwards.
    std::unique_ptr<TBitmap32> mTempBitmap;
    TVyqFill *mFill = nullptr;
    TVyqFilterCollection *mFilters = nullptr;
    TVyqEffectCollection *mEffects = nullptr;
    TVyqLayerCollection *mLayers = nullptr;
    TVyqCropLayer *mCropLayer = nullptr;
    TVyqGridRect *mGridRect = nullptr;
    TVyqGridAngle *mGridAngle = nullptr;
};

void RegisterVyqPageClasses();
