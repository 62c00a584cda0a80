#pragma once
#include "dialogs/DlgFade.h"
