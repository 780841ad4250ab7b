#pragma once
// The show span of the edited layer as typed into the span field and nudged by the four buttons.
// The position bar keeps the span and holds its ends inside the template and 100 ms apart.
#include <QString>
#include <cstdint>

class TPosbar;

// What a text of the span field asks for. Begin and End are read from the two times either side of
// the first "-"; an end not after the begin is corrected, and the field is then rewritten.
struct TCutEditRequest {
    int64_t Begin = 0;
    int64_t End = 0;
    bool SetBegin = false;
    bool SetEnd = false;
    bool Corrected = false;
    int64_t ShowTime = -1; // the time to show the page at, -1 for none
};
// Caret: the field's cursor position; past the begin part it says the end is being typed.
TCutEditRequest ReadCutEdit(const QString &Text, int32_t Caret, int64_t CutBegin, int64_t CutEnd,
                            int64_t Max);
// Sets the bar's ends as asked, begin first.
void ApplyCutEdit(TPosbar &Bar, const TCutEditRequest &Request);
// The field's text for a span: "hh:mm:ss.mmm - hh:mm:ss.mmm".
QString CutEditText(int64_t CutBegin, int64_t CutEnd);

// One step of a nudge button (1 begin later, 2 begin earlier, 3 end later, else end earlier);
// answers the moved end as the bar holds it.
int64_t NudgeSpan(TPosbar &Bar, int32_t Code, int64_t Step);
