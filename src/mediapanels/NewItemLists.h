#pragma once
// The drop folders of new-lists ("NewFootages", "NewSounds" in the per-user data folder): files
// that arrive after the program was installed and mark more categories (".ctg") and items (".dat")
// as new.
#include <QString>

#include <functional>

class TActionsNewCtgFootages;
class TActionsNewFootages;
class TActionsNewCtgSounds;
class TActionsNewSounds;

namespace mediapages
{

// One kind of list in a drop folder: the settings kind word its marking window is kept under
// ("CtgFootages"), and how a file of it is added to the marks.
struct TNewListKind {
    QString Kind;
    std::function<void(const QString &File)> Load;
};

// Every ".ctg" and ".dat" file of Folder in name order: a list without a version section first gets
// "[" + the program's version + "]" as its first line, saved; one changed less than 19 days ago also
// reopens its kind's marking window for 20 days from now in the settings. Then each is loaded.
void LoadNewLists(const QString &Folder, const TNewListKind &Categories, const TNewListKind &Items);

void LoadNewFootageLists(const QString &Folder, TActionsNewCtgFootages &Categories,
                         TActionsNewFootages &Footages);
void LoadNewSoundLists(const QString &Folder, TActionsNewCtgSounds &Categories, TActionsNewSounds &Sounds);

} // namespace mediapages
