#pragma once
// Texts and whole files as records in a byte stream. A stream string is a 4-byte count of UTF-16
// code units and the units; a stored file is its bare name as a stream string, an 8-byte size and
// its bytes. Numbers are little-endian.
#include <QString>
#include <functional>

class TStream;

// Writes the count and the code units at the stream's position.
void WriteUnicodeStr(TStream *stream, const QString &text);
// Reads one stream string into text. With fewer than 2 bytes left nothing is read and text keeps
// its value; a count of zero or less gives the empty text. A record that runs past the end of the
// stream raises EReadError and leaves the position where it was.
void ReadUnicodeStr(TStream *stream, QString &text);

// Hands out a new temporary file path for an extension (point included).
using TTempFileNameFunc = std::function<QString(const QString &ext)>;

// Appends the file's record; a missing or unreadable file is stored with size 0. Errors of the
// target stream are raised.
void WriteFileToStream(TStream *stream, const QString &path);
// Reads one stored file. A size of 0 gives the stored bare name; otherwise the bytes go to a new
// temporary file named by `newTempFile` with the stored name's extension, whose path is returned.
// That file is created new: when the name is taken (a file or a link) nothing is written there.
// A record that runs past the end of the stream raises EReadError and nothing is written.
QString ReadFileFromStream(TStream *stream, const TTempFileNameFunc &newTempFile);
