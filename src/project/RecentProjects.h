#pragma once
// The most-recently-used lists of projects and voice-over recordings, kept as text files in the
// program's data folder and mirrored into menus of the main window.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <mutex>

// One recent-list menu as the list keeper drives it; the main window implements it over its menu
// item, giving every item the list's click handler.
class TRecentMenu
{
public:
    virtual ~TRecentMenu() = default;
    // Hides every item of the menu.
    virtual void HideItems() = 0;
    // Shows the item at Index, made and added when the menu has none there, with that name and
    // caption; its Tag is Index.
    virtual void ShowItem(int32_t Index, const QString &Name, const QString &Caption) = 0;
};

// The lists may be read from any thread (the recent-files window draws previews on its own);
// they are changed on the main thread only.
class TRecentFile
{
public:
    static constexpr int32_t MaxCount = 10;

    TRecentFile() = default;
    // Saves both lists.
    ~TRecentFile();
    TRecentFile(const TRecentFile &) = delete;
    TRecentFile &operator=(const TRecentFile &) = delete;

    // Points both list files into Folder (ending in a separator), loads them and updates the
    // menus. A list file that exists but cannot be read raises EFOpenError.
    void SetProgramTemp(const QString &Folder);
    const QString &ProgramTemp() const { return FProgramTemp; }

    // Empties both lists and reads each file that exists. Blank entries are dropped; only the
    // first MaxCount entries of a file and its first MaxFileBytes bytes are taken.
    void LoadLists();
    // Writes each list that is not empty and has a file name (UTF-16 LE with a byte-order mark),
    // replacing the file in one step. An empty list leaves its file as it was.
    void SaveLists();
    void UpdateMenus();

    // Records a project or a recording as the most recent one. An empty path is ignored.
    void AddRecentProject(const QString &FileName);
    void UpdateRecentRecord(const QString &FileName);

    // The path at Index when its file exists; else empty, and an entry whose file is gone is dropped
    // from the list (menus updated).
    QString GetRecentProject(int32_t Index);
    QString GetRecentRecord(int32_t Index);
    bool FoundRecentProjects() const;
    int32_t RecentProjectsCount() const;

    // Copies of the lists, most recent first.
    QStringList RecentListProjects() const;
    QStringList RecentListRecords() const;
    // The stored path at Index, empty when out of range; safe on any thread.
    QString RecentProjectAt(int32_t Index) const;

    TRecentMenu *MenuItemRecentProjects = nullptr;
    TRecentMenu *MenuItemRecentRecords = nullptr;
    std::function<void(TRecentFile *Sender)> OnAfterUpdateMenu;
    QString FileNameProjects;
    QString FileNameRecords;

    static constexpr qint64 MaxFileBytes = 1 << 20;

private:
    void Promote(QStringList &List, const QString &FileName);
    QString GetRecent(QStringList &List, int32_t Index);

    mutable std::mutex FLock;
    QString FProgramTemp;
    QStringList FRecentListProjects;
    QStringList FRecentListRecords;
};

// Sets the document's project file name as its setter does: a backup (".bkpve") never becomes the
// project's name, and a non-empty name is recorded as the most recent project.
void SetRecentPrjFileName(QString &PrjFileName, TRecentFile *Recent, const QString &Value);
