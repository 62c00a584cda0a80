#include "res/EditorAccelerators.h"

#include "platform/window/Accelerators.h"
#include "platform/window/Messages.h"
#include "platform/window/RegisterOnce.h"
#include "res/Resource.h"

void registerEditorAccelerators() {
    platform::window::registerOnce([] {
        auto key = [](BYTE modifiers, WORD virtualKey, unsigned command) {
            return ACCEL{static_cast<BYTE>(FVIRTKEY | modifiers), virtualKey,
                         static_cast<WORD>(command)};
        };
        platform::window::registerAcceleratorTable(
            IDR_EDITOR_ACCELERATORS,
            {key(FCONTROL, 'O', ID_EDITOR_OPEN), key(FCONTROL, 'S', ID_EDITOR_SAVE),
             key(FCONTROL, 'X', ID_EDITOR_CUT), key(0, VK_DELETE, ID_EDITOR_CUT),
             key(FCONTROL, 'C', ID_EDITOR_COPY), key(FCONTROL, 'V', ID_EDITOR_PASTE),
             key(0, VK_INSERT, ID_EDITOR_SILENCE), key(FCONTROL, 'Z', ID_EDITOR_UNDO),
             key(0, 'P', ID_EDITOR_PLAY), key(0, 'S', ID_EDITOR_STOP),
             key(0, VK_ADD, ID_EDITOR_ZOOM_IN), key(0, VK_SUBTRACT, ID_EDITOR_ZOOM_OUT),
             key(0, VK_RETURN, ID_EDITOR_ZOOM_FULL), key(0, VK_LEFT, ID_EDITOR_SCROLL_LEFT),
             key(FSHIFT, VK_LEFT, ID_EDITOR_SCROLL_LEFT), key(0, VK_RIGHT, ID_EDITOR_SCROLL_RIGHT),
             key(FSHIFT, VK_RIGHT, ID_EDITOR_SCROLL_RIGHT)});
    });
}
