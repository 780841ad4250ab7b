/*
 * Lays out the export dialog in code and keeps its state in step with the path field. A change of
 * the path runs one chain: the nearest existing folder is found, FreeSpace measures its volume,
 * and the result sets the free-space label and the export button. NeedSize is read only in that
 * chain, so it has to be set before the text. The form copies nothing itself: it sees that the
 * folder exists and ends with mrOk.
 */
#include "src/mainwindow/shell/ProjectExportForm.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/shell/FormLabels.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cmath>

// The path is cut one level at a time until a folder is met: with only "/home/u" present,
// "/home/u/a/b" goes to "/home/u/a" and then to "/home/u". A bare relative name such as "abc" has
// the parent ".", which ends the walk with an empty result.
QString NearestExistingFolder(const QString &Path)
{
    QString folder = Path.trimmed();
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QString parent = QFileInfo(folder).path();
        // The root has no parent of its own.
        if (parent == folder || parent == QLatin1String("."))
            break;
        folder = parent;
    }
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString ExportSizeText(int64_t Bytes)
{
    return FormatFileSize(Bytes, CAPTION_KB, CAPTION_MB, CAPTION_GB);
}

TFormPrjExport::TFormPrjExport(TComponent *AOwner)
    : TForm(AOwner), FreeSpace([](const QString &Folder) -> int64_t {
          // A path with no existing part arrives here empty and is measured on the volume of the
          // current directory. QStorageInfo gives -1 for a size it cannot tell, hence the lower
          // bound of 0.
          const QStorageInfo info(Folder.isEmpty() ? QDir::currentPath() : Folder);
          return info.isValid() ? std::max<int64_t>(0, info.bytesAvailable()) : 0;
      })
{
    SetName(QStringLiteral("FormPrjExport"));
    SetCaption(QString::fromUtf16(u"Экспорт проекта"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(649);
    SetClientHeight(230);

    const auto label = [this](const char *Name, const char16_t *Caption, int32_t Left, int32_t Top) {
        return NewFormLabel(this, Name, Caption, Left, Top);
    };
    const auto button = [this](const char *Name, const char16_t *Caption, int32_t Left, int32_t Top) {
        auto *b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(this);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetBounds(Left, Top, 120, 28);
        return b;
    };
    LabelTitle = label("LabelTitle", u"Экспорт проекта", 80, 16);
    TFont bold = LabelTitle->Font();
    bold.Style.Include(fsBold);
    LabelTitle->SetFont(bold);
    LabelInfo1 = label("LabelInfo1",
                       u"Экспортировать проект - это значит сохранить все настройки и содержимое вашего "
                       u"проекта для переноса на другой компьютер.",
                       80, 40);
    LabelInfo1->SetAutoSize(false);
    LabelInfo1->SetWordWrap(true);
    LabelInfo1->SetBounds(80, 40, 550, 36);
    LabelInfoNeedSize = label("LabelInfoNeedSize", u"Требуется места на диске:", 80, 84);
    LabelToolSize = label("LabelToolSize", u"---", 280, 84);
    LabelInfoAvailableSize = label("LabelInfoAvailableSize", u"Свободного места на диске:", 80, 106);
    LabelFreeSize = label("LabelFreeSize", u"---", 280, 106);
    LabelExportPath = label("LabelExportPath", u"Папка экспорта:", 16, 138);
    EditPath = new TEdit(this);
    EditPath->SetName(QStringLiteral("EditPath"));
    EditPath->SetParent(this);
    EditPath->SetBounds(16, 156, 490, 24);
    ButtonPath = button("ButtonPath", u"Обзор...", 514, 154);
    ButtonExport = button("ButtonExport", u"Начать экспорт", 384, 192);
    ButtonExport->SetDefault(true);
    // Only EditPathChange enables it, once the space has been compared.
    ButtonExport->SetEnabled(false);
    ButtonCancel = button("ButtonCancel", u"Отмена", 514, 192);
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);

    EditPath->OnChange = [this](TObject *Sender) { EditPathChange(Sender); };
    ButtonPath->OnClick = [this](TObject *Sender) { ButtonPathClick(Sender); };
    ButtonExport->OnClick = [this](TObject *Sender) { ButtonExportClick(Sender); };
    FormCreate();
    DoCreate();
}

TFormPrjExport::~TFormPrjExport()
{
    DoDestroy();
    // The handler captures this form and uses FreeSpace, a member that is destroyed before the
    // base class part; cleared here, no later change of the text can reach it.
    EditPath->OnChange = nullptr;
}

void TFormPrjExport::FormCreate()
{
    TranslateForm(this, QString());
    // Placed after the translation, because the widths of the captions depend on the language. At
    // a ScreenScale of 1.5 the gap is 12 pixels; a scale of zero or less counts as 1.
    const int32_t gap = int32_t(std::lround(8 * double(ScreenScale > 0 ? ScreenScale : 1.0f)));
    LabelToolSize->SetLeft(LabelInfoNeedSize->Left() + LabelInfoNeedSize->Width() + gap);
    LabelFreeSize->SetLeft(LabelInfoAvailableSize->Left() + LabelInfoAvailableSize->Width() + gap);
}

void TFormPrjExport::EditPathChange(TObject *)
{
    // If FreeSpace throws, 0 remains rather than the figure of the previous folder.
    FreeAvailable = 0;
    FreeAvailable = FreeSpace(NearestExistingFolder(EditPath->Text()));
    LabelFreeSize->SetCaption(ExportSizeText(FreeAvailable));
    TFont f = LabelFreeSize->Font();
    f.Color = FreeAvailable < NeedSize ? clMaroon : clBlack;
    LabelFreeSize->SetFont(f);
    // Exactly enough room is enough: with NeedSize 500, 500 bytes free enable the button and 499
    // do not. The text is tested as well, because a blank path still gets a figure.
    ButtonExport->SetEnabled(!EditPath->Text().trimmed().isEmpty() && FreeAvailable >= NeedSize);
}

void TFormPrjExport::ButtonPathClick(TObject *)
{
    const QString text = EditPath->Text().trimmed();
    // A typed folder that does not exist yet is made so the browser can start in it.
    const bool created = !text.isEmpty() && !QFileInfo(text).isDir() && ForceFolderPath(text);
    const QString start = NearestExistingFolder(text);
    const QString chosen =
        BrowseForFolder(this, CAPTION_SELECT_FOLDER_PRJEXPORT, start.isEmpty() ? QDir::homePath() : start);
    if (!chosen.isEmpty())
        EditPath->SetText(chosen);
    // Only a folder made above and still empty is removed, so one that was there before the click
    // stays. If it is the one chosen, ButtonExportClick makes it again.
    if (created && IsFolderEmpty(text))
        QDir().rmdir(text);
}

void TFormPrjExport::ButtonExportClick(TObject *)
{
    const QString folder = EditPath->Text().trimmed();
    if (QFileInfo(folder).isDir()) {
        // Any answer but Yes leaves without a modal result, so the dialog stays open with its
        // path.
        if (!IsFolderEmpty(folder) && ShowMessageBoxStyled(MSG_FOLDER_NOT_EMPTY, MB_YESNO | MB_ICONQUESTION,
                                                           QString(), nullptr) != IDYES)
            return;
    } else if (!ForceFolderPath(folder)) {
        ShowMessageBoxStyled(QString(MSG_ERR_CREATE_PATH_EXPORT).replace(QStringLiteral("%s"), folder),
                             MB_OK | MB_ICONERROR, QString(), nullptr);
        return;
    }
    SetModalResult(mrOk);
}
