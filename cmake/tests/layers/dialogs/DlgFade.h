#pragma once
#include "ui/Theme.h"
