#include "dialogs/properties/PropertyPanels.h"

CPropertyPanels programPropertyPanels() {
    return {};
}
