#include "FileSteps.h"

#include <QFileInfo>

namespace gui
{

namespace
{

const QString KNameEdit = QStringLiteral("fileNameEdit");

} // namespace

void ChooseFile(TGuiDriver &D, const QString &Path, int ShowTimeoutMs)
{
    D.WaitShown(KNameEdit, ShowTimeoutMs);
    // The name field takes the keys once it has the focus.
    D.Settle(500);
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Path);
    D.Keys(QStringLiteral("Return"));
    D.WaitGone(KNameEdit);
}

void ChooseFiles(TGuiDriver &D, const QString &Folder, const QStringList &Names, int ShowTimeoutMs)
{
    D.WaitShown(KNameEdit, ShowTimeoutMs);
    D.Settle(500);
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Folder + QStringLiteral("/"));
    D.Keys(QStringLiteral("Return"));
    D.Settle(300);
    QStringList quoted;
    for (const QString &n : Names)
        quoted << QStringLiteral("\"%1\"").arg(n);
    D.Type(quoted.join(QLatin1Char(' ')));
    D.Keys(QStringLiteral("Return"));
    D.WaitGone(KNameEdit);
}

void AddFilesThroughButton(TGuiDriver &D, const QString &Folder, const QStringList &Names)
{
    D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
    D.Click(QStringLiteral("ButtonAddFiles"));
    ChooseFiles(D, Folder, Names);
}

void AddFileThroughButton(TGuiDriver &D, const QString &Path, int Clips)
{
    D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
    D.Click(QStringLiteral("ButtonAddFiles"));
    ChooseFile(D, Path);
    D.WaitFor(QStringLiteral("the status to count %1 clips").arg(Clips), [&] {
        return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QString::number(Clips));
    });
}

void SaveProjectThroughMenu(TGuiDriver &D, const QString &Path)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
    ChooseFile(D, Path);
    D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(Path).size() > 0; });
}

void ExitThroughMenu(TGuiDriver &D)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
    D.WaitProgramEnd(20000);
}

} // namespace gui
