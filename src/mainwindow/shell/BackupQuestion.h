#pragma once
// The Yes/No question that offers a backup. Its No throws the backup away, so only a click on No
// answers IDNO: Escape answers IDCANCEL, as the box's close does, and the backup stays.
#include <QString>
#include <cstdint>

int32_t AskAboutBackup(const QString &Text);
