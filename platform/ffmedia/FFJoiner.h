#pragma once
// TFFJoiner: files read one after another as one input ("-f ffjoin", named by Name()). Each file's
// times follow on from the end of the one before. The list cannot change while a task reads it.
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

class TFFJoiner
{
public:
    TFFJoiner();
    ~TFFJoiner();
    TFFJoiner(const TFFJoiner &) = delete;
    TFFJoiner &operator=(const TFFJoiner &) = delete;

    QString Name() const;
    // False, with LastErrMsg, when the file does not exist or a task is reading the list.
    bool Add(const QString &FileName);
    bool Reset();
    QStringList Files() const { return FFiles; }
    QString LastErrMsg() const { return FLastErrMsg; }
    int32_t Tag = 0;

    // Held by the task that reads the list.
    void Lock() { ++FLocks; }
    void Unlock() { --FLocks; }
    bool Locked() const { return FLocks > 0; }

private:
    bool CheckUnlocked();
    QStringList FFiles;
    QString FLastErrMsg;
    std::atomic<int> FLocks{0};
};

namespace ffenc
{
TFFJoiner *FindJoiner(const QString &Name);
}
