#pragma once
// The transitions catalogue without a window: the index a picture stands for, the members of a
// category, and the order of the all-transitions view.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Index ranges of the catalogue: main pictures by their place in the icon table, gradients by
// file number + 58, video-based ones 1000 + file number.
inline constexpr int32_t kGradientIndexBase = 58;
inline constexpr int32_t kVideoTransitionIndexBase = 1000;

// The index of a catalogue picture given by its folder ("Main", "Gradient", "WithVideo"; any
// case) and file number; -1 for a number outside the table, a foreign folder or a bad number.
int32_t TransitionIndexOf(const QString &Folder, int32_t Number);
// The same for a category member such as "Main\12", "Gradient/5.png"; -1 when it names no
// transition of the table (such members are skipped).
int32_t TransitionIndexOfMember(const QString &Member);
// A member's name as the browser keeps it: lower case, "\" as separator, no extension.
QString TransitionMemberName(const QString &Member);

// "SortAllTransitions.dat" as lower-cased lines; empty (natural order) with a warning logged
// when the file is missing.
QStringList LoadTransitionSortList(const QString &FileName);

// The order of two thumbnails of the all-transitions view by their names (as TransitionMemberName
// gives them) and new marks: listed names by their place, unlisted ones after, then new ones
// first, then natural order. Negative when A goes first.
int32_t CompareTransitionThumbs(const QString &NameA, bool NewA, const QString &NameB, bool NewB,
                                const QStringList &SortList);
