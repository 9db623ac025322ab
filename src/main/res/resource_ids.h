#pragma once
// Identifiers of the program's resources, shared by the .rc file and the code.

#define IDI_QUELBROOK 1

// The window's pictures (scripts/make_pictures.py).
#define IDB_LOGO 101
#define IDB_STOP 102
#define IDB_STOP_GREY 103
#define IDB_DOTS 104
