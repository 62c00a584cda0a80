#include "shell/OrvenView.h"
