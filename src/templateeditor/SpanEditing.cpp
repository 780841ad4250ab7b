/*
 * Turns the span field's text into a request, carries it out on the position bar, and formats a
 * span back into text. Reading is kept apart from applying, so ReadCutEdit changes nothing itself
 * and the caller can look at Corrected and ShowTime. Spans are in milliseconds throughout.
 */
#include "src/templateeditor/SpanEditing.h"

#include "src/foundation/Posbar.h"
#include "src/foundation/TimeTexts.h"

#include <algorithm>

TCutEditRequest ReadCutEdit(const QString &Text, int32_t Caret, int64_t CutBegin, int64_t CutEnd, int64_t Max)
{
    TCutEditRequest r;
    const qsizetype dash = Text.indexOf(QLatin1Char('-'));
    // Without a dash the whole text is the begin and the end is read from an empty string.
    const QString left = dash < 0 ? Text : Text.left(dash);
    const QString right = dash < 0 ? QString() : Text.mid(dash + 1);
    int64_t b = std::max<int64_t>(TimeStrToMs(left.trimmed()), 0);
    int64_t e = std::max<int64_t>(TimeStrToMs(right.trimmed()), 0);
    // Both are at least 0 here. 5000 - 3000 becomes 2900 - 3000, moving the begin; 0 - 0 becomes 0
    // - 100, or ends at Max if that is less.
    if (b >= e) {
        if (b <= 0)
            e = std::min<int64_t>(b + 100, Max);
        else
            b = std::max<int64_t>(e - 100, 0);
        r.Corrected = true;
    }
    r.Begin = b;
    r.End = e;
    // The begin part ends at 12: a caret past it types the end, and an unchanged begin is not shown.
    if (!(b == CutBegin && Caret > 12)) {
        r.SetBegin = true;
        r.ShowTime = b;
    }
    // Comes second, so when both ends are set ShowTime is the end.
    if (e != CutEnd || Caret > 13) {
        r.SetEnd = true;
        r.ShowTime = e;
    }
    return r;
}

void ApplyCutEdit(TPosbar &Bar, const TCutEditRequest &Request)
{
    if (Request.SetBegin)
        Bar.SetCutBegin(Request.Begin);
    if (Request.SetEnd)
        Bar.SetCutEnd(Request.End);
}

QString CutEditText(int64_t CutBegin, int64_t CutEnd)
{
    return UsToTimeStr(CutBegin * 1000, true, true) + QStringLiteral(" - ") +
           UsToTimeStr(CutEnd * 1000, true, true);
}

int64_t NudgeSpan(TPosbar &Bar, int32_t Code, int64_t Step)
{
    switch (Code) {
    case 1:
        Bar.SetCutBegin(Bar.CutBegin() + Step);
        // Read back instead of computed, because the bar may hold another value than the one asked
        // for.
        return Bar.CutBegin();
    case 2:
        Bar.SetCutBegin(Bar.CutBegin() - Step);
        return Bar.CutBegin();
    case 3:
        Bar.SetCutEnd(Bar.CutEnd() + Step);
        return Bar.CutEnd();
    default:
        Bar.SetCutEnd(Bar.CutEnd() - Step);
        return Bar.CutEnd();
    }
}
