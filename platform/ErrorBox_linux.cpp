// Start-up failures on Linux: the line on standard error is all (desktop launchers keep it in the session's log).
#include "platform/ErrorBox.h"

void showerrorbox(const char*) {}
