#pragma once
// Fonts: the families the program names are mapped to installed faces at start (Arial to its
// metric-compatible free face, Tahoma to its own free clone when present), and font files of the
// program's folder are registered as private fonts of the process.
#include <QString>
#include <QStringList>

#include <cstdint>

// Installs the substitutions for named families that are not installed. Idempotent; called by
// TApplication's constructor.
void InstallFontSubstitutes();
// The installed family a font name resolves to (after substitutions).
QString ResolvedFontFamily(const QString &Name);

constexpr uint32_t FR_PRIVATE = 0x10;
constexpr uint32_t FR_NOT_ENUM = 0x20;

// Adds a font file as a font of this process; returns the number of faces added (0 on failure).
int32_t AddFontResourceEx(const QString &FileName, uint32_t Flags = FR_PRIVATE);
// Removes a font file added by AddFontResourceEx; false when it was not added.
bool RemoveFontResourceEx(const QString &FileName, uint32_t Flags = FR_PRIVATE);
