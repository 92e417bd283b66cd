#include "game/lobby/my_gizmos.h"
