// Writes the music library the program ships: a dozen short tunes of our own as WAV files in
// "Audio/", a cover per tune in "Cover/", the catalogue "Tracks.dat" (UTF-16 with a byte order mark),
// the seven category files in english and russian, and "NewTracks.dat".
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

// Synthesises the tunes, paints their covers and writes the text lists that describe them. Wav,
// Cover and Category only build data in memory; saving is left to main, through Write or QImage.
// main walks the tune table once, so that a tune's sound, cover and catalogue line come from the
// same row, and then writes the lists. The keys in the tune rows must also appear in those lists,
// and the first failed write ends the program.
constexpr int Rate = 22050;

// One row of the catalogue. Genre to Vocal hold list keys, not captions: a tune says "holiday"
// while the list shows "Holidays". The texts are later put between double quotes without escaping,
// so none may contain a quotation mark.
struct TTune {
    const char *File, *Author, *Title, *Keywords, *Genre, *Mood, *Category, *Tempo, *Vocal;
    int Rating;
    int Root; // MIDI note of the tune's key
    // A tune has 32 notes, so it lasts about 32 times this: 300 gives 9.6 seconds.
    int Beat; // milliseconds a note
};

// Every tune is made here from sine notes; none is taken from anywhere.
const TTune Tunes[] = {
    {"morning_walk.wav", "Quorvel Studio", "Morning Walk", "light happy walk", "pop", "happy", "travel",
     "medium", "none", 4, 60, 300},
    {"city_lights.wav", "Quorvel Studio", "City Lights", "night city", "electronic", "calm", "city", "medium",
     "none", 4, 57, 250},
    {"quiet_lake.wav", "Quorvel Studio", "Quiet Lake", "nature water", "ambient", "calm", "nature", "slow",
     "none", 5, 53, 500},
    {"birthday_song.wav", "Quorvel Studio", "Birthday Song", "party family", "pop", "happy", "family", "fast",
     "none", 3, 65, 200},
    {"old_film.wav", "Quorvel Studio", "Old Film", "retro memories", "classical", "sad", "family", "slow",
     "none", 4, 55, 450},
    {"road_trip.wav", "Quorvel Studio", "Road Trip", "car travel summer", "rock", "energetic", "travel",
     "fast", "none", 5, 62, 180},
    {"snow_day.wav", "Quorvel Studio", "Snow Day", "winter holiday", "ambient", "calm", "holiday", "slow",
     "none", 3, 64, 400},
    {"sunny_beach.wav", "Quorvel Studio", "Sunny Beach", "sea summer", "pop", "happy", "travel", "medium",
     "none", 4, 67, 280},
    {"sport_day.wav", "Quorvel Studio", "Sport Day", "sport action", "rock", "energetic", "sport", "fast",
     "none", 3, 58, 160},
    {"wedding_waltz.wav", "Quorvel Studio", "Wedding Waltz", "wedding love", "classical", "romantic",
     "family", "medium", "none", 5, 60, 350},
    {"rainy_window.wav", "Quorvel Studio", "Rainy Window", "rain thoughts", "ambient", "sad", "nature",
     "slow", "none", 4, 50, 550},
    {"game_night.wav", "Quorvel Studio", "Game Night", "games friends", "electronic", "energetic", "party",
     "fast", "none", 3, 69, 150},
};

// Semitones above the tune's root: the major chord up and down, the chord on the fourth degree up
// and down, then a short run. Wav counts on exactly 16 entries, both in its note count and in n %
// 16.
const int Steps[] = {0, 4, 7, 12, 7, 4, 0, 5, 9, 12, 9, 5, 0, 2, 4, 7};

// Returns a complete mono 16-bit WAV file that plays the step pattern twice. DurationMs is
// computed from the samples really made, so it can fall just below 32 beats.
QByteArray Wav(const TTune &T, int &DurationMs)
{
    const int Notes = 16 * 2;
    // Whole samples only: a beat of 250 gives 5512 instead of 5512.5, and the tune lasts 7999 ms
    // rather than 8000.
    const int NoteSamples = Rate * T.Beat / 1000;
    const int Samples = Notes * NoteSamples;
    // Widened before the multiplication, since an int would overflow beyond 2,147,483 samples,
    // about 97 seconds.
    DurationMs = int(int64_t(Samples) * 1000 / Rate);
    QByteArray Pcm(Samples * 2, '\0');
    // Samples are stored in the machine's own byte order, and WAV wants the low byte first, so
    // this relies on a little-endian host. The same goes for U32 and U16 below.
    auto *Out = reinterpret_cast<int16_t *>(Pcm.data());
    for (int n = 0; n < Notes; ++n) {
        // Equal temperament counted from MIDI note 69, which is 440 Hz. Root 60 with step 0 is
        // nine semitones lower, about 261.6 Hz.
        const double F = 440.0 * std::pow(2.0, (T.Root + Steps[n % 16] - 69) / 12.0);
        for (int i = 0; i < NoteSamples; ++i) {
            const double t = double(i) / Rate;
            // The rise over the first 200 samples, about 9 ms, avoids a click where a note starts.
            // The decay brings the note down to about 5 percent by its end, so the step to the
            // next one is small.
            const double Envelope = std::min(1.0, i / 200.0) * std::exp(-3.0 * i / NoteSamples);
            const double V =
                0.35 * Envelope * (std::sin(2 * M_PI * F * t) + 0.3 * std::sin(4 * M_PI * F * t));
            // The two sines together stay within 1.3, so dividing by it bounds the result by 0.35
            // * 32767, about 11468, and the cast to int16_t cannot overflow.
            Out[n * NoteSamples + i] = int16_t(std::lround(V * 32767.0 / 1.3));
        }
    }
    QByteArray W;
    const auto U32 = [&W](uint32_t v) { W.append(reinterpret_cast<const char *>(&v), 4); };
    const auto U16 = [&W](uint16_t v) { W.append(reinterpret_cast<const char *>(&v), 2); };
    W.append("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 bytes of header less 8, plus the
    // samples. Morning Walk has 423360 sample bytes, so 423396 is written.
    U32(uint32_t(36 + Pcm.size()));
    W.append("WAVEfmt ");
    // The fields of the format chunk, in fixed order: its length, PCM, one channel, samples per
    // second, bytes per second, bytes per sample frame, bits per sample. A change to stereo or
    // another depth must alter the last three as well as the sample buffer.
    U32(16);
    U16(1);
    U16(1);
    U32(Rate);
    U32(Rate * 2);
    U16(2);
    U16(16);
    W.append("data");
    U32(uint32_t(Pcm.size()));
    return W + Pcm;
}

bool Write(const QString &Path, const QByteArray &Data)
{
    QFile F(Path);
    // The byte count is compared because a write can fail or stop short after a successful open.
    // The folder must already exist.
    return F.open(QIODevice::WriteOnly | QIODevice::Truncate) && F.write(Data) == Data.size();
}

QImage Cover(int Index)
{
    QImage Image(98, 98, QImage::Format_ARGB32);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    // Hue moves 37 degrees per tune and wraps: index 9 gives 333, index 10 gives 10. The twelve
    // covers thus get twelve different colours.
    const QColor A = QColor::fromHsv((Index * 37) % 360, 150, 220), B = A.darker(170);
    QLinearGradient G(0, 0, 98, 98);
    G.setColorAt(0, A);
    G.setColorAt(1, B);
    P.fillRect(Image.rect(), G);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 255, 255, 200));
    // Two joined notes: each stem ends flush with the right edge of its head, at x 48 and 74. The
    // left note sits 6 pixels lower, so its stem starts at 24 instead of 18, just under the top of
    // the beam.
    P.drawEllipse(QRectF(30, 58, 18, 14));
    P.drawEllipse(QRectF(56, 52, 18, 14));
    P.fillRect(QRectF(44, 24, 4, 40), QColor(255, 255, 255, 200));
    P.fillRect(QRectF(70, 18, 4, 40), QColor(255, 255, 255, 200));
    P.fillRect(QRectF(44, 18, 30, 7), QColor(255, 255, 255, 200));
    return Image;
}

// The French, German and Italian captions of the English ones; a caption missing here (a number)
// stays as it is.
QString OtherLanguage(const QString &English, int Language)
{
    struct TRow {
        const char *English, *Other[3];
    };
    // The first column must match the English caption letter for letter, case included, or the
    // lookup falls through to the English text.
    static const TRow Rows[] = {
        {"Any", {"Tous", "Alle", "Tutti"}},
        {"Pop", {"Pop", "Pop", "Pop"}},
        {"Rock", {"Rock", "Rock", "Rock"}},
        {"Electronic", {"Électronique", "Elektronisch", "Elettronica"}},
        {"Ambient", {"Ambient", "Ambient", "Ambient"}},
        {"Classical", {"Classique", "Klassik", "Classica"}},
        {"Happy", {"Joyeuse", "Fröhlich", "Allegra"}},
        {"Calm", {"Calme", "Ruhig", "Calma"}},
        {"Sad", {"Triste", "Traurig", "Triste"}},
        {"Energetic", {"Énergique", "Energisch", "Energica"}},
        {"Romantic", {"Romantique", "Romantisch", "Romantica"}},
        {"Travel", {"Voyages", "Reisen", "Viaggi"}},
        {"Family", {"Famille", "Familie", "Famiglia"}},
        {"Nature", {"Nature", "Natur", "Natura"}},
        {"City", {"Ville", "Stadt", "Città"}},
        {"Holidays", {"Fêtes", "Feiertage", "Feste"}},
        {"Sport", {"Sport", "Sport", "Sport"}},
        {"Party", {"Soirée", "Party", "Festa"}},
        {"Slow", {"Lent", "Langsam", "Lento"}},
        {"Medium", {"Moyen", "Mittel", "Medio"}},
        {"Fast", {"Rapide", "Schnell", "Veloce"}},
        {"No vocals", {"Sans voix", "Ohne Gesang", "Senza voce"}},
        {"Female", {"Féminine", "Weiblich", "Femminile"}},
        {"Under 10 seconds", {"Moins de 10 secondes", "Unter 10 Sekunden", "Meno di 10 secondi"}},
        {"10 seconds and longer", {"10 secondes et plus", "10 Sekunden und länger", "10 secondi e oltre"}},
    };
    // Language indexes Other directly and is not checked; it must be 0, 1 or 2, in the order of
    // the Sections array in Category.
    for (const TRow &R : Rows)
        if (English == QLatin1String(R.English))
            return QString::fromUtf8(R.Other[Language]);
    return English;
}

// One INI file with a section per interface language; keys in display order.
QByteArray Category(const QList<QStringList> &Rows)
{
    // Each row needs three cells: key, English caption, Russian caption. The key is repeated in
    // every section and only the caption changes, so "slow" gives slow=Slow, slow=Медленный and,
    // in french, slow=Lent.
    QString Text = QStringLiteral("[english]\r\n");
    for (const QStringList &R : Rows)
        Text += R[0] + u'=' + R[1] + QStringLiteral("\r\n");
    Text += QStringLiteral("\r\n[russian]\r\n");
    for (const QStringList &R : Rows)
        Text += R[0] + u'=' + R[2] + QStringLiteral("\r\n");
    const char *Sections[] = {"french", "german", "italian"};
    for (int Language = 0; Language < 3; ++Language) {
        Text += QStringLiteral("\r\n[%1]\r\n").arg(QLatin1String(Sections[Language]));
        for (const QStringList &R : Rows)
            Text += R[0] + u'=' + OtherLanguage(R[1], Language) + QStringLiteral("\r\n");
    }
    return Text.toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-music-library OUTPUT_FOLDER\n");
        return 2;
    }
    // The trailing slash lets every path below be made by plain joining.
    const QString Root = QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])) + u'/';
    if (!QDir().mkpath(Root + QStringLiteral("Audio")) || !QDir().mkpath(Root + QStringLiteral("Cover"))) {
        std::fprintf(stderr, "make-music-library: cannot make %s\n", qPrintable(Root));
        return 1;
    }
    QStringList Lines;
    int Index = 0;
    for (const TTune &T : Tunes) {
        int Duration = 0;
        const QString File = QString::fromLatin1(T.File);
        // replace changes its string in place, so it works on a copy and File keeps its .wav name.
        const QString CoverName = QString(File).replace(QStringLiteral(".wav"), QStringLiteral(".png"));
        // Wav fills Duration here, so the length key and the catalogue fields must come after this
        // test. The cover is drawn only once the sound has been written.
        if (!Write(Root + QStringLiteral("Audio/") + File, Wav(T, Duration)) ||
            !Cover(Index++).save(Root + QStringLiteral("Cover/") + CoverName, "PNG")) {
            std::fprintf(stderr, "make-music-library: cannot write %s\n", T.File);
            return 1;
        }
        // These are the keys of Times.dat. 9600 ms is "short"; exactly 10000 would already be
        // "medium".
        const QString Time = Duration < 10000 ? QStringLiteral("short") : QStringLiteral("medium");
        // Fields are told apart by position alone, so their order is part of the format. The first
        // arg call fills %1 to %6 in one pass and leaves %7 for the number.
        const QStringList Fields = {
            File,
            QString::fromLatin1(T.Author),
            QString::fromLatin1(T.Title),
            QString::number(Duration),
            QString::fromLatin1(T.Keywords),
            QStringLiteral("genre=%1;mood=%2;category=%3;tempo=%4;vocal=%5;time=%6;rating=%7")
                .arg(QString::fromLatin1(T.Genre), QString::fromLatin1(T.Mood),
                     QString::fromLatin1(T.Category), QString::fromLatin1(T.Tempo),
                     QString::fromLatin1(T.Vocal), Time)
                .arg(T.Rating),
            CoverName,
            QString::number(T.Rating),
            QStringLiteral("True"),
            QStringLiteral("False"),
            QStringLiteral("False")};
        // The separator carries the inner quotes and the outer pair is added here, giving
        // "a","b","c".
        Lines.append(u'"' + Fields.join(QStringLiteral("\",\"")) + u'"');
    }
    // UTF-16 little-endian with its byte order mark, lines ended by CR LF.
    const QString Catalogue = Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray Utf16("\xFF\xFE", 2);
    for (const QChar C : Catalogue) {
        // Splitting each unit by hand puts the low byte first on any machine, as the mark FF FE
        // announces.
        Utf16.append(char(C.unicode() & 0xFF));
        Utf16.append(char(C.unicode() >> 8));
    }
    // The first key of every list but the durations is the "any" entry the window leaves out.
    const auto Any = QStringList{QStringLiteral("any"), QStringLiteral("Any"), QStringLiteral("Любой")};
    // The chain stops at the first failure and leaves the later files unwritten. Tracks.dat comes
    // last, so it is written only after every list it refers to.
    const bool Ok =
        Write(Root + QStringLiteral("Genres.dat"), Category({Any,
                                                             {"pop", "Pop", "Поп"},
                                                             {"rock", "Rock", "Рок"},
                                                             {"electronic", "Electronic", "Электроника"},
                                                             {"ambient", "Ambient", "Эмбиент"},
                                                             {"classical", "Classical", "Классика"}})) &&
        Write(Root + QStringLiteral("Moods.dat"), Category({Any,
                                                            {"happy", "Happy", "Радостное"},
                                                            {"calm", "Calm", "Спокойное"},
                                                            {"sad", "Sad", "Грустное"},
                                                            {"energetic", "Energetic", "Энергичное"},
                                                            {"romantic", "Romantic", "Романтичное"}})) &&
        Write(Root + QStringLiteral("Categories.dat"), Category({Any,
                                                                 {"travel", "Travel", "Путешествия"},
                                                                 {"family", "Family", "Семья"},
                                                                 {"nature", "Nature", "Природа"},
                                                                 {"city", "City", "Город"},
                                                                 {"holiday", "Holidays", "Праздники"},
                                                                 {"sport", "Sport", "Спорт"},
                                                                 {"party", "Party", "Вечеринка"}})) &&
        Write(Root + QStringLiteral("Tempo.dat"), Category({Any,
                                                            {"slow", "Slow", "Медленный"},
                                                            {"medium", "Medium", "Средний"},
                                                            {"fast", "Fast", "Быстрый"}})) &&
        Write(Root + QStringLiteral("Vocal.dat"),
              Category({Any, {"none", "No vocals", "Без вокала"}, {"female", "Female", "Женский"}})) &&
        Write(Root + QStringLiteral("Times.dat"),
              Category({{"short", "Under 10 seconds", "До 10 секунд"},
                        {"medium", "10 seconds and longer", "От 10 секунд"}})) &&
        Write(Root + QStringLiteral("Ratings.dat"),
              Category({{"3", "3", "3"}, {"4", "4", "4"}, {"5", "5", "5"}})) &&
        Write(Root + QStringLiteral("NewTracks.dat"),
              "[1.0]\r\nName1=game_night.wav\r\nName2=rainy_window.wav\r\n") &&
        Write(Root + QStringLiteral("Tracks.dat"), Utf16);
    if (!Ok) {
        std::fprintf(stderr, "make-music-library: cannot write the catalogue in %s\n", qPrintable(Root));
        return 1;
    }
    return 0;
}
