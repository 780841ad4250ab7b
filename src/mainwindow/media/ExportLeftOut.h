#pragma once
// The film ends with its slides: items on the rows over them that run past that end are left out of
// the saved video or cut short, and the user is asked before saving.
#include <QString>
#include <cstdint>
#include <vector>

class TTimeLineModel;

struct TLeftOutItem {
    QString Name;      // as the time line shows it
    int64_t Start = 0; // ms
    int64_t End = 0;   // ms
};

// The items of the text/picture layer, video layer, music and voice rows, in that order, that start
// at or after FilmMs or end more than one frame after it.
std::vector<TLeftOutItem> ItemsPastFilmEnd(const TTimeLineModel &Model, int64_t FilmMs);
// The question naming Items; empty when there are none.
QString LeftOutQuestion(const std::vector<TLeftOutItem> &Items, int64_t FilmMs);
// Asks once whether to save the video anyway when something is left out; true to go on.
bool ConfirmExportLeavesOut(const TTimeLineModel &Model, int64_t FilmMs);
