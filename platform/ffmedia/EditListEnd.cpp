/*
 * Shortens the last edit of a picture track by patching the movie box of a QuickTime or MP4 file
 * in place. EndPictureEditAt walks the top-level boxes on disk until it meets "moov", reads that
 * box whole into a buffer and finds the fields it needs with the box helpers. The offsets the
 * helpers take and return count from the start of that buffer, not of the file. New values go into
 * the same fields at their old widths, so nothing in the file moves, and the buffer is written
 * back only when an edit was shortened.
 */
#include "platform/ffmedia/EditListEnd.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace
{

struct TEditBox {
    int64_t Start = 0; // of the box's header
    int64_t Size = 0;  // header included
    int32_t Header = 8;
    QByteArray Type;
};

// The caller checks that At + Bytes lies inside B. The bytes 00 00 01 02 read as 258.
uint64_t EditReadBE(const QByteArray &B, int64_t At, int32_t Bytes)
{
    uint64_t V = 0;
    for (int32_t I = 0; I < Bytes; ++I)
        V = (V << 8) | uint8_t(B[int(At + I)]);
    return V;
}

void EditWriteBE(QByteArray &B, int64_t At, int32_t Bytes, uint64_t V)
{
    for (int32_t I = Bytes - 1; I >= 0; --I) {
        B[int(At + I)] = char(V & 0xFF);
        V >>= 8;
    }
}

// The boxes inside [From, To) of B; stops at the first one that does not fit.
std::vector<TEditBox> EditChildren(const QByteArray &B, int64_t From, int64_t To)
{
    std::vector<TEditBox> Boxes;
    int64_t At = From;
    while (At + 8 <= To) {
        TEditBox Box;
        Box.Start = At;
        Box.Size = int64_t(EditReadBE(B, At, 4));
        Box.Type = B.mid(int(At + 4), 4);
        // A size of 1 means that the real one follows the type as 8 bytes, which makes the header
        // 16 long; a size of 0 means that the box runs to the end of the range.
        if (Box.Size == 1) {
            if (At + 16 > To)
                break;
            Box.Size = int64_t(EditReadBE(B, At + 8, 8));
            Box.Header = 16;
        } else if (Box.Size == 0) {
            Box.Size = To - At;
        }
        // A size smaller than the header could keep the walk from moving on, and one past To would
        // reach outside the parent. The boxes found before it are still returned.
        if (Box.Size < Box.Header || At + Box.Size > To)
            break;
        Boxes.push_back(Box);
        At += Box.Size;
    }
    return Boxes;
}

// Returns a copy, so the result stays good after a temporary list such as the one in EditFindIn is
// gone.
std::optional<TEditBox> EditFind(const std::vector<TEditBox> &Boxes, const char *Type)
{
    for (const TEditBox &Box : Boxes)
        if (Box.Type == QByteArray(Type, 4))
            return Box;
    return std::nullopt;
}

// The first box of Type inside Parent.
std::optional<TEditBox> EditFindIn(const QByteArray &B, const std::optional<TEditBox> &Parent,
                                   const char *Type)
{
    // A missing parent gives a missing child, so lookups can be chained and tested once at the
    // end.
    if (!Parent)
        return std::nullopt;
    return EditFind(EditChildren(B, Parent->Start + Parent->Header, Parent->Start + Parent->Size), Type);
}

// The duration field of a full box whose version 0 keeps it at Offset0 (4 bytes) and version 1 at
// Offset1 (8 bytes), from the box's content.
struct TEditField {
    int64_t At = -1;
    int32_t Bytes = 4;
};

// The first content byte is the version. For a box at 8 with an 8-byte header, offsets 16 and 24
// give 4 bytes at 32 in version 0 and 8 bytes at 40 in version 1. A field that would run past the
// box comes back with At = -1.
TEditField EditDurationField(const QByteArray &B, const TEditBox &Box, int32_t Offset0, int32_t Offset1)
{
    const int64_t Content = Box.Start + Box.Header;
    const bool V1 = uint8_t(B[int(Content)]) == 1;
    TEditField F{Content + (V1 ? Offset1 : Offset0), V1 ? 8 : 4};
    if (F.At + F.Bytes > Box.Start + Box.Size)
        F.At = -1;
    return F;
}

} // namespace

bool MuxerHasEditLists(const char *MuxerName)
{
    if (MuxerName == nullptr)
        return false;
    for (const char *Name : {"mov", "mp4", "ipod", "3gp", "3g2"})
        if (std::strcmp(MuxerName, Name) == 0)
            return true;
    return false;
}

QString EndPictureEditAt(const QString &File, int64_t LengthUs)
{
    QFile F(File);
    // A length of zero or less counts as success, and the file is not even opened.
    if (LengthUs <= 0 || !F.open(QIODevice::ReadWrite))
        return LengthUs <= 0 ? QString() : QStringLiteral("Cannot open %1: %2").arg(File, F.errorString());
    // The movie box: small beside the media, read and written back in place.
    const int64_t FileSize = F.size();
    int64_t At = 0;
    int64_t MoovAt = -1, MoovSize = 0;
    while (At + 8 <= FileSize) {
        F.seek(At);
        QByteArray Head = F.read(16);
        if (Head.size() < 8)
            break;
        int64_t Size = int64_t(EditReadBE(Head, 0, 4));
        if (Size == 1 && Head.size() == 16)
            Size = int64_t(EditReadBE(Head, 8, 8));
        else if (Size == 0)
            Size = FileSize - At;
        // Also ends the walk when a size of 1 came without its 8 further bytes; going on with so
        // small a step would read the middle of a header as a box.
        if (Size < 8)
            break;
        if (Head.mid(4, 4) == "moov") {
            MoovAt = At;
            MoovSize = Size;
            break;
        }
        At += Size;
    }
    // Nothing to edit is not an error. The limit also keeps the buffer offsets within int, to
    // which the helpers cast them.
    if (MoovAt < 0 || MoovSize > 256 * 1024 * 1024)
        return QString();
    F.seek(MoovAt);
    QByteArray B = F.read(MoovSize);
    if (B.size() != MoovSize)
        return QStringLiteral("Cannot read %1").arg(File);
    const std::vector<TEditBox> Top = EditChildren(B, 0, B.size());
    if (Top.empty())
        return QString();
    const TEditBox &Moov = Top.front();
    const std::vector<TEditBox> InMoov = EditChildren(B, Moov.Header, Moov.Size);
    const std::optional<TEditBox> Mvhd = EditFind(InMoov, "mvhd");
    if (!Mvhd)
        return QString();
    const TEditField Scale = EditDurationField(B, *Mvhd, 12, 20);
    const TEditField MovieDuration = EditDurationField(B, *Mvhd, 16, 24);
    if (Scale.At < 0 || MovieDuration.At < 0)
        return QString();
    const int64_t MovieScale = int64_t(EditReadBE(B, Scale.At, 4));
    if (MovieScale <= 0)
        return QString();
    // Edit durations count in the movie's time scale, not the track's own: 2500000 us at a scale
    // of 600 is 1500.
    const int64_t Target = LengthUs * MovieScale / 1000000;

    bool Changed = false;
    uint64_t Longest = 0;
    // Runs over all tracks even after the edit is made, because Longest needs the duration of
    // each.
    for (const TEditBox &Trak : InMoov) {
        if (Trak.Type != "trak")
            continue;
        const std::vector<TEditBox> InTrak =
            EditChildren(B, Trak.Start + Trak.Header, Trak.Start + Trak.Size);
        const std::optional<TEditBox> Tkhd = EditFind(InTrak, "tkhd");
        const TEditField TrackDuration = Tkhd ? EditDurationField(B, *Tkhd, 20, 28) : TEditField{};
        if (TrackDuration.At < 0)
            continue;
        const std::optional<TEditBox> Hdlr = EditFindIn(B, EditFind(InTrak, "mdia"), "hdlr");
        const bool Picture = Hdlr && Hdlr->Size >= Hdlr->Header + 12 &&
                             B.mid(int(Hdlr->Start + Hdlr->Header + 8), 4) == "vide";
        const std::optional<TEditBox> Elst = EditFindIn(B, EditFind(InTrak, "edts"), "elst");
        if (Picture && !Changed && Elst && Elst->Size >= Elst->Header + 8) {
            const int64_t Content = Elst->Start + Elst->Header;
            const bool V1 = uint8_t(B[int(Content)]) == 1;
            const int32_t Field = V1 ? 8 : 4;
            const int64_t Count = int64_t(EditReadBE(B, Content + 4, 4));
            // An entry is a duration and a media time of Field bytes each, then a 4-byte rate: 12
            // or 20 bytes.
            const int64_t EntrySize = 2 * Field + 4;
            // The count comes from the file, so the entries must fit in the box before one is
            // touched.
            if (Content + 8 + Count * EntrySize <= Elst->Start + Elst->Size && Count > 0) {
                // Empty edits before the media count towards the length.
                int64_t Before = 0;
                for (int64_t I = 0; I + 1 < Count; ++I)
                    Before += int64_t(EditReadBE(B, Content + 8 + I * EntrySize, Field));
                const int64_t Last = Content + 8 + (Count - 1) * EntrySize;
                const int64_t Old = int64_t(EditReadBE(B, Last, Field));
                const int64_t New = Target - Before;
                // With Target 1500, Before 300 and Old 2000, the last edit becomes 1200 and the
                // track 1500. Zero or less means that the earlier edits already reach the target.
                if (New > 0 && New < Old) {
                    EditWriteBE(B, Last, Field, uint64_t(New));
                    EditWriteBE(B, TrackDuration.At, TrackDuration.Bytes, uint64_t(Before + New));
                    Changed = true;
                }
            }
        }
        // Read after the change, so a shortened track counts with its new length, while a longer
        // sound track still sets the movie's.
        Longest = std::max(Longest, EditReadBE(B, TrackDuration.At, TrackDuration.Bytes));
    }
    if (!Changed)
        return QString();
    EditWriteBE(B, MovieDuration.At, MovieDuration.Bytes, Longest);
    if (!F.seek(MoovAt) || F.write(B) != B.size() || !F.flush())
        return QStringLiteral("Cannot write %1: %2").arg(File, F.errorString());
    return QString();
}
