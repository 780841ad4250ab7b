#include "src/audio/QorvMusicLibraryUtils.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "src/audio/BassPlayer.h"
#include "src/graphics/VyqUtils.h"

#include <QFileInfo>

QString GetUniqueFilePath(const QString &Folder, const QString &Name, const QString &Ext,
                          const QString &Separator)
{
    const QString Base = IncludeTrailingPathDelimiter(Folder) + Name;
    QString Path = Base + Ext;
    for (int64_t i = 0; QFileInfo::exists(Path); ++i)
        Path = Base + Separator + QString::number(i) + Ext;
    return Path;
}

void GetAudioFileInfo(const QString &FileName, TBassPlayer *Player, int64_t &Duration, QString &Author,
                      QString &Title)
{
    Duration = 0;
    Author.clear();
    Title.clear();
    if (Player) {
        try {
            Player->ClearParams();
            Player->FileName = FileName;
            if (Player->Open(0) != 0) {
                Duration = Player->Length();
                Player->Close();
            }
        } catch (...) {
            LogSwallowedException("GetAudioFileInfo", FileName);
            Duration = 0;
        }
    }
    const QString Text = ExtractFileTitle(FileName).replace(u'_', u' ');
    // Skips a leading track number, but never the whole name or all but its last letter.
    qsizetype p = 0;
    while (p < Text.size() - 1 && (Text[p] == u' ' || (Text[p] >= u'0' && Text[p] <= u'9')))
        ++p;
    Title = p < Text.size() - 1 ? Text.mid(p) : Text;
    const qsizetype Dash = Title.indexOf(QStringLiteral(" - "));
    if (Dash >= 0) {
        Author = Title.left(Dash);
        Title = Title.mid(Dash + 3);
    }
    if (Title.isEmpty())
        Title = Text;
}
