#pragma once
// Geometry of placed objects: the stored rectangle (TVyqGraphic1), a border outside and a margin
// inside it (TVyqGraphic2), and a rotation with the rotated corner points (TVyqGraphic3).
// Properties read and write design units; fields and XML hold stored units.
#include "src/graphics/VyqGraphic.h"

#include <array>

// Ten points: the nine of a rectangle row by row (index = 3 x row + column) and the rotation handle.
using TVyqGraphicCorner = std::array<TFloatPoint, 10>;

class TVyqGraphic1 : public TVyqGraphic
{
    VYQ_CLASS(TVyqGraphic1)
public:
    TFloatRect Location() const;
    void SetLocation(const TFloatRect &Value);
    TFloatPoint LocationSize() const;
    void SetLocationSize(const TFloatPoint &Value);
    float LocationWidth() const;
    void SetLocationWidth(float Value);
    float LocationHeight() const;
    void SetLocationHeight(float Value);
    TFloatPoint LocationProp() const;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    TFloatPoint PrintSize() const override { return LocationSize(); }
    virtual void ChangeLocation(TFloatRect New, TFloatRect Old);

    TFloatRect mLocation{0, 0, 100, 100};
};

class TVyqGraphic2 : public TVyqGraphic1
{
    VYQ_CLASS(TVyqGraphic2)
public:
    TFloatRect Border() const;
    void SetBorder(const TFloatRect &Value);
    bool BorderEnable() const { return mBorderEnable; }
    void SetBorderEnable(bool Value);
    TFloatRect Margin() const;
    void SetMargin(const TFloatRect &Value);
    bool MarginEnable() const { return mMarginEnable; }
    void SetMarginEnable(bool Value);

    TFloatRect Position() const;
    void SetPosition(const TFloatRect &Value);
    TFloatPoint PositionSize() const;
    void SetPositionSize(const TFloatPoint &Value);
    float PositionWidth() const;
    void SetPositionWidth(float Value);
    float PositionHeight() const;
    void SetPositionHeight(float Value);
    TFloatPoint PositionProp() const;

    TFloatRect Client() const;
    void SetClient(const TFloatRect &Value);
    TFloatPoint ClientSize() const;
    void SetClientSize(const TFloatPoint &Value);
    float ClientWidth() const;
    void SetClientWidth(float Value);
    float ClientHeight() const;
    void SetClientHeight(float Value);
    TFloatPoint ClientProp() const;

    // Later rectangles move by minus the first one's top-left; then the first starts at (0, 0).
    static void LocalPosition(TFloatRect &Position);
    static void LocalPosition(TFloatRect &Position, TFloatRect &Client);
    static void LocalPosition(TFloatRect &Position, TFloatRect &Location, TFloatRect &Client);
    static void LocalLocation(TFloatRect &Location) { LocalPosition(Location); }
    static void LocalLocation(TFloatRect &Location, TFloatRect &Client) { LocalPosition(Location, Client); }

    bool HitPosition(TFloatRect &Rect) const override
    {
        Rect = Position();
        return true;
    }

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    TFloatPoint PrintSize() const override { return PositionSize(); }
    virtual void ChangeBorder(TFloatRect New, TFloatRect Old);
    virtual void ChangeBorderEnable(bool New, bool Old);
    virtual void ChangeMargin(TFloatRect New, TFloatRect Old);
    virtual void ChangeMarginEnable(bool New, bool Old);

    TFloatRect mBorder{0, 0, 0, 0};
    bool mBorderEnable = true;
    TFloatRect mMargin{0, 0, 0, 0};
    bool mMarginEnable = true;
};

class TVyqGraphic3 : public TVyqGraphic2
{
    VYQ_CLASS(TVyqGraphic3)
public:
    float Angle() const { return mAngle; }
    virtual void SetAngle(float Value);
    TFloatPoint CornerAligned() const { return mCornerAligned; }
    void SetCornerAligned(const TFloatPoint &Value) { mCornerAligned = Value; }
    int32_t CornerAlign() const { return mCornerAlign; }
    // While set, every geometry change moves the Location so that this Position corner stays at
    // the point it had when the index was set; -1 for none.
    void SetCornerAlign(int32_t Value);
    TFloatRect BoundLocation() const;
    TFloatRect BoundPosition() const;
    // Index 0 to 9.
    TFloatPoint GetCornerLocation(int32_t Index) const;
    TFloatPoint GetCornerPosition(int32_t Index) const;

    virtual void UpdateTransformation();
    virtual void UpdateCornerAlign();

    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void ChangeLocation(TFloatRect New, TFloatRect Old) override;
    void ChangeBorder(TFloatRect New, TFloatRect Old) override;
    void ChangeBorderEnable(bool New, bool Old) override;
    void ChangeMargin(TFloatRect New, TFloatRect Old) override;
    void ChangeMarginEnable(bool New, bool Old) override;
    virtual void ChangeAngle(float New, float Old);

    float mAngle = 0;
    TVyqGraphicCorner mCornerLocation{};
    TVyqGraphicCorner mCornerPosition{};
    TFloatPoint mCornerAligned{0, 0};
    int32_t mCornerAlign = -1;
    bool mChangingLocation = false;
};

void RegisterVyqGraphicExClasses();
