#include "core/engine/Mixer.h"

#include "core/base/Colors.h"
