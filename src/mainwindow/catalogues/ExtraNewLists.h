#pragma once
// Lists of new items that arrive in the user's data folder after installation ("NewTitles/",
// "NewPictures/", "NewEff/"): each is stamped with the running version the first time it is met,
// restarting its kind's marking period when it is recent, and is then handed to the catalogue.
#include "platform/rtl/DateTime.h"

#include <QString>
#include <functional>

class TActionsNewTitles;
class TActionsNewCtgTitles;
class TActionsNewPictures;
class TActionsNewCtgPictures;
class TActionsNewEffects;
class TActionsNewCtgEffects;

struct TExtraNewListKinds {
    // Registry name stems of the two kinds, such as "NewCtgEffects" and "NewEffects": the
    // values written are stem + "MaxVer" and stem + "MaxDate".
    QString CategoryStem;
    QString ItemStem;
    // Loads a list file into the category (".ctg") or item (".dat") marks, not clearing them.
    std::function<void(const QString &)> LoadCategories;
    std::function<void(const QString &)> LoadItems;
};

// A file met for the first time restarts its kind's period only when modified fewer than this
// many days ago.
inline constexpr double kExtraListFreshDays = 19;
// The period a restarted kind marks its items.
inline constexpr double kExtraListMarkDays = 20;

// Runs over the ".ctg" and ".dat" files of Folder (any letter case, in name order); Version is
// the running version text, Now the current time. A missing folder does nothing; a file that
// fails is skipped and logged.
void LoadExtraNewLists(const QString &Folder, const QString &Version, TDateTime Now,
                       const TExtraNewListKinds &Kinds);

// The user's extra lists of each catalogue, appended to marks already loaded from the shipped
// files: "NewTitles/", "NewPictures/" and "NewEff/" under the user's data folder.
void ExistsNewExtraTitles(TActionsNewCtgTitles &Categories, TActionsNewTitles &Items);
void ExistsNewExtraPictures(TActionsNewCtgPictures &Categories, TActionsNewPictures &Items);
void ExistsNewExtraEffects(TActionsNewCtgEffects &Categories, TActionsNewEffects &Items);
