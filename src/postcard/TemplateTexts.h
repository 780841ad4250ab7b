#pragma once
// The greetings of a postcard template: its text layers in the order they appear, the texts the
// user typed before or the template's texts in the UI language, and the track titles made of them.
// Window-free; the wizard turns the result into its list of editor frames.
#include "platform/gr32/GR32.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TLayerTrack;
class TTimeLineModel;
class TVyqLayerText;

namespace postcard
{

// The saved state of one text layer of the editor step; ID is reserved and stays 0.
struct TTextLayerRec {
    int32_t ID = 0;
    QString Text; // line breaks as "\r\n"
    TFloatRect Position{};
    float Angle = 0;
};
using TTextLayerRecs = std::vector<TTextLayerRec>;

// One text layer of the list, in list order.
struct TTextLayerEntry {
    TVyqLayerText *Layer = nullptr;
    // The track holding it; null for none (it then sorts last).
    TLayerTrack *Track = nullptr;
    int64_t Start = 0; // ms
    QString Text;
    // The template's own text where a kept text replaced it; it decides the kind of editor.
    QString TemplateText;
};
using TTextLayerEntries = std::vector<TTextLayerEntry>;

// The template's side file of texts: the same path with its extension (only) replaced by ".ini".
QString TemplateTextsFile(const QString &TemplateFile);
// The texts of Language's section (its name in lower case) in key order, "||" as "\r\n"; keys that
// are blank are skipped. Empty for a missing file or section: there is no fall-back language.
QStringList ReadTemplateTexts(const QString &TemplateFile, const QString &Language);

// The text layers on the timeline's text and picture row, earliest first; equal starts keep their
// row order.
TTextLayerEntries CollectTextLayers(TTimeLineModel &TimeLine);
// The layer's shown text; empty for none.
QString TextOfLayer(const TVyqLayerText *Layer);
void SetTextOfLayer(TVyqLayerText &Layer, const QString &Text);

// Puts Texts into the entries (and their layers) in order; entries beyond them keep the template's
// text. Every entry's track title is rebuilt.
void ApplyTemplateTexts(TTextLayerEntries &Entries, const QStringList &Texts);
// Gives the entries the texts, boxes and angles the user had for this template, remembering each
// template text.
void ApplyKeptTexts(TTextLayerEntries &Entries, const TTextLayerRecs &Kept);
// The text list as the step machine keeps it before the same template is prepared again.
TTextLayerRecs KeepTexts(const TTextLayerEntries &Entries);

// The track's title from its text layers: each text on one line, trimmed, joined by " \r".
void UpdateTrackTitleFromTexts(TLayerTrack &Track);

// The list of the editor step: collected, then given the kept texts or else the template's.
TTextLayerEntries PrepareTextLayerList(TTimeLineModel &TimeLine, const QString &TemplateFile,
                                       const TTextLayerRecs &Kept, const QString &Language);

// A text with a line break is edited in the multi-line editor; the template's text decides when
// there is one.
bool UsesMultiLineEditor(const QString &TemplateText, const QString &CurrentText);

} // namespace postcard
