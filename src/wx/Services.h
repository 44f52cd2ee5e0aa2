// The real platform services of the desktop program.
#pragma once

#include <functional>
#include <memory>

#include "afx/Platform.h"

typedef struct _GtkWidget GtkWidget;  // NOLINT(bugprone-reserved-identifier): GTK's own name
class wxDialog;
class wxString;

// Message boxes as GTK message dialogs over the dialog in front.
class MessageBoxService : public IMessageBoxService {
public:
    int Show(const CString& text, const CString& caption, UINT type) override;
    // Closes the box on screen, if any, as if Escape had been pressed;
    // while closing down, further boxes are answered without showing.
    void CloseForShutdown();

private:
    GtkWidget* m_current = nullptr;
    bool m_shuttingDown = false;
};

// Hands a file or address to xdg-open, without a shell and without waiting.
class ShellService : public IShellService {
public:
    void Open(const CString& target) override;
};

class ClockService : public IClockService {
public:
    CTime Now() override;
};

// Widths of texts in the Entry table's fonts, with the margins GTK puts
// around a cell's text and a header's title.
class TextMeasureService : public ITextMeasureService {
public:
    TextMeasureService();
    ~TextMeasureService() override;
    int CellWidth(std::string_view text) const override;
    int HeaderWidth(const CString& title) const override;

private:
    struct Probe;
    Probe& probe() const;
    mutable std::unique_ptr<Probe> m_probe;
};

// The desktop's file and folder choosers over the dialog in front; while
// closing down, the one on screen is cancelled and no other is shown.
class FileChooserService : public IFileChooserService {
public:
    CString ChooseFileToOpen(const CString& title, const CString& folder,
                             const CString& filter) override;
    CString ChooseFileToSave(const CString& title, const CString& folder,
                             const CString& suggested) override;
    CString ChooseFolder(const CString& title, const CString& folder) override;
    void CloseForShutdown();

private:
    // Shows the chooser; the path it gives when the user chose one.
    CString Run(wxDialog& chooser, const std::function<wxString()>& path);

    wxDialog* m_current = nullptr;
    bool m_shuttingDown = false;
};
