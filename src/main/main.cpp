// Program entry: the application and its title, then the main window and the message loop.
#include <windows.h>

#include "main/main_form.h"
#include "platform/ui/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  Application app;
  app.SetTitle(kApplicationTitle);
  return RunMainWindow(app, show, MakeRealFormServices());
}
