/*
 * Makes test media by running ffmpeg, drives the program's file dialog with keys, and wraps the
 * menu commands that add, save and exit. Each step waits for a visible result before the next one
 * starts, because the dialog and the program work at their own pace. Predicates that touch Qt
 * widgets directly go through WaitForMain, while those that ask the driver or the disk go through
 * WaitFor. The dialog helpers are shared by adding and saving. A saved project can then be handed
 * to a second phase, and a media file can be read back with ffprobe.
 */
#include "FileSteps.h"

#include "GuiPhase.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>

namespace gui
{

namespace
{

// The object name Qt gives the name field of its own file dialog. A native dialog of the platform
// has no such widget, so these steps need Qt's dialog.
const QString KNameEdit = QStringLiteral("fileNameEdit");

// Whether the open file dialog's list shows every one of Names in its present folder.
bool DialogListsAll(const QStringList &Names)
{
    // Closed dialogs can linger among the top-level widgets, so hidden ones are passed over and
    // the first visible dialog decides.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog || !dialog->isVisible())
            continue;
        auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        // A dialog without its list or model counts as not ready, which keeps the caller waiting.
        if (!list || !list->model())
            return false;
        QStringList shown;
        // The view's root index stands for the folder on show. Rows have to be counted under it,
        // since the model's own root is the top of the file system.
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(root); ++r)
            shown << list->model()->index(r, 0, root).data().toString();
        // Names must match the shown text exactly, case included. Other files in the folder do no
        // harm.
        for (const QString &n : Names)
            if (!shown.contains(n))
                return false;
        return true;
    }
    return false;
}

// The shown file dialog's name field, or null.
QLineEdit *NameField()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (dialog && dialog->isVisible())
            return dialog->findChild<QLineEdit *>(KNameEdit);
    }
    return nullptr;
}

// Types Text into the dialog's name field in place of what it holds, once the field has the keys,
// and waits until the field shows it: on a slow machine the field may get the focus late, or keys
// may reach it while its completer still works on the previous ones.
void TypeName(TGuiDriver &D, const QString &Text)
{
    D.WaitForMain(QStringLiteral("the file dialog's name field to have the keys"), [] {
        QLineEdit *field = NameField();
        return field && field->hasFocus();
    });
    // Selecting everything first lets the typed text replace a suggested name. Otherwise the text
    // would join the old one and the wait below would run out.
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Text);
    // Callers press Return right after this, so the whole text must have arrived, or the dialog
    // would accept a cut-off name.
    D.WaitForMain(QStringLiteral("the name field to show \"%1\"").arg(Text), [&] {
        QLineEdit *field = NameField();
        return field && field->text() == Text;
    });
}

// Clips is the project's total after the addition, not the number of files just added.
void WaitClipCount(TGuiDriver &D, int Clips)
{
    D.WaitFor(QStringLiteral("the status to count %1 clips").arg(Clips), [&] {
        return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QString::number(Clips));
    });
}

} // namespace

namespace
{

// H.264 of Seconds in one Colour at 25 frames a second, with a 440 Hz tone in AAC when Sound is set.
bool MakeClip(const QString &Path, const QColor &Colour, int Seconds, QSize Size, bool Sound)
{
    // The picture comes from ffmpeg's generator, so no sample file is needed. QColor(30, 160, 60)
    // at 320x180 for 2 seconds gives "color=c=#1ea03c:s=320x180:r=25:d=2".
    QStringList args{QStringLiteral("-y"),
                     QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("color=c=%1:s=%2x%3:r=25:d=%4")
                         .arg(Colour.name())
                         .arg(Size.width())
                         .arg(Size.height())
                         .arg(Seconds)};
    // The tone is a second input and must stand before the codec options, because ffmpeg applies
    // options to the next file named after them.
    if (Sound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=f=440:d=%1").arg(Seconds);
    // The yuv420p format halves the colour planes both ways, so Size needs an even width and
    // height for libx264 to accept it.
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (Sound)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    return testsupport::RunFfmpeg(args, Path);
}

} // namespace

bool MakeColourClip(const QString &Path, const QColor &Colour, int Seconds, QSize Size)
{
    return MakeClip(Path, Colour, Seconds, Size, false);
}

bool MakeSoundingClip(const QString &Path, const QColor &Colour, int Seconds, QSize Size)
{
    return MakeClip(Path, Colour, Seconds, Size, true);
}

bool MakeTone(const QString &Path, int Seconds)
{
    return testsupport::RunFfmpeg({QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=f=440:d=%1").arg(Seconds), QStringLiteral("-c:a"),
                                   QStringLiteral("libmp3lame")},
                                  Path);
}

// A full path makes the dialog's present folder irrelevant. The wait for the field to go shows
// that the dialog has accepted the name and closed.
void ChooseFile(TGuiDriver &D, const QString &Path, int ShowTimeoutMs)
{
    D.WaitShown(KNameEdit, ShowTimeoutMs);
    TypeName(D, Path);
    D.Keys(QStringLiteral("Return"));
    D.WaitGone(KNameEdit);
}

void ChooseFiles(TGuiDriver &D, const QString &Folder, const QStringList &Names, int ShowTimeoutMs)
{
    D.WaitShown(KNameEdit, ShowTimeoutMs);
    // Entering a folder makes the dialog open it rather than accept it, so the same name field is
    // used again below.
    TypeName(D, Folder + QStringLiteral("/"));
    D.Keys(QStringLiteral("Return"));
    // The folder is read in the background: names typed while it is still coming in are picked
    // partly from the list, in its order, and partly as typed.
    D.WaitForMain(QStringLiteral("the file dialog to list the folder's files"),
                  [&] { return DialogListsAll(Names); });
    // Quotes separate the names in Qt's dialog, as in "photo.png" "clip.mp4", so a name may hold
    // spaces but no quote of its own.
    QStringList quoted;
    for (const QString &n : Names)
        quoted << QStringLiteral("\"%1\"").arg(n);
    TypeName(D, quoted.join(QLatin1Char(' ')));
    D.Keys(QStringLiteral("Return"));
    D.WaitGone(KNameEdit);
}

void AddFilesThroughButton(TGuiDriver &D, const QString &Folder, const QStringList &Names, int Clips)
{
    D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
    // The command is given through the menu; the button awaited above serves as the sign that the
    // main window is up.
    D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddVideo")});
    ChooseFiles(D, Folder, Names);
    WaitClipCount(D, Clips);
}

void AddFileThroughButton(TGuiDriver &D, const QString &Path, int Clips)
{
    D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
    D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddVideo")});
    ChooseFile(D, Path);
    WaitClipCount(D, Clips);
}

void SaveProjectThroughMenu(TGuiDriver &D, const QString &Path)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
    ChooseFile(D, Path);
    // A file already filled at Path would end this wait at once, so the path should be a fresh
    // one.
    D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(Path).size() > 0; });
}

void ExitThroughMenu(TGuiDriver &D)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
    D.WaitProgramEnd(20000);
}

void SaveAndExitStep(TGuiDriver &D, const QString &Path)
{
    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        SaveProjectThroughMenu(D, Path);
        ExitThroughMenu(D);
    });
}

::testing::AssertionResult RunAndReopen(TGuiRun &Run, const QString &Phase, const QString &ReopenPhase,
                                        const QString &Project)
{
    // A failed first phase returns its own message, and the second is not started.
    if (::testing::AssertionResult made = Run.RunPhase(Phase); !made)
        return made;
    const QString path = Run.File(Project);
    // QFileInfo gives size 0 for a missing file, so one test covers both a missing and an empty
    // project.
    if (QFileInfo(path).size() <= 0)
        return ::testing::AssertionFailure() << "no saved project after " << Phase.toStdString();
    return Run.RunPhase(ReopenPhase, {path});
}

TMediaProbe ProbeMedia(const QString &File)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), File});
    TMediaProbe p;
    // A probe that does not start or takes over 30 seconds leaves the defaults: empty names and
    // -1.
    if (!probe.waitForFinished(30000))
        return p;
    const QJsonObject info = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    for (const QJsonValue &stream : info.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = stream.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        QString &codec = type == QLatin1String("video") ? p.Video : p.Audio;
        // The first name found stays, so later streams of that kind do not replace it.
        if (codec.isEmpty())
            codec = s.value(QStringLiteral("codec_name")).toString();
    }
    // In its JSON ffprobe writes the duration as a string such as "2.000000". When it is absent
    // the conversion fails and Seconds stays -1.
    const QString seconds =
        info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString();
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (ok)
        p.Seconds = value;
    return p;
}

void UseFilesPanelWithBin(TGuiDriver &D)
{
    D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
    D.ClickMenu({QStringLiteral("MenuBarLabel5"), QStringLiteral("MenuItemProgramOptions")});
    D.WaitWindow(QStringLiteral("FormProgramOptions"));
    // On its box: the row is wider than its caption.
    D.Click(QStringLiteral("FormProgramOptions.CheckBoxUseNewPanelFiles"), 0.02, 0.5);
    D.Click(QStringLiteral("FormProgramOptions.ButtonSave"));
    // The panel is replaced once the options are saved, so the dialog must be gone before the new
    // panel's button is looked for.
    D.WaitFor(
        QStringLiteral("the options to close"),
        [&] { return !D.WindowShown(QStringLiteral("FormProgramOptions")); }, 5000);
    D.WaitShown(QStringLiteral("ButtonFiles"), 15000);
}

} // namespace gui
