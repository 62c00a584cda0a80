#include "../shell/OrvenView.h"
#include "ui/Theme.h"
