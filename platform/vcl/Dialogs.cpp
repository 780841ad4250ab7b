#include "platform/vcl/Dialogs.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrlsPrivate.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace
{
struct TFilterPair {
    QString Description;
    QStringList Patterns;
};

std::vector<TFilterPair> ParseFilter(const QString &Filter)
{
    std::vector<TFilterPair> pairs;
    const QStringList parts = Filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        pairs.push_back({parts[i].trimmed(), patterns});
    }
    return pairs;
}

// The window on top: the innermost modal window, else the active one. Every window under a modal
// one is blocked, and a dialog over a blocked window would have its focus relayed back and forth
// (the active window may be a blocked one for a moment). A window that is going away (hidden, not
// yet told it is inactive) must not own the dialog.
QWidget *DialogParent()
{
    if (QWidget *top = Screen ? Screen->ModalWindow() : nullptr)
        return top;
    QWidget *w = QApplication::activeWindow();
    return w && w->isVisible() ? w : nullptr;
}
} // namespace

QStringList FilterToNameFilters(const QString &Filter)
{
    static const QRegularExpression KTrailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (const TFilterPair &pair : ParseFilter(Filter)) {
        QString description = pair.Description;
        description.remove(KTrailingPatterns);
        if (description.isEmpty())
            description = pair.Patterns.join(u' ');
        result << QStringLiteral("%1 (%2)").arg(description, pair.Patterns.join(u' '));
    }
    return result;
}

QString FilterExtension(const QString &Filter, int32_t FilterIndex)
{
    const std::vector<TFilterPair> pairs = ParseFilter(Filter);
    if (FilterIndex < 1 || FilterIndex > static_cast<int32_t>(pairs.size()))
        return {};
    const QStringList &patterns = pairs[static_cast<size_t>(FilterIndex - 1)].Patterns;
    static const QRegularExpression KPlainExt(QStringLiteral("^\\*\\.([^.*?]+)$"));
    const QRegularExpressionMatch m = KPlainExt.match(patterns.first());
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList TypedFileNames(const QString &Text)
{
    const QString text = Text.trimmed();
    if (!text.contains(u'"'))
        return text.isEmpty() ? QStringList() : QStringList{text};
    QStringList names;
    static const QRegularExpression KQuoted(QStringLiteral("\"([^\"]*)\""));
    for (QRegularExpressionMatchIterator it = KQuoted.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList OrderAsChosen(const QStringList &Selected, const QString &TypedText, const QString &Folder,
                          const QStringList &Picked)
{
    const auto same = [](const QString &A, const QString &B) {
        return QDir::cleanPath(A) == QDir::cleanPath(B);
    };
    QStringList order;
    const QDir folder(Folder);
    for (const QString &name : TypedFileNames(TypedText))
        order << folder.absoluteFilePath(name);
    // Typed names hold only when they are what the dialog returns; else the user picked in the list.
    const bool typedHolds =
        order.size() == Selected.size() && std::all_of(order.begin(), order.end(), [&](const QString &P) {
            return std::any_of(Selected.begin(), Selected.end(),
                               [&](const QString &S) { return same(P, S); });
        });
    if (!typedHolds)
        order = Picked;
    QStringList result;
    for (const QString &path : order)
        for (const QString &s : Selected)
            if (same(path, s) && !result.contains(s))
                result << s;
    for (const QString &s : Selected)
        if (!result.contains(s))
            result << s;
    return result;
}

// ---- file dialogs in the program's language ----

namespace
{

// The name the toolkit's translation gives a kind of entry ("Folder", "Drive", "File"): some
// languages have it only under the file dialog's own context.
QString FileKindName(const char *Kind)
{
    const QString text = QCoreApplication::translate("QAbstractFileIconProvider", Kind);
    return text == QLatin1String(Kind) ? QCoreApplication::translate("QFileDialog", Kind) : text;
}

// The list's kinds of entries; the list asks from its worker thread, and the toolkit's translation
// lookup may be used from any thread.
class TFileKinds : public QFileIconProvider
{
public:
    QString type(const QFileInfo &Info) const override
    {
        if (Info.isDir())
            return FileKindName(Info.isRoot() ? "Drive" : "Folder");
        const QString kind = QFileIconProvider::type(Info);
        return kind == QLatin1String("File") ? FileKindName("File") : kind;
    }
};

// Widens the list's columns after the name to their texts (the headings and the rows shown), and
// the dialog, as far as the screen allows, when the columns need more than the list has: the last
// column takes the list's spare width, so it widens only with the list.
void FitColumns(QFileDialog &Dialog, QTreeView &List)
{
    QHeaderView *header = List.header();
    if (header == nullptr || header->count() < 2)
        return;
    int needed = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const int want = i == 0 ? header->sectionSize(0)
                                : std::max(header->sectionSizeHint(i),
                                           static_cast<const QAbstractItemView &>(List).sizeHintForColumn(i));
        if (header->sectionSize(i) < want)
            header->resizeSection(i, want);
        needed += std::max(want, i == header->count() - 1 ? 0 : header->sectionSize(i));
    }
    const int missing = needed - List.viewport()->width();
    if (missing <= 0)
        return;
    const QScreen *screen = Dialog.screen();
    const int most = screen ? screen->availableGeometry().width() - 40 : Dialog.width() + missing;
    Dialog.resize(std::min(Dialog.width() + missing, std::max(Dialog.width(), most)), Dialog.height());
}

// The places beside the list show their names whole.
void FitPlaces(QFileDialog &Dialog)
{
    auto *places = Dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = Dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (places == nullptr || splitter == nullptr || splitter->count() != 2)
        return;
    const int want = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
    QList<int> sizes = splitter->sizes();
    if (sizes.size() == 2 && sizes[0] < want) {
        sizes[1] = std::max(0, sizes[1] - (want - sizes[0]));
        sizes[0] = want;
        splitter->setSizes(sizes);
    }
}

// The dialog's child: made after the dialog's own model, it goes after it, so the model's worker
// never asks a provider that is gone. It fits the dialog as it shows and as each folder's rows come.
class TFileDialogFit : public QObject
{
public:
    explicit TFileDialogFit(QFileDialog &Dialog) : QObject(&Dialog), FDialog(Dialog)
    {
        Dialog.setIconProvider(&FKinds);
        Dialog.installEventFilter(this);
        if (auto *model = Dialog.findChild<QFileSystemModel *>())
            connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString &) { Fit(); });
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == &FDialog && Event->type() == QEvent::Show) {
            FitPlaces(FDialog);
            Fit();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    void Fit()
    {
        if (auto *list = FDialog.findChild<QTreeView *>(QStringLiteral("treeView"));
            list && FDialog.isVisible())
            FitColumns(FDialog, *list);
    }

    QFileDialog &FDialog;
    TFileKinds FKinds;
};

} // namespace

void FitFileDialog(QFileDialog &Dialog)
{
    new TFileDialogFit(Dialog);
}

// ---- TOpenDialog ----

TOpenDialog::TOpenDialog(TComponent *AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute()
{
    QFileDialog dialog(DialogParent(), Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(SaveMode() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (SaveMode())
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (Options.Contains(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (Options.Contains(ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.Contains(ofOverwritePrompt));
    FitFileDialog(dialog);
    if (Options.Contains(ofForceShowHidden))
        dialog.setFilter(dialog.filter() | QDir::Hidden);

    const QStringList filters = FilterToNameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
    }
    // The suffix follows the chosen filter, so that the overwrite question sees the final name.
    auto suffixFor = [this, filters](const QString &NameFilter) {
        const QString ext = FilterExtension(Filter, static_cast<int32_t>(filters.indexOf(NameFilter)) + 1);
        return ext.isEmpty() ? DefaultExt : ext;
    };
    if (!DefaultExt.isEmpty()) {
        dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixFor](const QString &F) { dialog.setDefaultSuffix(suffixFor(F)); });
    }

    const QFileInfo start(FileName);
    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    else if (!FileName.isEmpty() && start.isAbsolute())
        dialog.setDirectory(start.absolutePath());
    if (!FileName.isEmpty())
        dialog.selectFile(start.fileName());

    // The list sorts its rows as a folder's listing comes in, and its selection follows the rows:
    // files typed or picked while the folder still loads would come back in name order. The order the
    // user chose them in is kept from the typed names, else from the order the rows were picked.
    QStringList picked;
    if (auto *list = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
        list && list->selectionModel())
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog,
                         [&picked](const QItemSelection &Selected, const QItemSelection &Deselected) {
                             for (const QModelIndex &i : Deselected.indexes())
                                 if (i.column() == 0)
                                     picked.removeAll(i.data(QFileSystemModel::FilePathRole).toString());
                             for (const QModelIndex &i : Selected.indexes())
                                 if (i.column() == 0) {
                                     const QString path = i.data(QFileSystemModel::FilePathRole).toString();
                                     if (!picked.contains(path))
                                         picked << path;
                                 }
                         });

    if (OnShow)
        OnShow(this);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (accepted) {
        const auto *typed = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QStringList chosen = OrderAsChosen(dialog.selectedFiles(), typed ? typed->text() : QString(),
                                                 dialog.directory().path(), picked);
        FFiles->Clear();
        for (const QString &f : chosen)
            FFiles->Add(QDir::toNativeSeparators(f));
        FileName = FFiles->Get(0);
        const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
        if (index >= 0)
            FilterIndex = static_cast<int32_t>(index) + 1;
    }
    if (OnClose)
        OnClose(this);
    return accepted;
}

// ---- TColorDialog ----

bool TColorDialog::Execute()
{
    QColorDialog dialog(vcl_std::ToQColor(Color), DialogParent());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (OnShow)
        OnShow(this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        const QColor c = dialog.selectedColor();
        Color = RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                    static_cast<uint8_t>(c.blue()));
    }
    if (OnClose)
        OnClose(this);
    return accepted;
}

// ---- TFontDialog ----

bool TFontDialog::Execute()
{
    QFontDialog dialog(Font.ToQFont(), DialogParent());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (OnShow)
        OnShow(this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        const QFont f = dialog.selectedFont();
        Font.Name = f.family();
        if (f.pointSize() > 0) {
            Font.Size = f.pointSize();
            Font.Height = 0;
        } else if (f.pixelSize() > 0) {
            Font.Height = -f.pixelSize();
        }
        TFontStyles style;
        if (f.bold())
            style.Include(fsBold);
        if (f.italic())
            style.Include(fsItalic);
        if (f.underline())
            style.Include(fsUnderline);
        if (f.strikeOut())
            style.Include(fsStrikeOut);
        Font.Style = style;
    }
    if (OnClose)
        OnClose(this);
    return accepted;
}

// ---- folder picker ----

bool SelectDirectory(const QString &Caption, const QString &Root, QString &Directory)
{
    QFileDialog dialog(DialogParent(), Caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    FitFileDialog(dialog);
    dialog.setDirectory(QDir(Directory).exists() && !Directory.isEmpty() ? Directory : Root);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Directory = QDir::toNativeSeparators(dialog.selectedFiles().first());
    return true;
}
