// The program's own frame around a dialog of the toolkit (a message box), drawn as the layer draws its windows'.
#pragma once

class QMessageBox;

// Gives the box the frame of the program's dialogs instead of the window manager's: a raised edge and a caption bar
// with the title and a close button only (some window managers, openbox among them, draw minimize and maximize
// buttons on every dialog whatever its hints say). The caption moves the box; the close button closes it as
// Escape does, and is disabled on a box that Escape does not close (Yes/No). Call before the box is shown; what
// it adds is owned by the box.
void FrameLikeTheProgramsDialogs(QMessageBox& Box);
