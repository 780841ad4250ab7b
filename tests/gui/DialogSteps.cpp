/*
 * Answers the program's dialogs with mouse clicks and typed keys, then waits for a visible or
 * readable result before going on. The three helpers share one way of filling a box: click it,
 * select its text with Ctrl+A and type over it, so an old value does not mix with the new one.
 * Widgets are looked up on the main thread through the driver, while the clicks and keys come from
 * the story's side. They keep no state between calls; the dialog or panel concerned must be
 * reachable when they start.
 */
#include "DialogSteps.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QWidget>

#include <optional>

namespace gui
{

void ChooseColour(TGuiDriver &D, const QString &Swatch, const QColor &Colour)
{
    D.Click(Swatch);
    QRect box;
    D.WaitFor(QStringLiteral("the colour dialog"), [&] {
        const auto found = D.OnMain([]() -> std::optional<QRect> {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return std::nullopt;
            // The HTML box is found by its text beginning with #, because the number boxes of the
            // dialog hold line edits too. Its rectangle is returned in screen coordinates, as the
            // click below needs them.
            for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
                if (edit->isVisible() && edit->text().startsWith(QLatin1Char('#')))
                    return QRect(edit->mapToGlobal(QPoint()), edit->size());
            return std::nullopt;
        });
        if (found)
            box = *found;
        return found.has_value();
    });
    D.Settle(300);
    D.Display().Click(box.center());
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Colour.name());
    // OK comes only after the dialog has taken the typed colour; pressed earlier, it could hand
    // over the old one.
    D.WaitForMain(QStringLiteral("the colour dialog to take %1").arg(Colour.name()), [Colour] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        return dialog != nullptr && dialog->currentColor().rgb() == Colour.rgb();
    });
    D.ClickButton(QStringLiteral("OK"));
    // The window that opened it may be modal itself: the dialog's own window is what must go.
    D.WaitFor(QStringLiteral("the colour dialog to close"), [&] {
        return D.OnMain([] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QColorDialog *>(w) != nullptr && w->isVisible())
                    return false;
            return true;
        });
    });
}

void TypeVolume(TGuiDriver &D, int Percent, const QString &What, const std::function<bool()> &Reached)
{
    const QRect bar = D.ControlRect(QStringLiteral("PosBarAudioVolume"));
    // Taken before the new value is typed, as the later picture is compared with this one. A
    // Percent equal to the present volume would leave the bar as it is, and the last wait would
    // fail.
    const QImage before = D.Grab(bar);
    D.Click(QStringLiteral("EditAudioVolumePrc"));
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(QString::number(Percent));
    // Tab moves the focus away, which ends the editing of the box.
    D.Keys(QStringLiteral("Tab"));
    D.WaitFor(What, Reached);
    D.WaitFor(QStringLiteral("the volume bar to look different"),
              [&] { return DifferentPixels(before, D.Grab(bar)) > 20; });
}

void SaveThroughVideoWizard(TGuiDriver &D, const QString &Name, const QString &Folder,
                            const QString &ShotOpen, const QString &ShotDone)
{
    D.WaitWindow(QStringLiteral("FormVideoWizard"));
    D.WaitShown(QStringLiteral("FormVideoWizard.EditFileName"));
    D.Settle(500);
    if (!ShotOpen.isEmpty())
        D.Shot(ShotOpen);
    D.Click(QStringLiteral("FormVideoWizard.EditFileName"));
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Name);
    D.Click(QStringLiteral("FormVideoWizard.EditPath"));
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Folder);
    D.Click(QStringLiteral("FormVideoWizard.ButtonSave"));
    // The final page shows once the save is over, so this limit of 180 s covers the whole of the
    // writing.
    D.WaitShown(QStringLiteral("FormVideoWizard.PageFinal"), 180000);
    D.Shot(ShotDone);
    D.Click(QStringLiteral("FormVideoWizard.ButtonCloseBottom2"));
}

} // namespace gui
