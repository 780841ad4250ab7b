/*
 * Gives the text layers of a timeline their texts by position: the layers are sorted by start
 * time, and the n-th one takes the n-th line of the language's ini section or the n-th record kept
 * from an earlier session of editing. PrepareTextLayerList runs the whole path, collecting first
 * and then applying one of the two sources. The entries point straight at the timeline's layers
 * and tracks and own neither, so they hold only as long as the timeline keeps those objects. Track
 * titles are read back from the layers, so a layer's text has to be set before its track's title
 * is rebuilt.
 */
#include "src/postcard/TemplateTexts.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace postcard
{

QString TemplateTextsFile(const QString &TemplateFile)
{
    // Only the file's own extension: a folder named like it stays as it is.
    const QString suffix = QFileInfo(TemplateFile).suffix();
    QString base = TemplateFile;
    // The 1 is the dot: "card.vptex" loses 5 + 1 characters and becomes "card.ini". "card." has an
    // empty suffix, so just its dot goes; a name without a dot simply gains ".ini".
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    else if (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    return base + QStringLiteral(".ini");
}

QStringList ReadTemplateTexts(const QString &TemplateFile, const QString &Language)
{
    QStringList texts;
    const QString file = TemplateTextsFile(TemplateFile);
    // An empty path would turn into ".ini", which could match a file in the current directory.
    if (TemplateFile.isEmpty() || !QFileInfo(file).isFile())
        return texts;
    TMemIniFile ini(file);
    const QString section = Language.toLower();
    if (section.isEmpty() || !ini.SectionExists(section))
        return texts;
    TStringList lines;
    ini.ReadSectionValues(section, &lines);
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const QString &line = lines[i];
        // Only the first "=" separates, so "1=a=b" gives "a=b". A line without "=" still adds an
        // empty text, which keeps the later texts at their places.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
        if (name.isEmpty())
            continue;
        QString value = eq < 0 ? QString() : line.mid(eq + 1);
        texts.append(value.replace(QStringLiteral("||"), QStringLiteral("\r\n")));
    }
    return texts;
}

QString TextOfLayer(const TVyqLayerText *Layer)
{
    return Layer && Layer->Text() ? Layer->Text()->Text() : QString();
}

void SetTextOfLayer(TVyqLayerText &Layer, const QString &Text)
{
    TVyqText *text = Layer.Text();
    if (!text)
        return;
    text->SetText(Text);
    // A long text (another language's greeting) gets smaller letters rather than a box reaching
    // past the page's sides, where the preview cuts it.
    const float page = Layer.Page() ? Layer.Page()->ClientWidth() : 0;
    // Without a page the room is 0 and the loop does not run.
    const float room = page * 0.92f;
    // Letters do not shrink exactly in step with their size, so a few steps may be needed.
    for (int step = 0; step < 8 && room > 1; ++step) {
        const float width = std::abs(Layer.Location().Right - Layer.Location().Left);
        if (width <= room)
            break;
        const float height = text->Height();
        // With a page 1000 wide the room is 920; a box 1150 wide at height 50 goes to 50 * 920 /
        // 1150 = 40. The 0.98 takes off at least 2 % a step, so a box just past the room still
        // makes progress.
        const float next = std::min(height * room / width, height * 0.98f);
        if (next < 1)
            break;
        text->SetHeight(next);
    }
}

TTextLayerEntries CollectTextLayers(TTimeLineModel &TimeLine)
{
    TTextLayerEntries entries;
    TlayersList *row = TimeLine.LayersList();
    for (int32_t t = 0; row && t < row->Count(); ++t) {
        TLayerTrack *track = row->GetLayer(t);
        if (!track)
            continue;
        for (int64_t i = 0; i < track->VyqCount(); ++i) {
            auto *layer = dynamic_cast<TVyqLayerText *>(track->GetVyqLayerFromIndex(i));
            if (!layer)
                continue;
            TTextLayerEntry e;
            e.Layer = layer;
            e.Track = track;
            e.Start = track->CutBegin;
            // A lone layer starts with its track. Among several, a layer offset by 1200 in a track
            // cut at 5000 starts at 6200.
            if (track->VyqCount() > 1)
                if (const PVyqRec rec = track->GetVyqRecFromIndex(i))
                    e.Start += rec->LayerCutBegin;
            e.Text = TextOfLayer(layer);
            entries.push_back(std::move(e));
        }
    }
    // Texts and kept records are matched by index, so the same timeline must give the same order
    // at each call.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TTextLayerEntry &A, const TTextLayerEntry &B) { return A.Start < B.Start; });
    return entries;
}

void UpdateTrackTitleFromTexts(TLayerTrack &Track)
{
    Track.Title.clear();
    for (int64_t i = 0; i < Track.VyqCount(); ++i) {
        const auto *layer = dynamic_cast<const TVyqLayerText *>(Track.GetVyqLayerFromIndex(i));
        if (!layer)
            continue;
        QString t = TextOfLayer(layer);
        t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        t = t.trimmed();
        if (t.isEmpty())
            continue;
        // Testing the title instead of the index avoids a leading separator when the first texts
        // are blank: "", "Dear", "Bye" give "Dear \rBye".
        if (!Track.Title.isEmpty())
            Track.Title += QStringLiteral(" \r");
        Track.Title += t;
    }
}

void ApplyTemplateTexts(TTextLayerEntries &Entries, const QStringList &Texts)
{
    for (size_t p = 0; p < Entries.size(); ++p) {
        TTextLayerEntry &e = Entries[p];
        if (p < size_t(Texts.size()) && e.Layer) {
            SetTextOfLayer(*e.Layer, Texts[qsizetype(p)]);
            e.Text = Texts[qsizetype(p)];
        }
        if (e.Track)
            UpdateTrackTitleFromTexts(*e.Track);
    }
}

void ApplyKeptTexts(TTextLayerEntries &Entries, const TTextLayerRecs &Kept)
{
    for (size_t p = 0; p < Entries.size() && p < Kept.size(); ++p) {
        TTextLayerEntry &e = Entries[p];
        if (!e.Layer)
            continue;
        const TTextLayerRec &k = Kept[p];
        // Must be read before the next line overwrites it.
        e.TemplateText = TextOfLayer(e.Layer);
        SetTextOfLayer(*e.Layer, k.Text);
        // Box and angle follow the text, because fitting a long text changes the letter height and
        // would otherwise alter the kept box.
        e.Layer->SetPosition(k.Position);
        e.Layer->SetAngle(k.Angle);
        e.Text = k.Text;
        if (e.Track)
            UpdateTrackTitleFromTexts(*e.Track);
    }
}

TTextLayerRecs KeepTexts(const TTextLayerEntries &Entries)
{
    TTextLayerRecs kept;
    kept.reserve(Entries.size());
    for (const TTextLayerEntry &e : Entries) {
        TTextLayerRec r;
        // The layer's live text wins over the entry's copy. An entry without a layer still yields
        // a record, which keeps the indexes aligned for ApplyKeptTexts.
        r.Text = e.Layer ? TextOfLayer(e.Layer) : e.Text;
        if (e.Layer) {
            r.Position = e.Layer->Position();
            r.Angle = e.Layer->Angle();
        }
        kept.push_back(std::move(r));
    }
    return kept;
}

TTextLayerEntries PrepareTextLayerList(TTimeLineModel &TimeLine, const QString &TemplateFile,
                                       const TTextLayerRecs &Kept, const QString &Language)
{
    TTextLayerEntries entries = CollectTextLayers(TimeLine);
    // One kept record is enough to leave the ini file unread, even if its text is blank.
    if (Kept.empty())
        ApplyTemplateTexts(entries, ReadTemplateTexts(TemplateFile, Language));
    else
        ApplyKeptTexts(entries, Kept);
    return entries;
}

bool UsesMultiLineEditor(const QString &TemplateText, const QString &CurrentText)
{
    // A greeting that came with two lines keeps its multi-line editor after the user has joined
    // them into one. Only the pair "\r\n" counts, not a lone "\n".
    const QString &decides = TemplateText.isEmpty() ? CurrentText : TemplateText;
    return decides.contains(QStringLiteral("\r\n"));
}

} // namespace postcard
