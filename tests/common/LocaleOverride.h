#pragma once
// Puts the process under another locale's number format for an object's lifetime: the run time's
// FormatSettings separators, Qt's default locale and the C library's LC_NUMERIC (left as it is
// where the system lacks that locale).
#include "platform/rtl/SysUtils.h"

#include <QLocale>

#include <clocale>
#include <string>

namespace testsupport
{

class LocaleOverride
{
public:
    explicit LocaleOverride(QLocale::Language Language, QLocale::Territory Territory)
        : FSettings(FormatSettings), FQtLocale(QLocale()), FCLocale(std::setlocale(LC_NUMERIC, nullptr))
    {
        const QLocale locale(Language, Territory);
        QLocale::setDefault(locale);
        FormatSettings.DecimalSeparator = locale.decimalPoint().at(0);
        FormatSettings.ThousandSeparator = locale.groupSeparator().at(0);
        const std::string name = locale.name().toStdString();
        if (!std::setlocale(LC_NUMERIC, (name + ".UTF-8").c_str()))
            std::setlocale(LC_NUMERIC, name.c_str());
    }
    ~LocaleOverride()
    {
        std::setlocale(LC_NUMERIC, FCLocale.c_str());
        QLocale::setDefault(FQtLocale);
        FormatSettings = FSettings;
    }
    LocaleOverride(const LocaleOverride &) = delete;
    LocaleOverride &operator=(const LocaleOverride &) = delete;

private:
    TFormatSettings FSettings;
    QLocale FQtLocale;
    std::string FCLocale;
};

} // namespace testsupport
