// Program entry: the application, the main window, the message loop.
#include <windows.h>

#include "main/main_unit.h"
#include "platform/ui/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  Application app;
  app.SetTitle(kApplicationTitle);
  try {
    T_mainForm form(app);
    form.Show(show);
    return app.Run();
  } catch (const std::exception& e) {
    // Only the window's own creation can end up here.
    app.ShowException(e);
    return 1;
  }
}
