#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/SaveFrame.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/audiotools/MusicLibraryDialog.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/Player.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/FootageFetch.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/mainwindow/media/MediaInfoAdapter.h"
#include "src/mainwindow/media/MediaPanelAdapter.h"
#include "src/mainwindow/media/MusicLibraryAdapter.h"
#include "src/mainwindow/media/PageButtonImages.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/ScreenCastAdapter.h"
#include "src/mainwindow/media/SoundPreview.h"
#include "src/mainwindow/media/WebcamAdapter.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FilesPanelOld.h"
#include "src/mediapanels/FootageCatalogue.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/NewItemLists.h"
#include "src/mediapanels/ProjectFilesDrag.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/ProjectFilesPreview.h"
#include "src/mediapanels/SoundCatalogue.h"
#include "src/mediapanels/SoundPage.h"
#include "src/preview/Players.h"
#include "src/project/ProjectChecks.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/sharedforms/FolderFiles.h"
#include "src/sharedforms/FormFinalSave.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/titles/NewItemMarks.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>

#include <memory>
#include <optional>
#include <utility>

namespace filespanel
{
namespace
{

const QString kLinkName = QStringLiteral("FilesPanelLink");

TTabSheet *FilesTab(const TMainForm &Form)
{
    return dynamic_cast<TTabSheet *>(Form.FindComponent(QStringLiteral("PageFiles")));
}

void LogWarning(const char *Where, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Where) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

// The window's sound preview player, once its panel exists to show what it plays.
TBassPlayer *SoundPreviewPlayer(TMainForm &Form)
{
    return SoundPreviewOf(Form) ? Form.Preview().BassPlayer() : nullptr;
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

// The bin's still and the footage page's picture share the title preview area.
void ShowTitlePreviewPicture(TMainForm &Form, const QImage &Picture)
{
    TLayerOptionsPanel &o = Form.LayerOptions();
    if (!o.PreviewTitleSlideImage())
        return;
    o.PreviewTitleSlideShow();
    TBitmap32 still;
    CopyToBitmap(Picture, still);
    o.PreviewTitleSlideImage()->SetBitmap(still);
    o.PreviewTitleSlideImage()->SetVisible(true);
}

// The clip bar's position bar, mute, frame save and full screen serve the bin only: hidden, they
// let go of its handlers.
void ShowBinClipControls(TMainForm &Form, bool Shown)
{
    for (const char *name : {"ButtonMuteTitle", "ButtonFrameSaveTitle", "ButtonPlayFullScreenTitle"})
        if (auto *b = dynamic_cast<TSpeedButton *>(Form.FindComponent(QString::fromLatin1(name)))) {
            b->SetVisible(Shown);
            if (!Shown)
                b->OnClick = nullptr;
        }
    if (auto *bar = dynamic_cast<TPosbarEx *>(Form.FindComponent(QStringLiteral("ProgressBarTitle")))) {
        bar->SetVisible(Shown);
        if (!Shown)
            bar->OnChangePosBegin = bar->OnChangePosMoving = bar->OnChangePosEnd = nullptr;
    }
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
    void ShowStill(const QImage &Picture) override { ShowTitlePreviewPicture(FForm, Picture); }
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
        if (auto *bar = dynamic_cast<TPosbarEx *>(FForm.FindComponent(QStringLiteral("ProgressBarTitle")))) {
            bar->SetMax(std::max<int64_t>(0, C.BarMax));
            // A drag in progress keeps the thumb where the pointer has it.
            if (bar->Moving() == msNone)
                bar->SetPosition(std::clamp<int64_t>(C.BarPosition, 0, bar->Max()));
        }
        if (auto *mute =
                dynamic_cast<TSpeedButton *>(FForm.FindComponent(QStringLiteral("ButtonMuteTitle")))) {
            mute->SetTag(C.Muted ? 1 : 0);
            mute->SetHint(C.Muted ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
            mute->Invalidate();
        }
        if (auto *save =
                dynamic_cast<TSpeedButton *>(FForm.FindComponent(QStringLiteral("ButtonFrameSaveTitle"))))
            save->SetEnabled(C.FrameSaveEnabled);
        if (auto *full = dynamic_cast<TSpeedButton *>(
                FForm.FindComponent(QStringLiteral("ButtonPlayFullScreenTitle")))) {
            full->SetHint(FForm.IsFullScreen() ? HINT_PLAYER_FULLSCREEN_OFF : HINT_PLAYER_FULLSCREEN_ON);
            full->Invalidate();
        }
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
        SetUpSaveFrameDialog(dialog);
        dialog.FileName = FileName;
        return dialog.Execute() ? dialog.FileName : QString();
    }
    void ReportSavedFrame(const QString &FileName) override
    {
        auto window = std::make_unique<TFormFinalSave>(&FForm);
        FormFinalSave = window.get();
        const auto reset = qScopeGuard([] { FormFinalSave = nullptr; });
        window->Execute(MSG_INF_SAVE_FRAME_1 + QLatin1Char('\n') + MSG_INF_SAVE_FRAME_2, FForm.Caption(),
                        FileName);
    }
    bool FullScreenPlayer() const override { return FForm.IsFullScreen(); }
    void SetFullScreenPlayer(bool On) override { FForm.SetFullScreenPlayer(On); }
    TBassPlayer *SoundPlayer() override { return SoundPreviewPlayer(FForm); }
    bool SoundPanelVisible() const override { return SoundPreviewShown(FForm); }
    void PlayerSoundShow() override;
    void ShowSoundControls(const TBinSoundControls &Controls) override
    {
        if (soundpreview::TSoundPreviewPanel *panel = SoundPreviewOf(FForm))
            panel->Apply(Controls);
    }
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
            // A sound's drop marker is drawn by the rows themselves, not by the moving window.
            FForm.TimeLineControl()->FreeMovingForm();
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
    int32_t StopBinMoving() override
    {
        TTimeLineEx &t = *FForm.TimeLineControl();
        // A clip let go on another row goes to the main row by its time alone.
        if (t.Mode() == tlmTimeLine) {
            TTimeLineBlock &b = *t.TimeLineBlock();
            b.MovingPos.Y = b.LayerSlides->Top() + b.LayerSlides->Height() / 2;
        }
        return t.StopMoving();
    }
    void SetFilesDragging(bool Value) override { FDragging = Value; }
    void BinDragRowsStart(const mediabin::TBinDragKinds &Kinds) override;
    void BinDragRowsFollow(mediabin::TBinDropTarget Target) override;
    void BinDragRowsEnd() override;
    void AddFilesToLayers(const QStringList &Files, const TPoint &Point) override
    {
        FForm.AddFilesToLayers(Files, TimeAt(Point));
    }
    void AddFilesToVideoLayers(const QStringList &Files, const TPoint &Point) override
    {
        FForm.AddFilesToVideoLayers(Files, TimeAt(Point));
    }
    bool AddBinSounds(const QStringList &Files, bool IsMusic, const TPoint &HitPoint, int32_t TimeX) override;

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
    void ShowFootagePicture(const QImage &Picture) override { ShowTitlePreviewPicture(FForm, Picture); }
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
    bool DownloadFootage(const QString &Clip) override
    {
        return FetchFootageClip(&FForm, Clip, FootageFilesUrl);
    }
    TBassPlayer *SoundPlayer() override { return SoundPreviewPlayer(FForm); }
    void PlayerSoundShow() override;
    void ShowSoundControls(const TBinSoundControls &Controls) override
    {
        if (soundpreview::TSoundPreviewPanel *panel = SoundPreviewOf(FForm))
            panel->Apply(Controls);
    }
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
        ShowBinClipControls(FForm, false);
        o.ButtonPlayFootage->SetVisible(true);
        o.ButtonPlayFootage->BringToFront();
    }
    void BindPreviewControls(int32_t Page) override;
    // A page switch holds the project preview's seeks; what was pending is dropped at the end.
    void BeginPageSeek() override
    {
        if (TPlayers *players = FForm.Preview().Players())
            players->SeekLock = true;
    }
    void EndPageSeek() override
    {
        if (TPlayers *players = FForm.Preview().Players()) {
            players->SeekLock = false;
            players->TimerSeekDisable();
        }
    }
    TCustomImageList *PageButtonImages() override { return PageButtonsImageListNormal(FForm); }
    QString ProgramFolder() const override { return ::ProgramFolder; }
    QString UserFolder() const override
    {
        return AppDataManager ? AppDataManager->AppDirectory : AppDataFolder;
    }
    QString LanguageName() const override { return GetLanguageName(); }
    int32_t ShowMusicLibrary(const TFormMusicLibraryParams &Params, QStringList &Files,
                             QStringList &Titles) override
    {
        return ShowMusicLibraryDialog(&FForm, WithMainFormMusicLibrary(FForm, Params), Files, Titles);
    }
    void AddCollectionMusic(const QStringList &Files, const QStringList &Titles) override
    {
        mediapages::TMainFormAddMediaHost(FForm).AddMusicAtPreview(Files, Titles);
    }
    void StartScreenRecorder() override { MI_ScreenCamClick(FForm); }
    void CaptureWeb() override { MI_CaptureWebClick(FForm); }
    bool PostcardAvailable() const override { return true; }
    void NewWizardPostcard(TObject *Sender) override { FForm.ItemNewWizardPostcardClick(Sender); }
    void AddVideosAndPhotos(TObject *Sender) override { FForm.TimeLineDblClickHintFrame(Sender); }
    void AddMusicFiles() override
    {
        TMainFormImportHost host(FForm);
        if (TAddFilesQueue *queue = FForm.AddFilesQueue())
            AddMusicCommand(*queue, host, true);
    }
    bool IsTimeline(const TObject *Sender) const override { return Sender == FForm.TimeLineControl(); }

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
        LoadNewMarks();
    }
    ~TLink() override
    {
        FForm.Hosts().Voice.Frame = nullptr;
        delete Frame;
        delete Old;
        Files.FreePlayer();
    }

    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Frame) {
            Frame = nullptr;
            FForm.Hosts().Voice.Frame = nullptr;
        }
        if (Operation == opRemove && AComponent == Old) {
            Old = nullptr;
            FForm.Hosts().Voice.Frame = nullptr;
        }
    }
    // The variant that exists: its footage page and its voice-over frame.
    mediapages::TFrameAddFootages *Footages() const
    {
        return Frame ? Frame->FrameAddFootages() : Old ? Old->FrameAddFootages() : nullptr;
    }
    TFrameAudioRecord *VoiceFrame() const
    {
        return Frame ? Frame->FrameAudioRecord : Old ? Old->FrameAudioRecord : nullptr;
    }
    mediapages::TFrameAddSounds *Sounds() const
    {
        return Frame ? Frame->FrameAddSounds() : Old ? Old->FrameAddSounds() : nullptr;
    }

    TMainForm &FForm;
    TFilesHost Files;
    TPagesHost Pages;
    TPanelHost Panel;
    mediapages::TMainFormAddMediaHost Media;
    TFramePanelFilesNew *Frame = nullptr;
    // The older variant, made in place of Frame when the program options ask for it.
    TFramePanelFilesOld *Old = nullptr;
    // The libraries' new marks outlive a variant swap: both variants' pages read them.
    TActionsNewCtgFootages NewCtgFootages;
    TActionsNewFootages NewFootages;
    TActionsNewCtgSounds NewCtgSounds;
    TActionsNewSounds NewSounds;

private:
    // The shipped lists first, then what arrived in the user's drop folders since.
    void LoadNewMarks()
    {
        const QDir program(::ProgramFolder);
        const QDir user(Panel.UserFolder());
        try {
            NewCtgFootages.LoadNewCtgFootagesFromFile(
                program.filePath(QStringLiteral("Templates/NewFootageCtg.dat")), true);
            NewFootages.LoadNewFootagesFromFile(program.filePath(QStringLiteral("Templates/NewFootages.dat")),
                                                true);
            NewCtgSounds.LoadNewCtgSoundsFromFile(
                program.filePath(QStringLiteral("Data/Sounds/NewSoundCtg.dat")), true);
            NewSounds.LoadNewSoundsFromFile(program.filePath(QStringLiteral("Data/Sounds/NewSounds.dat")),
                                            true);
            mediapages::LoadNewFootageLists(user.filePath(QStringLiteral("NewFootages")) + u'/',
                                            NewCtgFootages, NewFootages);
            mediapages::LoadNewSoundLists(user.filePath(QStringLiteral("NewSounds")) + u'/', NewCtgSounds,
                                          NewSounds);
        } catch (const std::exception &E) {
            LogWarning("LoadNewMarks", E);
        }
    }
};

TLink *LinkOf(const TMainForm &Form)
{
    return dynamic_cast<TLink *>(Form.FindComponent(kLinkName));
}

TFilesHost::~TFilesHost() = default;

bool TFilesHost::FileInProjectUse(const QString &Path, int32_t Kind) const
{
    // The bin's names are the project's own: the same text, case and all.
    const TTimeLineModel &m = *FForm.TimeLineModel();
    if (Kind == mediabin::bkAudio) {
        for (const TTrackList *list : {m.TrackList(), m.RecordsTrackList()})
            for (int32_t i = 0; list && i < list->Count(); ++i)
                if (list->GetTrack(i)->FileName == Path)
                    return true;
        return false;
    }
    for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
        const TVideoItem *item = m.FrameList()->GetFrame(i)->DataPointer();
        const QString *file = nullptr;
        if (item && item->TypeItem == 1)
            file = &static_cast<const TVideoItemFile *>(item)->VideoFile;
        else if (item && item->TypeItem == 2)
            file = &static_cast<const TVideoItemPhoto *>(item)->PhotoFile;
        else if (item && item->TypeItem == 3)
            file = &static_cast<const TVideoItemSlide *>(item)->SlideFile;
        else if (item && item->TypeItem == 4)
            file = &static_cast<const TVideoItemTitles *>(item)->TitleFile;
        if (file && *file == Path)
            return true;
    }
    const TVyqProjectView *view = FForm.LayerView();
    TVyqPageCollection *pages = view && view->View() ? view->View()->Pages() : nullptr;
    for (int32_t p = 0; pages && p < pages->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(pages->Items(p));
        for (int32_t l = 0; page && page->Layers() && l < page->Layers()->Count(); ++l)
            if (auto *picture = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(l));
                picture && picture->Image() && picture->Image()->FileName() == Path)
                return true;
    }
    return false;
}

void TFilesHost::FilesPageBack()
{
    if (FLink.Frame)
        FLink.Frame->ButtonBackClick(nullptr);
}

void TFilesHost::BinDragRowsStart(const mediabin::TBinDragKinds &Kinds)
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    if (t.Mode() != tlmTimeLine)
        return;
    TTimeLineBlock &b = *t.TimeLineBlock();
    if (Kinds.AudiosOnly()) {
        mediapages::TMainFormAddMediaHost(FForm).ReadySoundRows();
    } else if (Kinds.PhotosOnly()) {
        // The layer row out of sight at the top: back to the top, the bar clamping the position.
        const int32_t ruler = b.LayerTime->Height();
        const int32_t bottom = b.LayerLayers->Top() + b.LayerLayers->Height();
        if (bottom < ruler + 35 || (b.LayerLayers->Top() < ruler && bottom < t.Height() - ruler - 12))
            if (TImageScrollBar *bar = t.VertScrollBar())
                bar->SetPosition(ruler - t.Height() + 14);
    }
    t.InvalidateComponent(false);
}

void TFilesHost::BinDragRowsFollow(mediabin::TBinDropTarget Target)
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    if (t.Mode() != tlmTimeLine || !ProgramOptions.TimelineSelectTrack)
        return;
    using mediabin::TBinDropTarget;
    TTimeLineBlock &b = *t.TimeLineBlock();
    const bool sound = Target == TBinDropTarget::Music || Target == TBinDropTarget::Voice;
    const std::pair<TTimeLineLayer *, bool> rows[] = {
        {b.LayerLayers.get(), Target == TBinDropTarget::Layers},
        {b.LayerVideoLayers.get(), Target == TBinDropTarget::VideoLayers},
        {b.LayerSlides.get(), Target == TBinDropTarget::Storyboard},
        {b.LayerMusic.get(), sound},
        {b.LayerRecords.get(), sound}};
    bool changed = false;
    for (const auto &[row, on] : rows)
        if (row->Selected() != on) {
            row->SetSelect(on);
            changed = true;
        }
    if (changed)
        t.InvalidateComponent(false);
}

void TFilesHost::BinDragRowsEnd()
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    if (t.Mode() != tlmTimeLine)
        return;
    TTimeLineBlock &b = *t.TimeLineBlock();
    b.LayerLayers->SetSelect(false);
    b.LayerVideoLayers->SetSelect(false);
    b.LayerSlides->SetSelect(false);
    b.LayerMusic->SetSelect(false);
    b.LayerRecords->SetSelect(false);
    t.InvalidateComponent(false);
}

bool TFilesHost::AddBinSounds(const QStringList &Files, bool IsMusic, const TPoint &HitPoint, int32_t TimeX)
{
    // The timeline followed the pointer; a voice track placed near another goes by the left edge.
    TTimeLineEx &t = *FForm.TimeLineControl();
    if (t.Mode() == tlmTimeLine)
        t.TimeLineBlock()->MovingPos.X -= HitPoint.X - TimeX;
    return FLink.Media.AddSounds(Files, QStringList(), IsMusic, HitPoint, TimeX);
}

void TPagesHost::PlayFootageClip(const QString &Clip)
{
    if (mediapages::TFrameAddFootages *footages = FLink.Footages())
        footages->StartPlayFootage(Clip);
}

void TPagesHost::StopFootageClip()
{
    if (mediapages::TFrameAddFootages *footages = FLink.Footages())
        footages->StopPlayerFootage();
}

bool TPagesHost::AddSoundAtPreview(const QString &File, const QString &Title)
{
    return FLink.Media.AddMusicAtPreview({File}, {Title});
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
    FForm.Hosts().Voice.Frame = FLink.VoiceFrame();
}

void TPanelHost::AlignBinThumbnails()
{
    if (FLink.Frame && FLink.Frame->FrameProjectFiles())
        FLink.Frame->FrameProjectFiles()->ImageEnFiles->Invalidate();
}

// The sound preview comes on show for the list that plays: its progress shown once, its timer on.
void ShowSoundPreviewFor(TMainForm &Form, TFramePanelFilesNew *Panel)
{
    PlayerSoundShow(Form);
    if (!Panel)
        return;
    if (Panel->FrameAddSounds() && Panel->FrameAddSounds()->Visible()) {
        Panel->FrameAddSounds()->TimerSoundProgressTimer(Panel);
        Panel->FrameAddSounds()->TimerSoundProgress->SetEnabled(true);
    } else if (Panel->FrameProjectFiles()->PanelProjectFiles->Visible()) {
        Panel->FrameProjectFiles()->TimerSoundProgressTimer(Panel);
        Panel->FrameProjectFiles()->TimerSoundProgress->SetEnabled(true);
    }
}

void TFilesHost::PlayerSoundShow()
{
    ShowSoundPreviewFor(FForm, FLink.Frame);
}

void TPagesHost::PlayerSoundShow()
{
    ShowSoundPreviewFor(FForm, FLink.Frame);
    // The older panel has only its sound page to follow.
    if (FLink.Old && FLink.Old->FrameAddSounds()->Visible()) {
        FLink.Old->FrameAddSounds()->TimerSoundProgressTimer(FLink.Old);
        FLink.Old->FrameAddSounds()->TimerSoundProgress->SetEnabled(true);
    }
}

void SoundPreviewEnded(TMainForm &Form);

// The shared sound controls' handlers on a page that has them (the bin or a sound page).
template <class TPage> soundpreview::TSoundPreviewPanel::THandlers SoundHandlersOf(TPage *Page)
{
    soundpreview::TSoundPreviewPanel::THandlers h;
    h.Play = [Page](TObject *Sender) { Page->ButtonSoundPlayClick(Sender); };
    h.Back = [Page](TObject *Sender) { Page->ButtonBackSoundStepClick(Sender); };
    h.Next = [Page](TObject *Sender) { Page->ButtonNextSoundStepClick(Sender); };
    h.BarBegin = [Page](int64_t At) { Page->ProgressBarSoundChangePosBegin(At); };
    h.BarMoving = [Page](int64_t At) { Page->ProgressBarSoundChangePosMoving(At); };
    h.BarEnd = [Page](int64_t At) { Page->ProgressBarSoundChangePosEnd(At); };
    return h;
}

// The shared sound controls call the sound page's handlers, or the bin's while its page shows.
void BindSoundControls(TMainForm &Form, TFramePanelFilesNew &Panel, bool Bin)
{
    soundpreview::TSoundPreviewPanel *sound = SoundPreviewOf(Form);
    if (!sound)
        return;
    soundpreview::TSoundPreviewPanel::THandlers h;
    if (Bin) {
        h = SoundHandlersOf(Panel.FrameProjectFiles());
    } else if (mediapages::TFrameAddSounds *page = Panel.FrameAddSounds()) {
        h = SoundHandlersOf(page);
    }
    sound->Bind(std::move(h));
    sound->OnSoundEnded = [&Form] { SoundPreviewEnded(Form); };
}

// A sound preview reached its end while the sound page shows a sound under the pointer: the play
// button pops up and the next play starts from the beginning.
void SoundPreviewEnded(TMainForm &Form)
{
    soundpreview::TSoundPreviewPanel *sound = SoundPreviewOf(Form);
    const TTabSheet *page = Form.SidePages() ? Form.SidePages()->ActivePage() : nullptr;
    TLink *link = LinkOf(Form);
    if (!sound || !link || !page || page != FilesTab(Form))
        return;
    TFramePanelFilesNew *panel = link->Frame;
    TFramePanelFilesOld *old = link->Old;
    const bool onSounds =
        panel ? panel->Page() == TFramePanelFilesNew::pgSounds && panel->ImageEnSoundsMouseIndex() >= 0
              : old && old->Page() == TFramePanelFilesOld::pgSounds && old->ImageEnSoundsMouseIndex() >= 0;
    if (!onSounds)
        return;
    mediapages::TFrameAddSounds *sounds = link->Sounds();
    sounds->ImageEnSounds->Invalidate();
    sound->ButtonNextSoundStep->SetEnabled(false);
    sound->ButtonSoundPlay->SetDown(false);
    if (TBassPlayer *player = Form.Preview().BassPlayer())
        player->SetPosition(0);
    if (sounds->Visible())
        sounds->TimerSoundProgressTimer(link);
    else if (panel && panel->FrameProjectFiles()->PanelProjectFiles->Visible())
        panel->FrameProjectFiles()->TimerSoundProgressTimer(panel);
}

void TPanelHost::BindPreviewControls(int32_t Page)
{
    if (FLink.Frame && (Page == TFramePanelFilesNew::pgFiles || Page == TFramePanelFilesNew::pgSounds))
        BindSoundControls(FForm, *FLink.Frame, Page == TFramePanelFilesNew::pgFiles);
    TLayerOptionsPanel &o = FForm.LayerOptions();
    TFramePanelFilesNew *panel = FLink.Frame;
    if (!o.ButtonTitlePlay || !panel)
        return;
    // The clip bar's own controls serve the bin only: other pages neither bind nor show them.
    const bool onBin = Page == TFramePanelFilesNew::pgFiles;
    TFrameProjectFiles *bin = panel->FrameProjectFiles();
    ShowBinClipControls(FForm, onBin);
    if (!onBin)
        return;
    o.ButtonTitlePlay->OnClick = [bin](TObject *Sender) { bin->ButtonVideoPlayClick(Sender); };
    o.ButtonBackTitleStep->OnClick = [bin](TObject *Sender) { bin->ButtonBackVideoStepClick(Sender); };
    o.ButtonNextTitleStep->OnClick = [bin](TObject *Sender) { bin->ButtonNextVideoStepClick(Sender); };
    if (auto *bar = dynamic_cast<TPosbarEx *>(FForm.FindComponent(QStringLiteral("ProgressBarTitle")))) {
        bar->OnChangePosBegin = [bin](TObject *, TMovingState, int64_t At) {
            bin->ProgressBarVideoChangePosBegin(At);
        };
        bar->OnChangePosMoving = [bin](TObject *, TMovingState, int64_t At) {
            bin->ProgressBarVideoChangePosMoving(At);
        };
        bar->OnChangePosEnd = [bin](TObject *, TMovingState, int64_t At) {
            bin->ProgressBarVideoChangePosEnd(At);
        };
    }
    const auto bind = [this](const char *Name, TNotifyEvent Handler) {
        if (auto *b = dynamic_cast<TSpeedButton *>(FForm.FindComponent(QString::fromLatin1(Name))))
            b->OnClick = std::move(Handler);
    };
    bind("ButtonMuteTitle", [bin](TObject *Sender) { bin->ButtonMuteTitleClick(Sender); });
    bind("ButtonFrameSaveTitle", [bin](TObject *Sender) { bin->ButtonTitleFrameSaveClick(Sender); });
    bind("ButtonPlayFullScreenTitle",
         [bin](TObject *Sender) { bin->ButtonPlayFullScreenTitleClick(Sender); });
}

} // namespace
} // namespace filespanel

using filespanel::LinkOf;
using filespanel::TLink;

namespace
{

// The footage and sound pages list the shipped catalogues in the program's language, with the
// window's new marks. Loaded again after a language change: the chosen rows stay and show again.
void LoadPageCatalogues(TLink &Link)
{
    mediapages::TFrameAddFootages *Footages = Link.Footages();
    mediapages::TFrameAddSounds *Sounds = Link.Sounds();
    const QString language = GetLanguageName().toLower();
    try {
        if (Footages) {
            const int32_t row = Footages->ListCtgFootages->ItemIndex();
            TFootageCatalogue catalogue;
            catalogue.Load(::ProgramFolder, language);
            Footages->LoadCatalogue(
                catalogue, ::ProgramFolder,
                GetUserFootageBaseFolder(ExpandEnvironmentStr(QStringLiteral("%AppData%"))),
                &Link.NewFootages);
            Footages->SetNewCategoryMarks(&Link.NewCtgFootages);
            // The page opens on all footages.
            const int32_t count = Footages->ListCtgFootages->Count();
            if (count > 0)
                Footages->ListCtgFootages->SetItemIndex(row >= 0 && row < count ? row : 0);
            if (row >= 0 && Footages->Visible())
                Footages->ListCtgFootagesClick(Footages->ListCtgFootages);
        }
        if (Sounds) {
            const int32_t row = Sounds->ListCtgSounds->ItemIndex();
            TSoundCatalogue catalogue;
            catalogue.LoadCategories(::ProgramFolder, language);
            catalogue.LoadSoundCaptions(::ProgramFolder, language);
            Sounds->LoadCatalogue(catalogue, ::ProgramFolder, &Link.NewSounds);
            Sounds->SetNewCategoryMarks(&Link.NewCtgSounds);
            // The sound button's badge while the library has sounds marked new.
            Sounds->FButtonAddSoundNewIconVisible =
                !Link.NewSounds.StringsNames.isEmpty() || !Link.NewCtgSounds.StringsNames.isEmpty();
            if (row >= 0 && row < Sounds->ListCtgSounds->Count()) {
                Sounds->ListCtgSounds->SetItemIndex(row);
                if (Sounds->Visible())
                    Sounds->ListCtgSoundsClick(Sounds->ListCtgSounds);
            }
        }
    } catch (const std::exception &E) {
        filespanel::LogWarning("LoadPageCatalogues", E);
    }
}

// The variant the program options choose, on the files tab.
void MakeVariant(TMainForm &Form, TLink &Link)
{
    TFrameAudioRecordHost &voice = Form.Hosts().Voice.PanelHost();
    const TFilesPanelHosts hosts{Link.Panel, Link.Files, Link.Media, Link.Pages, voice};
    if (!ProgramOptions.UseNewPanelFiles) {
        Link.Old = new TFramePanelFilesOld(&Link, hosts);
        Link.Old->FreeNotification(&Link);
        Link.Old->SetParent(filespanel::FilesTab(Form));
        Link.Old->SetAlign(alClient);
        Link.Old->InitLangResource();
        Link.Old->PanelAddFilesResize();
        LoadPageCatalogues(Link);
        Link.Old->ButtonAddSound->Invalidate();
        // Its sound page is the only list the shared sound controls serve, once and for good.
        if (soundpreview::TSoundPreviewPanel *sound = SoundPreviewOf(Form)) {
            mediapages::TFrameAddSounds *page = Link.Old->FrameAddSounds();
            soundpreview::TSoundPreviewPanel::THandlers h = filespanel::SoundHandlersOf(page);
            sound->Bind(std::move(h));
            sound->OnSoundEnded = [&Form] { filespanel::SoundPreviewEnded(Form); };
        }
        return;
    }
    Link.Frame = new TFramePanelFilesNew(&Link, hosts);
    Link.Frame->SetName(QStringLiteral("FramePanelFilesNew"));
    Link.Frame->FreeNotification(&Link);
    Link.Frame->SetParent(filespanel::FilesTab(Form));
    Link.Frame->SetAlign(alClient);
    Link.Frame->FillFrame();
    Link.Frame->InitLangResource();
    LoadPageCatalogues(Link);
}

// The new panel's voice-over frame, made when missing as its voice page makes it, with the tick.
void CarryPlayAlong(TMainForm &Form, TLink &Link, bool Checked)
{
    TFrameAudioRecord *voice = Link.VoiceFrame();
    if (!voice) {
        TComponent *owner = Link.Frame ? static_cast<TComponent *>(Link.Frame) : Link.Old;
        TPanel *files = Link.Frame ? Link.Frame->PanelFiles : Link.Old ? Link.Old->PanelFiles : nullptr;
        if (!owner || !files)
            return;
        voice = new TFrameAudioRecord(owner, Form.Hosts().Voice.PanelHost());
        voice->PanelFrameAudioRecord->SetParent(files);
        voice->PanelFrameAudioRecord->SetAlign(alClient);
        voice->PanelFrameAudioRecord->SetVisible(false);
        if (Link.Frame)
            Link.Frame->FrameAudioRecord = voice;
        else
            Link.Old->FrameAudioRecord = voice;
        Form.Hosts().Voice.Frame = voice;
    }
    if (voice->CheckBoxPlay)
        voice->CheckBoxPlay->SetChecked(Checked);
}

} // namespace

TFramePanelFilesNew *CreateFilesPanel(TMainForm &Form)
{
    if (TLink *link = LinkOf(Form))
        return link->Frame;
    auto *link = new TLink(Form);
    MakeVariant(Form, *link);
    // The panel follows the title preview's big play button while its own pages show.
    if (TSpeedButton *play = Form.LayerOptions().ButtonPlayFootage) {
        auto previous = play->OnClick;
        play->OnClick = [&Form, previous](TObject *Sender) {
            if (Form.SidePages()->ActivePage() == filespanel::FilesTab(Form)) {
                if (TFramePanelFilesNew *panel = FilesPanelOf(Form)) {
                    if (panel->Page() == TFramePanelFilesNew::pgFiles)
                        panel->FrameProjectFiles()->ButtonVideoPlayClick(Sender);
                    else if (panel->Page() == TFramePanelFilesNew::pgFootages && panel->FrameAddFootages())
                        panel->FrameAddFootages()->PlayFootage();
                    return;
                }
                if (TFramePanelFilesOld *old = FilesPanelOldOf(Form)) {
                    if (old->Page() == TFramePanelFilesOld::pgFootages)
                        old->FrameAddFootages()->PlayFootage();
                    return;
                }
            }
            if (previous)
                previous(Sender);
        };
    }
    FilesPanelPageChanged(Form);
    return link->Frame;
}

void ApplyFilesPanelOption(TMainForm &Form)
{
    TLink *link = LinkOf(Form);
    if (!link || (ProgramOptions.UseNewPanelFiles ? link->Frame != nullptr : link->Old != nullptr))
        return;
    LockWindowUpdateNested(Form.Handle());
    try {
        // The voice-over frame's play-along tick goes over to the new panel while there are clips.
        std::optional<bool> playAlong;
        if (TFrameAudioRecord *voice = link->VoiceFrame();
            voice && voice->CheckBoxPlay && Form.TimeLineModel()->FrameList()->Count() > 0)
            playAlong = voice->CheckBoxPlay->Checked();
        Form.Hosts().Voice.Frame = nullptr;
        // The shared sound controls must not call into the panel that goes.
        if (soundpreview::TSoundPreviewPanel *sound = SoundPreviewOf(Form))
            sound->Bind({});
        delete std::exchange(link->Frame, nullptr);
        delete std::exchange(link->Old, nullptr);
        MakeVariant(Form, *link);
        const bool listed = Form.ProjectEditor() && !Form.ProjectEditor()->ProjectFiles().isEmpty();
        if (link->Frame && listed) {
            link->Frame->SetPage(TFramePanelFilesNew::pgFiles);
            link->Frame->PanelFilesRefr();
        }
        if (playAlong)
            CarryPlayAlong(Form, *link, *playAlong);
        if (Form.SidePages()->ActivePage() != filespanel::FilesTab(Form)) {
            Form.SidePages()->SetActivePage(filespanel::FilesTab(Form));
            PageControlChange(Form);
        } else {
            FilesPanelPageChanged(Form);
        }
    } catch (const std::exception &E) {
        filespanel::LogWarning("ApplyFilesPanelOption", E);
    }
    LockWindowUpdateNested(nullptr);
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

TFramePanelFilesOld *FilesPanelOldOf(const TMainForm &Form)
{
    TLink *link = LinkOf(Form);
    return link ? link->Old : nullptr;
}

void StopFootagePreview(TMainForm &Form)
{
    TLink *link = LinkOf(Form);
    try {
        if (mediapages::TFrameAddFootages *footages = link ? link->Footages() : nullptr)
            footages->StopPlayerFootage();
    } catch (const std::exception &E) {
        filespanel::LogWarning("StopFootagePreview", E);
    }
}

void FilesPanelPageChanged(TMainForm &Form)
{
    const bool shown = Form.SidePages()->ActivePage() == filespanel::FilesTab(Form);
    if (!shown)
        StopFootagePreview(Form);
    if (TFramePanelFilesOld *old = FilesPanelOldOf(Form)) {
        try {
            old->SetPanelFilesVisible(shown);
        } catch (const std::exception &E) {
            filespanel::LogWarning("FilesPanelPageChanged", E);
        }
        return;
    }
    TFramePanelFilesNew *panel = FilesPanelOf(Form);
    if (!panel)
        return;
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

void FilesPanelPreviewHandedBack(TMainForm &Form)
{
    if (TFramePanelFilesNew *panel = FilesPanelOf(Form); panel && panel->FrameProjectFiles())
        panel->FrameProjectFiles()->PreviewHandedBack();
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
    else if (TFramePanelFilesOld *old = FilesPanelOldOf(Form))
        old->ButtonAddFootagesClick(nullptr);
}

void SetFilesPanelSubPage(TMainForm &Form, int32_t Page)
{
    // The older variant has no page of the project's files: it keeps its page.
    if (TFramePanelFilesNew *panel = FilesPanelOf(Form))
        panel->SetPage(Page);
}

bool OpenFilesPanelVoicePage(TMainForm &Form)
{
    TLink *link = LinkOf(Form);
    TFramePanelFilesNew *panel = link ? link->Frame : nullptr;
    TFramePanelFilesOld *old = link ? link->Old : nullptr;
    if (!(panel && panel->FilesMainMenu->Items().Count() > 4) && !(old && old->ButtonMicRecord->Visible()))
        return false;
    TMainFormImportHost host(Form);
    host.ShowWorkArea();
    if (panel) {
        link->Media.SendEvent(QStringLiteral("AddVoice"), QStringLiteral("Timeline"));
        if (panel->Page() != TFramePanelFilesNew::pgVoice) {
            panel->SetPage(TFramePanelFilesNew::pgVoice);
            panel->PanelFilesRefr();
        }
    } else {
        old->ButtonMicRecordClick(Form.TimeLineControl());
    }
    Form.SidePages()->SetActivePage(filespanel::FilesTab(Form));
    PageControlChange(Form);
    return true;
}

void TranslateFilesPanel(TMainForm &Form)
{
    if (TFramePanelFilesNew *panel = FilesPanelOf(Form))
        panel->InitLangResource();
    else if (TFramePanelFilesOld *old = FilesPanelOldOf(Form))
        old->InitLangResource();
    // The libraries' category captions come from the catalogues' language sections.
    if (TLink *link = LinkOf(Form))
        LoadPageCatalogues(*link);
}

void RefreshFilesPanel(TMainForm &Form)
{
    if (TFramePanelFilesNew *panel = FilesPanelOf(Form))
        panel->PanelFilesRefr();
    else if (TFramePanelFilesOld *old = FilesPanelOldOf(Form))
        old->PanelFilesRefr();
}

namespace
{

// What the project uses, as the panel gathers it into a project without a stored file list.
TProjectUsedFiles ProjectUsedFiles(const TMainForm &Form)
{
    TProjectUsedFiles used;
    const TTimeLineModel &model = *Form.TimeLineModel();
    const TFrameList *frames = model.FrameList();
    for (int32_t i = 0; i < frames->Count(); ++i) {
        const TVideoItem *item = frames->GetFrame(i)->DataPointer();
        if (!item)
            continue;
        QString file;
        if (item->TypeItem == 1)
            file = static_cast<const TVideoItemFile *>(item)->VideoFile;
        else if (item->TypeItem == 2)
            file = static_cast<const TVideoItemPhoto *>(item)->PhotoFile;
        else if (item->TypeItem == 3)
            file = static_cast<const TVideoItemSlide *>(item)->SlideFile;
        used.Slides.push_back({item->TypeItem, file});
    }
    const TVyqProjectView *view = Form.LayerView();
    if (view && view->View() && view->View()->Pages()) {
        TVyqPageCollection *pages = view->View()->Pages();
        for (int32_t p = 0; p < pages->Count(); ++p) {
            auto *page = dynamic_cast<TVyqPage *>(pages->Items(p));
            for (int32_t l = 0; page && page->Layers() && l < page->Layers()->Count(); ++l)
                if (auto *picture = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(l));
                    picture && picture->Image())
                    used.LayerPictures << picture->Image()->FileName();
        }
    }
    const auto tracks = [](const TTrackList *List, QStringList &Files) {
        for (int32_t i = 0; List && i < List->Count(); ++i)
            if (const TMusicTrack *t = List->GetTrack(i))
                Files << t->FileName;
    };
    tracks(model.TrackList(), used.MusicTracks);
    tracks(model.RecordsTrackList(), used.VoiceTracks);
    return used;
}

} // namespace

void PreviewTitleSlideImageClick(TMainForm &Form, TObject *Sender)
{
    TFramePanelFilesNew *panel = FilesPanelOf(Form);
    if (!panel || !panel->FrameProjectFiles()->PanelProjectFiles->Visible())
        return;
    try {
        panel->FrameProjectFiles()->ButtonVideoPlayClick(Sender);
    } catch (const std::exception &E) {
        filespanel::LogWarning("PreviewTitleSlideImageClick", E);
    }
}

void FilesPanelProjectClosing(TMainForm &Form)
{
    TFramePanelFilesNew *panel = FilesPanelOf(Form);
    if (!panel)
        return;
    try {
        panel->FrameProjectFiles()->StopVideo();
        panel->FrameProjectFiles()->ClearImageEnFiles();
    } catch (const std::exception &E) {
        filespanel::LogWarning("FilesPanelProjectClosing", E);
    }
}

void FilesPanelFollowProject(TMainForm &Form, TFilesPanelProjectChange How)
{
    // The older panel lists no files: a new project only takes it back to its add-files page.
    if (TFramePanelFilesOld *old = FilesPanelOldOf(Form)) {
        try {
            if (How == TFilesPanelProjectChange::Created)
                old->ButtonAddFilesClick(nullptr);
        } catch (const std::exception &E) {
            filespanel::LogWarning("FilesPanelFollowProject", E);
        }
        return;
    }
    TFramePanelFilesNew *panel = FilesPanelOf(Form);
    TProjectVideoEditor *editor = Form.ProjectEditor();
    if (!panel || !editor)
        return;
    try {
        TFrameProjectFiles &bin = *panel->FrameProjectFiles();
        switch (How) {
        case TFilesPanelProjectChange::Opened:
            bin.ClearImageEnFiles();
            if (editor->ProjectFilesExists()) {
                bin.InitImageEnFiles();
                bin.ImageEnFiles->Deselect();
                bin.ButtonDeleteUpdate();
            } else {
                panel->UpdateFiles(ProjectUsedFiles(Form));
            }
            panel->SetPage(editor->ProjectFiles().isEmpty() ? TFramePanelFilesNew::pgStart
                                                            : TFramePanelFilesNew::pgFiles);
            panel->PanelFilesRefr();
            break;
        case TFilesPanelProjectChange::Created:
            bin.ClearImageEnFiles();
            bin.InitImageEnFiles();
            if (editor->ProjectFiles().isEmpty() && panel->Page() != TFramePanelFilesNew::pgStart) {
                panel->SetPage(TFramePanelFilesNew::pgStart);
                panel->PanelFilesRefr();
            }
            break;
        case TFilesPanelProjectChange::Generated:
            panel->UpdateFiles(ProjectUsedFiles(Form));
            if (panel->Page() != TFramePanelFilesNew::pgFiles) {
                panel->SetPage(TFramePanelFilesNew::pgFiles);
                panel->PanelFilesRefr();
            }
            break;
        }
    } catch (const std::exception &E) {
        filespanel::LogWarning("FilesPanelFollowProject", E);
    }
}
