// Writes the newer export catalogue: reads the readable table (NewerCatalogue.txt), writes
// Presets.dat through the preset container and the encode parameters, and draws the group and
// device icons into their sprite sheets.
//   qv_make_presets2 <table> <output folder>
#include "platform/gr32/Bitmap32.h"
#include "src/foundation/PictureLoading.h"
#include "src/presets/QorvPresetFile.h"
#include "src/presets/QorvVideoEncodeParams.h"
#include "src/project/storage/SimploXML.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

using namespace Qorv;

namespace
{

// Both sheet edges are whole multiples of their cells: 128 / 16 gives 8 cells a row and 64 a
// sheet, 1350 / 90 gives 15 a row and 225 a sheet. A size that does not divide evenly would leave
// an unused strip at the right edge.
constexpr int GroupCell = 16;
constexpr int GroupSheet = 128;
constexpr int DeviceCell = 90;
constexpr int DeviceSheet = 1350;

using TSettings = std::map<QString, QString>;

// Kind is the word that opened the line: low, optimal or high. Settings is already merged, the
// device's settings overlaid with the preset's own, so ToParams needs no look at the device.
struct TPresetRow {
    QString Kind;
    TSettings Settings;
};

// Settings holds what the device line gave; ReadTable copies it into the presets that follow and
// it is not written out itself. An empty Icon means no picture and no position values in the
// catalogue.
struct TDeviceRow {
    QString FullName, ShortName, Label, Icon;
    QColor Colour;
    TSettings Settings;
    std::vector<TPresetRow> Presets;
};

struct TGroupRow {
    QString Name, Icon;
    int Section = 0;
    std::vector<TDeviceRow> Devices;
};

// Not derived from std::exception, so main needs a separate handler for it.
struct TError {
    QString Text;
};

[[noreturn]] void Fail(int Line, const QString &Text)
{
    throw TError{QStringLiteral("line %1: %2").arg(Line).arg(Text)};
}

// Splits at blanks; "..." keeps blanks, also after key=.
QStringList Tokens(const QString &Line, int LineNo)
{
    QStringList result;
    QString current;
    // any records that a token has begun even if it has no characters yet, so a bare "" yields an
    // empty token while a run of blanks yields none.
    bool quoted = false, any = false;
    for (const QChar c : Line) {
        if (c == QLatin1Char('"')) {
            // The quote toggles the state and is dropped, so short="My Phone" comes out as the
            // single token short=My Phone.
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any)
                result << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (quoted)
        Fail(LineNo, QStringLiteral("unclosed quote"));
    if (any)
        result << current;
    return result;
}

// The keys a device or preset line may use. ToParams reads them by the same spelling, so a new key
// has to be added in both places: here alone it would be accepted and ignored, there alone
// ReadSetting would reject it.
const QStringList SettingKeys = {QStringLiteral("ext"),     QStringLiteral("v"),      QStringLiteral("vp"),
                                 QStringLiteral("size"),    QStringLiteral("fps"),    QStringLiteral("vb"),
                                 QStringLiteral("aspect"),  QStringLiteral("target"), QStringLiteral("a"),
                                 QStringLiteral("ch"),      QStringLiteral("ab"),     QStringLiteral("sr"),
                                 QStringLiteral("novideo"), QStringLiteral("noaudio")};

void ReadSetting(const QString &Token, TSettings &Settings, int LineNo)
{
    // The split is at the first equals sign, so a value may itself contain one.
    const qsizetype eq = Token.indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? Token : Token.left(eq);
    if (!SettingKeys.contains(key))
        Fail(LineNo, QStringLiteral("unknown setting \"%1\"").arg(key));
    // A key without a value, such as novideo, is stored as "1". Assignment replaces an existing
    // entry, which is how a preset overrides what it inherited from its device.
    Settings[key] = eq < 0 ? QStringLiteral("1") : Token.mid(eq + 1);
}

// Nesting follows from line order alone: a section applies to the groups after it, a device joins
// the last group and a preset joins the last device. The first error throws, so the caller gets a
// complete table or none.
std::vector<TGroupRow> ReadTable(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw TError{QStringLiteral("cannot read %1").arg(FileName)};
    QTextStream in(&file);
    std::vector<TGroupRow> groups;
    int section = -1;
    int lineNo = 0;
    const QStringList order = {QStringLiteral("low"), QStringLiteral("optimal"), QStringLiteral("high")};
    while (!in.atEnd()) {
        ++lineNo;
        const QString line = in.readLine().trimmed();
        // A # starts a comment only at the beginning of a line, which leaves colour=#RRGGBB usable
        // further along.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList t = Tokens(line, lineNo);
        // The first token exists: the line is trimmed and not empty, so it starts with a character
        // or a quote, and both make a token.
        const QString &word = t[0];
        if (word == QLatin1String("section")) {
            bool ok = false;
            // A missing number reads as an empty string, which toInt reports as a failure, so
            // "section" alone ends in the same error as "section 9".
            section = t.value(1).toInt(&ok);
            if (!ok || section < 0 || section > 5)
                Fail(lineNo, QStringLiteral("a section is 0 to 5"));
        } else if (word == QLatin1String("group")) {
            if (section < 0)
                Fail(lineNo, QStringLiteral("a group before any section"));
            TGroupRow g;
            g.Section = section;
            g.Name = t.value(1);
            for (const QString &tok : t.mid(2)) {
                if (tok.startsWith(QLatin1String("icon=")))
                    g.Icon = tok.mid(5);
                else
                    Fail(lineNo, QStringLiteral("unknown group key \"%1\"").arg(tok));
            }
            groups.push_back(g);
        } else if (word == QLatin1String("device")) {
            if (groups.empty())
                Fail(lineNo, QStringLiteral("a device before any group"));
            TDeviceRow d;
            d.FullName = t.value(1);
            // Defaults for keys the line leaves out: the short name repeats the full name and the
            // tile is dark grey. The tokens below may replace either.
            d.ShortName = d.FullName;
            d.Colour = QColor(0x55, 0x55, 0x55);
            for (const QString &tok : t.mid(2)) {
                if (tok.startsWith(QLatin1String("short=")))
                    d.ShortName = tok.mid(6);
                else if (tok.startsWith(QLatin1String("label=")))
                    d.Label = tok.mid(6);
                else if (tok.startsWith(QLatin1String("icon=")))
                    d.Icon = tok.mid(5);
                else if (tok.startsWith(QLatin1String("colour=")))
                    d.Colour = QColor(tok.mid(7));
                else
                    ReadSetting(tok, d.Settings, lineNo);
            }
            // QColor turns text it cannot parse into an invalid colour, so one check after the
            // loop is enough.
            if (!d.Colour.isValid())
                Fail(lineNo, QStringLiteral("bad colour"));
            groups.back().Devices.push_back(d);
        } else if (order.contains(word)) {
            if (groups.empty() || groups.back().Devices.empty())
                Fail(lineNo, QStringLiteral("a preset before any device"));
            TDeviceRow &d = groups.back().Devices.back();
            // The number of presets so far is the index of the word that must come next. After low
            // the size is 1, so only optimal (index 1) passes; after all three the size is 3 and
            // no word matches, which also rules out repeats.
            if (order.indexOf(word) != int(d.Presets.size()))
                Fail(lineNo, QStringLiteral("presets go low, optimal, high"));
            // Starts from a copy of the device's settings. With vb=2M on the device and vb=800k on
            // low, low gets 800k while optimal and high keep 2M unless they set their own.
            TPresetRow p{word, d.Settings};
            for (const QString &tok : t.mid(1))
                ReadSetting(tok, p.Settings, lineNo);
            d.Presets.push_back(p);
        } else {
            Fail(lineNo, QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    // Too few presets can't be seen while reading, since a device ends only at the next device or
    // group or at the end of the table. The message names the device because the line number is no
    // longer known.
    for (const TGroupRow &g : groups)
        for (const TDeviceRow &d : g.Devices)
            if (d.Presets.size() != 3)
                throw TError{QStringLiteral("device \"%1\" needs low, optimal and high").arg(d.FullName)};
    return groups;
}

// Turns "128k" into 128000 and "1.5M" into 1500000. The suffixes are case-sensitive: the K in
// "128K" stays in the text and the number is refused. Where goes into the error message to name
// the group and device.
int32_t Rate(const QString &Text, const QString &Where)
{
    QString t = Text;
    double scale = 1;
    if (t.endsWith(QLatin1Char('k'))) {
        scale = 1000;
        t.chop(1);
    } else if (t.endsWith(QLatin1Char('M'))) {
        scale = 1000000;
        t.chop(1);
    }
    bool ok = false;
    const double value = t.toDouble(&ok) * scale;
    // The upper limit of 2e9 keeps the rounded result inside int32_t, whose largest value is
    // 2147483647.
    if (!ok || value <= 0 || value > 2e9)
        throw TError{QStringLiteral("%1: bad number \"%2\"").arg(Where, Text)};
    return int32_t(value + 0.5);
}

// Sets only the fields whose keys are present; the others keep what a newly made
// TVideoEncodeParams holds.
TVideoEncodeParams ToParams(const TSettings &S, const QString &Where)
{
    TVideoEncodeParams p;
    auto has = [&](const char *k) { return S.count(QLatin1String(k)) > 0; };
    // at() throws for a missing key, so each get is guarded by a has on the same key.
    auto get = [&](const char *k) { return S.at(QLatin1String(k)); };
    if (has("ext"))
        p.FileExt = get("ext");
    // The two switches go by presence and their value is not read, so a preset can add novideo or
    // noaudio but cannot undo one inherited from its device.
    p.DisableVideo = has("novideo");
    p.DisableAudio = has("noaudio");
    if (has("target"))
        p.TargetType = get("target");
    if (has("size")) {
        // "1280x720" splits into two parts, width first. "1280" alone gives one part and is
        // refused.
        const QStringList wh = get("size").split(QLatin1Char('x'));
        if (wh.size() != 2)
            throw TError{Where + QStringLiteral(": bad size")};
        p.VideoFrameW = wh[0].toInt();
        p.VideoFrameH = wh[1].toInt();
    }
    if (has("v"))
        p.VideoCodec = get("v");
    if (has("vp"))
        p.VideoPreset = get("vp");
    if (has("fps"))
        p.VideoFrameRate = get("fps");
    if (has("vb"))
        p.VideoBitrate = Rate(get("vb"), Where);
    if (has("aspect"))
        p.VideoAspectRatio = get("aspect");
    if (has("a"))
        p.AudioCodec = get("a");
    if (has("ch"))
        p.AudioChannels = get("ch").toInt();
    if (has("ab"))
        p.AudioBitrate = Rate(get("ab"), Where);
    if (has("sr"))
        p.AudioSampleRate = get("sr").toInt();
    return p;
}

// Pictograms, drawn in a 100 x 100 box.
void DrawPictogram(QPainter &P, const QString &Kind, const QColor &Ink, const QColor &Back)
{
    P.setPen(Qt::NoPen);
    P.setBrush(Ink);
    // Paints in Back over what is already there, then restores the Ink brush, so shapes drawn
    // after it are in ink again. Body first, cutouts second is therefore the required order.
    auto cutout = [&](const QRectF &R, qreal Radius = 0) {
        P.setBrush(Back);
        P.drawRoundedRect(R, Radius, Radius);
        P.setBrush(Ink);
    };
    // A triangle pointing right, with C as its reference point and S as its height. For C = (50,
    // 50) and S = 24 the corners are (40.4, 38), (40.4, 62) and (62, 50).
    auto play = [&](QPointF C, qreal S, const QColor &Colour) {
        const QPointF tri[3] = {C + QPointF(-S * 0.4, -S * 0.5), C + QPointF(-S * 0.4, S * 0.5),
                                C + QPointF(S * 0.5, 0)};
        P.setBrush(Colour);
        P.drawPolygon(tri, 3);
        P.setBrush(Ink);
    };
    if (Kind == QLatin1String("film")) {
        P.drawRoundedRect(QRectF(14, 20, 72, 60), 6, 6);
        for (int i = 0; i < 5; ++i) {
            // The five holes start at x = 19, 33, 47, 61 and 75. The last ends at 82, inside the
            // film body that ends at 86.
            cutout(QRectF(19 + i * 14, 24, 7, 7), 1.5);
            cutout(QRectF(19 + i * 14, 69, 7, 7), 1.5);
        }
        play(QPointF(50, 50), 24, Back);
    } else if (Kind == QLatin1String("note")) {
        P.drawEllipse(QRectF(22, 60, 24, 18));
        P.drawEllipse(QRectF(56, 52, 24, 18));
        P.drawRect(QRectF(40, 24, 6, 46));
        P.drawRect(QRectF(74, 16, 6, 46));
        const QPointF beam[4] = {{40, 24}, {80, 16}, {80, 28}, {40, 36}};
        P.drawPolygon(beam, 4);
    } else if (Kind == QLatin1String("phone") || Kind == QLatin1String("vertical")) {
        P.drawRoundedRect(QRectF(30, 10, 40, 80), 8, 8);
        cutout(QRectF(34, 20, 32, 58), 2);
        if (Kind == QLatin1String("vertical"))
            play(QPointF(50, 49), 18, Ink);
        else
            cutout(QRectF(46, 81, 8, 4), 2);
    } else if (Kind == QLatin1String("tablet")) {
        P.drawRoundedRect(QRectF(20, 14, 60, 72), 8, 8);
        cutout(QRectF(26, 22, 48, 56), 2);
    } else if (Kind == QLatin1String("tv") || Kind == QLatin1String("hd")) {
        P.drawRoundedRect(QRectF(10, 18, 80, 52), 5, 5);
        cutout(QRectF(15, 23, 70, 42), 2);
        P.drawRect(QRectF(46, 70, 8, 8));
        P.drawRoundedRect(QRectF(30, 78, 40, 6), 3, 3);
        if (Kind == QLatin1String("hd"))
            play(QPointF(50, 44), 20, Ink);
    } else if (Kind == QLatin1String("console")) {
        QPainterPath body;
        body.addRoundedRect(QRectF(10, 30, 80, 40), 20, 20);
        P.drawPath(body);
        P.setBrush(Back);
        P.drawRect(QRectF(22, 46, 18, 6));
        P.drawRect(QRectF(28, 40, 6, 18));
        P.drawEllipse(QRectF(62, 40, 8, 8));
        P.drawEllipse(QRectF(70, 50, 8, 8));
        P.setBrush(Ink);
    } else if (Kind == QLatin1String("player")) {
        P.drawRoundedRect(QRectF(28, 10, 44, 80), 8, 8);
        cutout(QRectF(33, 16, 34, 34), 2);
        P.setBrush(Back);
        P.drawEllipse(QRectF(38, 56, 24, 24));
        P.setBrush(Ink);
        P.drawEllipse(QRectF(45, 63, 10, 10));
    } else if (Kind == QLatin1String("screen")) {
        P.drawRoundedRect(QRectF(12, 30, 76, 38), 6, 6);
        P.setBrush(Back);
        P.drawEllipse(QRectF(56, 36, 26, 26));
        P.setBrush(Ink);
        P.drawEllipse(QRectF(63, 43, 12, 12));
        P.drawRect(QRectF(20, 68, 8, 8));
        P.drawRect(QRectF(72, 68, 8, 8));
    } else if (Kind == QLatin1String("disc")) {
        P.drawEllipse(QRectF(12, 12, 76, 76));
        P.setBrush(Back);
        P.drawEllipse(QRectF(38, 38, 24, 24));
        P.setBrush(Ink);
        P.drawEllipse(QRectF(45, 45, 10, 10));
    } else if (Kind == QLatin1String("globe")) {
        // Outlines only: with the ink brush still set, the first ellipse would be a solid disc and
        // hide the lines.
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(Ink, 6));
        P.drawEllipse(QRectF(14, 14, 72, 72));
        P.drawEllipse(QRectF(34, 14, 32, 72));
        P.drawLine(QPointF(14, 50), QPointF(86, 50));
        P.drawLine(QPointF(50, 14), QPointF(50, 86));
        P.setPen(Qt::NoPen);
    } else if (Kind == QLatin1String("chat")) {
        P.drawRoundedRect(QRectF(12, 18, 76, 50), 14, 14);
        const QPointF tail[3] = {{26, 60}, {24, 86}, {48, 64}};
        P.drawPolygon(tail, 3);
        for (int i = 0; i < 3; ++i)
            cutout(QRectF(30 + i * 16, 38, 9, 9), 4.5);
    } else if (Kind == QLatin1String("square")) {
        P.drawRoundedRect(QRectF(16, 16, 68, 68), 8, 8);
        cutout(QRectF(23, 23, 54, 54), 3);
        play(QPointF(50, 50), 22, Ink);
    } else if (Kind == QLatin1String("browser")) {
        P.drawRoundedRect(QRectF(10, 16, 80, 68), 6, 6);
        cutout(QRectF(15, 32, 70, 46), 2);
        P.setBrush(Back);
        for (int i = 0; i < 3; ++i)
            P.drawEllipse(QRectF(16 + i * 9, 21, 6, 6));
        P.setBrush(Ink);
        play(QPointF(50, 55), 18, Ink);
    } else if (Kind == QLatin1String("star")) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 40 (tips) and 18 (notches).
            // Starting at -90 degrees puts the first tip straight up, at (50, 14).
            const qreal r = i % 2 ? 18 : 40;
            const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            // The centre lies at y = 54 because the lower tips reach only about 32 below it. The
            // star then spans roughly 14 to 86 and looks centred in the box.
            star << QPointF(50 + r * std::cos(a), 54 + r * std::sin(a));
        }
        P.drawPolygon(star);
    } else {
        // ReadTable stores icon names unchecked, so a misspelt one is first noticed here, while
        // the catalogue is being built.
        throw TError{QStringLiteral("unknown icon \"%1\"").arg(Kind)};
    }
}

// Places pictures in numbered sheets of square cells, one cell for each distinct picture.
class TSheetWriter
{
public:
    // Cell must be above zero and no larger than Sheet; otherwise Place would divide by zero.
    TSheetWriter(int Cell, int Sheet, QString Stem) : FCell(Cell), FSheet(Sheet), FStem(std::move(Stem)) {}

    // X and Y are the pixel position of the cell's top left corner. Index counts sheets from 1 and
    // is the number Save puts in the file name.
    struct TPos {
        int X, Y, Index;
    };

    // Returns the known position if Key was placed before, without calling Draw; Key must
    // therefore cover everything that changes the picture. Draw gets a painter whose 100 x 100
    // units fill the cell. It must not call Place on the same writer, as a new sheet could move
    // the image being painted.
    TPos Place(const QString &Key, const std::function<void(QPainter &)> &Draw)
    {
        if (const auto it = FPlaced.constFind(Key); it != FPlaced.constEnd())
            return *it;
        const int perRow = FSheet / FCell;
        const int perSheet = perRow * perRow;
        const int n = FCount++;
        // Cells fill row by row. With 8 cells a row, n = 17 lands at X = 16, Y = 32 on sheet 1; n
        // = 64 starts sheet 2 at (0, 0).
        const int index = n / perSheet + 1;
        const int inSheet = n % perSheet;
        const TPos pos{(inSheet % perRow) * FCell, (inSheet / perRow) * FCell, index};
        // n grows by one at a time, so at most one sheet is missing here.
        if (int(FSheets.size()) < index) {
            FSheets.emplace_back(FSheet, FSheet, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, so unused cells and the area around a picture
            // would show garbage without this.
            FSheets.back().fill(Qt::transparent);
            FUsedHeight.push_back(0);
        }
        QPainter p(&FSheets[size_t(index - 1)]);
        p.setRenderHint(QPainter::Antialiasing);
        // Move first, then scale: the offset is in sheet pixels and would shrink or grow with the
        // cell if the scale came first.
        p.translate(pos.X, pos.Y);
        p.scale(FCell / 100.0, FCell / 100.0);
        Draw(p);
        // Tracks the lower edge of the lowest row in use, for the cut made in Save.
        FUsedHeight[size_t(index - 1)] = std::max(FUsedHeight[size_t(index - 1)], pos.Y + FCell);
        FPlaced.insert(Key, pos);
        return pos;
    }

    // Sheets are cut below their last row of cells, so a reader loads no empty rows.
    void Save(const QString &Folder) const
    {
        for (size_t i = 0; i < FSheets.size(); ++i) {
            // Three group icons fill one row, so their sheet is saved as 128 x 16. The conversion
            // turns the premultiplied pixels used for painting back to plain alpha before the
            // bytes are copied.
            const QImage image =
                FSheets[i].copy(0, 0, FSheet, FUsedHeight[i]).convertToFormat(QImage::Format_ARGB32);
            TBitmap32 bitmap(image.width(), image.height());
            for (int y = 0; y < image.height(); ++y)
                std::memcpy(bitmap.ScanLine(y), image.constScanLine(y), size_t(image.width()) * 4);
            // Folder must already end in a slash, which main sees to. The number is the sheet's
            // Index in TPos, so a stored PrevIdx leads to the right file.
            const QString name = Folder + FStem + QString::number(i + 1) + QStringLiteral(".png");
            if (!SaveBitmap32ToFile(bitmap, name, -1))
                throw TError{QStringLiteral("cannot write %1").arg(name)};
        }
    }

private:
    int FCell, FSheet;
    QString FStem;
    int FCount = 0;
    std::vector<QImage> FSheets;
    std::vector<int> FUsedHeight;
    QHash<QString, TPos> FPlaced;
};

// Group icons are the pictogram in one ink; device icons white on a rounded tile of their colour.
const QColor GroupInk(0x00, 0x65, 0xCA);

// Used for groups and devices alike. Cells are square, so the one size serves as both width and
// height.
void WriteIconPos(TPresetFile &F, TElementDocXML *E, const TSheetWriter::TPos &Pos, int Cell)
{
    F.WriteInteger(E, QStringLiteral("PrevX"), Pos.X);
    F.WriteInteger(E, QStringLiteral("PrevY"), Pos.Y);
    F.WriteInteger(E, QStringLiteral("PrevW"), Cell);
    F.WriteInteger(E, QStringLiteral("PrevH"), Cell);
    F.WriteInteger(E, QStringLiteral("PrevIdx"), Pos.Index);
}

// Places pictures while it writes the elements, because an element needs its picture's position.
// The sheets can be saved only after the last picture is placed. Groups, devices and presets are
// numbered from 0 within their parent, in table order.
void WriteCatalogue(const std::vector<TGroupRow> &Groups, const QString &Folder)
{
    TSheetWriter groupSheets(GroupCell, GroupSheet, QStringLiteral("GroupIcons"));
    TSheetWriter deviceSheets(DeviceCell, DeviceSheet, QStringLiteral("DeviceIcons"));
    TPresetFile file;
    file.SetFileName(Folder + QStringLiteral("Presets.dat"));
    file.OpenFile(false, 0, false);
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Presets"), nullptr);
    for (size_t n = 0; n < Groups.size(); ++n) {
        const TGroupRow &g = Groups[n];
        TElementDocXML *ge = file.AddElementXML(QStringLiteral("Group") + QString::number(n), root);
        file.WriteString(ge, QStringLiteral("Name"), g.Name);
        file.WriteInteger(ge, QStringLiteral("Section"), g.Section);
        file.WriteInteger(ge, QStringLiteral("DCount"), int64_t(g.Devices.size()));
        if (!g.Icon.isEmpty()) {
            // The icon name alone is enough as the key, since group icons share one ink. Groups
            // with the same icon point to the same cell.
            const auto pos = groupSheets.Place(
                g.Icon, [&](QPainter &p) { DrawPictogram(p, g.Icon, GroupInk, Qt::transparent); });
            WriteIconPos(file, ge, pos, GroupCell);
        }
        for (size_t m = 0; m < g.Devices.size(); ++m) {
            const TDeviceRow &d = g.Devices[m];
            // Line numbers are gone by now, so errors from the settings name the group and device
            // instead.
            const QString where = g.Name + QStringLiteral(" / ") + d.FullName;
            TElementDocXML *de = file.AddElementXML(QStringLiteral("Device") + QString::number(m), ge);
            file.WriteString(de, QStringLiteral("FullName"), d.FullName);
            file.WriteString(de, QStringLiteral("ShortName"), d.ShortName);
            file.WriteString(de, QStringLiteral("SpecLabel"), d.Label);
            for (size_t k = 0; k < d.Presets.size(); ++k) {
                TElementDocXML *pe = file.AddElementXML(QStringLiteral("Preset") + QString::number(k), de);
                // ReadTable enforces low, optimal, high, so Preset1 is the default of its device.
                file.WriteBoolean(pe, QStringLiteral("Default"),
                                  d.Presets[k].Kind == QLatin1String("optimal"));
                ToParams(d.Presets[k].Settings, where).SaveToXML(&file, pe);
            }
            if (!d.Icon.isEmpty()) {
                // The colour belongs in the key: the same pictogram on another tile is a different
                // picture. Devices that share both share one cell.
                const auto pos = deviceSheets.Place(d.Icon + d.Colour.name(), [&](QPainter &p) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(d.Colour);
                    p.drawRoundedRect(QRectF(3, 3, 94, 94), 16, 16);
                    // Shrinks the pictogram to 80 percent about the centre of the box. An x of 10
                    // becomes 18 and 90 becomes 82, which leaves a margin inside the tile's 3 to
                    // 97.
                    p.translate(50, 50);
                    p.scale(0.8, 0.8);
                    p.translate(-50, -50);
                    // Passing the tile's colour as Back makes the cutouts look like holes in the
                    // white shape.
                    DrawPictogram(p, d.Icon, Qt::white, d.Colour);
                });
                WriteIconPos(file, de, pos, DeviceCell);
            }
        }
    }
    file.FlushXML();
    file.CloseFile();
    groupSheets.Save(Folder);
    deviceSheets.Save(Folder);
}

} // namespace

// Returns 0 on success, 1 when reading or writing fails and 2 for wrong arguments, so a build
// script can tell them apart.
int main(int argc, char **argv)
{
    // Pictograms are shapes only, so no screen or font is needed.
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qv_make_presets2 <table> <output folder>\n");
        return 2;
    }
    try {
        QString folder = QString::fromLocal8Bit(argv[2]);
        // File names are joined to the folder by plain concatenation; without the slash "out"
        // would give "outPresets.dat".
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // Creates missing parent folders too, and succeeds if the folder already exists.
        if (!QDir().mkpath(folder))
            throw TError{QStringLiteral("cannot make %1").arg(folder)};
        // The table is read and checked in full before WriteCatalogue starts, so a mistake that
        // ReadTable finds leaves existing output files untouched.
        WriteCatalogue(ReadTable(QString::fromLocal8Bit(argv[1])), folder);
    } catch (const TError &E) {
        std::fprintf(stderr, "qv_make_presets2: %s\n", qPrintable(E.Text));
        return 1;
    } catch (const std::exception &E) {
        std::fprintf(stderr, "qv_make_presets2: %s\n", E.what());
        return 1;
    }
    return 0;
}
