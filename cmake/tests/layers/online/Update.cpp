#include "core/base/Colors.h"
#include "dialogs/DlgFade.h"
