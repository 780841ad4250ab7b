#pragma once
// The audio that belongs to one clip of an export: the files attached to its storyboard item, the
// clip's prepared track and how the clip's own sound and the attachments meet. The project model has
// classes of the same names; these live in the render namespace and the two are never mixed.
#include <QString>
#include <cstdint>
#include <vector>

namespace render
{

enum TMode : uint8_t {
    tmMixing,       // the clip's own sound, its tempo following the clip's speed
    tmReplace,      // the attachments (or silence) replace the clip's sound
    tmReplaceMixing // as tmReplace, chosen when the project has an audio list of its own
};

struct TAudioFile {
    QString FileName;
    QString EndFile;        // prepared copy; may be empty
    int64_t TimeStart = 0;  // microseconds
    int64_t TimeLength = 0; // microseconds
};

class TAudioList
{
public:
    std::vector<TAudioFile> AudioFiles;
    QString EndFile;
    TMode Mode = tmMixing;
};

} // namespace render
