/*
 * Answers the wizard request with an information message and leaves the host untouched.
 */
#include "src/start/ProjectWizardEntry.h"

#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"

void ShowProjectWizard(TStartHost &)
{
    ShowMessageBoxStyled(QStringLiteral("Not available yet"), MB_OK | MB_ICONINFORMATION, QString(), nullptr);
}
