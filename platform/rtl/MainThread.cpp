/*
 * Compares the current QThread with the application object's, once that object exists.
 */
#include "platform/rtl/MainThread.h"

#include <QCoreApplication>
#include <QThread>

bool rtl::OnMainThread()
{
    const QCoreApplication *App = QCoreApplication::instance();
    return App && QThread::currentThread() == App->thread();
}
