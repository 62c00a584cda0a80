#include "platform/window/FontConfig.h"

#include "platform/window/FontAliases.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace platform::window {

void ensureFontAliases() {
    static const bool loaded = [] {
        FcConfig* config = FcConfigGetCurrent();
        const bool ok =
            FcConfigParseAndLoadFromMemory(
                config, reinterpret_cast<const FcChar8*>(kFontAliasesConf), FcTrue) == FcTrue;
        // Pango may already have read the configuration; make its font map see the aliases.
        PangoFontMap* map = pango_cairo_font_map_get_default();
        if (PANGO_IS_FC_FONT_MAP(map))
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
        return ok;
    }();
    (void)loaded;
}

} // namespace platform::window
