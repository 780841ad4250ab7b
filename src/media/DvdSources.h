#pragma once
// DVD title sources: the "opendvd:" source name and its helpers, the title records the program keeps,
// the binding of the DVD title plug-in, the optical drives and the reader of a DVD folder
// (TDVDRipper) that names the chosen titles and chapters and keeps their preview pictures.
#include "platform/dvd/DvdPlugIn.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap32;
class TStrings;

// Folder, then the 1-based title, first and last chapter, audio id, subtitle id (0 none), channel
// count and the deinterlace switch (-1 on, 0 off).
extern const char DvdSourceString[];

struct TDVDItem {
    bool Enabled = false; // a film (longer than 600 s), offered as a whole title
    int32_t FilmIndex = -1;
    int32_t BonusIndex = -1;
    TDVDTitle Title;
    TDVDParam Param;
    std::vector<bool> EncodingChapters; // chapters chosen one by one
};
using PDVDItem = TDVDItem *;
using TDVDItems = std::vector<TDVDItem>;

// The previews are owned by the ripper that keeps them.
struct TDVDItemPreview {
    TBitmap32 *MainPreview = nullptr;
    std::vector<TBitmap32 *> ChaptersPreview;
};
using TDVDPreviews = std::vector<TDVDItemPreview>;

// The source name of a title (1-based) and chapter range with the other values from Param.
QString MakeDvdSource(const QString &Folder, int32_t Title, int32_t FromChapter, int32_t ToChapter,
                      const TDVDParam &Param);

// A source name taken apart: Title is 1-based here.
struct TDvdSourceParams {
    QString Folder;
    int32_t Title = 0;
    int32_t FromChapter = 1;
    int32_t ToChapter = 1;
    uint32_t AudioID = 0;
    uint32_t SubtitleID = 0;
    int32_t AudioChannels = 2;
    bool Deinterlace = false;
};
// False when Source is not a DVD source name or a value is not a number.
bool ParseDvdSource(const QString &Source, TDvdSourceParams &Params);

QString DvdSourceCaption(const QString &Source, const TDVDItem &Item);
int32_t DvdSourceAudioIndex(const QString &Source, const TDVDItem &Item);
QString SetDvdSourceAudioID(const QString &Source, const TDVDItem &Item, int32_t Index);
void CopyDVDItem(const TDVDItem &Source, TDVDItem &Dest);
// "dtMPEG1" .. "dtUnknown" for stream types 1..8; empty for others.
QString DvdStreamTypeName(int32_t Type);

// Plug-in binding. The plug-in is part of the program: loading binds its entries.
bool LoadDVDPlugIn(const QString &Folder);
bool DVDPlugInLoaded();
// Both raise Exception("DVD plug-in library is not loaded.") before the plug-in is loaded.
int32_t DVDEnumTitles(const QString &Path);
bool DVDGetTitleInfo(uint32_t Index, TDVDTitle &Title);

// Device files of the optical drives; their count. Roots are added to List when given.
int32_t ListOpticalDrives(QStringList *List);
// Kind 0 (a disc): index in OpticalDriveList of the drive whose disc has the volume label Name (or, for
// a drive without a readable disc, whose device is Name); Kind other (a folder): 0 when Name is an
// existing folder. -1 when nothing matches.
int32_t FindDriveByVolumeLabel(int32_t Kind, const QString &Name);
extern QStringList OpticalDriveList;

// Lets every decoder and encoder input of the media layer open "opendvd:" names.
void RegisterDvdSourceOpener();

class TDVDRipper
{
public:
    TDVDRipper();
    ~TDVDRipper();
    TDVDRipper(const TDVDRipper &) = delete;
    TDVDRipper &operator=(const TDVDRipper &) = delete;

    void LoadDLLs();
    // Empty on success, else the error text.
    QString OpenDVDFolder(const QString &Folder);
    void GetFileNames(TStrings &Strings, TDVDItems &Items);
    QString GetDVDParams(int32_t TitleIndex, int32_t ChapterIndex);
    // Chapter -1 sets the title's main preview.
    void SetPreview(TBitmap32 *Bitmap, int32_t Title, int32_t Chapter);
    TBitmap32 *GetPreview(int32_t Title, int32_t Chapter);

    const QString &DVDFolder() const { return FDVDFolder; }
    TDVDItems &DVDItems() { return FDVDItems; }

private:
    void ClearPreviews();
    QString FDVDFolder;
    TDVDItems FDVDItems;
    std::unique_ptr<TBitmap32> FBlankTitle;
    std::unique_ptr<TBitmap32> FBlankChapter;
    TDVDPreviews FDVDPreviews;
};

// Made by DvdSourcesInitialization, freed by DvdSourcesFinalization.
extern TDVDRipper *DVDRipper;
void DvdSourcesInitialization();
void DvdSourcesFinalization();
