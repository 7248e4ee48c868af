#pragma once
// The settings tab's shell buttons: the desktop shortcut, the help file, the script folder.

namespace qzr {

class TForm_mainb;

// A shortcut to QZR.exe in the program's folder, on the current user's desktop; replaced when
// it exists.
void createlnk(TForm_mainb& main);
void open_help(TForm_mainb& main);
void open_script_folder(TForm_mainb& main);

}  // namespace qzr
