/*
 * Loads an ini file into a tree of section and key objects, looks names up in it and writes it
 * back. The root holds a list of sections and each section a list of keys; the lists are made in
 * SetupObject and freed in CleanupObject, so lookups work only between the two. Edits to the tree
 * stay in memory until Save. Load and Save turn an exception into a log entry and a false result.
 */
#include "src/graphics/VyqIni.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"

VYQ_IMPLEMENT_CLASS(TVyqIniKey)
VYQ_IMPLEMENT_CLASS(TVyqIniSection)
VYQ_IMPLEMENT_CLASS(TVyqIni)

void RegisterVyqIniClasses()
{
    RegisterVyqClass(TVyqIniKey::StaticClass());
    RegisterVyqClass(TVyqIniSection::StaticClass());
    RegisterVyqClass(TVyqIni::StaticClass());
}

void TVyqIniSection::SetupObject()
{
    TVyqObject::SetupObject();
    mKeys = VyqCreate<TVyqObjectList>(nullptr);
}

void TVyqIniSection::CleanupObject()
{
    if (mKeys)
        mKeys->Free();
    mKeys = nullptr;
    TVyqObject::CleanupObject();
}

// Scans in list order, so of two keys with the same name the first one wins. The result is the
// tree's own object: writing through it changes what Save writes.
TVyqIniKey *TVyqIniSection::Find(const QString &Name) const
{
    for (TVyqObject *item : mKeys->ItemList())
        if (auto *key = dynamic_cast<TVyqIniKey *>(item); key && key->mName == Name)
            return key;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

void TVyqIni::SetupObject()
{
    TVyqObject::SetupObject();
    mSections = VyqCreate<TVyqObjectList>(nullptr);
}

void TVyqIni::CleanupObject()
{
    if (mSections)
        mSections->Free();
    mSections = nullptr;
    TVyqObject::CleanupObject();
}

TVyqIniSection *TVyqIni::Find(const QString &Name) const
{
    for (TVyqObject *item : mSections->ItemList())
        if (auto *section = dynamic_cast<TVyqIniSection *>(item); section && section->mName == Name)
            return section;
    return nullptr;
}

bool TVyqIni::Load(const QString &FileName)
{
    try {
        TIniFile ini(FileName);
        // Cleared only once the ini object exists, so a throw from its constructor keeps the old
        // tree. A throw further down leaves the sections read so far, with false as the result.
        mSections->Clear(true);
        TStringList sections;
        ini.ReadSections(&sections);
        for (int32_t i = 0; i < sections.Count(); ++i) {
            // Passing the list as owner is what puts the new section into it; no separate add
            // follows.
            auto *section = VyqCreate<TVyqIniSection>(mSections);
            section->mName = sections.Strings(i);
            TStringList keys;
            ini.ReadSection(section->mName, &keys);
            for (int32_t k = 0; k < keys.Count(); ++k) {
                auto *key = VyqCreate<TVyqIniKey>(section->mKeys);
                key->mName = keys.Strings(k);
                key->mValue = ini.ReadString(section->mName, key->mName, QString());
            }
        }
        return true;
    } catch (...) {
        LogSwallowedException("TVyqIni.Load", FileName);
        return false;
    }
}

bool TVyqIni::Save(const QString &FileName)
{
    try {
        // The old file goes first because the memory ini would read it in, and names no longer in
        // the tree would be written back.
        if (FileExists(FileName) && !DeleteFile(FileName))
            return false;
        TMemIniFile ini(FileName);
        bool wrote = false;
        for (TVyqObject *item : mSections->ItemList()) {
            auto *section = dynamic_cast<TVyqIniSection *>(item);
            if (!section)
                continue;
            for (TVyqObject *keyItem : section->mKeys->ItemList())
                if (auto *key = dynamic_cast<TVyqIniKey *>(keyItem)) {
                    ini.WriteString(section->mName, key->mName, key->mValue);
                    wrote = true;
                }
        }
        // With no key to write, no file is made and the result is still true.
        if (wrote) {
            ini.UpdateFile();
            return FileExists(FileName);
        }
        return true;
    } catch (...) {
        LogSwallowedException("TVyqIni.Save", FileName);
        return false;
    }
}
