#pragma once
// A main window stand-in for the footage and sound pages, the footage player and the files panel:
// it answers every call of the pages' two host interfaces and records what the tests read.
#include "platform/gr32/Bitmap32.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/SoundCatalogue.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QStringList>

#include <vector>

namespace mediatest
{

struct TMediaPagesStub : TMediaPanelHost, mediapages::TMediaPageHost {
    // TMediaPanelHost
    bool MediaDragActive() const override { return DragActive; }
    void SetMediaDragActive(bool Value) override { DragActive = Value; }
    int32_t MediaDragIndex() const override { return DragIndex; }
    void SetMediaDragIndex(int32_t Value) override { DragIndex = Value; }
    TPoint ScreenToTimeline(const TPoint &Screen) const override
    {
        return {Screen.X - Origin.X, Screen.Y - Origin.Y};
    }
    void StartMoving(bool Sound, const TPoint &) override { Moves.push_back(Sound); }
    int32_t StopMoving() override
    {
        ++Stops;
        return 2;
    }
    TSoundDropGeometry SoundDropGeometry() const override { return {200, 800, 20, 100, 40}; }
    bool AddSounds(const QStringList &Files, const QStringList &Titles, bool IsMusic, const TPoint &,
                   int32_t) override
    {
        SoundFiles = Files;
        SoundTitles = Titles;
        Music = IsMusic;
        return true;
    }
    void AddFootages(const QStringList &Clips, int32_t Index) override
    {
        Footages = Clips;
        FootageIndex = Index;
    }
    void SendEvent(const QString &Name, const QString &Value) override { Events << Name + u':' + Value; }

    // TMediaPageHost
    void StopProjectPlayback() override {}
    void ShowFootagePicture(const QImage &Picture) override { Shown = Picture; }
    void SetPlayFootageEnabled(bool Enabled) override { PlayFootageEnabled = Enabled; }
    void PlayFootageClip(const QString &) override {}
    void StopFootageClip() override {}
    void HighlightFootageRows(bool On, bool LayerFootage) override
    {
        Highlighted = On;
        LayerRow = LayerFootage;
    }
    void HighlightSoundRows(bool On) override { Highlighted = On; }
    // A download always arrives: a small file at the clip's path.
    bool DownloadFootage(const QString &Clip) override
    {
        Downloads << Clip;
        testsupport::WriteFileBytes(Clip, "clip");
        return true;
    }
    TBassPlayer *SoundPlayer() override { return Player; }
    void PlayerSoundShow() override { ++SoundShows; }
    void ShowSoundControls(const TBinSoundControls &C) override { Controls = C; }
    bool AddSoundAtPreview(const QString &File, const QString &Title) override
    {
        SoundFiles = {File};
        SoundTitles = {Title};
        return true;
    }
    void ShowMessage(const QString &Text, uint32_t) override { Messages << Text; }
    void PageBack() override { ++Backs; }
    TBitmap32 *TitlePreviewBitmap() override { return TitlePreview; }
    void TitlePreviewUpdated() override { ++Copies; }
    void ShowTitlePlayerControls(const mediapages::TTitlePlayerControls &C) override
    {
        TitleControls = C;
        ++TitleControlUpdates;
    }
    void ShowPlayFootageButton(bool Visible) override
    {
        PlayButton = Visible;
        ++PlayButtonShows;
    }

    bool DragActive = false;
    int32_t DragIndex = -1;
    // The timeline's client origin on the screen: far below the page, so drops land on it.
    TPoint Origin{-10000, -10000};
    std::vector<bool> Moves;
    int32_t Stops = 0;
    QStringList SoundFiles, SoundTitles, Footages, Events, Downloads, Messages;
    bool Music = false;
    int32_t FootageIndex = -3;
    QImage Shown;
    bool PlayFootageEnabled = false;
    TBassPlayer *Player = nullptr;
    int32_t SoundShows = 0;
    TBinSoundControls Controls;
    int32_t Backs = 0;
    bool Highlighted = false;
    bool LayerRow = false;
    bool PlayButton = false;
    int32_t PlayButtonShows = 0;
    // The title preview the footage player paints into: none unless a test lends one.
    TBitmap32 *TitlePreview = nullptr;
    int32_t Copies = 0;
    mediapages::TTitlePlayerControls TitleControls;
    int32_t TitleControlUpdates = 0;
};

} // namespace mediatest
