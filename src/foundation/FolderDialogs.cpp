#include "src/foundation/FolderDialogs.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace
{

bool IsUnder(const QString &Path, const QString &Root)
{
    const QString root = QDir::cleanPath(QDir(Root).absolutePath());
    const QString path = QDir::cleanPath(QDir(Path).absolutePath());
    return path == root || path.startsWith(IncludeTrailingPathDelimiter(root));
}

// The folder browser. The callback object gets the browser's notifications.
class TFolderBrowser : public QFileDialog
{
public:
    TFolderBrowser(QWidget *Parent, const QString &Caption, const QString &Root, TSelectDirOptions Options,
                   TSelectDirCallbackEx *Callback)
        : QFileDialog(Parent, Caption), FRoot(Root), FOptions(Options), FCallback(Callback)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        FitFileDialog(*this);
        // Only folders can be chosen.
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, !Options.Contains(sdoIncludeFiles));
        setOption(QFileDialog::ReadOnly, !Options.Contains(sdoNewFolder));
        setSizeGripEnabled(Options.Contains(sdoNewDialogStyle));
        setWindowModality(Qt::ApplicationModal);
        if (!FRoot.isEmpty()) {
            setDirectory(FRoot);
            // Browsing stops at the root.
            connect(this, &QFileDialog::directoryEntered, this, [this](const QString &Dir) {
                if (!IsUnder(Dir, FRoot))
                    setDirectory(FRoot);
            });
        }
        if (FCallback)
            connect(this, &QFileDialog::currentChanged, this,
                    [this](const QString &Path) { FCallback->Callback(this, BFFM_SELCHANGED, Path); });
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        const QString chosen = files.isEmpty() ? QString() : files.first();
        if (FOptions.Contains(sdoValidate) && !QFileInfo(chosen).isDir() && FCallback &&
            FCallback->Callback(this, BFFM_VALIDATEFAILEDW, chosen) == 1)
            return;
        if (!FRoot.isEmpty() && !IsUnder(chosen, FRoot))
            return;
        QFileDialog::accept();
    }

protected:
    void showEvent(QShowEvent *Event) override
    {
        QFileDialog::showEvent(Event);
        if (FInitialized)
            return;
        FInitialized = true;
        if (FCallback)
            FCallback->Callback(this, BFFM_INITIALIZED, QString());
    }

private:
    QString FRoot;
    TSelectDirOptions FOptions;
    TSelectDirCallbackEx *FCallback;
    bool FInitialized = false;
};

QWidget *DialogOwner(TWinControl *Parent)
{
    // Every window under a modal one is blocked: the dialog goes over the window on top.
    if (QWidget *top = Screen ? Screen->ModalWindow() : nullptr)
        return top;
    if (Parent)
        return Parent->Widget()->window();
    if (Application && Application->MainForm())
        return Application->MainForm()->Widget();
    return nullptr;
}

// Runs the browser; true with Folder set to the chosen folder when the user confirmed.
bool RunBrowser(const QString &Caption, const QString &Root, QString &Folder, TSelectDirOptions Options,
                TWinControl *Parent, TSelectDirCallbackEx *Callback)
{
    TFolderBrowser dialog(DialogOwner(Parent), Caption, Root, Options, Callback);
    if (!Callback && !Folder.isEmpty())
        dialog.setDirectory(Folder);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    Folder = QDir::cleanPath(files.first());
    return true;
}

// The chosen folder with a trailing delimiter; empty when it is no existing folder.
QString ExistingFolderResult(const QString &Folder)
{
    if (Folder.isEmpty() || !DirectoryExists(Folder))
        return QString();
    return IncludeTrailingPathDelimiter(Folder);
}

QString Quoted(const QString &Text)
{
    return QLatin1Char('"') + Text + QLatin1Char('"');
}

// The value of a PNG text chunk (tEXt), or empty. The image reader cannot give keys holding ':'.
QString PngTextValue(const QString &FileName, const QByteArray &Key)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.read(1 << 20);
    if (!data.startsWith(QByteArray::fromRawData("\x89PNG\r\n\x1a\n", 8)))
        return QString();
    qsizetype pos = 8;
    while (pos + 12 <= data.size()) {
        const auto *p = reinterpret_cast<const uchar *>(data.constData() + pos);
        const quint32 length = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
        if (length > quint32(data.size() - pos - 12))
            break;
        const QByteArray type = data.mid(pos + 4, 4);
        if (type == "IDAT" || type == "IEND")
            break;
        if (type == "tEXt") {
            const QByteArray chunk = data.mid(pos + 8, length);
            const qsizetype zero = chunk.indexOf('\0');
            if (zero >= 0 && chunk.left(zero) == Key)
                return QString::fromLatin1(chunk.mid(zero + 1));
        }
        pos += 12 + length;
    }
    return QString();
}

// The desktop's cached thumbnail of a file (the shared thumbnail cache), when it is current.
QImage CachedThumbnail(const QString &Path, int32_t Width, int32_t Height)
{
    const QFileInfo info(Path);
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) +
        QStringLiteral(".png");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QImage();
    QStringList sizes = {QStringLiteral("normal"), QStringLiteral("large")};
    if (std::max(Width, Height) > 128)
        std::swap(sizes[0], sizes[1]);
    const qint64 mtime = info.lastModified().toSecsSinceEpoch();
    for (const QString &size : sizes) {
        const QString thumbnail = cache + QStringLiteral("/thumbnails/") + size + QLatin1Char('/') + name;
        // A thumbnail of an older version of the file is stale.
        if (PngTextValue(thumbnail, "Thumb::MTime") != QString::number(mtime))
            continue;
        QImage image(thumbnail);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

} // namespace

TSelectDirCallbackEx::TSelectDirCallbackEx(const QString &ADirectory) : FDirectory(ADirectory) {}

int32_t TSelectDirCallbackEx::Callback(QWidget *Dialog, UINT Msg, const QString &Param)
{
    auto *browser = qobject_cast<QFileDialog *>(Dialog);
    switch (Msg) {
    case BFFM_INITIALIZED: {
        // Centred on the monitor of the main window, else the primary one.
        QScreen *screen = QGuiApplication::primaryScreen();
        if (Application && Application->MainForm())
            if (QScreen *s = Application->MainForm()->Widget()->screen())
                screen = s;
        if (screen && Dialog) {
            const QRect monitor = screen->geometry();
            Dialog->move(monitor.left() + (monitor.width() - Dialog->width()) / 2,
                         monitor.top() + (monitor.height() - Dialog->height()) / 2);
        }
        if (!FDirectory.isEmpty())
            fTryOtherTime = true;
        if (browser && !FDirectory.isEmpty())
            browser->setDirectory(FDirectory);
        return 0;
    }
    case BFFM_SELCHANGED:
        if (fTryOtherTime && browser) {
            // Once more after the first change, unless the user has left the folder already.
            fTryOtherTime = false;
            QPointer<QFileDialog> alive = browser;
            const QString directory = FDirectory;
            QTimer::singleShot(0, browser, [alive, directory] {
                if (alive && QDir(alive->directory()) != QDir(directory) && alive->selectedFiles().isEmpty())
                    alive->setDirectory(directory);
            });
        }
        return 0;
    case BFFM_VALIDATEFAILEDA:
    case BFFM_VALIDATEFAILEDW:
        ShowMessageBox(QStringLiteral("%1 is an invalid path").arg(Quoted(Param)), MB_OK | MB_ICONERROR);
        return 1;
    default:
        return 0;
    }
}

QString SelectFolderDialog(const QString &Caption, bool AllowNewFolder)
{
    try {
        QString folder;
        TSelectDirOptions options = {sdoNewDialogStyle};
        if (AllowNewFolder)
            options.Include(sdoNewFolder);
        if (!RunBrowser(Caption, QString(), folder, options, nullptr, nullptr))
            return QString();
        return ExistingFolderResult(folder);
    } catch (...) {
        LogSwallowedException("SelectFolderDialog");
        return QString();
    }
}

QString BrowseForFolder(TWinControl *Owner, const QString &Caption, const QString &StartFolder)
{
    TsSkinManager *skin = TsSkinManager::DefaultManager();
    if (skin)
        skin->SkinningRules.Exclude(srStdDialogs);
    QString result;
    try {
        QString folder = StartFolder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(StartFolder);
        if (RunBrowser(Caption, QString(), folder, {sdoNewFolder, sdoNewDialogStyle}, Owner, nullptr))
            result = IncludeTrailingPathDelimiter(folder);
    } catch (...) {
        LogSwallowedException("BrowseForFolder", StartFolder);
        result.clear();
    }
    if (skin)
        skin->SkinningRules.Include(srStdDialogs);
    return ExistingFolderResult(result);
}

QString SelectFolderDialogEx(TSelectDirOptions Options, const QString &StartFolder)
{
    QString folder = StartFolder;
    if (!SelectDirectoryEx(CAPTION_SELECT_FOLDER, QString(), folder, Options, nullptr))
        return QString();
    return ExistingFolderResult(folder);
}

bool SelectDirectoryEx(const QString &Caption, const QString &Root, QString &Folder,
                       TSelectDirOptions Options, TWinControl *Parent)
{
    if (!DirectoryExists(Folder))
        Folder.clear();
    try {
        TSelectDirCallbackEx callback(Folder);
        return RunBrowser(Caption, Root, Folder, Options, Parent, &callback);
    } catch (...) {
        LogSwallowedException("SelectDirectoryEx", Folder);
        return false;
    }
}

intptr_t ShellOpen(const QString &Path)
{
    if (Path.isEmpty())
        return 0;
    try {
        return ShellExecute(nullptr, QStringLiteral("open"), Quoted(Path), QString(), QString(),
                            SW_SHOWNORMAL);
    } catch (...) {
        LogSwallowedException("ShellOpen", Path);
        return 0;
    }
}

intptr_t ShowInExplorer(const QString &Path)
{
    try {
        return ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("explorer.exe"),
                            QStringLiteral("/select, ") + Quoted(Path), ExtractFilePath(Path), SW_SHOWNORMAL);
    } catch (...) {
        LogSwallowedException("ShowInExplorer", Path);
        return 0;
    }
}

std::unique_ptr<TBitmap> GetShellThumbnail(const QString &Path, int32_t Width, int32_t Height)
{
    if (Path.isEmpty() || Width <= 0 || Height <= 0 || !FileExists(Path))
        return nullptr;
    try {
        QImage image = CachedThumbnail(Path, Width, Height);
        if (image.isNull()) {
            QImageReader reader(Path);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            if (size.isValid())
                reader.setScaledSize(size.scaled(Width, Height, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
            image = reader.read();
        }
        if (image.isNull())
            return nullptr;
        if (image.width() > Width || image.height() > Height)
            image = image.scaled(Width, Height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf32bit);
        bitmap->AssignImage(image);
        return bitmap;
    } catch (...) {
        LogSwallowedException("GetShellThumbnail", Path);
        return nullptr;
    }
}
