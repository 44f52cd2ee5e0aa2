// Runs the core's dialogs as modal GTK dialogs, and closes them all down
// when the program is asked to end.
#pragma once

#include <vector>

#include "afx/Platform.h"

class wxWindow;
class HostedDialog;
class MessageBoxService;
class FileChooserService;

class DialogHost : public IDialogHost {
public:
    explicit DialogHost(MessageBoxService& boxes);
    ~DialogHost() override;
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    int RunModal(CDialog& dialog) override;
    // The chooser to close too when the program is to end.
    void SetFileChooser(FileChooserService* chooser) { m_chooser = chooser; }

    // The program is to end (a signal or the end of the session): the box,
    // chooser or dialog in front is closed, and every dialog behind it is cancelled
    // like Escape as soon as it has control again.
    void RequestShutdown();
    bool ShuttingDown() const { return m_shuttingDown; }

    // The window manager asked to close this toolkit window while GTK would
    // drop the request (a modal box or dialog is over it): the dialog it
    // shows closes once the modal one has gone.
    void RequestClose(void* toolkitWindow);

    // The one host of the program, while it exists.
    static DialogHost* Instance() { return s_instance; }
    // The dialog window in front.
    static wxWindow* FrontWindow();
    // The dialog window in front as the parent of a box, chooser or dialog
    // about to open over it: brought up to date first, since the core may
    // be opening it in the middle of a message that changed the window.
    static wxWindow* ParentForModal();

private:
    MessageBoxService& m_boxes;
    FileChooserService* m_chooser = nullptr;
    std::vector<HostedDialog*> m_running;
    bool m_shuttingDown = false;
    static DialogHost* s_instance;
};
