#pragma once
// What the project document asks of the window that shows it while a project is saved or loaded.
// Every member does nothing by default, so a document works (and is tested) without any window.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TSlidePictureThread;
class TVyqPacked;

// Answers of the missing-file question.
constexpr int32_t FileNotFoundFound = 1;
constexpr int32_t FileNotFoundCancel = 3;
constexpr int32_t FileNotFoundIgnore = 5;

// A media file the project names is missing.
struct TMissingFileQuery {
    // The stored path; the chosen path once found.
    QString FileName;
    // The project's folder, where the choosers start; empty when not known.
    QString ProjectFolder;
    // Set by the answer when the user searched a folder or chose a file in one: the load looks for
    // its other missing files there (and under it) before it asks again.
    QString SearchedFolder;
};

// The pressed state of the "On" buttons of the layer, video-layer, music and voice rows.
struct TRowsOn {
    bool Layers = true;
    bool VideoLayers = true;
    bool Music = true;
    bool Records = true;
};

class TProjectHost
{
public:
    virtual ~TProjectHost() = default;

    virtual void SetCaption(const QString &) {}
    // Flags as a message box takes them (16: error icon, 64: information icon).
    virtual void ShowMessage(const QString &, uint32_t) {}
    // A media file named by the project is missing: FileNotFoundFound (FileName replaced by the
    // chosen path), FileNotFoundIgnore or FileNotFoundCancel.
    virtual int32_t FileNotFound(TMissingFileQuery &) { return FileNotFoundIgnore; }
    // Progress of a load over the root's elements; false stops reading further elements.
    virtual bool LoadProgress(int32_t, int32_t) { return true; }

    virtual TRowsOn RowsOn() const { return {}; }
    virtual void SetRowsOn(const TRowsOn &) {}

    // A fixed ratio was read: lay the preview out for it (the frame size may be adjusted).
    virtual void LayoutForRatio(TPoint, int32_t &, int32_t &) {}
    // The ratio is automatic: take it from the first video clip.
    virtual void SetAutoRatio() {}
    virtual void ResetVideoLayerPlayers() {}
    // The first slide was loaded: fit the timeline's scale to its length (ms).
    virtual void FitScaleToDuration(int64_t) {}

    // Saves the layer view's document to FileName, registering its pictures in Pack; false when
    // there is none or it failed. FileName is a fresh name in the private temporary folder: the
    // file is made new (SaveToNewFile), never written over one found there.
    virtual bool SaveLayerView(const QString &, TVyqPacked *) { return false; }
    // Loads a packed layer document (PackedFile, unpacked into Folder) into the layer view.
    virtual void LoadLayerView(const QString &, const QString &) {}
    // The layers template text of the document into the layer view (pictures under ImageFolder),
    // and back.
    virtual void LoadTemplate(const QString &) {}
    virtual QString SaveTemplate() { return {}; }
    virtual QString GetVYQParamsLayers() { return {}; }
    virtual void UpdateVideoLayers() {}
    virtual void InitTimeLineLayersPreview(bool) {}
    virtual void ButtonsLinkInvalidate() {}
    // A new project: the timeline back to its first scale, the voice row's selection cleared.
    virtual void ResetTimeLineView() {}
    // The timeline's waveform extraction threads stay paused while a project or template loads;
    // every pause is followed by one resume.
    virtual void WavesPauseExtract() {}
    virtual void WavesResumeExtract() {}
    // The thread the slide pictures a load leaves for later are made on; null: the document's own.
    virtual TSlidePictureThread *SlidePictureThread() { return nullptr; }
};
