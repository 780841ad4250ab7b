#pragma once
// A project file whose text is not well formed is refused whole: read on, it would pass a part of
// the project for all of it. So is one whose items cannot be read whole.
#include "platform/rtl/Exceptions.h"

#include <QString>

// The load's refusal of a damaged project; its message names what cannot be read and is meant for
// the user.
QV_EXCEPTION_CLASS(EProjectDamaged, EReadError);

// The refusal of the project file FileName when its text is not well formed, naming the first item
// that cannot be read whole; empty when the text is well formed or the file is no project. The load
// (TProjectVideoEditor) raises EReadError with this text for such a file.
QString DamagedProjectFile(const QString &FileName);

// The refusal of the project file FileName when a later version of the program wrote it: the load's
// own message, which asks for a newer version. Empty otherwise; such a file is no damaged one.
QString LaterVersionProjectFile(const QString &FileName);
