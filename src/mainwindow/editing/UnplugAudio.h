#pragma once
// A media file's first audio stream written to a file of its own in the per-user "Audio/Unlink/"
// folder, under the modal progress window; an earlier result is reused when the record beside it
// names the same source file.
#include <QByteArray>
#include <QString>
#include <cstdint>

class TForm;
struct TAudioStreamInfo;

// The encoder and the option text for a source stream; Codec "copy" keeps the source's encoding.
struct TUnplugOutput {
    QString Codec;     // encoder name, or the source codec for "copy"
    QString Extension; // with its dot
    QByteArray Options;
};
TUnplugOutput UnplugAudioOutput(const TAudioStreamInfo &Source, const QString &Codec);

// What a result's record holds about its source: absolute path, size and modification time.
QByteArray UnplugSourceRecord(const QString &FileName);
// The record's name beside a result.
QString UnplugRecordName(const QString &Result);

class TAudioUnplugger
{
public:
    // ParentForm is disabled under the progress window and owns the message boxes.
    explicit TAudioUnplugger(TForm *ParentForm) : FParent(ParentForm) {}

    // The path of the audio file, or empty when nothing was produced (the user was told why).
    QString Run(const QString &FileName, const QString &Codec);

    // Appended to the output option text; lets a test make the encode fail.
    QByteArray ExtraOptions;

private:
    TForm *FParent = nullptr;
};
