#pragma once
// What the start-up language load could not read, for the main window to tell the user.
#include <QString>

// The message naming each language file the last InitLanguage found missing or unreadable (the
// chosen one, then English.ini when the English texts came from the program itself); empty when
// every file it needed was read, or when the message was already asked for.
QString UnreadableLanguageFileMessage();
