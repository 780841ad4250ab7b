/*
 * Works out the names, folders, frame size and questions for saving fragments, and keeps in
 * TCuttingSaving what one save leaves for the next. Saving in the source's format goes from
 * EnterSavePage through ChooseSourceFormatName and HandOver to the driver, and SourceFormatEnded
 * then takes the driver's result. Files passed to Wrote are no longer asked about, since NotOurs
 * leaves them out of the existing ones.
 */
#include "src/cutting/CuttingSave.h"

#include "platform/ffmedia/FFEncoder.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/project/VideoItemFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

QString ReplaceFragmentsQuestion(const QStringList &Existing)
{
    // A long list is cut short: the box stays on the screen.
    constexpr int32_t Shown = 5;
    QStringList names;
    // Seven files give five names and the dots.
    for (int32_t i = 0; i < Existing.size() && i < Shown; ++i)
        names << QFileInfo(Existing[i]).fileName();
    if (Existing.size() > Shown)
        names << QStringLiteral("...");
    return ReadLangString(QStringLiteral("CuttingSave"), QStringLiteral("MSG_CUT_FILES_EXIST"),
                          QStringLiteral("These files exist already:")) +
           QStringLiteral("\r\n\r\n") + names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
           ReadLangString(QStringLiteral("CuttingSave"), QStringLiteral("MSG_CUT_FILES_REPLACE"),
                          QStringLiteral("Replace them?"));
}

QStringList SourceFormatFragmentFiles(const QString &Chosen, const QString &SourceFile, int32_t Count)
{
    const QString ext = QStringLiteral(".") + QFileInfo(SourceFile).suffix();
    QStringList files;
    for (int32_t i = 0; i < Count; ++i) {
        // The job gives each fragment the source's extension in place of the chosen one.
        const QString numbered = CuttingFragmentFileName(Chosen, i);
        const QString name = QFileInfo(numbered).fileName();
        // The dot is looked for in the file name alone, so one in a folder's name is not taken for
        // the extension: a.b/clip stays whole before ext is added.
        const int32_t dot = name.lastIndexOf(QLatin1Char('.'));
        files << numbered.left(numbered.size() - name.size()) + (dot < 0 ? name : name.left(dot)) + ext;
    }
    return files;
}

QStringList OtherFormatFragmentFiles(const QString &Chosen, int32_t Count)
{
    QStringList files;
    for (int32_t i = 0; i < Count; ++i)
        files << CuttingFragmentFileName(Chosen, i);
    return files;
}

QString SourceFormatProposedName(const QString &SourceFile, const QString &CutText)
{
    const QString suffix = QFileInfo(SourceFile).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    QString base = SourceFile;
    if (!ext.isEmpty())
        base.remove(ext, Qt::CaseSensitive);
    // With a CutText of _cut, trip.mp4 becomes trip_cut#XX.mp4; a source with no suffix gets none.
    return base + CutText + QStringLiteral("#XX") + ext;
}

QString SourceFormatFilter(const QString &SourceFile, const QString &FilesText)
{
    const QString ext = QStringLiteral(".") + QFileInfo(SourceFile).suffix();
    // With a FilesText of files, clip.mp4 gives MP4 files |*.mp4.
    return ext.mid(1).toUpper() + QLatin1Char(' ') + FilesText + QStringLiteral(" |*") + ext;
}

int64_t CuttingSourceLengthUs(int64_t ItemDurationUs, int64_t FileDurationUs)
{
    return std::max(ItemDurationUs, FileDurationUs);
}

bool CopiedEndsAreExact(const QString &SourceFile)
{
    // The copy is written in a container of the source's extension.
    static const QStringList exact = {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                      QStringLiteral("3gp"), QStringLiteral("3g2")};
    return exact.contains(QFileInfo(SourceFile).suffix().toLower());
}

bool CanStreamCopyFragment(const QString &SourceFile)
{
    QString reason;
    // The source is named on both sides because the copy goes into a container of its own kind.
    if (CanCopyStreamsInto(SourceFile, SourceFile, &reason))
        return true;
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("Stream copy not offered: ") + reason);
    return false;
}

TPoint CuttingOutputSize(TPoint VideoSize, int32_t Angle)
{
    const bool upright = Angle == 0 || Angle == 180;
    TPoint size = upright ? VideoSize : TPoint{VideoSize.Y, VideoSize.X};
    if (size.Y % 2 != 0 && size.Y > 0) {
        // Proportion of the source as the item holds it, as the quality page keeps it.
        const double ratio = VideoSize.Y != 0 ? double(VideoSize.X) / VideoSize.Y : 1.0;
        // An odd height goes up by one and the width follows: 1920 by 1081 becomes 1922 by 1082.
        ++size.Y;
        size.X = int32_t(std::nearbyint(size.Y * ratio));
    }
    return size;
}

int64_t FragmentsDurationMs(const std::vector<TCutRec> &Cuts)
{
    int64_t sum = 0;
    // Overlapping fragments count in full, as each becomes its own file: 0 to 5000 and 3000 to
    // 6000 make 8000.
    for (const TCutRec &cut : Cuts)
        sum += cut.CutEnd - cut.CutBegin;
    return sum < 0 ? 0 : sum;
}

QString SplitVideoEventValue(bool ConvFlag, bool ConvSrcFormat)
{
    if (!ConvFlag)
        return QStringLiteral("Cancel");
    return ConvSrcFormat ? QStringLiteral("SplitOnly") : QStringLiteral("Convert");
}

QString CuttingOpenFolder(bool StartPanelShown, const QString &ShowPath, const QString &Desktop,
                          const QString &DialogFolder)
{
    if (StartPanelShown) {
        // Desktop stands in only for an empty ShowPath; a ShowPath that is no folder leads to
        // DialogFolder.
        const QString folder = ShowPath.isEmpty() ? Desktop : ShowPath;
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return DialogFolder;
}

bool TCuttingSaving::EnterSavePage(const QString &SourceFile)
{
    // Once off, the copy stays off: nothing here turns it on again, and the source is not tested
    // anew.
    if (FSourceFormatEnabled)
        FSourceFormatEnabled = CanStreamCopyFragment(SourceFile);
    return FSourceFormatEnabled;
}

QString TCuttingSaving::ChooseSourceFormatName(TCuttingSaveAsk &Ask, const QString &Proposed,
                                               const QString &SourceFile, int32_t Count)
{
    FConvSrcFormat = true;
    FInSourceFormat = true;
    QString name = Proposed;
    for (;;) {
        if (!Ask.AskFileName(name)) {
            // Cancelling takes back only FInSourceFormat; FConvSrcFormat stays true.
            FInSourceFormat = false;
            return QString();
        }
        const QStringList existing = NotOurs(SourceFormatFragmentFiles(name, SourceFile, Count));
        // A refused replacement goes round again with the name just chosen, not with Proposed.
        if (existing.isEmpty() || Ask.AskReplace(existing)) {
            FLastFolder = QFileInfo(name).absolutePath();
            return name;
        }
    }
}

bool TCuttingSaving::ConfirmOtherFormatName(TCuttingSaveAsk &Ask, const QString &Chosen, int32_t Count)
{
    const QStringList existing = NotOurs(OtherFormatFragmentFiles(Chosen, Count));
    if (!existing.isEmpty() && !Ask.AskReplace(existing))
        return false;
    // Remembered only after the files are agreed to, so a refused choice does not move the next
    // save's folder.
    FLastFolder = QFileInfo(Chosen).absolutePath();
    return true;
}

QString TCuttingSaving::SaveFolder(const QString &SourceFile) const
{
    // The folder may have gone since the last save, so it is tested again.
    if (!FLastFolder.isEmpty() && QFileInfo(FLastFolder).isDir())
        return FLastFolder;
    return QFileInfo(SourceFile).absolutePath();
}

QString TCuttingSaving::SourceFormatStart(const QString &SourceFile, const QString &CutText) const
{
    // SourceFormatProposedName keeps the source's folder in its answer; only the file name is
    // wanted here, under SaveFolder.
    return QDir(SaveFolder(SourceFile))
        .filePath(QFileInfo(SourceFormatProposedName(SourceFile, CutText)).fileName());
}

void TCuttingSaving::Wrote(const QStringList &Files)
{
    for (const QString &file : Files) {
        // Kept as absolute paths because NotOurs compares in that form; a relative and a full name
        // of one file then match.
        const QString path = QFileInfo(file).absoluteFilePath();
        if (!FWritten.contains(path))
            FWritten << path;
    }
}

QStringList TCuttingSaving::NotOurs(const QStringList &Files) const
{
    QStringList result;
    for (const QString &file : Files)
        if (QFileInfo::exists(file) && !FWritten.contains(QFileInfo(file).absoluteFilePath()))
            result << file;
    return result;
}

void TCuttingSaving::HandOver(TSaveVideoDriver &Driver, TVideoItemFile &Source,
                              const std::vector<TCutRec> &Cuts) const
{
    // The driver is given the address, so Source has to live until the run is over.
    Driver.CuttingVideo = &Source;
    Driver.CutArray = Cuts;
    Driver.CuttingInSourceFormat = FInSourceFormat;
    // Cleared before the run so that SourceFormatEnded reads this run's result and not an earlier
    // one's.
    Driver.CutSourceFormatFailed = false;
    Driver.CuttingFrameSize =
        CuttingOutputSize(Source.VideoSize, Source.GetAngleRotate() + Source.MetaInfo.AngleRotate);
}

void TCuttingSaving::SourceFormatEnded(const TSaveVideoDriver &Driver)
{
    SourceFormatEnded(Driver.CutSourceFormatFailed);
}

void TCuttingSaving::SourceFormatEnded(bool CopyFailed)
{
    FInSourceFormat = false;
    // After a failed copy EnterSavePage no longer offers the source's format; a copy that worked
    // leaves the choice as it was.
    if (CopyFailed)
        FSourceFormatEnabled = false;
}
