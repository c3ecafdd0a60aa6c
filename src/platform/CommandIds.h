#pragma once
// Every command id of the program in one place: the draw screen's buttons, keys and context
// menu, the Main tool and the Adjust tool of design mode. The numbers are the stored ones
// (the accelerator table keeps them) and must not change.

namespace tavo {

enum CommandId : int {
    ID_QUIT = 3,
    ID_SHOW_WINNERS = 102,
    ID_DRAW = 104,
    ID_RESTART = 106,
    ID_SETTINGS = 1003,
    ID_SHOW_WINNERS_ALT = 32772,
    ID_LEVEL_SELECTOR = 32778,
    ID_ROLLING_SYMBOL_SETTINGS = 32779,
    ID_ALIGN_LEFT = 32780,
    ID_ALIGN_TOP = 32781,
    ID_ALIGN_RIGHT = 32782,
    ID_ALIGN_BOTTOM = 32783,
    ID_CHOOSE_SYMBOL_FILE = 32785,
    ID_SPACE_VERTICAL = 32786,
    ID_BOARD_OPTIONS = 32787,
    ID_SPACE_HORIZONTAL = 32788,
    ID_SOUND_OPTIONS = 32789,
    ID_SIZE_ALL = 32790,
    ID_MASK_OPTIONS = 32792,
    ID_ADJUST_QUIT = 32793,
    ID_BASE_SETTINGS = 32794,
    ID_BACKGROUND_OPTIONS = 32795,
    ID_LEAVE_DESIGN_MODE = 32800,
    ID_ENTER_DESIGN_MODE = 32801,
    ID_RESET = 32802,
    ID_BANNER_OPTIONS = 32807,
    ID_HELP = 32812,
    ID_LOAD_NEW_SYMBOL = 32869,
};

}  // namespace tavo
