#pragma once
// Records the events a model raises, in order, as short texts.
#include "platform/vcl/Object.h"

#include <QString>
#include <QStringList>
#include <functional>

struct TEventLog {
    QStringList Entries;
    // A notify handler that logs "name" followed by the sender's name from Describe.
    TNotifyEvent Handler(const QString &name, std::function<QString(TObject *)> Describe = nullptr)
    {
        return [this, name, Describe](TObject *Sender) {
            Entries << (Describe ? name + QLatin1Char(' ') + Describe(Sender) : name);
        };
    }
    QString Text() const { return Entries.join(QStringLiteral(", ")); }
    void Clear() { Entries.clear(); }
};
