/*
 * Turns a track list into the text of an XML section and back. Saving writes the list's settings
 * and one numbered element per track; loading finds each track's file, fills a new or an existing
 * track and adds new ones to the list. With AClear the list is emptied first, otherwise tracks are
 * matched by ID and the list is cut down to those the section names. Loading a non-empty text ends
 * by sorting the tracks by time.
 */
#include "src/project/TrackSections.h"

#include "platform/rtl/FileUtils.h"
#include "src/foundation/StringTable.h"
#include "src/project/SectionXML.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>

namespace
{

// Looks for a file that is gone under its bare name in each folder, the first hit winning. Folder
// and name are joined as they are, so the entries of Paths need their trailing separator. When
// nothing is found the old name comes back, and the caller can report it as missing.
QString Relocate(const QString &FileName, const QStringList &Paths)
{
    if (FileName.isEmpty() || FileExists(FileName) || Paths.isEmpty())
        return FileName;
    const QString name = ExtractFileName(FileName);
    for (const QString &folder : Paths) {
        if (folder.isEmpty())
            continue;
        if (FileExists(folder + name))
            return folder + name;
    }
    return FileName;
}

void ReadTrack(const TDataXML &xml, TElementDocXML *item, TMusicTrack *t, TTrackList *Tracks, bool AClear)
{
    t->Title = xml.ReadString(item, QStringLiteral("Title"), QString());
    t->Duration = xml.ReadInteger(item, QStringLiteral("Duration"), 0);
    t->CutBegin = xml.ReadInteger(item, QStringLiteral("CutBegin"), 0);
    t->CutEnd = xml.ReadInteger(item, QStringLiteral("CutEnd"), 0);
    // Older sections give the gap behind the last track instead of the start.
    if (const TElementDocXML *silence = xml.GetElementXML(QStringLiteral("SilenceDuration"), item)) {
        const int64_t gap = xml.ReadInteger(item, silence->FName, 0);
        // The loader adds a new track to the list only after this call, so the last one here is a
        // track before it. If that one starts at 1000 with a cut duration of 5000, a gap of 500
        // gives a start of 6500; in an empty list the gap is the start.
        const TMusicTrack *last = Tracks->Count() > 0 ? Tracks->GetTrack(Tracks->Count() - 1) : nullptr;
        t->SetTimeStart(last ? last->TimeStart() + last->GetCutDuration() + gap : gap);
    } else {
        t->SetTimeStart(xml.ReadInteger(item, QStringLiteral("TimeStart"), 0));
    }
    t->SetLevel(int32_t(xml.ReadInteger(item, QStringLiteral("Level"), 0)));
    t->IsUnplugged = xml.ReadBoolean(item, QStringLiteral("IsUnplugged"), false);
    t->FrameID = int32_t(xml.ReadInteger(item, QStringLiteral("FrameID"), -1));
    t->LayerID = int32_t(xml.ReadInteger(item, QStringLiteral("LayerID"), -1));
    t->MaxDurationForWaveData = xml.ReadInteger(item, QStringLiteral("MaxDurationForWaveData"), 0);
    t->FaderIn = int32_t(xml.ReadInteger(item, QStringLiteral("FaderIn"), 0));
    t->FaderOut = int32_t(xml.ReadInteger(item, QStringLiteral("FaderOut"), 0));
    // The default depends on both fader lengths, so they have to be read first: a section without
    // this element has faders on when either length is above zero.
    t->FadersEnabled =
        xml.ReadBoolean(item, QStringLiteral("FadersEnabled"), t->FaderIn > 0 || t->FaderOut > 0);
    t->Mute = xml.ReadBoolean(item, QStringLiteral("Mute"), false);
    t->VolumeTrack = int32_t(xml.ReadInteger(item, QStringLiteral("VolumeTrack"), 0));
    t->GainVolume = xml.ReadDouble(item, QStringLiteral("GainVolume"), 1.0);
    t->SetSpeed(float(xml.ReadDouble(item, QStringLiteral("Speed"), 1.0)));
    t->NumberToReplace = uint16_t(xml.ReadInteger(item, QStringLiteral("NumberToReplace"), 0));
    // Without AClear the track may be one already in the list, and its old volume points have to
    // go before the section's are read.
    if (!AClear)
        t->VolumeMapControl()->Clear();
    ReadVolumeMapXML(xml, xml.GetElementXML(QStringLiteral("VolumeMapControl"), item),
                     *t->VolumeMapControl());
}

} // namespace

// Each track goes under Item_0, Item_1 and so on, and TrackCount tells the loader how many to look
// for, so the two have to agree. The start is written as TimeStart; the older SilenceDuration is
// only read.
QString SaveTracksToXml(const QString &RootName, const TTrackList *Tracks)
{
    TDataXML xml;
    TElementDocXML *root = xml.AddElementXML(RootName, nullptr);
    xml.WriteInteger(root, QStringLiteral("TrackCount"), Tracks->Count());
    xml.WriteInteger(root, QStringLiteral("Volume"), Tracks->Volume());
    xml.WriteBoolean(root, QStringLiteral("FadersEnabled"), Tracks->FadersEnabled());
    xml.WriteInteger(root, QStringLiteral("FadersStart"), Tracks->FadersStart());
    xml.WriteInteger(root, QStringLiteral("FadersEnd"), Tracks->FadersEnd());
    for (int32_t i = 0; i < Tracks->Count(); ++i) {
        const TMusicTrack *t = Tracks->GetTrack(i);
        TElementDocXML *e = xml.AddElementXML(QStringLiteral("Item_") + QString::number(i), root);
        xml.WriteInteger(e, QStringLiteral("ID"), t->ID());
        xml.WriteString(e, QStringLiteral("FileName"), t->FileName);
        xml.WriteString(e, QStringLiteral("Title"), t->Title);
        xml.WriteInteger(e, QStringLiteral("Duration"), t->Duration);
        xml.WriteInteger(e, QStringLiteral("CutBegin"), t->CutBegin);
        xml.WriteInteger(e, QStringLiteral("CutEnd"), t->CutEnd);
        xml.WriteInteger(e, QStringLiteral("TimeStart"), t->TimeStart());
        xml.WriteInteger(e, QStringLiteral("Level"), t->Level());
        // Left out when false, as are negative frame and layer IDs below; ReadTrack's defaults of
        // false and -1 restore them.
        if (t->IsUnplugged)
            xml.WriteBoolean(e, QStringLiteral("IsUnplugged"), true);
        if (t->FrameID >= 0)
            xml.WriteInteger(e, QStringLiteral("FrameID"), t->FrameID);
        if (t->LayerID >= 0)
            xml.WriteInteger(e, QStringLiteral("LayerID"), t->LayerID);
        xml.WriteInteger(e, QStringLiteral("MaxDurationForWaveData"), t->MaxDurationForWaveData);
        xml.WriteInteger(e, QStringLiteral("FaderIn"), t->FaderIn);
        xml.WriteInteger(e, QStringLiteral("FaderOut"), t->FaderOut);
        xml.WriteBoolean(e, QStringLiteral("FadersEnabled"), t->FadersEnabled);
        xml.WriteBoolean(e, QStringLiteral("Mute"), t->Mute);
        xml.WriteInteger(e, QStringLiteral("VolumeTrack"), t->VolumeTrack);
        xml.WriteDouble(e, QStringLiteral("GainVolume"), t->GainVolume);
        xml.WriteDouble(e, QStringLiteral("Speed"), t->Speed());
        if (t->VolumeMapControl() && t->VolumeMapControl()->Count() > 0)
            WriteVolumeMapXML(xml, e, *t->VolumeMapControl());
    }
    return xml.SimploXML()->AsString(true);
}

void LoadTracksFromXml(const QString &Text, TTrackList *Tracks, const QStringList &Paths, bool AClear,
                       const TShowMessageFunc &ShowMessage)
{
    // This comes before the test for empty text: an empty section empties the list with AClear,
    // and otherwise leaves the tracks in place and only resets the last selected index.
    if (AClear)
        Tracks->Clear(true, true);
    else
        Tracks->SetLastSelectIndex(-1);
    if (Text.isEmpty())
        return;

    TDataXML xml;
    xml.SimploXML()->LoadFromString(Text);
    std::vector<TMusicTrack *> read;
    QStringList missing;
    if (TElementDocXML *root = xml.GetRoot()) {
        // Clamped before the cast, since 300 would otherwise wrap to 44. A setting missing from
        // the section keeps the value the list has at this point.
        Tracks->SetVolume(uint8_t(
            std::clamp<int64_t>(xml.ReadInteger(root, QStringLiteral("Volume"), Tracks->Volume()), 0, 255)));
        Tracks->SetFadersEnabled(
            xml.ReadBoolean(root, QStringLiteral("FadersEnabled"), Tracks->FadersEnabled()));
        Tracks->SetFadersStart(
            int32_t(xml.ReadInteger(root, QStringLiteral("FadersStart"), Tracks->FadersStart())));
        Tracks->SetFadersEnd(
            int32_t(xml.ReadInteger(root, QStringLiteral("FadersEnd"), Tracks->FadersEnd())));
        const int64_t count = xml.ReadInteger(root, QStringLiteral("TrackCount"), 0);
        for (TElementDocXML *item : NumberedElements(root, QStringLiteral("Item_"), count)) {
            const QString fileName =
                Relocate(xml.ReadString(item, QStringLiteral("FileName"), QString()), Paths);
            if (fileName.isEmpty())
                continue;
            // A track whose file is missing is still loaded; its name is only noted, once even if
            // several tracks use it.
            if (!FileExists(fileName) && !missing.contains(fileName))
                missing.append(fileName);
            const int64_t id = xml.ReadInteger(item, QStringLiteral("ID"), -1);
            // Tested on the 64-bit value, because the cast to int32_t below could turn an ID that
            // is too large into another valid one.
            if (id < 0 || id > INT32_MAX)
                continue;
            // An existing track is refilled in place, so pointers to it held elsewhere stay valid.
            TMusicTrack *track = Tracks->FindTrack(int32_t(id));
            std::unique_ptr<TMusicTrack> created;
            if (!track) {
                // Owned here until the list takes it over, so an exception while reading frees it.
                created = std::make_unique<TMusicTrack>(Tracks);
                track = created.get();
                track->LoadFull = true;
            }
            track->SetID(int32_t(id));
            track->FileName = fileName;
            ReadTrack(xml, item, track, Tracks, AClear);
            if (created)
                Tracks->AddTrack(created.release(), false);
            // An ID that appears twice keeps the place of its first element in this list.
            if (std::find(read.begin(), read.end(), track) == read.end())
                read.push_back(track);
        }
        if (count <= 0 && !AClear)
            Tracks->Clear(false, true);
    }

    if (!AClear) {
        // Keep exactly the tracks read, in the order read.
        const TNotifyEvent invalidate = Tracks->OnInvalidateComponent;
        // The handler is off while the list is taken apart and rebuilt, so it is not called for
        // the states in between.
        Tracks->OnInvalidateComponent = nullptr;
        // Runs backwards so that a deletion does not shift the indexes still to come. If the text
        // gave no root, read is empty and every track goes; TracksSectionReadable lets a caller
        // find that out beforehand.
        for (int32_t i = Tracks->Count() - 1; i >= 0; --i)
            if (std::find(read.begin(), read.end(), Tracks->GetTrack(i)) == read.end())
                Tracks->DelTrack(i, true);
        // Ownership passes to kept and back track by track. With tracks 1, 2, 3 and a section
        // naming 3, 1, track 2 is already deleted, kept holds 1 and 3, and they are appended as 3,
        // 1. A moved entry is null and cannot match again.
        std::vector<std::unique_ptr<TMusicTrack>> kept = Tracks->ClearWithoutFree();
        for (TMusicTrack *t : read) {
            for (auto &k : kept)
                if (k.get() == t)
                    Tracks->AppendDirect(std::move(k));
        }
        Tracks->OnInvalidateComponent = invalidate;
    }

    // One message for the whole section, given after the list is complete again and its handler
    // restored; without a ShowMessage function the missing files go unreported.
    if (!missing.isEmpty() && ShowMessage)
        ShowMessage(MissingAudioFilesMessage(missing), 16);
    Tracks->SortTracksAscTime();
}

// Parses the text without touching any list. Damage found by the parser or a missing root means
// unreadable.
bool TracksSectionReadable(const QString &Text)
{
    TDataXML xml;
    xml.SimploXML()->LoadFromString(Text);
    if (xml.SimploXML()->Damage().Found)
        return false;
    TElementDocXML *root = xml.GetRoot();
    if (!root)
        return false;
    const TElementDocXML *count = xml.GetElementXML(QStringLiteral("TrackCount"), root);
    // A section without a count is accepted; the loader then takes it as 0.
    if (!count)
        return true;
    bool number = false;
    // Spaces around the number are allowed, and 0 is valid; an empty value, "3x" or -1 makes the
    // section unreadable.
    const qlonglong n = count->Text().trimmed().toLongLong(&number);
    return number && n >= 0;
}

// The section is a complete XML document kept as the text of Element, not as child elements; a
// null Element is skipped.
void WriteTracksDataInfo(TProjectFile *, TElementDocXML *Element, const TTrackList *Tracks)
{
    if (Element)
        Element->FText = SaveTracksToXml(QStringLiteral("TracksDataInfo"), Tracks);
}

QString MissingAudioFilesMessage(const QStringList &Names)
{
    // The singular text is used for exactly one name. An empty list would give the plural text
    // with no names, which the loader avoids by testing first.
    QString text = Names.size() == 1 ? MSG_AUDIO_NOT_FOUND_FILE : MSG_AUDIO_NOT_FOUND_FILES;
    for (const QString &name : Names)
        text += QStringLiteral("\r\n") + name;
    return text;
}
