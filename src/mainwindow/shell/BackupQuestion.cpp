/*
 * Shows the question as a styled Yes/No message box and returns its answer unchanged.
 */
#include "src/mainwindow/shell/BackupQuestion.h"

#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"

int32_t AskAboutBackup(const QString &Text)
{
    return ShowMessageBoxStyled(Text, MB_YESNO | MB_ICONQUESTION | MB_ESCAPECLOSES, QString(), nullptr);
}
