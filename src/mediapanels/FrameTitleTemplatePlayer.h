#pragma once
// An animated preview of a title template on the titles page. Unpacking and rendering a template
// is slow, so a loader thread of the frame's own loads the newest file asked for and posts
// WM_TITLE_TEMPLATE_LOADED; the frame then takes the still picture's place and plays.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Forms.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TBitmap32;
class TControl;
class TImage32;
class TPanel;
class TPlayerImage;
class TThreadLoaderTitleTemplate;
class TTimer;
class TVideoEffectsManager;
class TVideoItemTitles;
class TVyqProjectView;

constexpr uint32_t WM_TITLE_TEMPLATE_LOADED = 0x0400 + 998;

// What the frame needs of the window it plays in.
class TTitlePlayerHost
{
public:
    virtual ~TTitlePlayerHost() = default;
    // The still picture the frame takes the place of while it plays; may be null.
    virtual TControl *StillPicture() = 0;
    // The window's play button, shown again when playback pauses or ends.
    virtual void ShowPlayButton() {}
    // The program's cap on the height frames are filtered at.
    virtual int32_t MaxFrameFilterHeight() const { return 630; }
};

class TFrameTitleTemplatePlayer : public vcl::TFrame
{
public:
    TFrameTitleTemplatePlayer(TComponent *AOwner, TTitlePlayerHost &Host);
    ~TFrameTitleTemplatePlayer() override;

    // The template last loaded successfully.
    QString FileName() const;
    bool Loading() const { return FLoading; }
    // Asks the loader for AFileName; a newer request replaces one not yet taken.
    void ThreadPlayTemplate(const QString &AFileName);
    // Unpacks and renders the template into the player; the error key, empty on success. The frame
    // keeps its template and picture when this fails.
    QString LoadTemplate(const QString &AFileName);

    void PlayerResume();
    void PlayerSeek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd);
    // Only the first call after an opening acts.
    void PlayerStop();
    bool IsPlayng() const;
    bool PlayerStopped() const;
    // The preview at 16:9 in the panel, letterboxed when the panel is narrower.
    void PreviewRealign();
    void TimerPreviewTimer(TObject *Sender);

    TPlayerImage *Player() const { return FPlayerTitle.get(); }
    TVideoItemTitles &Title() const { return *FTitle; }

    TPanel *PanelFrame = nullptr;
    TImage32 *ImagePreview = nullptr;
    TTimer *PlayerTitleRealign = nullptr;
    TTimer *TimerPreview = nullptr;

protected:
    void WndProc(TMessage &Message) override;

private:
    friend class TThreadLoaderTitleTemplate;

    void WMTitleTemplateLoaded();
    void PlayerTitleState(TObject *Sender, TPlayState APlayState);
    void PlayerTitlePosition(TObject *Sender, int64_t APTS);
    void OpenTemplateInPlayer(const QString &AFileName);
    void PaintTick();

    TTitlePlayerHost &FHost;
    std::unique_ptr<TThreadLoaderTitleTemplate> FThreadLoaderTitleTemplate;
    std::unique_ptr<TVideoItemTitles> FTitle;
    std::unique_ptr<TPlayerImage> FPlayerTitle;
    std::unique_ptr<TVideoEffectsManager> FManagerEffects;
    std::unique_ptr<TBitmap32> FPaintBitMap;
    // Guards the loaded template's name, written by the loader and read by both threads.
    mutable std::mutex FTitleLock;
    QString FLoadedFile;
    std::atomic<bool> FUpdatePosition{false};
    std::atomic<bool> FClose{true};
    std::atomic<bool> FLoading{false};
    // Set while a load runs: the player's state changes then are the load's, not the user's.
    std::atomic<bool> FIgnoreState{false};
    int32_t FPlayerTag = 0;
    bool FStartPaint = false;
};
