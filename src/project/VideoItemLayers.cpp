// The item's layer document: its template folder, the text form of the document and packing the
// document with its pictures into the item's template file.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemLayerFiles.h"
#include "src/project/layers/TemplateHelpers.h"

#include "platform/rtl/StringList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace
{

// Folder numbers tried before the item gives up on a folder of its own.
constexpr int32_t MaxTemplateFolders = 100000;

void SetPixels96(TVyqView *View)
{
    View->Format()->SetUnits(u_Px);
    View->Format()->SetDpi(96);
}

TVyqPage *FirstPage(TVyqView *View)
{
    if (!View->Pages() || View->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
}

void BlankDocument(TVyqView *View)
{
    View->Empty();
    SetPixels96(View);
    View->Format()->SetSize({720, 408});
    if (TVyqPage *Page = FirstPage(View))
        Page->SetBorder(TFloatRect{0, 0, 0, 0});
}

// Containers up to this size are remembered to spare packing an unchanged document again.
constexpr qint64 MaxRememberedPack = 1 << 20;

// True when FileName holds exactly Bytes.
bool FileHolds(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    if (File.size() != Bytes.size() || !File.open(QIODevice::ReadOnly))
        return false;
    return File.readAll() == Bytes;
}

bool WriteWhole(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Bytes) == Bytes.size() &&
           File.flush();
}

// Containers of documents without picture files, by text, work folder and repointing. A few are
// kept: in a large project most items hold the same (blank) document.
struct TRememberedPack {
    QString Text;
    QString Work;
    bool RepointAll = false;
    QByteArray Bytes;
};
constexpr size_t MaxRememberedPacks = 4;

std::mutex &PacksLock()
{
    static std::mutex Lock;
    return Lock;
}

std::deque<TRememberedPack> &Packs()
{
    static std::deque<TRememberedPack> List;
    return List;
}

QByteArray RememberedPack(const QString &Text, const QString &Work, bool RepointAll)
{
    std::lock_guard<std::mutex> Guard(PacksLock());
    for (const TRememberedPack &P : Packs())
        if (P.RepointAll == RepointAll && P.Work == Work && P.Text == Text)
            return P.Bytes;
    return {};
}

void RememberPack(const QString &Text, const QString &Work, bool RepointAll, const QByteArray &Bytes)
{
    std::lock_guard<std::mutex> Guard(PacksLock());
    std::deque<TRememberedPack> &List = Packs();
    List.push_front(TRememberedPack{Text, Work, RepointAll, Bytes});
    if (List.size() > MaxRememberedPacks)
        List.pop_back();
}

void LogPackFailure(const QString &Reason)
{
    if (AppLog)
        AppLog->LogE(QStringLiteral("PackLayersText: ") + Reason);
}

// A document without a window: these run on worker threads too, where no control may be made.
TVyqPtr<TVyqView> NewDocument()
{
    RegisterVyqLibraryClasses();
    return VyqMake<TVyqView>();
}

} // namespace

// Whether a layer document draws nothing at all: no layers, and a page that leaves a transparent
// picture as it was. Most items hold the blank document, so its answer is kept; a text naming
// any layer is never inert and costs no parse.
bool LayersTextDrawsNothing(const QString &Text)
{
    if (Text.isEmpty() || Text.contains(QLatin1String("TVyqLayer")))
        return false;
    static std::mutex Lock;
    static QString Inert;
    static QString Drawing;
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (Text == Inert)
            return true;
        if (Text == Drawing)
            return false;
    }
    bool Nothing = false;
    try {
        const auto Document = NewDocument();
        TVyqView *View = Document.get();
        if (LoadVyqTemplateFromString(View, Text)) {
            constexpr int32_t Side = 16;
            TBitmap32 Probe(Side, Side);
            Probe.Clear(0);
            SetPixels96(View);
            View->Format()->SetSize({float(Side), float(Side)});
            if (TVyqPage *Page = FirstPage(View)) {
                Page->Print(&Probe);
                Nothing = View->Pages()->Count() == 1;
                for (int32_t y = 0; Nothing && y < Side; ++y)
                    for (int32_t x = 0; Nothing && x < Side; ++x)
                        Nothing = Probe.Pixel(x, y) == 0;
            }
        }
    } catch (const std::exception &) {
        LogSwallowedException("LayersTextDrawsNothing");
        Nothing = false;
    }
    std::lock_guard<std::mutex> Guard(Lock);
    (Nothing ? Inert : Drawing) = Text;
    return Nothing;
}

bool LoadVyqTemplateFromString(TVyqProjectView *VyqView, const QString &TemplateValue)
{
    return LoadVyqTemplateFromString(VyqView->View(), TemplateValue);
}

bool LoadVyqTemplateFromString(TVyqView *View, const QString &TemplateValue)
{
    if (TemplateValue.isEmpty()) {
        BlankDocument(View);
        return true;
    }
    qsizetype p = TemplateValue.indexOf(QStringLiteral("<?xml encoding"));
    if (p < 0)
        p = TemplateValue.indexOf(QStringLiteral("<?xml version"));
    const QString Text = p > 0 ? TemplateValue.mid(p) : TemplateValue;
    bool Loaded = false;
    try {
        Loaded = View->LoadFromString(Text);
    } catch (const std::exception &) {
        LogSwallowedException("LoadVyqTemplateFromString");
        Loaded = false;
    }
    if (Loaded)
        return true;
    try {
        TVyqPage *Page = FirstPage(View);
        if (!Page) {
            View->UnSelectLayer(true);
            View->UnSelectPage(true);
            View->Empty();
        } else if (Page->Layers()) {
            Page->Layers()->Clear(true);
        }
    } catch (const std::exception &) {
        LogSwallowedException("LoadVyqTemplateFromString");
    }
    SetPixels96(View);
    return false;
}

bool SaveVyqTemplateToString(TVyqProjectView *VyqView, QString &TemplateValue)
{
    return SaveVyqTemplateToString(VyqView->View(), TemplateValue);
}

bool SaveVyqTemplateToString(TVyqView *View, QString &TemplateValue)
{
    QString Text;
    try {
        if (!View->SaveToString(Text))
            return false;
    } catch (const std::exception &) {
        LogSwallowedException("SaveVyqTemplateToString");
        return false;
    }
    TemplateValue = Text;
    return true;
}

QString TemplateOwnerMarkName()
{
    return QLatin1String(TemplateOwnerMark) + QString::number(::getpid());
}

QString TVideoItem::TemplateFoldersBase()
{
    return IncludeTrailingPathDelimiter(ExpandEnvironmentStr(QStringLiteral("%AppData%"))) +
           QStringLiteral("QORV Software/Quorvel/Temp/");
}

void TVideoItem::RemoveStaleTemplateFolders(const QString &Base)
{
    const QDir base(Base.isEmpty() ? TemplateFoldersBase() : Base);
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QFileInfoList folders =
        base.entryInfoList({QStringLiteral("template_*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        if (folder.isSymLink())
            continue;
        const QStringList marks = QDir(folder.filePath())
                                      .entryList({QLatin1String(TemplateOwnerMark) + QLatin1Char('*')},
                                                 QDir::Files | QDir::Hidden | QDir::System);
        bool stale = false;
        if (marks.isEmpty()) {
            // Made before folders were marked: taken as left over once a day old.
            stale = folder.lastModified() < dayAgo;
        } else {
            bool ok = false;
            const qint64 pid = marks.first().mid(int(std::strlen(TemplateOwnerMark))).toLongLong(&ok);
            // EPERM: a process of another user has the number; its folder is not judged here.
            stale = ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        }
        if (stale)
            QDir(folder.filePath()).removeRecursively();
    }
}

void TVideoItem::InitTemplateFolder()
{
    const QString Base = TemplateFoldersBase();
    if (FOwnsVyqTempDir && !FVyqTempDir.isEmpty())
        RemoveTemplateFolder(FVyqTempDir);
    FVyqTempDir.clear();
    FOwnsVyqTempDir = true;
    // Numbers only grow within a process, so each item tries one or two numbers instead of every
    // number taken before it; folders left by earlier runs are stepped over once.
    static std::atomic<int32_t> NextFolder{0};
    bool BaseMade = false;
    for (int32_t Tried = 0; Tried < MaxTemplateFolders; ++Tried) {
        const int32_t n = NextFolder.fetch_add(1);
        if (n < 0 || n >= std::numeric_limits<int32_t>::max() - 1)
            break;
        const QString Folder = Base + QStringLiteral("template_") + QString::number(n);
        if (QDir().mkdir(Folder)) {
            FVyqTempDir = Folder + QLatin1Char('/');
            // The mark names the process, so a start after a crash knows the folder as left over.
            (void)QFile(FVyqTempDir + TemplateOwnerMarkName()).open(QIODevice::WriteOnly);
            break;
        }
        if (QFileInfo::exists(Folder))
            continue; // taken: step over it
        // The per-user data folder itself may not exist yet on a fresh system; it is looked for only
        // when a folder cannot be made, so a load of many items does not ask for it every time.
        if (!BaseMade && !DirectoryExists(Base)) {
            BaseMade = true;
            ForceDirectories(Base);
            continue;
        }
        // A failure with the name free means no write access, and every number would fail: the
        // item then works without a folder.
        break;
    }
    ProjectVYQ = FVyqTempDir.isEmpty() ? QString() : FVyqTempDir + QStringLiteral("ClearTemplate.brtz");
    TakeBlankTemplate(ProgramFolder + QStringLiteral("Data/ClearTemplate.brtz"));
}

void TVideoItem::TakeBlankTemplate(const QString &FileName)
{
    // The blank template's text is read once per process. Items share it as long as the text names
    // nothing in the folder it was unpacked into; otherwise each item unpacks its own copy.
    struct TBlank {
        QString File;
        QString Text;
        bool Shared = false;
    };
    static std::mutex Lock;
    static TBlank Missing;
    static bool MissingReady = false;
    static TBlank Found;
    std::lock_guard<std::mutex> Guard(Lock);
    if (FVyqTempDir.isEmpty() || !FileExists(FileName)) {
        if (!MissingReady) {
            QString ErrorKey;
            LoadLayersFromTemplateFile(ErrorKey, FileName);
            Missing.Text = LayersData;
            MissingReady = true;
        }
        LayersData = Missing.Text;
        return;
    }
    if (Found.Shared && Found.File == FileName) {
        LayersData = Found.Text;
        return;
    }
    QString ErrorKey;
    LoadLayersFromTemplateFile(ErrorKey, FileName);
    Found.File = FileName;
    Found.Text = LayersData;
    Found.Shared = ErrorKey.isEmpty() && !LayersData.isEmpty() &&
                   !LayersData.contains(ExcludeTrailingPathDelimiter(FVyqTempDir));
}

QString TVideoItem::LoadLayersFromTemplateFile(QString &ErrorKey, const QString &FileName)
{
    LayersData.clear();
    ErrorKey.clear();
    const auto Document = NewDocument();
    TVyqView *View = Document.get();
    if (FileExists(FileName) && !FVyqTempDir.isEmpty()) {
        RegisterVyqLibraryClasses();
        // Made through the library so that the blocks it reads are freed with it.
        const TVyqPtr<TVyqPacked> Packed = VyqMake<TVyqPacked>();
        if (!Packed->UnPack(FileName, FVyqTempDir)) {
            ErrorKey = QStringLiteral("MSG_ERR_FILE_NOT_READ_2");
        } else {
            View->Empty();
            bool Loaded = false;
            try {
                Loaded = View->Load(FVyqTempDir + QStringLiteral("Project.xml"), Packed.get());
            } catch (const std::exception &) {
                LogSwallowedException("TVideoItem.LoadLayersFromTemplateFile", FileName);
                Loaded = false;
            }
            if (!Loaded)
                ErrorKey = QStringLiteral("MSG_ERR_FILE_NOT_READ_1");
        }
        if (ErrorKey.isEmpty())
            CorrectDocumentPathLayers(View, FVyqTempDir, false);
        SetPixels96(View);
    } else {
        ErrorKey = QStringLiteral("MSG_INF_FILE_NOT_FOUND");
        BlankDocument(View);
    }
    SaveVyqTemplateToString(View, LayersData);
    return ErrorKey;
}

QString LayersWorkFolder(const QString &WorkFolder)
{
    QString Work = WorkFolder;
    if (Work.isEmpty()) {
        TStringList *Temp = FolderManager()->mFolderTemp;
        if (Temp && Temp->Count() > 0)
            Work = Temp->Strings(0);
    }
    if (Work.isEmpty())
        Work = GetTempPath();
    return IncludeTrailingPathDelimiter(Work);
}

bool PackLayersText(const QString &LayersText, const QString &TargetFile, const QString &WorkFolder,
                    bool RepointAll, QByteArray *TextOnly)
{
    if (TextOnly)
        TextOnly->clear();
    const auto View = NewDocument();
    if (!LoadVyqTemplateFromString(View.get(), LayersText))
        return false;
    const QString Work = LayersWorkFolder(WorkFolder);
    if (RepointAll)
        CorrectDocumentPathLayers(View.get(), Work, true);
    // The document goes to a new file of its own in the private temporary folder, so packs never
    // share it; inside the container it has the name readers look for.
    QString Document;
    try {
        const TVyqPtr<TVyqPacked> Packed = VyqMake<TVyqPacked>();
        const QString Name = GetTempPath() + NewGuidString() + QStringLiteral(".xml");
        if (!SaveToNewFile(View.get(), Name, Packed.get(), QStringLiteral("Project.xml")))
            return false;
        Document = Name;
        const bool Done = Packed->Pack(TargetFile);
        DeleteFile(Document);
        if (!Done) {
            LogPackFailure(QStringLiteral("the container \"%1\" could not be written").arg(TargetFile));
            return false;
        }
        // The document's own block only: the bytes follow from the text alone.
        if (TextOnly && Packed->Count() == 1) {
            QFile Stored(TargetFile);
            if (Stored.size() <= MaxRememberedPack && Stored.open(QIODevice::ReadOnly))
                *TextOnly = Stored.readAll();
        }
        return true;
    } catch (const std::exception &E) {
        if (!Document.isEmpty())
            DeleteFile(Document);
        LogPackFailure(QString::fromUtf8(E.what()));
        return false;
    }
}

bool TVideoItem::SaveLayersToTemplateFile(const QString &FileName)
{
    return PackLayersText(LayersData, FileName, QString(), false);
}

void TVideoItem::PackLayers(const QString &WorkFolder, bool RepointAll)
{
    const QString Work = LayersWorkFolder(WorkFolder);
    const QByteArray Known = RememberedPack(LayersData, Work, RepointAll);
    if (!Known.isEmpty() && !ProjectVYQ.isEmpty() &&
        (FileHolds(ProjectVYQ, Known) || WriteWhole(ProjectVYQ, Known)))
        return;
    QByteArray Bytes;
    if (PackLayersText(LayersData, ProjectVYQ, Work, RepointAll, &Bytes) && !Bytes.isEmpty())
        RememberPack(LayersData, Work, RepointAll, Bytes);
}

std::unique_ptr<TBitmap32> TVideoItem::ComposePreview(TBitmap32 &Working, TPoint Size, bool FillBlack,
                                                      bool Pixels96, TVyqProjectView *Live) const
{
    if (Live) {
        if (TBitmap32 *Buffer = Live->View()->Buffer())
            Working.Assign(*Buffer);
    } else if (!LayersTextDrawsNothing(LayersData)) {
        const auto Document = NewDocument();
        TVyqView *View = Document.get();
        if (!LoadVyqTemplateFromString(View, LayersData))
            return nullptr;
        CorrectDocumentPathLayers(View, FVyqTempDir, false);
        if (Pixels96)
            SetPixels96(View);
        View->Format()->SetSize({float(Working.Width()), float(Working.Height())});
        if (TVyqPage *Page = FirstPage(View))
            Page->Print(&Working);
    }
    auto Result = std::make_unique<TBitmap32>(std::max(Size.X, 0), std::max(Size.Y, 0));
    Result->Clear(FillBlack ? 0xFF000000 : 0x00000000);
    if (Working.Empty() || Result->Empty())
        return Result;
    const TRect Target =
        FitAspectInRectAligned(Rect(0, 0, Size.X, Size.Y), Working.Width(), Working.Height(), 2, 2);
    Working.SetDrawMode(dmBlend);
    Result->Draw(Target, Rect(0, 0, Working.Width(), Working.Height()), Working);
    return Result;
}
