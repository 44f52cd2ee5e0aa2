// The one application object of the window program. Its boxes carry the
// name of the program the user started, which handed over to this one
// (app/WindowProgram.h); started directly, its own name.
#include "app/MainApp.h"
#include "app/WindowProgram.h"

CMainApp theApp(TakeStartedProgramName());
