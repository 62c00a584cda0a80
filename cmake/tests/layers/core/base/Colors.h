#pragma once
#include "platform/window/Wnd.h"
