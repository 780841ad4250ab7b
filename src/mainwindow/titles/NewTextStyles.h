#pragma once
// The new-item marks and the sort order of the text styles: the names listed in the shipped list
// file under program versions of the current marking window, and the order of every listed name.
#include <QString>
#include <QStringList>
#include <cstdint>

// Version text ("26.0") as a number; 1 for an empty or unreadable text.
double VersionTextToFloat(const QString &Text);

class TActionsNewTextStyles
{
public:
    // Takes the version window from the settings, advancing it when a newer program runs.
    TActionsNewTextStyles();

    // Adds the names of the list file's sections within the window (only while the marking period
    // lasts), then its sort list (whatever the date).
    void LoadNewTextStylesFromFile(const QString &FileName, bool ClearPrevious);
    void LoadSortStrings(const QString &FileName, bool ClearPrevious);
    // The position of the lower-cased name in the sort list; -1 when absent.
    int32_t GetIndexInSortStrings(const QString &Name) const;
    bool IsNewTextStyles(const QString &Name) const;

    double MinVersion = 1;
    double MaxVersion = 1;
    double DateOutNewTextStyles = 0;
    QStringList StringsNames;
    QStringList SortStrings;

private:
    void ReadVersionWindow();
    void ReadNames(const QString &FileName, QStringList &Names) const;
};
