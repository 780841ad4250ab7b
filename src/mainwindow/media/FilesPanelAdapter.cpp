#include "src/mainwindow/media/FilesPanelAdapter.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/audiotools/MusicLibraryDialog.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/Player.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/MediaInfoAdapter.h"
#include "src/mainwindow/media/MediaPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/ScreenCastAdapter.h"
#include "src/mainwindow/media/WebcamAdapter.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/ProjectFilesDrag.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/ProjectFilesPreview.h"
#include "src/mediapanels/SoundPage.h"
#include "src/project/ProjectChecks.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineRows.h"
#include "src/timeline/control/TimeLineSlides.h"

#include <QFileInfo>
#include <QPainter>

#include <memory>

namespace filespanel
{
namespace
{

const QString kLinkName = QStringLiteral("FilesPanelLink");

TTabSheet *FilesTab(const TMainForm &Form)
{
    return dynamic_cast<TTabSheet *>(Form.FindComponent(QStringLiteral("PageFiles")));
}

int64_t CurrentTime(TMainForm &Form)
{
    return Form.TimeLineControl()->TimeLineBlock()->TimePosition();
}

void LogWarning(const char *Where, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Where) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

void CopyToBitmap(const QImage &Picture, TBitmap32 &Target)
{
    Target.SetSize(Picture.width(), Picture.height());
    if (Target.Empty())
        return;
    QImage dst = Target.Image();
    QPainter p(&dst);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, Picture);
}

// The bin's inline player: the FFmpeg player drawing into a surface over the title preview, shown
// while the bin wants its frame on show.
class TSurfacePlayer final : public TBinVideoPlayer
{
public:
    TSurfacePlayer(TClipVideoSurface &Surface) : FSurface(Surface), FPlayer(&Surface) {}
    ~TSurfacePlayer() override { FPlayer.PlayerStop(); }

    bool Paused() const override { return FPlayer.Paused(); }
    bool Seeking() const override { return FPlayer.Seeking(); }
    void Pause() override { FPlayer.Pause(); }
    void Resume() override { FPlayer.Resume(); }
    void Seek(int64_t Time, bool Wait) override { FPlayer.Seek(Time, Wait); }
    void SeekAbort() override { FPlayer.SeekAbort(); }
    void StepToNextFrame() override { FPlayer.StepToNextFrame(); }
    void SetMute(bool Value) override { FPlayer.SetMute(Value); }
    int64_t FrameDuration() const override { return FPlayer.FrameDuration(); }
    QString FileName() const override { return FPlayer.FileName(); }
    bool OpenFile(const QString &Path) override { return FPlayer.OpenFile(Path); }
    bool OpeningFile() const override { return FPlayer.OpeningFile(); }
    bool Loading() const override { return FPlayer.Loading(); }
    TPlayState State() const override { return FPlayer.State(); }
    int64_t CurrentTime() const override { return FPlayer.CurrentTime(); }
    int64_t Duration() const override { return FPlayer.Duration(); }
    void PlayerResume() override { FPlayer.PlayerResume(); }
    void PlayerStop() override { FPlayer.PlayerStop(); }
    void SetFrameVisible(bool Value) override
    {
        FPlayer.SetFrameVisible(Value);
        FSurface.SetVisible(Value);
        if (Value)
            FSurface.BringToFront();
    }
    void SetEvents(TPositionEvent Position, TStateEvent State) override
    {
        FPlayer.SetEvents(std::move(Position), std::move(State));
    }
    QImage Picture() const { return FSurface.Picture(); }

private:
    TClipVideoSurface &FSurface;
    TBinFFVideoPlayer FPlayer;
};

class TLink;

class TFilesHost final : public TProjectFilesHost
{
public:
    TFilesHost(TMainForm &Form, TLink &Link) : FForm(Form), FLink(Link) {}
    ~TFilesHost() override;

    QStringList ProjectFiles() const override
    {
        return FForm.ProjectEditor() ? FForm.ProjectEditor()->ProjectFiles() : QStringList();
    }
    void AppendProjectFile(const QString &Path) override
    {
        if (FForm.ProjectEditor())
            FForm.ProjectEditor()->ProjectFiles().append(Path);
    }
    void RemoveProjectFile(const QString &Path) override
    {
        if (FForm.ProjectEditor())
            FForm.ProjectEditor()->ProjectFiles().removeAll(Path);
    }
    void SetProjectModified() override
    {
        if (FForm.ProjectEditor())
            FForm.ProjectEditor()->FModified = true;
    }
    bool TestAddFile(const QString &Path) const override { return TestAddProjectFiles(ProjectFiles(), Path); }
    bool FileInProjectUse(const QString &Path, int32_t Kind) const override;
    void PlayerShow() override { FForm.PlayerShow(); }
    int32_t SlideCount() const override { return FForm.TimeLineModel()->FrameList()->Count(); }
    int32_t SelectedSlide() const override
    {
        const TTimeLineModel &m = *FForm.TimeLineModel();
        return m.IsSelect() > 0 ? m.FrameIndex() : -1;
    }
    void QueueBinFiles(const std::vector<TBinQueuedFile> &Files, int32_t InsertIndex) override
    {
        TAddFilesQueue *queue = FForm.AddFilesQueue();
        if (!queue || Files.empty())
            return;
        queue->Host().SetAddTimerEnabled(false);
        const int32_t clips = SlideCount();
        queue->IsDragPhotosOrVideos = true;
        queue->DropFrameIndex = InsertIndex < 0 || InsertIndex > clips ? clips : InsertIndex;
        queue->fAddFileMode = QStringLiteral("DragAndDrop");
        for (const TBinQueuedFile &f : Files)
            queue->NewFiles.push_back(TNewFileRec{f.Kind, 0, f.Path});
        queue->Host().SetAddTimerEnabled(true);
    }
    QStringList ChooseFiles(const QString &Filter, int32_t FilterIndex) override
    {
        TOpenDialog dialog(&FForm);
        dialog.InitialDir = ProgramOptions.FVideoPath;
        dialog.Filter = Filter;
        dialog.FilterIndex = FilterIndex;
        dialog.Options.Include(ofAllowMultiSelect);
        dialog.Options.Include(ofFileMustExist);
        QStringList chosen;
        if (!dialog.Execute())
            return chosen;
        for (int32_t i = 0; i < dialog.Files().Count(); ++i)
            chosen << dialog.Files().Strings(i);
        if (chosen.isEmpty() && !dialog.FileName.isEmpty())
            chosen << dialog.FileName;
        if (!chosen.isEmpty())
            ProgramOptions.FVideoPath = QFileInfo(chosen.first()).path() + QLatin1Char('/');
        return chosen;
    }
    void ShowMessage(const QString &Text, uint32_t Flags) override { ShowMessageBox(Text, Flags); }
    void OpenInPlayer(const QString &Path) override
    {
        TPlayerFrm player(&FForm);
        player.NameFile = Path;
        player.ShowModal();
    }
    void ShowFileInfo(const QString &Path, bool /*IsPhoto*/) override { MediaInfoOfFile(FForm, Path); }
    void ShowInExplorer(const QString &Path) override { ::ShowInExplorer(Path); }
    void FilesPageBack() override;
    int32_t StillHeight() const override
    {
        const TImage32 *still = FForm.LayerOptions().PreviewTitleSlideImage();
        return still ? still->Height() : 0;
    }
    void ShowStill(const QImage &Picture) override
    {
        TLayerOptionsPanel &o = FForm.LayerOptions();
        if (!o.PreviewTitleSlideImage())
            return;
        o.PreviewTitleSlideShow();
        TBitmap32 still;
        CopyToBitmap(Picture, still);
        o.PreviewTitleSlideImage()->SetBitmap(still);
        o.PreviewTitleSlideImage()->SetVisible(true);
    }
    TBinVideoPlayer *BinVideoPlayer(bool Create) override
    {
        if (!FPlayer && Create) {
            TPanel *area = FForm.LayerOptions().PanelTitleSlidePreview;
            if (!area)
                return nullptr;
            FSurface = new TClipVideoSurface(nullptr);
            FSurface->SetName(QStringLiteral("PanelBinVideo"));
            FSurface->SetParent(area);
            FSurface->SetAlign(alClient);
            FSurface->SetVisible(false);
            FPlayer = std::make_unique<TSurfacePlayer>(*FSurface);
        }
        return FPlayer.get();
    }
    void ShowVideoControls(const TBinVideoControls &C) override
    {
        TLayerOptionsPanel &o = FForm.LayerOptions();
        if (!o.ButtonPlayFootage)
            return;
        o.ButtonPlayFootage->SetVisible(C.PlayFootageVisible);
        o.ButtonPlayFootage->SetEnabled(C.PlayFootageEnabled);
        if (C.PlayFootageVisible)
            o.ButtonPlayFootage->BringToFront();
        o.PanelPlayerTitleBottom->SetVisible(C.BottomVisible);
        o.ButtonTitlePlay->SetDown(C.PlayDown);
        o.ButtonTitlePlay->Invalidate();
        o.ButtonBackTitleStep->SetEnabled(C.BackEnabled);
        o.ButtonNextTitleStep->SetEnabled(C.NextEnabled);
        o.LabelTitleTime->SetCaption(C.TimeText);
    }
    bool StillPreviewVisible() const override { return FForm.LayerOptions().TitleSlidePreviewShown(); }
    QImage PreviewPicture() const override
    {
        if (FPlayer && FSurface && FSurface->Visible())
            return FPlayer->Picture();
        const TImage32 *still = FForm.LayerOptions().PreviewTitleSlideImage();
        return still ? still->Bitmap().Image().copy() : QImage();
    }
    QString ChooseFrameFile(const QString &FileName) override
    {
        TSaveDialog dialog(&FForm);
        dialog.FileName = FileName;
        return dialog.Execute() ? dialog.FileName : QString();
    }
    void ReportSavedFrame(const QString &FileName) override { ShowMessageBox(FileName, MB_ICONINFORMATION); }
    bool FullScreenPlayer() const override { return FForm.IsFullScreen(); }
    void SetFullScreenPlayer(bool On) override { FForm.SetFullScreenPlayer(On); }
    // The window has no sound preview panel: the bin's sounds play on the timeline only.
    TBassPlayer *SoundPlayer() override { return nullptr; }
    bool SoundPanelVisible() const override { return false; }
    void PlayerSoundShow() override {}
    void ShowSoundControls(const TBinSoundControls &) override {}
    bool FilesPageShown() const override
    {
        const TTabSheet *page = FForm.SidePages() ? FForm.SidePages()->ActivePage() : nullptr;
        return page && page == FilesTab(FForm);
    }

    mediabin::TBinDropGeometry BinDropGeometry() const override
    {
        TTimeLineEx &t = *FForm.TimeLineControl();
        mediabin::TBinDropGeometry g;
        g.TimelineHeight = t.Height();
        g.TimelineRight = t.Width();
        g.SlideCount = SlideCount();
        if (t.Mode() == tlmTimeLine) {
            const TTimeLineBlock &b = *t.TimeLineBlock();
            g.RulerBottom = b.LayerTime->Top() + b.LayerTime->Height();
            g.Layers = {b.LayerLayers->Top(), b.LayerLayers->Height()};
            g.VideoLayers = {b.LayerVideoLayers->Top(), b.LayerVideoLayers->Height()};
            g.Music = {b.LayerMusic->Top(), b.LayerMusic->Height()};
            g.Records = {b.LayerRecords->Top(), b.LayerRecords->Height()};
        } else {
            // The storyboard has only its slides: rows past its foot take nothing.
            g.RulerBottom = 0;
            g.Layers = g.VideoLayers = g.Music = g.Records = {t.Height() + 1, 0};
        }
        return g;
    }
    TPoint BinScreenToTimeline(const TPoint &Screen) const override
    {
        return FForm.TimeLineControl()->ScreenToClient(Screen);
    }
    void StartBinMoving(int32_t Mode, const TPoint &Point) override
    {
        TMovingMode m = mmFrame;
        switch (Mode) {
        case mediabin::bmmTrack:
            m = mmTrack;
            break;
        case mediabin::bmmFrameLayer:
            m = mmFrameLayer;
            break;
        case mediabin::bmmFrameVideoLayer:
            m = mmFrameVideoLayer;
            break;
        default:
            break;
        }
        FForm.TimeLineControl()->StartMoving(m, Point);
    }
    int32_t StopBinMoving() override { return FForm.TimeLineControl()->StopMoving(); }
    void SetFilesDragging(bool Value) override { FDragging = Value; }
    void AddFilesToLayers(const QStringList &Files, const TPoint &Point) override
    {
        FForm.AddFilesToLayers(Files, TimeAt(Point));
    }
    void AddFilesToVideoLayers(const QStringList &Files, const TPoint &Point) override
    {
        FForm.AddFilesToVideoLayers(Files, TimeAt(Point));
    }
    bool AddBinSounds(const QStringList &Files, bool IsMusic, const TPoint &Point) override;

    bool Dragging() const { return FDragging; }
    bool HasPlayer() const { return FPlayer != nullptr; }
    void FreePlayer()
    {
        FPlayer.reset();
        delete FSurface;
        FSurface = nullptr;
    }

private:
    int64_t TimeAt(const TPoint &Point) const
    {
        return std::max<int64_t>(0, FForm.TimeLineControl()->GetTimeForPosition(Point.X));
    }

    TMainForm &FForm;
    TLink &FLink;
    TClipVideoSurface *FSurface = nullptr;
    std::unique_ptr<TSurfacePlayer> FPlayer;
    bool FDragging = false;
};

class TPagesHost final : public mediapages::TMediaPageHost
{
public:
    TPagesHost(TMainForm &Form, TLink &Link) : FForm(Form), FLink(Link) {}

    void StopProjectPlayback() override
    {
        if (FForm.Preview().PlayDown())
            FForm.Preview().TogglePlay();
    }
    void ShowFootagePicture(const QImage &Picture) override
    {
        TLayerOptionsPanel &o = FForm.LayerOptions();
        if (!o.PreviewTitleSlideImage())
            return;
        o.PreviewTitleSlideShow();
        TBitmap32 still;
        CopyToBitmap(Picture, still);
        o.PreviewTitleSlideImage()->SetBitmap(still);
        o.PreviewTitleSlideImage()->SetVisible(true);
    }
    void SetPlayFootageEnabled(bool Enabled) override
    {
        if (TSpeedButton *b = FForm.LayerOptions().ButtonPlayFootage)
            b->SetEnabled(Enabled);
    }
    void PlayFootageClip(const QString &Clip) override;
    void StopFootageClip() override;
    void HighlightFootageRows(bool On, bool LayerFootage) override
    {
        TTimeLineEx &t = *FForm.TimeLineControl();
        if (t.Mode() != tlmTimeLine)
            return;
        TTimeLineBlock &b = *t.TimeLineBlock();
        const bool lit = On && ProgramOptions.TimelineSelectTrack;
        const bool videoLayers = LayerFootage && t.Model()->FrameList()->Count() > 0;
        b.LayerVideoLayers->SetSelect(lit && videoLayers);
        b.LayerSlides->SetSelect(lit && !videoLayers);
        t.InvalidateComponent(false);
    }
    void HighlightSoundRows(bool On) override
    {
        TTimeLineEx &t = *FForm.TimeLineControl();
        if (t.Mode() != tlmTimeLine)
            return;
        TTimeLineBlock &b = *t.TimeLineBlock();
        const bool lit = On && ProgramOptions.TimelineSelectTrack;
        b.LayerMusic->SetSelect(lit);
        b.LayerRecords->SetSelect(lit);
        t.InvalidateComponent(false);
    }
    bool DownloadFootage(const QString &Clip) override { return QFileInfo::exists(Clip); }
    // The window has no sound preview panel: the sound page previews nothing.
    TBassPlayer *SoundPlayer() override { return nullptr; }
    void PlayerSoundShow() override {}
    void ShowSoundControls(const TBinSoundControls &) override {}
    bool AddSoundAtPreview(const QString &File, const QString &Title) override;
    void ShowMessage(const QString &Text, uint32_t Flags) override { ShowMessageBox(Text, Flags); }
    void PageBack() override;
    TBitmap32 *TitlePreviewBitmap() override
    {
        TImage32 *still = FForm.LayerOptions().PreviewTitleSlideImage();
        return still ? &still->Bitmap() : nullptr;
    }
    void TitlePreviewUpdated() override
    {
        if (TImage32 *still = FForm.LayerOptions().PreviewTitleSlideImage()) {
            still->Changed();
            still->SetVisible(true);
        }
    }
    void ShowTitlePlayerControls(const mediapages::TTitlePlayerControls &C) override
    {
        TLayerOptionsPanel &o = FForm.LayerOptions();
        if (!o.ButtonTitlePlay)
            return;
        o.ButtonTitlePlay->SetDown(false);
        o.ButtonTitlePlay->SetEnabled(C.Enabled);
        o.ButtonBackTitleStep->SetEnabled(C.BackEnabled);
        o.ButtonNextTitleStep->SetEnabled(C.NextEnabled);
    }
    void ShowPlayFootageButton(bool Visible) override
    {
        if (TSpeedButton *b = FForm.LayerOptions().ButtonPlayFootage) {
            b->SetVisible(Visible);
            if (Visible)
                b->BringToFront();
        }
    }
    bool DeinterlaceVideo() const override
    {
        const auto *item =
            dynamic_cast<const TMenuItem *>(FForm.FindComponent(QStringLiteral("MenuItemDeinterlacing")));
        return item && item->Checked();
    }

private:
    TMainForm &FForm;
    TLink &FLink;
};

class TPanelHost final : public TFilesPanelHost
{
public:
    TPanelHost(TMainForm &Form, TLink &Link) : FForm(Form), FLink(Link) {}

    void LockPainting() override { LockWindowUpdateNested(FForm.Handle()); }
    void UnlockPainting() override;
    bool PlayerPanelVisible() const override { return FForm.PlayerPanel()->Visible(); }
    bool StillPreviewVisible() const override { return FForm.LayerOptions().TitleSlidePreviewShown(); }
    void PageControlResize() override { FForm.SidePages()->Realign(); }
    void StopPreviewPlayback() override
    {
        FForm.TransitionsPage().HidePreview();
        if (FForm.Preview().PlayDown())
            FForm.Preview().TogglePlay();
    }
    void AlignBinThumbnails() override;
    void AlignWidthPanelsCtg() override { ::AlignWidthPanelsCtg(FForm); }
    void ShowPlayFootageButton() override
    {
        TLayerOptionsPanel &o = FForm.LayerOptions();
        if (!o.ButtonPlayFootage)
            return;
        o.PreviewTitleSlideImageResize(nullptr);
        o.ButtonPlayFootage->SetVisible(true);
        o.ButtonPlayFootage->BringToFront();
    }
    void BindPreviewControls(int32_t Page) override;
    void BeginPageSeek() override {}
    void EndPageSeek() override {}
    TCustomImageList *PageButtonImages() override { return nullptr; }
    QString ProgramFolder() const override { return ::ProgramFolder; }
    QString UserFolder() const override
    {
        return AppDataManager ? AppDataManager->AppDirectory : AppDataFolder;
    }
    QString LanguageName() const override { return GetLanguageName(); }
    int32_t ShowMusicLibrary(const TFormMusicLibraryParams &Params, QStringList &Files,
                             QStringList &Titles) override
    {
        TFormMusicLibraryParams p = Params;
        if (TAddFilesQueue *queue = FForm.AddFilesQueue())
            p.BassPlayer = queue->Host().BassPlayer();
        return ShowMusicLibraryDialog(&FForm, p, Files, Titles);
    }
    void AddCollectionMusic(const QStringList &Files, const QStringList &Titles) override
    {
        mediapages::TMainFormAddMediaHost media(FForm);
        TTimeLineEx &t = *FForm.TimeLineControl();
        media.AddSounds(Files, Titles, true, TPoint{t.GetPositionForTime(CurrentTime(FForm)), 0});
    }
    void StartScreenRecorder() override { MI_ScreenCamClick(FForm); }
    void CaptureWeb() override { MI_CaptureWebClick(FForm); }
    bool PostcardAvailable() const override { return true; }
    void NewWizardPostcard(TObject *Sender) override { FForm.ItemNewWizardPostcardClick(Sender); }

private:
    TMainForm &FForm;
    TLink &FLink;
};

// Owned by the window: the panel and what answers it; the panel goes first.
class TLink final : public TComponent
{
public:
    explicit TLink(TMainForm &Form)
        : TComponent(&Form), FForm(Form), Files(Form, *this), Pages(Form, *this), Panel(Form, *this),
          Media(Form)
    {
        SetName(kLinkName);
    }
    ~TLink() override
    {
        FForm.Hosts().Voice.Frame = nullptr;
        delete Frame;
        Files.FreePlayer();
    }

    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Frame) {
            Frame = nullptr;
            FForm.Hosts().Voice.Frame = nullptr;
        }
    }

    TMainForm &FForm;
    TFilesHost Files;
    TPagesHost Pages;
    TPanelHost Panel;
    mediapages::TMainFormAddMediaHost Media;
    TFramePanelFilesNew *Frame = nullptr;
};

TLink *LinkOf(const TMainForm &Form)
{
    return dynamic_cast<TLink *>(Form.FindComponent(kLinkName));
}

TFilesHost::~TFilesHost() = default;

bool TFilesHost::FileInProjectUse(const QString &Path, int32_t Kind) const
{
    const TTimeLineModel &m = *FForm.TimeLineModel();
    const auto same = [&](const QString &F) { return QString::compare(F, Path, Qt::CaseInsensitive) == 0; };
    if (Kind == 5) {
        for (const TTrackList *list : {m.TrackList(), m.RecordsTrackList()})
            for (int32_t i = 0; i < list->Count(); ++i)
                if (same(list->GetTrack(i)->FileName))
                    return true;
        return false;
    }
    for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
        if (const TFrame *f = m.FrameList()->GetFrame(i); f && same(f->FileName()))
            return true;
    return false;
}

void TFilesHost::FilesPageBack()
{
    if (FLink.Frame)
        FLink.Frame->ButtonBackClick(nullptr);
}

bool TFilesHost::AddBinSounds(const QStringList &Files, bool IsMusic, const TPoint &Point)
{
    return FLink.Media.AddSounds(Files, QStringList(), IsMusic, Point);
}

void TPagesHost::PlayFootageClip(const QString &Clip)
{
    if (FLink.Frame && FLink.Frame->FrameAddFootages())
        FLink.Frame->FrameAddFootages()->StartPlayFootage(Clip);
}

void TPagesHost::StopFootageClip()
{
    if (FLink.Frame && FLink.Frame->FrameAddFootages())
        FLink.Frame->FrameAddFootages()->StopPlayerFootage();
}

bool TPagesHost::AddSoundAtPreview(const QString &File, const QString &Title)
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    const TPoint at{t.GetPositionForTime(CurrentTime(FForm)), 0};
    return FLink.Media.AddSounds({File}, {Title}, true, at);
}

void TPagesHost::PageBack()
{
    if (FLink.Frame)
        FLink.Frame->ButtonBackClick(nullptr);
}

void TPanelHost::UnlockPainting()
{
    LockWindowUpdateNested(nullptr);
    // The voice-over panel is made by the panel on first need; the stop command reaches it here.
    FForm.Hosts().Voice.Frame = FLink.Frame ? FLink.Frame->FrameAudioRecord : nullptr;
}

void TPanelHost::AlignBinThumbnails()
{
    if (FLink.Frame && FLink.Frame->FrameProjectFiles())
        FLink.Frame->FrameProjectFiles()->ImageEnFiles->Invalidate();
}

void TPanelHost::BindPreviewControls(int32_t Page)
{
    TLayerOptionsPanel &o = FForm.LayerOptions();
    TFramePanelFilesNew *panel = FLink.Frame;
    if (!o.ButtonTitlePlay || !panel)
        return;
    if (Page == TFramePanelFilesNew::pgFiles) {
        TFrameProjectFiles *bin = panel->FrameProjectFiles();
        o.ButtonTitlePlay->OnClick = [bin](TObject *Sender) { bin->ButtonVideoPlayClick(Sender); };
        o.ButtonBackTitleStep->OnClick = [bin](TObject *Sender) { bin->ButtonBackVideoStepClick(Sender); };
        o.ButtonNextTitleStep->OnClick = [bin](TObject *Sender) { bin->ButtonNextVideoStepClick(Sender); };
    }
}

} // namespace
} // namespace filespanel

using filespanel::LinkOf;
using filespanel::TLink;

TFramePanelFilesNew *CreateFilesPanel(TMainForm &Form)
{
    if (TLink *link = LinkOf(Form))
        return link->Frame;
    auto *link = new TLink(Form);
    TFrameAudioRecordHost &voice = Form.Hosts().Voice.PanelHost();
    link->Frame = new TFramePanelFilesNew(
        link, TFilesPanelHosts{link->Panel, link->Files, link->Media, link->Pages, voice});
    link->Frame->SetName(QStringLiteral("FramePanelFilesNew"));
    link->Frame->FreeNotification(link);
    link->Frame->SetParent(filespanel::FilesTab(Form));
    link->Frame->SetAlign(alClient);
    link->Frame->FillFrame();
    link->Frame->InitLangResource();
    // The panel follows the title preview's big play button while its own pages show.
    if (TSpeedButton *play = Form.LayerOptions().ButtonPlayFootage) {
        auto previous = play->OnClick;
        TFramePanelFilesNew *panel = link->Frame;
        play->OnClick = [&Form, panel, previous](TObject *Sender) {
            if (Form.SidePages()->ActivePage() == filespanel::FilesTab(Form) && FilesPanelOf(Form) == panel) {
                if (panel->Page() == TFramePanelFilesNew::pgFiles)
                    panel->FrameProjectFiles()->ButtonVideoPlayClick(Sender);
                else if (panel->Page() == TFramePanelFilesNew::pgFootages && panel->FrameAddFootages())
                    panel->FrameAddFootages()->PlayFootage();
                return;
            }
            if (previous)
                previous(Sender);
        };
    }
    FilesPanelPageChanged(Form);
    return link->Frame;
}

void DestroyFilesPanel(TMainForm &Form)
{
    delete LinkOf(Form);
}

TFramePanelFilesNew *FilesPanelOf(const TMainForm &Form)
{
    TLink *link = LinkOf(Form);
    return link ? link->Frame : nullptr;
}

void FilesPanelPageChanged(TMainForm &Form)
{
    TFramePanelFilesNew *panel = FilesPanelOf(Form);
    if (!panel)
        return;
    const bool shown = Form.SidePages()->ActivePage() == filespanel::FilesTab(Form);
    try {
        if (!shown)
            panel->FrameProjectFiles()->StopVideo();
        panel->SetPanelFilesVisible(shown);
        if (shown)
            panel->PanelFilesRefr();
    } catch (const std::exception &E) {
        filespanel::LogWarning("FilesPanelPageChanged", E);
    }
}

void FilesPanelAddFiles(TMainForm &Form, const QStringList &Files, bool Selection)
{
    if (TFramePanelFilesNew *panel = FilesPanelOf(Form))
        panel->AddFiles(Files, Selection);
}

void StopFilesPanelVideo(TMainForm &Form)
{
    if (TFramePanelFilesNew *panel = FilesPanelOf(Form))
        panel->FrameProjectFiles()->StopVideo();
}

bool FilesPanelEscape(TMainForm &Form)
{
    TFramePanelFilesNew *panel = FilesPanelOf(Form);
    if (!panel || !Form.IsFullScreen() || !Form.LayerOptions().TitleSlidePreviewShown())
        return false;
    if (!LinkOf(Form)->Files.HasPlayer())
        return false;
    panel->FrameProjectFiles()->ButtonPlayFullScreenTitleClick(nullptr);
    return true;
}

bool FilesPanelSpace(TMainForm &Form)
{
    TFramePanelFilesNew *panel = FilesPanelOf(Form);
    if (!panel || !Form.LayerOptions().TitleSlidePreviewShown() ||
        !panel->FrameProjectFiles()->PanelProjectFiles->Visible())
        return false;
    panel->FrameProjectFiles()->ButtonVideoPlayClick(&Form);
    return true;
}

void OpenFootagePage(TMainForm &Form)
{
    if (TFramePanelFilesNew *panel = FilesPanelOf(Form))
        panel->ButtonAddFootagesClick(nullptr);
}
