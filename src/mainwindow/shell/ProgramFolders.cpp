/*
 * Builds the per-user folder tree, fills it from the program folder, and registers project files
 * with the desktop. Paths are joined from the caller's Base, the globals ProgramFolder and
 * AppDataFolder, and the shell folder lookup, so those globals must be set before a function that
 * reads them runs. The file helpers compare bytes before they write, and RegisterProjectFileTypes
 * refreshes a desktop database only after one of its files was really replaced. Exceptions caught
 * here and failed writes go to the log instead of the caller, so start-up goes on without the
 * missing piece.
 */
#include "src/mainwindow/shell/ProgramFolders.h"

#include "platform/rtl/FileUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqUtils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{

constexpr const char *ProjectMimeType = "application/x-quorvel-project";

void LogProblem(const QString &Routine, const QString &Text)
{
    // AppLog can still be null when a routine runs; the message is then dropped.
    if (AppLog != nullptr)
        AppLog->LogW(Routine + QStringLiteral(": ") + Text);
}

// Expects Base without a trailing "/" and returns none either, so callers append parts that begin
// with "/".
QString ProductFolderUnder(const QString &Base)
{
    return Base + QLatin1Char('/') + CompanyName + QLatin1Char('/') + ProductName;
}

QString TitlesFolder()
{
    return IncludeTrailingPathDelimiter(ProgramFolder) + QStringLiteral("Templates/TITLES/");
}

// Returns an empty array both for an empty file and for one that cannot be opened, which is why
// the comparisons below test isFile() first.
QByteArray ReadWhole(const QString &Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Writes Bytes to Path unless the file holds them already; true when it was written.
bool WriteWhenChanged(const QString &Path, const QByteArray &Bytes)
{
    // Without the isFile() test a missing file would equal empty Bytes and would not be created.
    if (QFileInfo(Path).isFile() && ReadWhole(Path) == Bytes)
        return false;
    QDir().mkpath(QFileInfo(Path).path());
    // QSaveFile writes to a temporary file and replaces Path only in commit(), so a failed write
    // leaves the old file whole. False therefore means either "already the same" or "failed"; in
    // both cases the caller has no reason to refresh a database.
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !f.commit()) {
        LogProblem(QStringLiteral("RegisterProjectFileTypes"), QStringLiteral("cannot write ") + Path);
        return false;
    }
    return true;
}

// A seed file is copied only when the user's copy differs, so an unchanged start writes nothing.
void CopySeedFile(const QString &Source, const QString &Destination)
{
    if (!QFileInfo(Source).isFile())
        return;
    const QByteArray bytes = ReadWhole(Source);
    if (QFileInfo(Destination).isFile() && ReadWhole(Destination) == bytes)
        return;
    // QFile::copy refuses to overwrite, so the differing copy has to go first.
    QFile::remove(Destination);
    if (!QFile::copy(Source, Destination))
        LogProblem(QStringLiteral("SeedUserPresetFiles"), QStringLiteral("cannot copy ") + Source);
}

} // namespace

// Escapes in two passes whose order matters: first the quoting rules of the Exec line, then the
// general string rules of the desktop file, which a reader undoes in the opposite order. The file
// argument is added last, so its percent sign stays a field code.
QString DesktopExecValue(const QString &Exe)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : Exe) {
        // Inside double quotes these four characters need a backslash before them.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A single percent sign would start a field code, so one in the path is doubled: "50%"
        // becomes "50%%".
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The second pass doubles the backslashes of the first as well. For /opt/a$b the first pass
    // gives "/opt/a\$b" and this one "/opt/a\\$b"; a backslash in the path itself ends up as four.
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value + QStringLiteral(" %f");
}

namespace
{

// Runs a desktop database tool with one folder argument when it is installed.
void RunDatabaseTool(const QString &Tool, const QString &Folder)
{
    const QString program = QStandardPaths::findExecutable(Tool);
    if (program.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, {Folder});
    // The caller is blocked for up to 20 seconds, then the tool is killed and given 2 more to end
    // before the QProcess is destroyed. A tool that fails to start also lands here, since
    // waitForFinished returns false for it; the exit code is not looked at.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        LogProblem(QStringLiteral("RegisterProjectFileTypes"), Tool + QStringLiteral(" did not finish"));
    }
}

} // namespace

QString GetShellFolderPath(int32_t Csidl)
{
    return GetSpecialFolderPath(Csidl);
}

QString GetMyDocumentsPath()
{
    return GetShellFolderPath(CSIDL_PERSONAL);
}

void PrepareUserFolders(QString &AppDataPath, QString &ProgramTemp)
{
    // Set first, because the product folders below are built from it. A folder that cannot be made
    // is logged and the next one is still tried.
    AppDataPath = ExpandEnvironmentStr(QStringLiteral("%AppData%"));
    const QString product = ProductFolderUnder(AppDataPath);
    for (const QString &folder :
         {product + QStringLiteral("/Templates/TITLE"), product + QStringLiteral("/Templates/SLIDE")})
        if (!ForceFolderPath(folder))
            LogProblem(QStringLiteral("PrepareUserFolders"), QStringLiteral("cannot make ") + folder);
    try {
        ProgramTemp = GetTempPath();
    } catch (const std::exception &E) {
        // Nothing temporary can be written; the callers see an empty folder name.
        ProgramTemp.clear();
        LogProblem(QStringLiteral("PrepareUserFolders"), QString::fromUtf8(E.what()));
    }
}

void SeedUserPresetFiles()
{
    // Reads the globals AppDataFolder and ProgramFolder instead of taking a Base as the copy
    // functions below do.
    const QString user = IncludeTrailingPathDelimiter(AppDataFolder);
    const QString presets = IncludeTrailingPathDelimiter(ProgramFolder) + QStringLiteral("Data/Presets/");
    ForceFolderPath(user + QStringLiteral("UserPresets"));
    for (const char *name : {"Names.dat", "CtgNames.dat", "NamesExt.dat", "Favorites.dat"})
        CopySeedFile(presets + QLatin1String(name), user + QLatin1String(name));
    ForceFolderPath(user + QStringLiteral("VEff"));
    const QString veff = IncludeTrailingPathDelimiter(ProgramFolder) + QStringLiteral("VEff");
    // The program folder may come without this tree; the user's folder is made regardless.
    if (DirectoryExists(veff))
        CopyFolderTree(veff, user + QStringLiteral("VEff"), false);
}

QString GetUserPostcardTemplatesFolder(const QString &Base)
{
    return ProductFolderUnder(Base) + QStringLiteral("/Templates/POSTCARD/STANDART/");
}

void CopyFootageTemplatesToUserFolder(const QString &Base)
{
    const QString destination = ProductFolderUnder(Base) + QStringLiteral("/Templates/FOOTAGE");
    ForceFolderPath(destination);
    CopyFolderTree(IncludeTrailingPathDelimiter(ProgramFolder) + QStringLiteral("Templates/FOOTAGES/"),
                   destination, false);
}

// Takes the effects from "Data/VEff/" of the program folder, while SeedUserPresetFiles takes them
// from "VEff" beside it; the two sources are separate trees.
void CopyVEffToUserFolder(const QString &Base)
{
    const QString destination = ProductFolderUnder(Base) + QStringLiteral("/VEff");
    ForceFolderPath(destination);
    CopyFolderTree(IncludeTrailingPathDelimiter(ProgramFolder) + QStringLiteral("Data/VEff/"), destination,
                   false);
}

QString GetTitlesTemplatesPath(uint8_t Kind)
{
    switch (Kind) {
    case 0:
        return TitlesFolder() + QStringLiteral("SINGLE/");
    case 1:
        return TitlesFolder() + QStringLiteral("STANDART/");
    case 2:
        return TitlesFolder() + QStringLiteral("ADDITIONS/");
    default:
        return TitlesFolder();
    }
}

// The numbers are shifted against GetTitlesTemplatesPath: 2 is "STANDART/" here but "ADDITIONS/"
// there, so a value meant for one function must not be passed to the other. "ADDITIONS/" has no
// number here.
QString GetTitlesTemplatesPathByNumber(int32_t Kind)
{
    switch (Kind) {
    case 1:
        return TitlesFolder() + QStringLiteral("SINGLE/");
    case 2:
        return TitlesFolder() + QStringLiteral("STANDART/");
    default:
        return TitlesFolder();
    }
}

void RegisterProjectFileTypes()
{
    try {
        // The names below are appended directly, so this path has to end with "/".
        const QString data = GetSpecialFolderPath(CSIDL_APPDATA, true);
        if (data.isEmpty()) {
            LogProblem(QStringLiteral("RegisterProjectFileTypes"), QStringLiteral("no user data folder"));
            return;
        }
        const QString mimeType = QString::fromLatin1(ProjectMimeType);
        // Icon themes look a type's icon up by its name with "-" for "/":
        // application-x-quorvel-project. The PNG must carry the same name as the icon element in
        // the type description.
        const QString iconName = QString(mimeType).replace(QLatin1Char('/'), QLatin1Char('-'));

        // The icon of the program folder, as a picture the desktop's icon themes take.
        QString icon = QStringLiteral("video-x-generic");
        bool iconChanged = false;
        const QImage picture(IncludeTrailingPathDelimiter(ProgramFolder) +
                             QStringLiteral("Resources/plvc_project.ico"));
        // When the picture cannot be loaded, the launcher keeps the generic icon name and the type
        // description gets no icon element.
        if (!picture.isNull()) {
            const QString iconFile =
                data + QStringLiteral("icons/hicolor/256x256/mimetypes/") + iconName + QStringLiteral(".png");
            QByteArray png;
            {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                // Fits the picture into 256 by 256 without distorting it: one of 64 by 32 becomes
                // 256 by 128.
                picture.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
            }
            iconChanged = WriteWhenChanged(iconFile, png);
            icon = iconFile;
        }

        // Globs of shared-mime-info match in any letter case unless told otherwise.
        const QString iconElement =
            picture.isNull() ? QString() : QStringLiteral("    <icon name=\"%1\"/>\n").arg(iconName);
        // The three values go in through one arg() call, which replaces all markers in a single
        // pass, so a percent sign inside a value is not taken for another marker.
        const QByteArray mime =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                           "  <mime-type type=\"%1\">\n"
                           "    <comment>%2 project</comment>\n"
                           "%3"
                           "    <glob pattern=\"*.zerazo\"/>\n"
                           "    <glob pattern=\"*.zuvor\"/>\n"
                           "  </mime-type>\n"
                           "</mime-info>\n")
                .arg(mimeType, ProductName, iconElement)
                .toUtf8();
        const bool mimeChanged =
            WriteWhenChanged(data + QStringLiteral("mime/packages/") + QStringLiteral("quorvel.xml"), mime);

        // Exec holds the path of the running executable, so starting the program from another
        // place changes these bytes and rewrites the launcher.
        const QByteArray desktop = (QStringLiteral("[Desktop Entry]\n"
                                                   "Type=Application\n"
                                                   "Name=") +
                                    ProductName +
                                    QStringLiteral("\n"
                                                   "GenericName=Video Editor\n"
                                                   "Exec=") +
                                    DesktopExecValue(QCoreApplication::applicationFilePath()) +
                                    QStringLiteral("\n"
                                                   "Icon=") +
                                    icon +
                                    QStringLiteral("\n"
                                                   "MimeType=") +
                                    mimeType +
                                    QStringLiteral(";\n"
                                                   "Terminal=false\n"
                                                   "Categories=AudioVideo;Video;AudioVideoEditing;\n"))
                                       .toUtf8();
        const bool desktopChanged =
            WriteWhenChanged(data + QStringLiteral("applications/quorvel.desktop"), desktop);

        // The tools run after the files are in place because they build their databases from these
        // folders. A new icon refreshes the type database too, although the description is
        // unchanged.
        if (mimeChanged || iconChanged)
            RunDatabaseTool(QStringLiteral("update-mime-database"), data + QStringLiteral("mime"));
        if (desktopChanged)
            RunDatabaseTool(QStringLiteral("update-desktop-database"), data + QStringLiteral("applications"));
    } catch (const std::exception &E) {
        LogProblem(QStringLiteral("RegisterProjectFileTypes"), QString::fromUtf8(E.what()));
    }
}

int32_t CountProcessesNamed(const QString &ExeFileName)
{
    int32_t count = 0;
    try {
        // ListProcesses finishes before the loop begins, so an exception from it leaves the count
        // at 0, and a caller must be ready for 0 even though it is running itself.
        for (const TProcessEntry &e : ListProcesses())
            if (e.ExeFile.compare(ExeFileName, Qt::CaseInsensitive) == 0)
                ++count;
    } catch (const std::exception &E) {
        LogProblem(QStringLiteral("CountProcessesNamed"), QString::fromUtf8(E.what()));
    }
    return count;
}

int32_t CountRunningCopies()
{
    // The link names the file this process was started from, so /opt/x/quorvel is counted as
    // "quorvel". If the link cannot be read, Qt's path of the application is used instead.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return CountProcessesNamed(
        QFileInfo(self.isEmpty() ? QCoreApplication::applicationFilePath() : self).fileName());
}
