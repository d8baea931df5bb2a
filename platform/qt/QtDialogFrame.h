// The program's own frame around a dialog of the toolkit (a message box, a font or print dialog), drawn as the layer
// draws its windows'.
#pragma once

class QDialog;

// Gives the dialog the frame of the program's dialogs instead of the window manager's: a raised edge and a caption
// bar with the title and a close button only (some window managers, openbox among them, draw minimize and maximize
// buttons on every dialog whatever its hints say), and a size grip when it may be sized. The caption moves the
// dialog; the close button closes it as Escape does, and is disabled on a message box that Escape does not close
// (Yes/No). Call before the dialog is shown; what it adds is owned by the dialog.
void FrameLikeTheProgramsDialogs(QDialog& Dialog);
