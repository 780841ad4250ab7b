#pragma once
// TMaskEdit: a one-line edit whose text follows a mask of fixed places. The mask has up to three
// fields separated by ';': the places, whether literals are kept in Text (always so here), and the
// character shown for a place not typed (blank by default). Places: "0" a digit that must be typed,
// "9" a digit that may stay blank, "\" makes the next character a literal, any other character is a
// literal; a leading "!" puts the blanks of a shorter text in front of it. Typing overwrites the place
// at the caret and skips literals; backspace and delete blank places and never shift the text.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/StdCtrls.h"

#include <vector>

// Raised by ValidateEdit when a place that must be typed is blank.
QV_EXCEPTION_CLASS(EMaskError, Exception);

class TMaskEdit : public TEdit
{
public:
    explicit TMaskEdit(TComponent *AOwner);
    ~TMaskEdit() override;

    const QString &EditMask() const { return FEditMask; }
    // Sets the mask and fits the present text to it; an empty mask edits freely.
    void SetEditMask(const QString &Value);
    QChar BlankChar() const { return FBlank; }
    // Text fitted to the mask: literals in place, BlankChar in places that carry no digit.
    QString FormatText(const QString &Value) const;
    // Raises EMaskError when a place marked "0" is blank; called when the edit is left.
    virtual void ValidateEdit();

protected:
    void TextChanged() override;
    bool KeyPress(QChar &Key) override;
    bool KeyDown(uint16_t &Key, TShiftState Shift) override;
    void DoExit() override;

private:
    enum TPlaceKind : uint8_t { pkLiteral, pkDigitOptional, pkDigitRequired };
    struct TPlace {
        TPlaceKind Kind = pkLiteral;
        QChar Literal;
    };
    bool Masked() const { return !FPlaces.empty(); }
    // The first place at or after (Forward) or before Pos that takes a character; -1 when none.
    int32_t EditablePlace(int32_t Pos, bool Forward) const;
    // Blanks the places from Start to End (exclusive).
    void BlankRange(int32_t Start, int32_t End);
    void ReplaceText(const QString &Value, int32_t Caret);
    // Types Key at the caret (over a selection, blanked first) into the next place that takes it.
    void TypeDigit(QChar Key);

    QString FEditMask;
    std::vector<TPlace> FPlaces;
    QChar FBlank = QLatin1Char(' ');
    bool FLeadingBlanks = false;
    bool FFitting = false;
};
