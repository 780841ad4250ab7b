/*
 * Keeps a registry of live joiners so that a name, the object's address in decimal, can be turned
 * back into the object. Constructor and destructor update the set under GJoinersLock; edits to a
 * file list are refused while its lock count is above zero.
 */
#include "platform/ffmedia/FFJoiner.h"

#include <QFileInfo>
#include <mutex>
#include <set>

namespace
{
std::mutex GJoinersLock;
std::set<const TFFJoiner *> GJoiners;
} // namespace

TFFJoiner::TFFJoiner()
{
    std::lock_guard<std::mutex> L(GJoinersLock);
    GJoiners.insert(this);
}

TFFJoiner::~TFFJoiner()
{
    std::lock_guard<std::mutex> L(GJoinersLock);
    GJoiners.erase(this);
}

QString TFFJoiner::Name() const
{
    return QString::number(quintptr(this));
}

bool TFFJoiner::CheckUnlocked()
{
    if (!Locked())
        return true;
    FLastErrMsg = QStringLiteral("FFJoiner is locked.");
    return false;
}

bool TFFJoiner::Add(const QString &FileName)
{
    if (!CheckUnlocked())
        return false;
    if (!QFileInfo(FileName).isFile()) {
        FLastErrMsg = QStringLiteral("File not found: %1").arg(FileName);
        return false;
    }
    FFiles.append(FileName);
    FLastErrMsg.clear();
    return true;
}

bool TFFJoiner::Reset()
{
    if (!CheckUnlocked())
        return false;
    FFiles.clear();
    FLastErrMsg.clear();
    return true;
}

namespace ffenc
{
TFFJoiner *FindJoiner(const QString &Name)
{
    bool Ok = false;
    const quintptr P = Name.toULongLong(&Ok);
    if (!Ok || P == 0)
        return nullptr;
    std::lock_guard<std::mutex> L(GJoinersLock);
    // P is only compared with registered addresses, never dereferenced, so a number naming no live
    // joiner gives null. The lock ends on return: the caller must keep the joiner alive.
    auto It = GJoiners.find(reinterpret_cast<const TFFJoiner *>(P));
    return It == GJoiners.end() ? nullptr : const_cast<TFFJoiner *>(*It);
}
} // namespace ffenc
