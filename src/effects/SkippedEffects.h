#pragma once
// What an effect stack leaves out when it loads, so that a project load can say so.
#include <QStringList>

// The effects of the stored stack EffectsData that load as nothing, in stored order: each effect of a
// class this version does not know (by its class name), and each effect whose texture is not there
// (its name, then the texture file in brackets).
QStringList SkippedEffects(const QString &EffectsData);
