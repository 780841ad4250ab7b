/*
 * Finishes a drag from the sound or footage page. Both functions first end the timeline's moving
 * state, then keep only files found on disk and hand those to the host.
 */
#include "src/mediapanels/MediaPanelHost.h"

#include "src/mediapanels/SoundCatalogue.h"

#include <QFileInfo>
#include <algorithm>

bool DropSounds(TMediaPanelHost &Host, const std::vector<TSoundThumb> &Dragged,
                const TSoundCatalogue &Catalogue, const QString &ProgramFolder, const TPoint &DropPoint,
                int32_t MouseDx, int32_t MouseDy)
{
    // Comes before the acceptance test so that a refused drop ends the drag feedback too.
    Host.StopMoving();
    const TSoundDropGeometry g = Host.SoundDropGeometry();
    if (!SoundDropAccepted(DropPoint, MouseDx, MouseDy, g))
        return false;
    QString root = ProgramFolder;
    if (!root.endsWith(u'/'))
        root += u'/';
    root += QStringLiteral("Data/Sounds/");
    QStringList files;
    QStringList titles;
    for (const TSoundThumb &t : Dragged) {
        const QString file = root + t.Top;
        if (!QFileInfo(file).isFile())
            continue;
        Host.SendEvent(QStringLiteral("AddSound"), AddSoundEventValue(t.Top));
        files << file;
        titles << Catalogue.SoundCaption(t.Bottom);
    }
    if (files.isEmpty())
        return false;
    const bool isMusic = !SoundDropOnVoiceRow(DropPoint, g);
    // The time is read at the thumbnail's left edge, the track under the pointer itself.
    const TPoint p{DropPoint.X, std::min(DropPoint.Y, g.VoiceTop + g.VoiceHeight)};
    const TPoint q{p.X + MouseDx, p.Y};
    // On the voice row with magnetic tracks the hit test uses the left edge, otherwise the
    // pointer's x.
    return Host.AddSounds(files, titles, isMusic, !isMusic && g.MagneticTracks ? p : q, p.X);
}

int32_t DropFootages(TMediaPanelHost &Host, const QStringList &Clips,
                     const std::function<bool(const QString &)> &Fetch)
{
    // The index is taken before any fetch, so the drop place is settled by then.
    const int32_t index = Host.StopMoving();
    QStringList present;
    // A background not fetched yet is fetched now; a fetch that fails says why.
    for (const QString &clip : Clips)
        if (QFileInfo(clip).isFile() || (Fetch && !clip.isEmpty() && Fetch(clip) && QFileInfo(clip).isFile()))
            present << clip;
    if (!present.isEmpty())
        Host.AddFootages(present, index);
    return static_cast<int32_t>(present.size());
}
