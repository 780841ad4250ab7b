#pragma once
// The text of a title or text layer: lines with font, size, style, scale, skew, rotation, line
// spacing and alignment, measured and turned into glyph outlines with the engine that draws them.
#include "platform/gr32/Canvas.h"
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqGraphic.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TPolygon32;
class TText32;
class TTrueTypeFont;

enum TVyqTextHAlign : uint8_t { tah_Left, tah_Center, tah_Right };
enum TVyqTextVAlign : uint8_t { tav_Top, tav_Center, tav_Bottom };

class TVyqText : public TVyqGraphic
{
    VYQ_CLASS(TVyqText)
public:
    const QString &Font() const { return mFont; }
    void SetFont(const QString &Value);
    float Height() const { return mHeight; }
    // For holders whose sizes follow the font height (a text layer's relative stroke).
    float *HeightPointer() { return &mHeight; }
    void SetHeight(float Value);
    TFontStyles Style() const { return mStyle; }
    void SetStyle(TFontStyles Value);
    TFloatPoint Scale() const { return mScale; }
    void SetScale(const TFloatPoint &Value);
    TFloatPoint Skew() const { return mSkew; }
    void SetSkew(const TFloatPoint &Value);
    float Angle() const { return mAngle; }
    void SetAngle(float Value);
    float LineOffset() const { return mLineOffset; }
    void SetLineOffset(float Value);
    TVyqTextHAlign HAlign() const { return mHAlign; }
    void SetHAlign(TVyqTextHAlign Value);
    TVyqTextVAlign VAlign() const { return mVAlign; }
    void SetVAlign(TVyqTextVAlign Value);
    const QString &Text() const { return mText; }
    void SetText(const QString &Value);
    uint8_t FontCharset() const { return mFontCharset; }
    void SetFontCharset(uint8_t Value);
    // The lines of Text.
    const QStringList &Strings() const { return mStrings; }

    // The size the text needs; both 0 without lines.
    void CallSize(float &W, float &H, bool Scaled) const;
    // Appends the outlines of every line laid out in Rect, one contour per outline.
    void DrawPolygon(TPolygon32 *Polygon, const TFloatRect &Rect) const;
    // The same for the first CntOutChars characters other than spaces; RectFilter gets the part of
    // Rect the drawn lines take.
    void DrawPolygon(TPolygon32 *Polygon, const TFloatRect &Rect, int32_t CntOutChars,
                     TFloatRect &RectFilter) const;

    // These change Height (and AdaptiveRect Scale) directly: no history, no resizing.
    void AdaptiveFontWidth(float Width, float Height);
    void AdaptiveFontHeight(float Width, float Height);
    void AdaptiveFont(float Width, float Height, bool Prop);
    TFloatRect AdaptiveRect(const TFloatRect &Rect, bool Prop);

    // Sizes the owner's client to the text, keeping the corner that the alignment names in place.
    void FitGraphic(TVyqObject *Graphic);

    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void AfterUpdate() override;

    virtual void ChangeFont(const QString &New, const QString &Old);
    virtual void ChangeHeight(float New, float Old);
    virtual void ChangeStyle(TFontStyles New, TFontStyles Old);
    virtual void ChangeScale(TFloatPoint New, TFloatPoint Old);
    virtual void ChangeSkew(TFloatPoint New, TFloatPoint Old);
    virtual void ChangeAngle(float New, float Old);
    virtual void ChangeLineOffset(float New, float Old);
    virtual void ChangeHAlign(TVyqTextHAlign New, TVyqTextHAlign Old);
    virtual void ChangeVAlign(TVyqTextVAlign New, TVyqTextVAlign Old);
    virtual void ChangeText(const QString &New, const QString &Old);
    virtual void ChangeFontCharset(uint8_t New, uint8_t Old);

    QString mFont = QStringLiteral("Arial");
    float mHeight = 10;
    TFontStyles mStyle;
    TFloatPoint mScale{1, 1};
    TFloatPoint mSkew{0, 0};
    float mAngle = 0;
    float mLineOffset = 0.3f;
    TVyqTextHAlign mHAlign = tah_Left;
    TVyqTextVAlign mVAlign = tav_Top;
    QString mText = QStringLiteral("Text");
    uint8_t mFontCharset = 1;
    QStringList mStrings;

private:
    TTrueTypeFont MakeFont() const;
    void SetLines(const QString &Value);
    void Layout(TPolygon32 *Polygon, const TFloatRect &Rect, int32_t CntOutChars,
                TFloatRect *RectFilter) const;
    void AddLineOutline(TPolygon32 *Polygon, TText32 &Engine, const TTrueTypeFont &Font, const QString &Line,
                        float X, float Y, float Cx, float Cy) const;
    // Runs Body inside an update bracket closed at level 2, recording one history key first.
    template <class F> void Changing(F Body, bool Fit);
};

void RegisterVyqTextClasses();
