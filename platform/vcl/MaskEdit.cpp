/*
 * Keeps an edit's text in the shape of a mask, with one character per place: a literal, a digit or
 * the blank. SetEditMask parses the mask into FPlaces, and FormatText fits a text to those places,
 * which TextChanged uses to refit text that arrives in another shape. KeyPress and KeyDown
 * overwrite or blank places through TypeDigit and BlankRange instead of inserting or removing
 * characters. DoExit checks the required digits before the edit is left.
 */
#include "platform/vcl/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <algorithm>

TMaskEdit::TMaskEdit(TComponent *AOwner) : TEdit(AOwner)
{
    // Pasting through the widget's own menu would shift the places.
    Widget()->setContextMenuPolicy(Qt::NoContextMenu);
}

TMaskEdit::~TMaskEdit() = default;

// The mask "!99/99/0000;1;_" gives ten places, '_' as the blank and leading blanks switched on.
// The field between the last two separators is not read; with a single separator only the part
// before it counts.
void TMaskEdit::SetEditMask(const QString &Value)
{
    FEditMask = Value;
    FPlaces.clear();
    FBlank = QLatin1Char(' ');
    FLeadingBlanks = false;
    // "places;literal flag;blank": the separators are the last two ';' not escaped by a backslash.
    std::vector<qsizetype> separators;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        if (Value[i] == u'\\')
            ++i;
        else if (Value[i] == u';')
            separators.push_back(i);
    }
    QString places = Value;
    if (separators.size() >= 2) {
        places = Value.left(separators[separators.size() - 2]);
        const QString blank = Value.mid(separators.back() + 1);
        if (!blank.isEmpty())
            FBlank = blank[0];
    } else if (separators.size() == 1) {
        places = Value.left(separators[0]);
    }
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QChar c = places[i];
        TPlace p;
        if (c == u'!' && FPlaces.empty() && !FLeadingBlanks) {
            FLeadingBlanks = true;
            continue;
        }
        // An escaped character is a literal, so "\9" shows a fixed 9. A backslash at the very end
        // has nothing to escape and stands for itself.
        if (c == u'\\' && i + 1 < places.size()) {
            p.Literal = places[++i];
        } else if (c == u'9') {
            p.Kind = pkDigitOptional;
        } else if (c == u'0') {
            p.Kind = pkDigitRequired;
        } else {
            p.Literal = c;
        }
        FPlaces.push_back(p);
    }
    QLineEdit *line = static_cast<QLineEdit *>(Widget());
    // The limit changes before the text is refitted, because a shorter limit left from an earlier
    // mask would cut the new text.
    line->setMaxLength(Masked() ? int(FPlaces.size()) : 32767);
    if (Masked())
        ReplaceText(FormatText(Text()), 0);
}

// With the mask "99/99" and blank '_', "12/3_" is aligned and stays as it is, while "123" is
// spread over the places as "12/3_", or as "_1/23" with "!". Surplus digits are dropped from the
// end, and an empty text gives "__/__".
QString TMaskEdit::FormatText(const QString &Value) const
{
    if (!Masked())
        return Value;
    const int32_t n = int32_t(FPlaces.size());
    // A text with every literal in place is read place by place; any other text gives its digits
    // to the places in order (behind leading blanks with "!").
    bool aligned = Value.size() == n;
    for (int32_t i = 0; aligned && i < n; ++i)
        aligned = FPlaces[size_t(i)].Kind != pkLiteral || Value[i] == FPlaces[size_t(i)].Literal;
    QString out(n, FBlank);
    if (aligned) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = FPlaces[size_t(i)].Kind == pkLiteral ? FPlaces[size_t(i)].Literal
                     : Value[i].isDigit()                 ? Value[i]
                                                          : FBlank;
        return out;
    }
    QString digits;
    for (const QChar c : Value)
        if (c.isDigit())
            digits += c;
    int32_t digitPlaces = 0;
    for (const TPlace &p : FPlaces)
        digitPlaces += p.Kind != pkLiteral;
    digits.truncate(digitPlaces);
    int32_t skip = FLeadingBlanks ? digitPlaces - int32_t(digits.size()) : 0;
    qsizetype next = 0;
    for (int32_t i = 0; i < n; ++i) {
        const TPlace &p = FPlaces[size_t(i)];
        if (p.Kind == pkLiteral)
            out[i] = p.Literal;
        else if (skip > 0)
            --skip;
        else if (next < digits.size())
            out[i] = digits[next++];
    }
    return out;
}

void TMaskEdit::ValidateEdit()
{
    if (!Masked())
        return;
    const QString text = Text();
    for (size_t i = 0; i < FPlaces.size(); ++i)
        if (FPlaces[i].Kind == pkDigitRequired &&
            (qsizetype(i) >= text.size() || !text[qsizetype(i)].isDigit())) {
            // The caret goes to the first required place without a digit before the exception
            // leaves the method. Optional places may stay blank.
            SetSelStart(int32_t(i));
            throw EMaskError(QStringLiteral("Invalid input value. Use escape key to abandon changes"));
        }
}

void TMaskEdit::TextChanged()
{
    if (Masked() && !FFitting) {
        const QString fitted = FormatText(Text());
        // FFitting keeps a change notice raised by this SetText from fitting the text a second
        // time.
        if (fitted != Text()) {
            FFitting = true;
            SetText(fitted);
            FFitting = false;
        }
    }
    TEdit::TextChanged();
}

// Finds the nearest non-literal place at or after Pos, or at or before it when going backward; -1
// when there is none. In "99/99", position 2 leads to 3 forward and to 1 backward.
int32_t TMaskEdit::EditablePlace(int32_t Pos, bool Forward) const
{
    const int32_t n = int32_t(FPlaces.size());
    if (Forward) {
        for (int32_t i = std::max(Pos, 0); i < n; ++i)
            if (FPlaces[size_t(i)].Kind != pkLiteral)
                return i;
    } else {
        for (int32_t i = std::min(Pos, n - 1); i >= 0; --i)
            if (FPlaces[size_t(i)].Kind != pkLiteral)
                return i;
    }
    return -1;
}

// End is exclusive and literals are left alone: blanking 1 to 4 in "12/34" gives "1_/_4" with the
// caret at 1.
void TMaskEdit::BlankRange(int32_t Start, int32_t End)
{
    QString text = Text();
    for (int32_t i = std::max(Start, 0); i < std::min(End, int32_t(text.size())); ++i)
        if (FPlaces[size_t(i)].Kind != pkLiteral)
            text[i] = FBlank;
    ReplaceText(text, Start);
}

void TMaskEdit::ReplaceText(const QString &Value, int32_t Caret)
{
    // An equal text is not set again, which avoids a needless change; the caret is placed either
    // way, and last, because setting a text moves it.
    if (Value != Text())
        SetText(Value);
    static_cast<QLineEdit *>(Widget())->setCursorPosition(std::clamp(Caret, 0, int32_t(Value.size())));
}

bool TMaskEdit::KeyPress(QChar &Key)
{
    if (TWinControl::KeyPress(Key))
        return true;
    if (!Masked() || ReadOnly())
        return false;
    if (Key == u'\b') {
        if (SelLength() > 0) {
            BlankRange(SelStart(), SelStart() + SelLength());
        } else {
            // Backspace steps over literals: with the caret at 3 in "12/34" it blanks place 1,
            // giving "1_/34".
            const int32_t at = EditablePlace(SelStart() - 1, false);
            if (at >= 0)
                BlankRange(at, at + 1);
        }
        return true;
    }
    if (Key < QChar(u' '))
        return false; // Enter, Escape and Tab go on to the form
    // The key counts as handled even when TypeDigit drops it, so the widget never inserts a
    // character itself and shifts the places.
    TypeDigit(Key);
    return true;
}

void TMaskEdit::TypeDigit(QChar Key)
{
    const int32_t start = SelStart();
    if (SelLength() > 0)
        BlankRange(start, start + SelLength());
    const int32_t at = EditablePlace(start, true);
    if (at < 0 || !Key.isDigit())
        return; // a character the place does not take is dropped
    QString text = Text();
    text[at] = Key;
    // The caret skips literals to the next place. Typing 7 at position 2 of "12/34" gives "12/74"
    // with the caret at 4. After the last place it moves to the end, where further digits find no
    // place and are dropped.
    const int32_t next = EditablePlace(at + 1, true);
    ReplaceText(text, next < 0 ? at + 1 : next);
}

bool TMaskEdit::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (TEdit::KeyDown(Key, Shift))
        return true;
    if (!Masked() || ReadOnly())
        return false;
    const bool ctrl = Shift.Contains(ssCtrl);
    if (Key == VK_DELETE && !Shift.Contains(ssShift)) {
        const int32_t start = SelStart();
        // On a literal nothing is blanked and the caret stays where it is.
        BlankRange(start, SelLength() > 0 ? start + SelLength() : start + 1);
        return true;
    }
    if ((ctrl && Key == 'V') || (Shift.Contains(ssShift) && Key == VK_INSERT)) {
        // Pasted digits are typed one by one from the caret.
        const QString pasted = QApplication::clipboard()->text();
        for (const QChar c : pasted)
            if (c.isDigit())
                TypeDigit(c);
        return true;
    }
    if ((ctrl && Key == 'X') || (Shift.Contains(ssShift) && Key == VK_DELETE)) {
        if (SelLength() > 0) {
            // The selected text must be copied before BlankRange replaces its digits. With no
            // selection the clipboard is left as it was.
            QApplication::clipboard()->setText(SelText());
            BlankRange(SelStart(), SelStart() + SelLength());
        }
        return true;
    }
    if (ctrl && Key == 'Z')
        return true; // the widget's undo would restore a text of another shape
    return false;
}

void TMaskEdit::DoExit()
{
    // A failed check throws, so TEdit::DoExit runs only for a text with its required digits filled
    // in, or without a mask.
    ValidateEdit();
    TEdit::DoExit();
}
