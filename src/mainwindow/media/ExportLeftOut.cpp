// The saved video ends with the slides, while the rows over them may be moved further: the save
// commands ask before leaving anything out.
#include "src/mainwindow/media/ExportLeftOut.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/TimeTexts.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QFileInfo>
#include <algorithm>

namespace
{

// An end within one frame of the film's end at the default 25 fps is lost in the last frame anyway.
constexpr int64_t LeftOutFrameMs = 40;
// More lines would not fit a message box.
constexpr size_t MaxLeftOutListed = 10;
// Counts the ellipsis as well.
constexpr qsizetype MaxLeftOutNameLength = 40;

// Turns each run of white space, line breaks included, into one space and trims the ends before
// measuring. A text of 41 characters becomes its first 39 and an ellipsis, 40 in all; one of
// exactly 40 stays whole.
QString LeftOutName(QString Name)
{
    // One line: a text layer's text may hold several.
    Name = Name.simplified();
    if (Name.size() > MaxLeftOutNameLength)
        Name = Name.left(MaxLeftOutNameLength - 1) + QChar(0x2026);
    return Name;
}

// True also for an item that starts inside the film and only ends too late. With a film of 10000
// ms an end at 10040 passes and one at 10041 counts. An item without a positive length does not
// count.
bool RunsPastEnd(int64_t Start, int64_t End, int64_t FilmMs)
{
    return End > Start && End - FilmMs > LeftOutFrameMs;
}

// Sorts one row by start time and appends it, so the rows stay grouped in Into. Items with the
// same start keep their order from the timeline.
void AddLeftOutByStart(std::vector<TLeftOutItem> &Into, std::vector<TLeftOutItem> Row)
{
    std::stable_sort(Row.begin(), Row.end(),
                     [](const TLeftOutItem &A, const TLeftOutItem &B) { return A.Start < B.Start; });
    Into.insert(Into.end(), Row.begin(), Row.end());
}

void AddLeftOutLayers(std::vector<TLeftOutItem> &Into, const TlayersList *Layers, int64_t FilmMs)
{
    std::vector<TLeftOutItem> row;
    // A missing list is treated as an empty one.
    for (int32_t i = 0; Layers && i < Layers->Count(); ++i) {
        const TLayerTrack *layer = Layers->GetLayer(i);
        const int64_t end = layer->SpeedCutEnd();
        if (!RunsPastEnd(layer->CutBegin, end, FilmMs))
            continue;
        // As the time line draws it: a layer with a picture by its file's name, a text by its text.
        QString name = layer->Title;
        // Only layers that stand for a file are reduced to a file name. A text goes through
        // unchanged, because a slash in it would be taken for a path and 1/2 would shrink to 2. A
        // video layer without a title uses the name of its file.
        if (const auto *video = dynamic_cast<const TVideoLayerTrack *>(layer))
            name = QFileInfo(name.isEmpty() ? video->VideoFileName : name).fileName();
        else if (layer->BitmapPreview() && !layer->BitmapPreview()->Empty())
            name = QFileInfo(name).fileName();
        row.push_back({LeftOutName(name), layer->CutBegin, end});
    }
    AddLeftOutByStart(Into, std::move(row));
}

void AddLeftOutTracks(std::vector<TLeftOutItem> &Into, const TTrackList *Tracks, int64_t FilmMs)
{
    std::vector<TLeftOutItem> row;
    for (int32_t i = 0; Tracks && i < Tracks->Count(); ++i) {
        const TMusicTrack *track = Tracks->GetTrack(i);
        if (!RunsPastEnd(track->TimeStart(), track->TimeEnd(), FilmMs))
            continue;
        // The title is shown as it stands; only the fallback is stripped of its folder.
        const QString name = track->Title.isEmpty() ? QFileInfo(track->FileName).fileName() : track->Title;
        row.push_back({LeftOutName(name), track->TimeStart(), track->TimeEnd()});
    }
    AddLeftOutByStart(Into, std::move(row));
}

// One decimal, with a point whatever the system's language: 12345 ms gives 12.3.
QString LeftOutSeconds(int64_t Ms)
{
    return QString::number(double(Ms) / 1000.0, 'f', 1);
}

} // namespace

// The order of these calls is the order of the list in the question: layers, video layers, music,
// then recordings. Since the question names only the first ten, later rows are the ones that fall
// under its closing count.
std::vector<TLeftOutItem> ItemsPastFilmEnd(const TTimeLineModel &Model, int64_t FilmMs)
{
    std::vector<TLeftOutItem> items;
    AddLeftOutLayers(items, Model.LayersList(), FilmMs);
    AddLeftOutLayers(items, Model.VideoLayersList(), FilmMs);
    AddLeftOutTracks(items, Model.TrackList(), FilmMs);
    AddLeftOutTracks(items, Model.RecordsTrackList(), FilmMs);
    return items;
}

// An empty result means there is nothing to ask; ConfirmExportLeavesOut relies on that.
QString LeftOutQuestion(const std::vector<TLeftOutItem> &Items, int64_t FilmMs)
{
    if (Items.empty())
        return {};
    const QString crlf = QStringLiteral("\r\n");
    // The film's length is cut to whole seconds, so 61900 ms is shown as 61 seconds, and a
    // negative length as zero.
    QString text =
        ReadLangString(QStringLiteral("VERSION190"), QStringLiteral("MSG_QUE_EXPORT_PAST_END"),
                       QStringLiteral("These items run past the end of the film (%s) and will be "
                                      "left out of the video or cut short:"))
            .replace(QStringLiteral("%s"), SecToTimeStr(std::max<int64_t>(FilmMs, 0) / 1000, true));
    // Each item takes one line with its start and end, such as Song (8.0–12.5 s).
    for (size_t i = 0; i < Items.size() && i < MaxLeftOutListed; ++i)
        text += crlf + Items[i].Name + QStringLiteral(" (") + LeftOutSeconds(Items[i].Start) + QChar(0x2013) +
                LeftOutSeconds(Items[i].End) + QStringLiteral(" s)");
    // With 13 items ten are named and the last line counts the other 3; with exactly ten this line
    // is absent.
    if (Items.size() > MaxLeftOutListed)
        text += crlf + ReadLangString(QStringLiteral("VERSION190"),
                                      QStringLiteral("MSG_QUE_EXPORT_PAST_END_MORE"),
                                      QStringLiteral("...and %d more"))
                           .replace(QStringLiteral("%d"), QString::number(Items.size() - MaxLeftOutListed));
    return text + crlf + crlf +
           ReadLangString(QStringLiteral("VERSION190"), QStringLiteral("MSG_QUE_EXPORT_ANYWAY"),
                          QStringLiteral("Save the video anyway?"));
}

// Returns true without a message box when nothing runs past the end. Otherwise only OK lets the
// export go on; any other answer stops it.
bool ConfirmExportLeavesOut(const TTimeLineModel &Model, int64_t FilmMs)
{
    const QString question = LeftOutQuestion(ItemsPastFilmEnd(Model, FilmMs), FilmMs);
    return question.isEmpty() ||
           ShowMessageBoxStyled(question, MB_OKCANCEL | MB_ICONWARNING, QString(), nullptr) == IDOK;
}
