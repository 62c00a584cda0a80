#include "DlgFade.h"
#include "dialogs/properties/PanelFade.h"
