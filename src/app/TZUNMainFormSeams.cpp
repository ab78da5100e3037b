// Where the subsystems that are built next join the window. Each operation
// below is called from its place in the window's life cycle or its commands;
// its body moves to the subsystem's own files when that subsystem is built,
// and until then it does nothing.
#include "app/TZUNMainForm.h"

