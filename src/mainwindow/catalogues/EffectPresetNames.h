#pragma once
// Display names of the effect catalogue without a window: category captions ("CtgNames.dat"),
// preset names ("Names.dat", "NamesExt.dat", the premium lists) and the user's own preset names
// ("UserNames.dat"). Lines are "key=value"; a key is a category folder or a preset's base name.
#include <QString>
#include <QStringList>

class TPresetNameLists
{
public:
    // Rereads the lists. UserFolder holds the seeded name files and "UserNames.dat", PresetsFolder
    // the program's "Data/Presets/" with the premium lists; both end in "/". A missing file leaves
    // its list as it was.
    void Reload(const QString &UserFolder, const QString &PresetsFolder, const QString &Language);

    // The caption of a category key; the key itself when it has none.
    QString CategoryName(const QString &Key) const;
    // The name of a preset's base name: the user's name first (or the catalogue's first when
    // UserFirst is false), then the other; empty without either.
    QString PresetName(const QString &BaseName, bool UserFirst = true) const;
    // What a thumbnail shows under itself: the preset name, else the base name.
    QString PresetCaption(const QString &BaseName) const;
    // The caption of the user category, empty when the list has none.
    QString UserCategoryCaption() const { return ValueOf(Ctg, QStringLiteral("UserEffects")); }

    // Forgets a deleted user preset: the key's lines leave both lists and both files of
    // UserFolder; every other line (other languages, other sections) stays as written.
    void RemoveUserPreset(const QString &UserFolder, const QString &Key);

    static QString ValueOf(const QStringList &Lines, const QString &Key);

    QStringList Ctg;
    QStringList Names;
    QStringList UserNames;
};

// The base name of a preset file (no folder, no extension).
QString PresetBaseName(const QString &FileName);
