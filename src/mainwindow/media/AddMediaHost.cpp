// The window-free defaults of the adding host.
#include "src/mainwindow/media/AddMediaHost.h"

#include "src/foundation/MessageBox.h"
#include "src/tracking/TrackingAPI.h"

// Forwards messages to the styled box and usage events to the tracking client, dropping events
// while that client is absent.
void TAddMediaHost::ShowMessage(const QString &Text, uint32_t Flags)
{
    ShowMessageBoxStyled(Text, Flags, QString(), nullptr);
}

void TAddMediaHost::SendEvent(const QString &Name, const QStringList &Values)
{
    if (!TrackingAPI)
        return;
    // Missing values become empty strings and values past the third are dropped.
    const auto V = [&Values](qsizetype I) { return I < Values.size() ? Values[I] : QString(); };
    TrackingAPI->SendEvent(Name, V(0), V(1), V(2));
}
