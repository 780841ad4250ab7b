#pragma once
// The modules the editor stands on, brought up in their order and taken down in the reverse one:
// the log, the constants and folders, the language table, the tracking client, the branding
// pictures, the per-user data manager, the temporary files and the keyword index.
#include <memory>

class TCardKeywords;

class TEditorModules
{
public:
    // WithLanguage false keeps the built-in texts (tests compare against them).
    explicit TEditorModules(bool WithLanguage = true);
    ~TEditorModules();
    TEditorModules(const TEditorModules &) = delete;
    TEditorModules &operator=(const TEditorModules &) = delete;

private:
    bool FWithLanguage;
    std::unique_ptr<TCardKeywords> FKeywords;
};
