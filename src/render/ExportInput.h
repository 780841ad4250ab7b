#pragma once
// What an export job is given: filled by the export driver (or a test) before the job starts, read
// by the job from then on.
#include "src/media/FFmpegOptions.h"
#include "src/render/VideoPassRules.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TVideo;
class TVideoItemFile;

// A stretch of a source, in milliseconds: a fragment of the cutting tool or a pause.
struct TCutRec {
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    // Where the cutting tool knows its source's picture rate: the fragment's pictures, from just
    // before the first and for their whole frames, in microseconds (-1: the times above). Encoded at
    // that rate, the fragment then holds exactly those pictures.
    int64_t PicturesFromUs = -1;
    int64_t PicturesLengthUs = -1;
};

// What the job makes: a film of the project, the fragments of the cutting tool, or the source with
// its pauses taken out.
enum class TExportKind : int32_t { Project, Cutting, RemovePauses };

struct TExportInput {
    TExportInput();
    ~TExportInput();
    TExportInput(const TExportInput &) = delete;
    TExportInput &operator=(const TExportInput &) = delete;

    TExportKind Kind = TExportKind::Project;
    // One clip per segment of the output, each with its sound list; ClipNames lists their sources.
    std::vector<std::unique_ptr<TVideo>> Clips;
    QStringList ClipNames;
    // The output: its file, the encoder options, the size frames are composed at and the rate.
    QString OutputFile;
    TOldOutputOptions Options;
    int32_t Width = 0;
    int32_t Height = 0;
    render::TFrameRate Rate;
    bool Deinterlace = false;
    // The video pass follows the sound pass by itself (off: a developer starts it).
    bool VideoAfterAudio = true;
    // Transitions of style 0 take a random style.
    bool RandomEffects = false;
    // The tools' source (not owned), the cutting tool's fragments and the pauses taken out.
    const TVideoItemFile *ToolSource = nullptr;
    bool CuttingInSourceFormat = false;
    std::vector<TCutRec> Cuts;
    std::vector<TCutRec> Pauses;
    // The older create-video dialog's run: the clips its converter rendered from the slide items,
    // one per item in storyboard order (empty: the items are read as they are), and photos and
    // title cards raising their encoder events on the main thread.
    QStringList SlideClips;
    bool StillEventsInMainThread = false;

    // The rate in frames a second; Default when the rate is not valid.
    double FramesPerSecond(double Default) const;
};
