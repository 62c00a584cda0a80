#include "shell/OptionsCommand.h"

#include "dialogs/DlgOptions.h"
#include "shell/OrvenView.h"
#include "ui/UiMessages.h"

void mapOptionsCommand(COrvenView& view) {
    view.mapMessage(UWM_OPTIONS, [&view](WPARAM, LPARAM) -> LRESULT {
        CDlgOptions dialog(&view);
        dialog.options = &view.session().audioOptions;
        dialog.DoModal();
        return 0;
    });
}
