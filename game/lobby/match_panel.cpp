#include "game/lobby/match_panel.h"
