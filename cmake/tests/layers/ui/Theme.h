#pragma once
#include "core/engine/Mixer.h"
