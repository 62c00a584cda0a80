#include "core/base/Colors.h"
#include "platform/window/Wnd.h"
