#include "platform/capture/DeviceListing.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <exception>

struct TDeviceListing::TState {
    std::atomic<bool> Stop{false};
    // Main thread only: cleared when the listing goes, so that a late table is dropped.
    TListed Listed;
    bool Done = false;
};

TDeviceListing::TDeviceListing(TSource Source, TListed Listed) : FState(std::make_shared<TState>())
{
    FState->Listed = std::move(Listed);
    FThread = std::thread([State = FState, Source = std::move(Source)] {
        TCaptureDeviceTable Table;
        try {
            Table = Source(State->Stop);
        } catch (const std::exception &E) {
            qWarning().noquote() << QStringLiteral("Capture devices not listed: ") +
                                        QString::fromUtf8(E.what());
        }
        if (State->Stop)
            return;
        QCoreApplication *App = QCoreApplication::instance();
        if (!App)
            return;
        QMetaObject::invokeMethod(
            App,
            [State, Table = std::move(Table)] {
                if (!State->Listed)
                    return;
                State->Done = true;
                // A copy: the window may drop the listing from inside its own answer.
                const TListed Listed = State->Listed;
                Listed(Table);
            },
            Qt::QueuedConnection);
    });
}

TDeviceListing::~TDeviceListing()
{
    FState->Listed = nullptr;
    FState->Stop = true;
    if (FThread.joinable())
        FThread.join();
}

bool TDeviceListing::Done() const
{
    return FState->Done;
}
