/*
 * Keeps language texts in an ini tree and reads or changes them by section and key. SetupObject
 * makes an empty tree, Load fills it, and GetValue and SetValue then find the section first and
 * the key inside it. Changed texts reach the disk only through Save.
 */
#include "src/graphics/VyqLang.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "src/graphics/VyqIni.h"

VYQ_IMPLEMENT_CLASS(TVyqLang)

void RegisterVyqLangClasses()
{
    RegisterVyqClass(TVyqLang::StaticClass());
}

void TVyqLang::SetupObject()
{
    TVyqObject::SetupObject();
    mIni = VyqCreate<TVyqIni>(nullptr);
    mStringList = std::make_unique<TStringList>();
    mStringList->Add(QStringLiteral("Caption"));
    mStringList->Add(QStringLiteral("Hint"));
    mIntegerList = std::make_unique<TStringList>();
    mIntegerList->Add(QStringLiteral("ItemIndex"));
    mExtendedList = std::make_unique<TStringList>();
}

void TVyqLang::CleanupObject()
{
    mIgnoreList.clear();
    mStringList.reset();
    mIntegerList.reset();
    mExtendedList.reset();
    if (mIni)
        mIni->Free();
    mIni = nullptr;
    TVyqObject::CleanupObject();
}

bool TVyqLang::Load(const QString &FileName)
{
    // A name passed in serves this call only; mFileName is not updated by it.
    return mIni->Load(FileName.isEmpty() ? mFileName : FileName);
}

bool TVyqLang::Save(const QString &FileName)
{
    return mIni->Save(FileName.isEmpty() ? mFileName : FileName);
}

bool TVyqLang::SetValue(const QString &Section, const QString &Key, const QString &Value)
{
    TVyqIniSection *section = mIni->Find(Section);
    TVyqIniKey *key = section ? section->Find(Key) : nullptr;
    if (!key)
        return false;
    // Stored as given, without trimming. A value of blanks is accepted here, yet GetValue then
    // returns false for it.
    key->mValue = Value;
    return true;
}

bool TVyqLang::GetValue(const QString &Section, const QString &Key, QString &Value) const
{
    const TVyqIniSection *section = mIni->Find(Section);
    const TVyqIniKey *key = section ? section->Find(Key) : nullptr;
    if (!key)
        return false;
    const QString text = Trim(key->mValue);
    if (text.isEmpty())
        return false;
    Value = text;
    return true;
}

TVyqLang *VyqLanguage()
{
    // Made once, on the first call; later calls return the same object, which the static pointer
    // owns, so callers must not free it.
    static TVyqPtr<TVyqLang> language(VyqCreate<TVyqLang>(nullptr));
    return language.get();
}
