/*
 * Carries the information commands from the main window's menus to the shared logic in
 * MediaInfo.cpp. Each command builds a short-lived host around the form, picks the clip, track or
 * layer file, and calls the matching function, which shows its result through that host. The clip
 * and track commands also share state: the first leaves the track row in a menu item's Tag, and
 * the second reads it.
 */
#include "src/mainwindow/media/MediaInfoAdapter.h"

#include "platform/vcl/Menus.h"
#include "src/foundation/MessageBox.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/MediaInfo.h"
#include "src/mediapanels/MediaInfoForm.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <memory>

namespace
{

class TMainFormMediaInfoHost final : public TMediaInfoHost
{
public:
    explicit TMainFormMediaInfoHost(TMainForm &F) : Form(F) {}
    // The leading :: is needed, since the plain name would find this member, which takes no
    // argument.
    void StopFilesPanelVideo() override { ::StopFilesPanelVideo(Form); }

    void FrameAudioRecordStop() override
    {
        if (TAddFilesQueue *Queue = Form.AddFilesQueue())
            Queue->Host().FrameAudioRecordStop();
    }

    QString CurrentTrackFile(bool Music) const override
    {
        TTimeLineModel &m = *Form.TimeLineModel();
        const TTrackList *list = Music ? m.TrackList() : m.RecordsTrackList();
        // The first selected track with a match wins; a missing list or no selection gives an
        // empty name.
        for (int32_t i = 0; list && i < list->Count(); ++i)
            if (const TMusicTrack *t = list->GetTrack(i); t && t->Select())
                return t->FileName;
        return {};
    }

    void ShowMessage(const QString &Text, uint32_t Flags) override
    {
        ShowMessageBoxStyled(Text, Flags, QString(), nullptr);
    }

    void ShowInputInfo(const TInputInfo &Info) override
    {
        // Declared before the window and so destroyed after it, which keeps the pointer given to
        // LoadInfo valid for the window's whole life.
        TEncodingSettings settings;
        settings.InputInfo = Info;
        const std::unique_ptr<TInfoForm> window(new TInfoForm(&Form));
        window->LoadInfo(&settings, true);
        window->ShowModal();
    }

    void ShowImageFileInfo(const QString &FileName) override
    {
        const std::unique_ptr<TInfoForm> window(new TInfoForm(&Form));
        window->LoadImageFileInfo(FileName);
        window->ShowModal();
    }

private:
    TMainForm &Form;
};

} // namespace

void MediaInfoFileClick(TMainForm &F)
{
    TMainFormMediaInfoHost host(F);
    TTimeLineModel &m = *F.TimeLineModel();
    // A selected track is shown when no clip is selected.
    const TVideoItem *current = nullptr;
    // The clip is taken only while something is selected, and a null frame leaves current null,
    // which sends the command on to the tracks.
    if (m.IsSelect() > 0)
        if (TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex()))
            current = frame->DataPointer();
    // Starting as true, this sets the Tag to 1 whenever the command finds no voice track to show,
    // also when a clip was shown.
    bool music = true;
    MenuItemInfoFileClick(host, current, music);
    if (auto *item = dynamic_cast<TMenuItem *>(F.FindComponent(QStringLiteral("ItemInfoAudioFile"))))
        item->SetTag(music ? 1 : 0);
}

void MediaInfoAudioFileClick(TMainForm &F)
{
    TMainFormMediaInfoHost host(F);
    const auto *item = dynamic_cast<TMenuItem *>(F.FindComponent(QStringLiteral("ItemInfoAudioFile")));
    // A missing menu item counts as music; the test comes first, so Tag is not read through null.
    ItemInfoAudioFileClick(host, !item || item->Tag() != 0);
}

void MediaInfoVideoLayerClick(TMainForm &F)
{
    TMainFormMediaInfoHost host(F);
    const auto *layer =
        F.LayerView() ? dynamic_cast<TVyqLayerPicture *>(F.LayerView()->GetActiveLayer()) : nullptr;
    // A layer of another kind, one without an image or one showing a still picture ends the
    // command without a message.
    if (!layer || !layer->Image() || !layer->Image()->IsVideo())
        return;
    ItemVideoLayerInfoClick(host, layer->Image()->FileName());
}

void MediaInfoOfFile(TMainForm &F, const QString &File)
{
    TMainFormMediaInfoHost host(F);
    // This takes the video layer route, so the size shown is the first stream's own and an empty
    // name does nothing.
    ItemVideoLayerInfoClick(host, File);
}
