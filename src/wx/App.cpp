// The window program's entry (halvenor-window, which the program users run
// hands over to with its own arguments): reads the command line, runs a
// task that needs no window before the toolkit starts, and otherwise
// installs the platform services, runs the core's application object and
// ends the dialogs when the program is asked to end.
#include <glib-unix.h>
#include <wx/app.h>
#include <wx/log.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DialogHost.h"
#include "KeyInput.h"
#include "Services.h"
#include "afx/Dialog.h"
#include "afx/WinApp.h"
#include "ui/CommandLine.h"

// Last: Xlib's macros (None, Status, Bool) must not meet the headers above.
#include <X11/Xlib.h>

namespace {

// Runs in the main loop, never inside the signal handler itself.
gboolean OnTerminationSignal(gpointer) {
    if (DialogHost* host = DialogHost::Instance()) host->RequestShutdown();
    return G_SOURCE_CONTINUE;
}

// The handler GTK installed for a lost X connection: it reports the loss
// and ends the program.
XIOErrorHandler g_toolkitDisplayLost = nullptr;

// The X server went away or closed this client's connection (the session
// ended, the server was killed, xkill). Nothing can be drawn or shown any
// more, and the toolkit's own handler ends the program at once; first the
// main dialog keeps the list as at any close, without a box.
int OnDisplayLost(Display* display) {
    static bool handled = false;
    if (!handled) {
        handled = true;
        if (CWinApp* app = AfxGetApp())
            if (auto* dialog = dynamic_cast<CDialog*>(app->m_pMainWnd))
                dialog->SendMessage(WM_ENDSESSION);
    }
    if (g_toolkitDisplayLost != nullptr) return g_toolkitDisplayLost(display);
    _exit(1);
}

struct Services {
    Services() { host.SetFileChooser(&chooser); }

    MessageBoxService boxes;
    ShellService shell;
    ClockService clock;
    TextMeasureService measure;
    FileChooserService chooser;
    DialogHost host{boxes};
    Platform platform{boxes, shell, clock, measure, host, chooser};
    ScopedPlatform installed{platform};
};

}  // namespace

class HalvenorApp : public wxApp {
public:
    bool OnInit() override {
        // Toolkit errors go to standard error, never into a message box.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        m_services = std::make_unique<Services>();
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            g_unix_signal_add(signal, &OnTerminationSignal, nullptr);
        Bind(wxEVT_END_SESSION, [](wxCloseEvent&) { OnTerminationSignal(nullptr); });
        // GTK is up and has installed its handler, which this one chains to.
        g_toolkitDisplayLost = XSetIOErrorHandler(&OnDisplayLost);
        return true;
    }

    int OnRun() override {
        CWinApp* app = AfxGetApp();
        if (app == nullptr) return 0;
        app->InitInstance();
        return app->GetExitCode();
    }

    int OnExit() override {
        m_services.reset();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<Services> m_services;
};

wxIMPLEMENT_APP_NO_MAIN(HalvenorApp);

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = ParseCommandLine(args);
    // The report, the export and the import, the help and the version need
    // no display: they run and end before the toolkit opens one.
    if (line.task != CommandLine::Task::Window) return RunCommandLineTask(line, stdout, stderr);
    if (!line.folder.empty() && !EnterFolder(line.folder, stderr)) return kExitFailed;
    // The window draws nothing with OpenGL, but GDK opens the GL driver at
    // start to choose visuals: under a software renderer that maps tens of
    // megabytes and costs start time. A user's own setting stays.
    setenv("GDK_GL", "disable", 0);
    // The toolkit sees the program's name only: the folder is no option of
    // its own.
    int toolkitArgc = argc > 0 ? 1 : 0;
    AcceptKeysFromOtherClients();
    return wxEntry(toolkitArgc, argv);
}
