#pragma once
// Language texts of the graphics library, looked up by section and key in an ini tree.
#include "platform/rtl/StringList.h"
#include "src/graphics/VyqObject.h"

#include <QList>
#include <QString>
#include <memory>

class TVyqIni;

class TVyqLang : public TVyqObject
{
    VYQ_CLASS(TVyqLang)
public:
    TVyqIni *mIni = nullptr;
    QString mFileName;
    QList<TObject *> mIgnoreList;
    std::unique_ptr<TStringList> mStringList;
    std::unique_ptr<TStringList> mIntegerList;
    std::unique_ptr<TStringList> mExtendedList;

    // An empty FileName means mFileName.
    bool Load(const QString &FileName);
    bool Save(const QString &FileName);
    // Changes an existing key only; false when the section or key is missing.
    bool SetValue(const QString &Section, const QString &Key, const QString &Value);
    // The trimmed value of an existing key; false (Value untouched) when missing or blank.
    bool GetValue(const QString &Section, const QString &Key, QString &Value) const;

protected:
    void SetupObject() override;
    void CleanupObject() override;
};

// The library's language object, made on first use and freed when the program ends.
TVyqLang *VyqLanguage();

void RegisterVyqLangClasses();
