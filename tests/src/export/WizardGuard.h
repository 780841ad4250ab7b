#pragma once
// Closes a save-video wizard that a failing test left open, so that no modal loop waits for ever.
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport
{

class TWizardGuard
{
public:
    explicit TWizardGuard(int TimeoutMs = 60000)
    {
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [] {
            ADD_FAILURE() << "the wizard was still open; closed by the guard";
            if (TFormVideoWizard *wizard = OpenVideoWizard()) {
                wizard->PageControlMain->SetActivePage(wizard->PageParams);
                wizard->SetModalResult(mrCancel);
            }
        });
        FTimer.start(TimeoutMs);
    }

private:
    QTimer FTimer;
};

} // namespace testsupport
