#pragma once
#include "dialogs/properties/PanelFade.h"
#include "tools/editor/Editor.h"
