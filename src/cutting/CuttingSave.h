#pragma once
// The saving side of the video cutting tool without its window: the fragments and the source it hands
// to the export driver, the source-format route's name and its question about files that exist, the
// stream-copy test of the save page and the figures the quality page and the usage report take.
#include "platform/rtl/Types.h"
#include "src/render/ExportInput.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TSaveVideoDriver;
class TVideoItemFile;

// What the source-format route asks the user; the window answers with its dialogs, tests with a
// script.
class TCuttingSaveAsk
{
public:
    virtual ~TCuttingSaveAsk() = default;
    // The save dialog, showing Name; false when cancelled, else Name is the chosen one.
    virtual bool AskFileName(QString &Name) = 0;
    // Some fragment files exist already (Existing, in fragment order): true to write over them.
    virtual bool AskReplace(const QStringList &Existing) = 0;
};

// The question's text for the files that exist.
QString ReplaceFragmentsQuestion(const QStringList &Existing);

// The files the source-format save would write for Chosen and Count fragments: the chosen name
// numbered " 01", " 02" ... in place of "#XX", with the source's extension.
QStringList SourceFormatFragmentFiles(const QString &Chosen, const QString &SourceFile, int32_t Count);

// The files the other-format routes write for Chosen and Count fragments, with the chosen extension.
QStringList OtherFormatFragmentFiles(const QString &Chosen, int32_t Count);

// The source-format route's proposed name: the source's path without its extension, CutText,
// "#XX" and the extension; and its save dialog's filter ("MKV files |*.mkv").
QString SourceFormatProposedName(const QString &SourceFile, const QString &CutText);
QString SourceFormatFilter(const QString &SourceFile, const QString &FilesText);

// The length the tool cuts in: the item's (its picture stream's duration), or the file's when a stream
// ends later, as a picture stream that starts late or a longer sound does. Microseconds.
int64_t CuttingSourceLengthUs(int64_t ItemDurationUs, int64_t FileDurationUs);

// Whether copied fragments of the source end exactly where they were marked: its container's edit
// lists hide the pictures past the end that the last ones refer to. Elsewhere an end can run up to a
// group of pictures over.
bool CopiedEndsAreExact(const QString &SourceFile);

// Whether the source's own container takes its streams copied; only asks, writes nothing.
bool CanStreamCopyFragment(const QString &SourceFile);

// The frame size re-encoding produces for a source turned by Angle (its rotation and its metadata's):
// sides exchanged for a quarter turn, an odd height raised by one and the width kept in proportion.
TPoint CuttingOutputSize(TPoint VideoSize, int32_t Angle);

// The fragments' total length in milliseconds, 0 when negative.
int64_t FragmentsDurationMs(const std::vector<TCutRec> &Cuts);

// The usage event's value when the tool closes: "Cancel" without a finished export, "SplitOnly"
// after a source-format save, else "Convert".
QString SplitVideoEventValue(bool ConvFlag, bool ConvSrcFormat);

// Where the tool's open dialog starts: opened from the start window, the stored ShowPath or else
// Desktop, when that folder exists; otherwise (or when it does not) the main window's DialogFolder.
QString CuttingOpenFolder(bool StartPanelShown, const QString &ShowPath, const QString &Desktop,
                          const QString &DialogFolder);

// The state of the tool's save page and what it hands over to the export.
class TCuttingSaving
{
public:
    // A source was opened: the source-format route is offered again.
    void SourceOpened() { FSourceFormatEnabled = true; }
    // The save page is entered: the source-format route stays offered while its container takes the
    // copied streams. Answers whether it is offered.
    bool EnterSavePage(const QString &SourceFile);
    bool SourceFormatEnabled() const { return FSourceFormatEnabled; }

    // The source-format route up to its name: asks for it, and once more whenever fragment files of
    // that name exist and the user would not replace them. Empty when cancelled, and the route is over.
    QString ChooseSourceFormatName(TCuttingSaveAsk &Ask, const QString &Proposed, const QString &SourceFile,
                                   int32_t Count);
    // The other-format routes once the export has its name: fragment files of that name that exist
    // and that no save of this session wrote are asked about. False when they are not to be replaced.
    bool ConfirmOtherFormatName(TCuttingSaveAsk &Ask, const QString &Chosen, int32_t Count);

    // Where every route starts: the folder of the name the user last settled on in any route while
    // that folder exists, else the source's own folder.
    QString SaveFolder(const QString &SourceFile) const;
    // The source-format route's proposed name (SourceFormatProposedName) in that folder.
    QString SourceFormatStart(const QString &SourceFile, const QString &CutText) const;
    // The folder last settled on; the window keeps it from one use of the tool to the next.
    const QString &LastFolder() const { return FLastFolder; }
    void SetLastFolder(const QString &Folder) { FLastFolder = Folder; }
    // A save wrote these files: saving over them again asks nothing.
    void Wrote(const QStringList &Files);
    // The driver reads the source and the fragments from here while the export runs.
    void HandOver(TSaveVideoDriver &Driver, TVideoItemFile &Source, const std::vector<TCutRec> &Cuts) const;
    // The source-format export has ended (OK or not); a failed copy withdraws the route until
    // another source is opened.
    void SourceFormatEnded(const TSaveVideoDriver &Driver);
    void SourceFormatEnded(bool CopyFailed);
    // The other-format route starts.
    void OtherFormatStarted() { FConvSrcFormat = false; }

    // A source-format save is under way (its dialog is up).
    bool InSourceFormat() const { return FInSourceFormat; }
    // The last save started was the source-format route.
    bool ConvSrcFormat() const { return FConvSrcFormat; }

private:
    // Files of Files that exist and that no save of this session wrote.
    QStringList NotOurs(const QStringList &Files) const;

    QStringList FWritten;
    QString FLastFolder;
    bool FSourceFormatEnabled = false;
    bool FInSourceFormat = false;
    bool FConvSrcFormat = false;
};
