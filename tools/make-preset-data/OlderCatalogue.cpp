// Writes the older device catalogue from its readable table: "Presets.dat" through the catalogue's
// own writers, the group and device icon sheets, the single icons of the sites section and the
// pictograms of the recent, user and search groups.
//   qv_make_presets <table> <output folder>
#include "platform/gr32/Bitmap32.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/FFmpegOptions.h"
#include "src/presets/wz_Codecs.h"
#include "src/presets/wz_Presets.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace
{

using namespace wz;

// Turns a readable text table into a device catalogue on disk. ReadTable checks the table and
// gathers it into a TTable, and WriteCatalogue then walks the groups in table order, builds the
// presets of each device through MakePreset, draws the icons and writes the records that refer to
// them. Row order matters twice: a line may use only what stands above it, and the position of a
// group or device becomes its element number. Errors travel as exceptions raised here up to main,
// so a run that stops late can leave part of its output behind.
[[noreturn]] void Fail(const QString &Text)
{
    throw std::runtime_error(Text.toStdString());
}

// Template is a key of TTable::Templates. Icon is a pictogram word, optionally followed by a colon
// and a label: "phone:HD" draws the phone with "HD" under it.
struct TDeviceRow {
    QString Full, Short, Icon, Template;
};

struct TGroupRow {
    QString Name, Icon;
    // Picks the icon colour and decides whether the icons go onto shared sheets (below 2) or into
    // single files.
    int32_t Section = 0;
    QList<TDeviceRow> Devices;
};

struct TTable {
    // Template name to its quality rows, each split into ten cells: quality word, container, video
    // codec or "-", frame size, frame rate or "film", video bitrate, audio codec, channels, sample
    // rate, audio bitrate. Both bitrates are in thousands.
    QMap<QString, QList<QStringList>> Templates;
    QList<TGroupRow> Groups;
    QMap<int32_t, QStringList> Defaults; // section -> group, device
    // Stays -1 when the table has no start line, and then no DefaultPreset element is written.
    int32_t Start = -1;
};

// Empty cells are kept, so the size of the list is the number of bars plus one and can be checked
// against a fixed column count.
QStringList Cells(const QString &Text)
{
    QStringList C = Text.split(QLatin1Char('|'));
    for (QString &S : C)
        S = S.trimmed();
    return C;
}

TTable ReadTable(const QString &FileName)
{
    QFile F(FileName);
    if (!F.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail(QStringLiteral("cannot read ") + FileName);
    TTable T;
    QString Template;
    int32_t Section = -1;
    int32_t LineNo = 0;
    QTextStream In(&F);
    while (!In.atEnd()) {
        const QString Line = In.readLine().trimmed();
        // Counted before blank and comment lines are skipped, so that an error message gives the
        // line's real place in the table.
        ++LineNo;
        if (Line.isEmpty() || Line.startsWith(QLatin1Char('#')))
            continue;
        // The keyword ends at the first space. A quality row therefore needs a space before its
        // first bar: "low | ..." is recognised, while "low|..." falls through to the final error.
        const QString Word = Line.section(QLatin1Char(' '), 0, 0);
        const QString Rest = Line.section(QLatin1Char(' '), 1).trimmed();
        const QStringList C = Cells(Rest);
        // Throws when the condition is false, so the statements after a call may index C without
        // checking again.
        auto Need = [&](bool Ok) {
            if (!Ok)
                Fail(QStringLiteral("%1:%2: %3").arg(FileName).arg(LineNo).arg(Line));
        };
        if (Word == QLatin1String("template")) {
            Template = Rest;
            Need(!T.Templates.contains(Template));
            // The empty entry makes the name known at once, so a repeated template line is refused
            // even if the first one had no rows.
            T.Templates[Template] = {};
        } else if (Word == QLatin1String("low") || Word == QLatin1String("optimal") ||
                   Word == QLatin1String("high")) {
            // The qualities come in their order: low, optimal, high.
            static const QStringList Order = {QStringLiteral("low"), QStringLiteral("optimal"),
                                              QStringLiteral("high")};
            // The row's place in Order must equal the number of rows already stored: "optimal" (1)
            // is accepted only after one row, and a fourth row never fits because no index reaches
            // 3. The test for an empty name comes first so that operator[] cannot add a nameless
            // entry.
            Need(!Template.isEmpty() && Cells(Line).size() == 10 &&
                 Order.indexOf(Word) == T.Templates[Template].size());
            T.Templates[Template].append(Cells(Line));
        } else if (Word == QLatin1String("section")) {
            // Ends the current template; quality rows are refused from here until the next
            // template line.
            Template.clear();
            Section = Rest.toInt();
        } else if (Word == QLatin1String("group")) {
            // Section is -1 until a section line is read, so a group cannot come before one.
            Need(Section >= 0 && C.size() == 2);
            T.Groups.append({C[0], C[1], Section, {}});
        } else if (Word == QLatin1String("device")) {
            // value() gives an empty list for an unknown name without adding it to the map. The
            // test thus refuses both a misspelt template and one whose three rows are not complete
            // yet.
            Need(!T.Groups.isEmpty() && C.size() == 4 && T.Templates.value(C[3]).size() == 3);
            T.Groups.last().Devices.append({C[0], C[1], C[2], C[3]});
        } else if (Word == QLatin1String("default")) {
            Need(C.size() == 3);
            // A later default line for the same section replaces the earlier one.
            T.Defaults[C[0].toInt()] = {C[1], C[2]};
        } else if (Word == QLatin1String("start")) {
            T.Start = Rest.toInt();
        } else {
            Need(false);
        }
    }
    return T;
}

// One preset through the older codec model, as the quality page would write it; the stored record
// keeps the table's size, rate and bitrate (the record may go beyond what a codec object holds).
std::unique_ptr<TPreset> MakePreset(TDevicePresets *Device, const QStringList &C)
{
    auto Wrong = [&](const QString &Why) {
        Fail(Device->FullName + QStringLiteral(": ") + Why + C.join(u'|'));
    };
    TFormatManager M;
    TMediaFormat *Format = nullptr;
    // Names are compared exactly, here and for the codecs below, so the table must spell them as
    // the codec model does. There is no break: if several matched, the last would be taken.
    for (int32_t i = 0; i < M.CountFormats(); ++i)
        if (M.GetFormat(i)->Ext() == C[1])
            Format = M.GetFormat(i);
    if (!Format)
        Wrong(QStringLiteral("no container "));
    const bool HasVideo = C[2] != QLatin1String("-");
    int32_t V = -1;
    for (int32_t i = 0; i < Format->CountVideoCodecs(); ++i)
        if (Format->GetVideoCodec(i)->GetUserName() == C[2])
            V = i;
    // True when a codec was asked for and not found. For an audio-only row "-" leaves HasVideo
    // false and V at -1, so the two sides differ and the row passes.
    if (HasVideo == (V < 0))
        Wrong(QStringLiteral("video codec not in the container "));
    int32_t A = -1;
    for (int32_t i = 0; i < Format->CountAudioCodecs(); ++i)
        if (Format->GetAudioCodec(i)->GetUserName() == C[6])
            A = i;
    // Unlike video, audio cannot be left out: each row must name an audio codec of its container.
    if (A < 0)
        Wrong(QStringLiteral("audio codec not in the container "));
    auto P = std::make_unique<TPreset>(Device);
    P->OO = TOldOutputOptions();
    // "film" keeps the source's rate; 25 stands for it until a source is known.
    const bool FilmRate = C[4] == QLatin1String("film");
    const QString Rate = FilmRate ? QStringLiteral("25") : C[4];
    if (FilmRate)
        P->FrameRateMode = frmOriginalRate;
    if (HasVideo) {
        Format->SetIndexVideoCodec(V);
        TVideoCodec *Video = Format->GetVideoCodec(V);
        Video->SetFrameSize(C[3]);
        Video->SetFrameRate(Rate);
        // The table counts in thousands: 2500 becomes 2500000.
        Video->SetBitrate(C[5].toInt() * 1000);
        // The codec object may hold less than a very wide size, so above 3600 the size is not
        // compared. For "3840x2160" only rate and bitrate must read back unchanged; for
        // "1920x1080" the size must as well.
        const bool Wide = C[3].section(QLatin1Char('x'), 0, 0).toInt() > 3600;
        if ((!Wide && Video->FrameSize() != C[3]) || Video->FrameRate() != Rate ||
            Video->Bitrate() != C[5].toInt() * 1000)
            Wrong(QStringLiteral("values the codec does not take "));
    }
    Format->SetIndexAudioCodec(A);
    TAudioCodec *Audio = Format->GetAudioCodec(A);
    const int32_t Channels = C[7].toInt();
    // Maps a channel count to the codec's index: 1 gives 0, 6 gives 2, and other counts, such as
    // 2, give 1.
    Audio->SetChannelsIndex(Channels == 1 ? 0 : Channels == 6 ? 2 : 1);
    Audio->SetSampleRate(C[8].toInt());
    Audio->SetBitrate(C[9].toInt() * 1000);
    // Comes after the codec indexes and values are set. The fields assigned to OO further down
    // must stay below this call, or it could overwrite them.
    Format->SaveParams(P->OO);
    // The bitrate is compared only for codecs that report a maximum; for the others the table's
    // number is not checked.
    if (Audio->SampleRate() != C[8].toInt() ||
        (Audio->GetMaxBitrate() > 0 && Audio->Bitrate() != C[9].toInt() * 1000))
        Wrong(QStringLiteral("audio values the codec does not take "));
    // Stored presets name their container without the dot.
    P->OO.FileExt = Format->Ext();
    if (HasVideo) {
        // Puts the table's own size into the record, which matters for the wide sizes that skipped
        // the comparison above.
        P->OO.FrameSize = C[3];
    } else {
        P->OO.DisableVideo = true;
        P->OO.VideoCodec.clear();
        P->OO.FrameSize.clear();
        P->OO.FrameRate.clear();
    }
    const TPoint S = ParseSizeText(P->OO.FrameSize);
    P->FirstFrameSize = {S.X, S.Y};
    return P;
}

// ---------------------------------------------------------------------------------------------
// Pictograms

QColor SectionColour(int32_t Section)
{
    switch (Section) {
    case 0:
        return QColor(0x2F, 0x6F, 0xC8);
    case 1:
        return QColor(0x2E, 0x9A, 0x5C);
    case 2:
        return QColor(0xE0, 0x7A, 0x1F);
    default:
        return QColor(0x70, 0x70, 0x80);
    }
}

// Draws the pictogram Kind in a square of side S with the pen colour given.
void DrawPictogram(QPainter &G, const QString &Kind, qreal S, const QColor &Ink)
{
    // Keeps the caller's pen, brush and hints intact. The caller's translation stays in force, so
    // the square starts at the caller's origin.
    G.save();
    G.setRenderHint(QPainter::Antialiasing);
    // The line grows with the picture but never drops below one pixel: about 1.14 at side 16 and 4
    // at side 56.
    QPen Pen(Ink, qMax<qreal>(1.0, S / 14.0));
    Pen.setJoinStyle(Qt::RoundJoin);
    G.setPen(Pen);
    G.setBrush(Qt::NoBrush);
    // Shapes are laid out on a grid of 16 units and scaled by u. At side 56 u is 3.5, so the film
    // frame starts at (5.25, 10.5) and measures 45.5 by 35.
    const qreal u = S / 16.0;
    auto R = [u](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * u, y * u, w * u, h * u); };
    if (Kind == QLatin1String("film")) {
        G.drawRoundedRect(R(1.5, 3, 13, 10), u, u);
        // Set after the frame is drawn, so the frame stays hollow and only the holes are filled.
        // The other kinds with solid parts follow the same order.
        G.setBrush(Ink);
        for (int i = 0; i < 4; ++i) {
            G.drawRect(R(3 + i * 3, 4, 1.2, 1.2));
            G.drawRect(R(3 + i * 3, 10.8, 1.2, 1.2));
        }
    } else if (Kind == QLatin1String("phone")) {
        G.drawRoundedRect(R(4.5, 1, 7, 14), 1.5 * u, 1.5 * u);
        G.drawLine(QPointF(7 * u, 13 * u), QPointF(9 * u, 13 * u));
    } else if (Kind == QLatin1String("tablet")) {
        G.drawRoundedRect(R(2.5, 1.5, 11, 13), 1.5 * u, 1.5 * u);
        G.drawRect(R(4, 3, 8, 9));
    } else if (Kind == QLatin1String("tv") || Kind == QLatin1String("hd")) {
        G.drawRoundedRect(R(1, 2.5, 14, 9.5), u, u);
        G.drawLine(QPointF(5 * u, 14 * u), QPointF(11 * u, 14 * u));
        G.drawLine(QPointF(8 * u, 12 * u), QPointF(8 * u, 14 * u));
    } else if (Kind == QLatin1String("console")) {
        G.drawRoundedRect(R(1.5, 5, 13, 7), 3 * u, 3 * u);
        G.drawLine(QPointF(4 * u, 8.5 * u), QPointF(7 * u, 8.5 * u));
        G.drawLine(QPointF(5.5 * u, 7 * u), QPointF(5.5 * u, 10 * u));
        G.setBrush(Ink);
        G.drawEllipse(R(10, 7, 1.2, 1.2));
        G.drawEllipse(R(11.5, 9, 1.2, 1.2));
    } else if (Kind == QLatin1String("player")) {
        G.drawRoundedRect(R(1.5, 4, 13, 8), u, u);
        G.setBrush(Ink);
        G.drawPolygon(
            QPolygonF({QPointF(6.5 * u, 6 * u), QPointF(10.5 * u, 8 * u), QPointF(6.5 * u, 10 * u)}));
    } else if (Kind == QLatin1String("portable")) {
        G.drawRoundedRect(R(4, 1, 8, 14), 1.5 * u, 1.5 * u);
        G.drawRect(R(5.5, 2.5, 5, 5));
        G.drawEllipse(R(6, 9, 4, 4));
    } else if (Kind == QLatin1String("music")) {
        G.drawLine(QPointF(6 * u, 12 * u), QPointF(6 * u, 3 * u));
        G.drawLine(QPointF(6 * u, 3 * u), QPointF(13 * u, 1.5 * u));
        G.drawLine(QPointF(13 * u, 1.5 * u), QPointF(13 * u, 10.5 * u));
        G.setBrush(Ink);
        G.drawEllipse(R(2.5, 10.5, 3.5, 3));
        G.drawEllipse(R(9.5, 9, 3.5, 3));
    } else if (Kind == QLatin1String("disc")) {
        G.drawEllipse(R(1.5, 1.5, 13, 13));
        G.drawEllipse(R(6.5, 6.5, 3, 3));
    } else if (Kind == QLatin1String("globe")) {
        G.drawEllipse(R(1.5, 1.5, 13, 13));
        G.drawEllipse(R(5, 1.5, 6, 13));
        G.drawLine(QPointF(1.5 * u, 8 * u), QPointF(14.5 * u, 8 * u));
    } else if (Kind == QLatin1String("chat")) {
        QPainterPath P;
        P.addRoundedRect(R(1.5, 2, 13, 9), 2 * u, 2 * u);
        P.moveTo(4 * u, 11 * u);
        P.lineTo(4 * u, 14.5 * u);
        P.lineTo(8 * u, 11 * u);
        G.drawPath(P);
    } else if (Kind == QLatin1String("social") || Kind == QLatin1String("user")) {
        G.drawEllipse(R(5.5, 1.5, 5, 5));
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse. Its box runs from 8 to 20, but the visible half ends at 14, inside the square.
        G.drawArc(R(2.5, 8, 11, 12), 0, 180 * 16);
    } else if (Kind == QLatin1String("vertical")) {
        G.drawRoundedRect(R(4.5, 1, 7, 14), u, u);
        G.setBrush(Ink);
        G.drawPolygon(QPolygonF({QPointF(7 * u, 6 * u), QPointF(10 * u, 8 * u), QPointF(7 * u, 10 * u)}));
    } else if (Kind == QLatin1String("web")) {
        G.drawRoundedRect(R(1.5, 2, 13, 12), u, u);
        G.drawLine(QPointF(1.5 * u, 5 * u), QPointF(14.5 * u, 5 * u));
    } else if (Kind == QLatin1String("recent")) {
        G.drawEllipse(R(1.5, 1.5, 13, 13));
        G.drawLine(QPointF(8 * u, 8 * u), QPointF(8 * u, 4 * u));
        G.drawLine(QPointF(8 * u, 8 * u), QPointF(11 * u, 10 * u));
    } else if (Kind == QLatin1String("find")) {
        G.drawEllipse(R(1.5, 1.5, 9, 9));
        // A copy of the pen, so that only the handle is thicker than the ring.
        QPen Thick = Pen;
        Thick.setWidthF(Pen.widthF() * 1.8);
        G.setPen(Thick);
        G.drawLine(QPointF(9.5 * u, 9.5 * u), QPointF(14.5 * u, 14.5 * u));
    } else {
        // Icon words are not checked while the table is read; a misspelt one stops the run here,
        // when its icon is drawn.
        Fail(QStringLiteral("no pictogram ") + Kind);
    }
    G.restore();
}

// A 16-pixel group icon.
void DrawGroupIcon(TBitmap32 &B, const QString &Icon, const QColor &Colour)
{
    B.SetSize(16, 16);
    B.Clear(0);
    // Nothing copies Image back into B, so the drawing relies on Image sharing B's pixels. The
    // bitmap must have its final size before this.
    QImage Image = B.Image();
    QPainter G(&Image);
    // Only the word before the colon is used; a group icon has no room for a label.
    DrawPictogram(G, Icon.section(QLatin1Char(':'), 0, 0), 16, Colour);
}

// A 90-pixel device icon: a tile with the pictogram and the label under it.
void DrawDeviceIcon(TBitmap32 &B, const QString &Icon, const QColor &Colour)
{
    B.SetSize(90, 90);
    B.Clear(0);
    QImage Image = B.Image();
    QPainter G(&Image);
    G.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from 4 to 86, the top and bottom edges of the tile.
    QLinearGradient Fill(0, 4, 0, 86);
    Fill.setColorAt(0, Colour.lighter(135));
    Fill.setColorAt(1, Colour);
    G.setPen(Qt::NoPen);
    G.setBrush(Fill);
    G.drawRoundedRect(QRectF(4, 4, 82, 82), 14, 14);
    // Everything after the first colon, so a label may itself contain colons.
    const QString Label = Icon.section(QLatin1Char(':'), 1);
    // Without a label the 56-pixel pictogram is centred: (90 - 56) / 2 = 17. With one, the
    // 44-pixel pictogram is centred across at 23 and starts at 10, so it ends at 54, just above
    // the text box at 56.
    G.translate(Label.isEmpty() ? 17 : 23, Label.isEmpty() ? 17 : 10);
    DrawPictogram(G, Icon.section(QLatin1Char(':'), 0, 0), Label.isEmpty() ? 56 : 44, Qt::white);
    // The text box below is given in icon coordinates and would be shifted if the translation
    // stayed.
    G.resetTransform();
    if (!Label.isEmpty()) {
        QFont Font = G.font();
        Font.setBold(true);
        // Labels of more than four characters take the smaller font to suit the 78-pixel box.
        Font.setPixelSize(Label.size() > 4 ? 15 : 18);
        G.setFont(Font);
        G.setPen(Qt::white);
        G.drawText(QRectF(6, 56, 78, 26), Qt::AlignCenter, Label);
    }
}

// Cells handed out row by row on numbered sheets; a sheet is written once full or at the end, as
// tall as the rows it uses.
class TSheetWriter
{
public:
    // Folder must end with a slash, since file names are appended to it directly. A canvas of 128
    // with cells of 16 gives 8 per row and 64 per sheet; 1350 with 90 gives 15 and 225.
    TSheetWriter(const QString &Folder, const QString &Stem, int32_t Cell, int32_t Canvas)
        : FFolder(Folder), FStem(Stem), FCell(Cell), FPerRow(Canvas / Cell), FSheet(Canvas, Canvas)
    {
        FSheet.Clear(0);
    }
    TPreviewIconPos Add(const TBitmap32 &Icon)
    {
        // Must run before the position is computed, because Flush resets FCount and raises FIndex.
        // The 65th group icon thus lands in the first cell of sheet 2.
        if (FCount == FPerRow * FPerRow)
            Flush();
        TPreviewIconPos Pos;
        // With 8 cells of 16 pixels per row, the icon added when FCount is 10 goes to X 32, Y 16.
        Pos.X = (FCount % FPerRow) * FCell;
        Pos.Y = (FCount / FPerRow) * FCell;
        Pos.W = Icon.Width();
        Pos.H = Icon.Height();
        Pos.IndexFile = FIndex;
        // An icon must not be larger than a cell, or it would run into its neighbours.
        for (int32_t y = 0; y < Icon.Height(); ++y)
            for (int32_t x = 0; x < Icon.Width(); ++x)
                FSheet.SetPixel(Pos.X + x, Pos.Y + y, Icon.Pixel(x, y));
        ++FCount;
        return Pos;
    }
    void Flush()
    {
        if (FCount == 0)
            return;
        // Rounds up, so a partly filled row counts: 10 icons at 8 per row need 2 rows, a picture
        // 32 pixels tall and still the full canvas wide.
        const int32_t Rows = (FCount + FPerRow - 1) / FPerRow;
        TBitmap32 Out(FSheet.Width(), Rows * FCell);
        for (int32_t y = 0; y < Out.Height(); ++y)
            for (int32_t x = 0; x < Out.Width(); ++x)
                Out.SetPixel(x, y, FSheet.Pixel(x, y));
        const QString Name = FFolder + FStem + QString::number(FIndex) + QStringLiteral(".png");
        if (!SaveBitmap32ToFile(Out, Name, -1))
            Fail(QStringLiteral("cannot write ") + Name);
        // Without this, icons of the finished sheet would show in the unused cells of the next.
        FSheet.Clear(0);
        FCount = 0;
        ++FIndex;
    }

private:
    QString FFolder, FStem;
    int32_t FCell, FPerRow;
    TBitmap32 FSheet;
    int32_t FCount = 0;
    // Number of the sheet being filled. It is both part of the file name and the IndexFile of each
    // position, so the two must change together.
    int32_t FIndex = 1;
};

// E may be a group's or a device's element; both use the same five names.
void WritePosition(TProjectFile &F, TElementDocXML *E, const TPreviewIconPos &Pos)
{
    F.WriteInteger(E, QStringLiteral("PrevX"), Pos.X);
    F.WriteInteger(E, QStringLiteral("PrevY"), Pos.Y);
    F.WriteInteger(E, QStringLiteral("PrevW"), Pos.W);
    F.WriteInteger(E, QStringLiteral("PrevH"), Pos.H);
    F.WriteInteger(E, QStringLiteral("PrevIdx"), Pos.IndexFile);
}

void WritePictogram(const QString &File, const QString &Kind)
{
    TBitmap32 B;
    DrawGroupIcon(B, Kind, QColor(0x50, 0x50, 0x58));
    if (!SaveBitmap32ToFile(B, File, -1))
        Fail(QStringLiteral("cannot write ") + File);
}

void WriteCatalogue(const TTable &T, const QString &Out)
{
    QDir().mkpath(Out);
    TSheetWriter GroupSheets(Out, QStringLiteral("GroupIcons"), 16, 128);
    TSheetWriter DeviceSheets(Out, QStringLiteral("DeviceIcons"), 90, 1350);
    TProjectFile F;
    F.SetFileName(Out + QStringLiteral("Presets.dat"));
    F.OpenFile(false);
    TElementDocXML *Root = F.AddElementXML(QStringLiteral("Presets"), nullptr);
    for (int32_t n = 0; n < T.Groups.size(); ++n) {
        const TGroupRow &Row = T.Groups[n];
        const QColor Colour = SectionColour(Row.Section);
        // The formats and devices take their icons from the sheets; the sites from single pictures.
        const bool Sheets = Row.Section < 2;
        // Serves only as the parent of this pass's device objects; the group's own element is
        // written from Row below.
        TGroupDevices Group(nullptr);
        Group.Name = Row.Name;
        Group.Section = Row.Section;
        TElementDocXML *G = F.AddElementXML(QStringLiteral("Group") + QString::number(n), Root);
        F.WriteString(G, QStringLiteral("Name"), Row.Name);
        F.WriteInteger(G, QStringLiteral("Section"), Row.Section);
        F.WriteInteger(G, QStringLiteral("DCount"), Row.Devices.size());
        TBitmap32 GroupIcon;
        DrawGroupIcon(GroupIcon, Row.Icon, Colour);
        if (Sheets)
            WritePosition(F, G, GroupSheets.Add(GroupIcon));
        else if (!SaveBitmap32ToFile(GroupIcon, Out + IconFileNameOfText(Row.Name), -1))
            Fail(QStringLiteral("cannot write the icon of ") + Row.Name);
        for (int32_t m = 0; m < Row.Devices.size(); ++m) {
            const TDeviceRow &D = Row.Devices[m];
            TDevicePresets Device(&Group);
            Device.FullName = D.Full;
            Device.ShortName = D.Short;
            // The name is known to exist with three rows, because ReadTable refused the device
            // line otherwise.
            const QList<QStringList> &Presets = T.Templates[D.Template];
            for (const QStringList &P : Presets)
                Device.AddPreset(MakePreset(&Device, P));
            // Presets were added in the order low, optimal, high, so 1 is the optimal one,
            // counting from zero.
            Device.SetDefaultPreset(1);
            Device.UpdateMaxFrameSize();
            DrawDeviceIcon(*Device.IconImage, D.Icon, Colour);
            // Must come before the position is written: the lookup below needs the Device element,
            // which nothing else here creates. The icon is drawn earlier because single pictures
            // are requested through the last argument.
            Device.SaveToXML(&F, G, n, m, nullptr, !Sheets);
            if (Sheets)
                WritePosition(F, F.GetElementXML(QStringLiteral("Device") + QString::number(m), G),
                              DeviceSheets.Add(*Device.IconImage));
        }
    }
    // A default for section 1 becomes SDG1 with the group name and SDD1 with the device name. The
    // names are written as given, without a check that such a group or device exists.
    for (auto It = T.Defaults.begin(); It != T.Defaults.end(); ++It) {
        F.WriteString(Root, QStringLiteral("SDG") + QString::number(It.key()), It.value()[0]);
        F.WriteString(Root, QStringLiteral("SDD") + QString::number(It.key()), It.value()[1]);
    }
    if (T.Start >= 0)
        F.WriteInteger(F.AddElementXML(QStringLiteral("DefaultPreset"), Root), QStringLiteral("Section"),
                       T.Start);
    F.FlushXML();
    F.CloseFile();
    // Add writes a sheet only when the next icon no longer fits, so the last one is still in
    // memory. Without these calls the positions already recorded would name files that do not
    // exist.
    GroupSheets.Flush();
    DeviceSheets.Flush();
    WritePictogram(Out + QStringLiteral("icon_recent.png"), QStringLiteral("recent"));
    WritePictogram(Out + QStringLiteral("icon_user.png"), QStringLiteral("user"));
    WritePictogram(Out + QStringLiteral("icon_find.png"), QStringLiteral("find"));
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts for the labels need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this object is built, so the variable has to be set first.
    QGuiApplication App(argc, argv);
    // Checked after the application object, which removes the options Qt itself understands from
    // argc.
    if (argc != 3) {
        std::fprintf(stderr, "usage: qv_make_presets <table> <output folder>\n");
        return 2;
    }
    try {
        const TTable T = ReadTable(QString::fromLocal8Bit(argv[1]));
        // absolutePath() gives no closing slash, and the writers join folder and file name without
        // adding one.
        QString Out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
        WriteCatalogue(T, Out);
    } catch (const std::exception &E) {
        std::fprintf(stderr, "qv_make_presets: %s\n", E.what());
        return 1;
    }
    return 0;
}
