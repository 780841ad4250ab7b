/*
 * Fills a graphics document from template text or parsed XML, and converts document text to and
 * from the escaped form a project stores. The public loaders all end in LoadTemplateWith, which
 * empties the document, runs the given load step and then either corrects the picture paths or
 * resets the document to blank pages. Unescaped text may still begin with marker characters;
 * LoadTemplateText cuts off what precedes the XML header before the library parses it.
 */
#include "src/project/TemplateText.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/TemplateHelpers.h"

#include <functional>

namespace
{
using applog::LogI;

using applog::LogE;

// Null when the item is not a TVyqPage, so callers test the result; Index has to be below the page
// count.
TVyqPage *PageAt(TVyqView *View, int32_t Index)
{
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(Index));
}
} // namespace

namespace
{
// The document from the text Load puts into it (Load runs only when there is a text).
bool LoadTemplateWith(TVyqView *Document, bool HasText, const std::function<bool(TVyqView &)> &Load,
                      const QString &Folder, const QString &Folder2, const QString &Folder3,
                      bool *Loaded = nullptr)
{
    // Set before the first return, so a null document or an exception during the load leaves it
    // false.
    if (Loaded != nullptr)
        *Loaded = false;
    if (Document == nullptr)
        return false;
    bool result = false;
    try {
        TVyqView *view = Document;
        LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString bgn"));
        LogI(QStringLiteral("VyqView.View.Pages.Count = ") + QString::number(view->Pages()->Count()));
        // The selection is dropped before the layers it may refer to are cleared.
        view->UnSelectLayer(true);
        for (int32_t p = 0; p < view->Pages()->Count(); ++p)
            if (TVyqPage *page = PageAt(view, p))
                page->Layers()->Clear(true);

        // An empty text counts as loaded: Load is not called, the pages stay with their layers
        // cleared, and the path correction still runs.
        const bool loaded = !HasText || Load(*view);
        if (Loaded != nullptr)
            *Loaded = loaded;
        if (loaded) {
            LogI(QStringLiteral("VyqView.View.LoadFromString result = true"));
            // Folder3 counts only together with Folder2; given alone it is ignored and Folder is
            // used.
            if (!Folder2.isEmpty()) {
                CorrectDocumentPathLayers(view, Folder2, false);
                if (!Folder3.isEmpty())
                    CorrectDocumentPathLayers(view, Folder3, false);
            } else {
                CorrectDocumentPathLayers(view, Folder, false);
            }
        } else {
            LogI(QStringLiteral("VyqView.View.LoadFromString result = false"));
            // The load may have stopped halfway, so every page is blanked again. An exception here
            // is logged and swallowed, which lets the format reset below run and the function
            // still return true.
            try {
                if (view->Pages()->Count() == 0) {
                    view->UnSelectLayer(true);
                    view->UnSelectPage(true);
                } else {
                    for (int32_t p = 0; p < view->Pages()->Count(); ++p) {
                        TVyqPage *page = PageAt(view, p);
                        if (page == nullptr)
                            continue;
                        page->Fill()->SetMode(fm_Solid);
                        page->Fill()->SetSolid(0);
                        page->Fill()->Picture()->SetFileName(QString());
                        page->Layers()->Clear(true);
                    }
                }
            } catch (...) {
                LogSwallowedException("LoadTemplateFromString");
            }
            view->Format()->SetUnits(u_Px);
            view->Format()->SetDpi(96);
            if (auto *active = dynamic_cast<TVyqPage *>(view->GetActivePage()))
                active->SetBorder({0, 0, 0, 0});
        }
        LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString point 3"));
        // Reached after a failed load too: the result says the document is in a defined state, and
        // only Loaded tells whether the text was read.
        result = true;
    } catch (...) {
        LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString except"));
    }
    LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString end"));
    return result;
}
} // namespace

namespace
{
bool LoadTemplateText(TVyqView *Document, const QString &Text, const QString &Folder, const QString &Folder2,
                      const QString &Folder3, bool *Loaded = nullptr)
{
    // Run before LoadTemplateWith returns, so capturing by reference is enough; Text itself stays
    // untouched because the cut is made on a copy.
    const auto load = [&](TVyqView &View) {
        QString text = Text;
        qsizetype n = text.indexOf(QLatin1String("<?xml encoding"));
        if (n < 0)
            n = text.indexOf(QLatin1String("<?xml version"));
        // The logged position counts from 1, with 0 for no header. For three marker characters
        // before the header n is 3, the log shows 4 and three characters are removed.
        LogE(QStringLiteral("N = ") + QString::number(n + 1));
        // With no header (-1) the text goes to the library whole; at 0 there is nothing to cut.
        if (n > 0)
            text.remove(0, n);
        return View.LoadFromString(text);
    };
    return LoadTemplateWith(Document, !Text.isEmpty(), load, Folder, Folder2, Folder3, Loaded);
}
} // namespace

bool LoadTemplateFromString(TVyqProjectView *View, const QString &Text, const QString &Folder,
                            const QString &Folder2, const QString &Folder3)
{
    // A null view becomes a null document, which LoadTemplateWith answers with false.
    return LoadTemplateText(View != nullptr ? View->View() : nullptr, Text, Folder, Folder2, Folder3);
}

bool LoadTemplateIntoDocument(TVyqView *Document, const QString &Text, const QString &Folder, bool *Loaded)
{
    return LoadTemplateText(Document, Text, Folder, QString(), QString(), Loaded);
}

bool LoadTemplateFromXml(TVyqProjectView *View, TVyqXml &Xml, const QString &Folder)
{
    // HasText is true because the XML is already parsed; the header search is skipped, so Xml has
    // to start at the header.
    return LoadTemplateWith(
        View != nullptr ? View->View() : nullptr, true,
        [&](TVyqView &View) { return View.Load(&Xml, nullptr); }, Folder, QString(), QString());
}

namespace
{
// The bytes of a UTF-8 byte-order mark, EF BB BF, read as Windows-1251 give these three
// characters.
constexpr char16_t MarkerP = u'\u043F';
constexpr char16_t MarkerQuote = u'\u00BB';
constexpr char16_t MarkerYi = u'\u0457';
} // namespace

QString EscapeTemplateText(const QString &ViewText)
{
    QString out;
    out.reserve(ViewText.size() + ViewText.size() / 8 + 16);
    const QChar *c = ViewText.constData();
    const QChar *const end = c + ViewText.size();
    // Only a mark at the very start is replaced; the same character further on is copied as it is.
    if (c != end && c->unicode() == 0xFEFF) {
        out += QStringLiteral("&\u043F;&\u00BB;&\u0457;");
        ++c;
    }
    // One pass: the replacements are applied in a fixed order, but none of them makes or breaks
    // another's match, so the result is the same.
    for (; c != end; ++c) {
        switch (c->unicode()) {
        case MarkerP:
            out += QStringLiteral("&\u043F;");
            break;
        case MarkerQuote:
            out += QStringLiteral("&\u00BB;");
            break;
        case MarkerYi:
            out += QStringLiteral("&\u0457;");
            break;
        case u'<':
            out += QLatin1String("&#60;");
            break;
        case u'>':
            out += QLatin1String("&#62;");
            break;
        default:
            out += *c;
        }
    }
    return out;
}

QString UnescapeTemplateText(const QString &Stored)
{
    // Without an ampersand there is nothing to undo, and the string is returned without a scan.
    if (!Stored.contains(QLatin1Char('&')))
        return Stored;
    QString out;
    out.reserve(Stored.size());
    const QChar *c = Stored.constData();
    const qsizetype n = Stored.size();
    // Every sequence starts with "&" and holds no other, so matches never overlap and one pass
    // gives what the replacements in their order give.
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] == QLatin1Char('&')) {
            // Each length test comes before the characters are read, so a sequence cut off at the
            // end of the text is copied as plain characters.
            if (i + 2 < n && c[i + 2] == QLatin1Char(';')) {
                const char16_t u = c[i + 1].unicode();
                if (u == MarkerP || u == MarkerQuote || u == MarkerYi) {
                    out += c[i + 1];
                    // The loop's own increment adds the third step, moving past the whole
                    // sequence.
                    i += 2;
                    continue;
                }
            }
            // In "a&#60;b" the ampersand is at 1 and the semicolon at 5, so "<" is written and the
            // loop goes on at 6 with "b". Other entities, such as "&amp;", match neither test and
            // are copied unchanged.
            if (i + 4 < n && c[i + 1] == QLatin1Char('#') && c[i + 2] == QLatin1Char('6') &&
                c[i + 4] == QLatin1Char(';') &&
                (c[i + 3] == QLatin1Char('0') || c[i + 3] == QLatin1Char('2'))) {
                out += c[i + 3] == QLatin1Char('0') ? QLatin1Char('<') : QLatin1Char('>');
                i += 4;
                continue;
            }
        }
        out += c[i];
    }
    return out;
}
