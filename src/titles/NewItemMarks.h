#pragma once
// The "new" marks of the catalogues: per kind of item, the names that the shipped list file puts
// under program versions inside the current marking window, kept for 20 days after a newer
// program first ran (or extra lists arrived). Every kind behaves alike; the kind word names its
// three settings values ("New<Kind>MaxVer", "New<Kind>MinVer", "New<Kind>MaxDate").
#include <QString>
#include <QStringList>
#include <cstdint>

// Version text ("26.0") as a number; 1 for an empty or unreadable text.
double VersionTextToFloat(const QString &Text);

class TActionsNewItems
{
public:
    virtual ~TActionsNewItems() = default;

    // The sort list of the kind: the listed names in file order, whatever the date.
    void LoadSortStrings(const QString &FileName, bool ClearPrevious);
    // The position of the lower-cased name in the sort list; -1 when absent.
    int32_t GetIndexInSortStrings(const QString &Name) const;

    double MinVersion = 1;
    double MaxVersion = 1;
    QStringList StringsNames;
    QStringList SortStrings;

protected:
    // Takes the version window from the settings, advancing it when a newer program runs.
    explicit TActionsNewItems(const QString &Kind);
    TActionsNewItems(const TActionsNewItems &) = default;
    TActionsNewItems &operator=(const TActionsNewItems &) = default;

    // The moment after which no list of the kind is loaded (each kind names its own field).
    virtual double &DateOut() = 0;
    double DateOut() const { return const_cast<TActionsNewItems *>(this)->DateOut(); }
    void InitWindow();
    // The names of the file's sections inside the window, while the marking period lasts.
    void LoadNames(const QString &FileName, bool ClearPrevious);
    bool IsNewName(const QString &Name) const;
    // A thumbnail file's last two folder names, each with its separator, passed to the name query.
    bool IsNewByPathTail(const QString &FileName) const;
    // A thumbnail's top text, or its folder part, passed to the name query.
    bool IsNewByTopText(const QString &TopText) const;

private:
    void ReadVersionWindow();
    void ReadNames(const QString &FileName, QStringList &Names) const;
    QString FKind;
};

// One class per kind, with the names its owners call.
#define QV_NEW_ITEMS_COMMON(Class, Kind, DateField)                                                          \
public:                                                                                                      \
    Class() : TActionsNewItems(QStringLiteral(Kind))                                                         \
    {                                                                                                        \
        InitWindow();                                                                                        \
    }                                                                                                        \
    double DateField = 0;                                                                                    \
                                                                                                             \
protected:                                                                                                   \
    double &DateOut() override                                                                               \
    {                                                                                                        \
        return DateField;                                                                                    \
    }                                                                                                        \
                                                                                                             \
public:

class TActionsNewTitles : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewTitles, "Titles", DateOutNewTitles)
    void LoadNewTitlesFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
        LoadSortStrings(FileName, ClearPrevious);
    }
    bool IsNewTitle(const QString &Name) const { return IsNewName(Name); }
    // Thumbnail file name: new when its last two folders are listed.
    bool IsNewTitleFile(const QString &FileName) const { return IsNewByPathTail(FileName); }
};

class TActionsNewCtgTitles : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewCtgTitles, "CtgTitles", DateOutNewTitles)
    void LoadNewCtgTitlesFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewCtg(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewTextStyles : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewTextStyles, "TextStyles", DateOutNewTextStyles)
    // Adds the names of the list file's sections within the window (only while the marking period
    // lasts), then its sort list (whatever the date).
    void LoadNewTextStylesFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
        LoadSortStrings(FileName, ClearPrevious);
    }
    bool IsNewTextStyles(const QString &Name) const { return IsNewName(Name); }
    bool IsNewTextStylesFile(const QString &FileName) const { return IsNewByPathTail(FileName); }
};

class TActionsNewFootages : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewFootages, "Footages", DateOutNewFootages)
    void LoadNewFootagesFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewFootage(const QString &Name) const { return IsNewName(Name); }
    bool IsNewFootageFile(const QString &FileName) const { return IsNewByPathTail(FileName); }
};

class TActionsNewCtgFootages : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewCtgFootages, "CtgFootages", DateOutNewCtgFootages)
    void LoadNewCtgFootagesFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewCtg(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewControls : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewControls, "Controls", DateOutNewControls)
    void LoadNewControlsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewControls(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewTransitions : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewTransitions, "Transitions", DateOutNewTransitions)
    void LoadNewTransitionsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewTransitions(const QString &Name) const { return IsNewName(Name); }
    // The transition of a thumbnail tag, named by its style value; false outside 0..120.
    bool IsNewTransitions(int32_t Tag) const;
};

class TActionsNewCtgTransitions : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewCtgTransitions, "CtgTransitions", DateOutNewTransitions)
    void LoadNewCtgTransitionsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewCtg(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewSounds : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewSounds, "Sounds", DateOutNewSounds)
    void LoadNewSoundsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewSounds(const QString &Name) const { return IsNewName(Name); }
    bool IsNewSoundsTopText(const QString &TopText) const { return IsNewByTopText(TopText); }
};

class TActionsNewCtgSounds : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewCtgSounds, "CtgSounds", DateOutNewSounds)
    void LoadNewCtgSoundsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewCtg(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewEffects : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewEffects, "Effects", DateOutNewEffects)
    void LoadNewEffectsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewEffects(const QString &Name) const { return IsNewName(Name); }
    bool IsNewEffectsFile(const QString &FileName) const { return IsNewByPathTail(FileName); }
};

class TActionsNewCtgEffects : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewCtgEffects, "CtgEffects", DateOutNewEffects)
    void LoadNewCtgEffectsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewCtg(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewPictures : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewPictures, "Pictures", DateOutNewPictures)
    // The sort list is not filled from here.
    void LoadNewPicturesFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewPicture(const QString &Name) const { return IsNewName(Name); }
    bool IsNewPictureTopText(const QString &TopText) const { return IsNewByTopText(TopText); }
};

class TActionsNewCtgPictures : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewCtgPictures, "CtgPictures", DateOutNewPictures)
    void LoadNewCtgPicturesFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewCtg(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewMusics : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewMusics, "Musics", DateOutNewMusics)
    void LoadNewMusicsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewMusics(const QString &Name) const { return IsNewName(Name); }
};

class TActionsNewCtgMusics : public TActionsNewItems
{
    QV_NEW_ITEMS_COMMON(TActionsNewCtgMusics, "CtgMusics", DateOutNewMusics)
    void LoadNewCtgMusicsFromFile(const QString &FileName, bool ClearPrevious)
    {
        LoadNames(FileName, ClearPrevious);
    }
    bool IsNewCtg(const QString &Name) const { return IsNewName(Name); }
};

#undef QV_NEW_ITEMS_COMMON
