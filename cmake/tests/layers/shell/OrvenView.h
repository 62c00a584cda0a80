#pragma once
#include "online/Update.h"
#include "tools/export/DlgExport.h"
