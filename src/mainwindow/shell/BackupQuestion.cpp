#include "src/mainwindow/shell/BackupQuestion.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace
{

// While it lives, Escape in a message box closes the box as its close button does, in place of
// pressing No.
class TEscapeCloses : public QObject
{
public:
    TEscapeCloses() { qApp->installEventFilter(this); }
    ~TEscapeCloses() override { qApp->removeEventFilter(this); }
    TEscapeCloses(const TEscapeCloses &) = delete;
    TEscapeCloses &operator=(const TEscapeCloses &) = delete;

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        auto *box =
            dynamic_cast<TMessageForm *>(TControl::FromWidget(static_cast<QWidget *>(Watched)->window()));
        if (!box)
            return false;
        box->SetModalResult(mrCancel);
        return true;
    }
};

} // namespace

int32_t AskAboutBackup(const QString &Text)
{
    const TEscapeCloses escape;
    return ShowMessageBoxStyled(Text, MB_YESNO | MB_ICONQUESTION, QString(), nullptr);
}
