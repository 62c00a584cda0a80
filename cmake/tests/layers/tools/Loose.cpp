#include "tools/export/DlgExport.h"
