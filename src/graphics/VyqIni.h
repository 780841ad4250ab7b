#pragma once
// An ini file held as library objects: sections with their keys in file order, found by exact
// (case-sensitive) names. Reading and writing go through the run-time layer's ini files.
#include "src/graphics/VyqObject.h"

#include <QString>

class TVyqIniKey : public TVyqObject
{
    VYQ_CLASS(TVyqIniKey)
public:
    QString mName;
    QString mValue;
};

class TVyqIniSection : public TVyqObject
{
    VYQ_CLASS(TVyqIniSection)
public:
    QString mName;
    TVyqObjectList *mKeys = nullptr;

    TVyqIniKey *Find(const QString &Name) const;

protected:
    void SetupObject() override;
    void CleanupObject() override;
};

class TVyqIni : public TVyqObject
{
    VYQ_CLASS(TVyqIni)
public:
    TVyqObjectList *mSections = nullptr;

    // Replaces the tree with the file's contents (a missing file reads as empty).
    virtual bool Load(const QString &FileName);
    // Writes the tree into a new file of that name; sections without keys are not written.
    virtual bool Save(const QString &FileName);
    TVyqIniSection *Find(const QString &Name) const;

protected:
    void SetupObject() override;
    void CleanupObject() override;
};

void RegisterVyqIniClasses();
