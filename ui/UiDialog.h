#pragma once

#include "platform/window/Dialog.h"

// The base of every dialog of the program: the theme's gradient background.
class CUiDialog : public CDialogEx {
public:
    explicit CUiDialog(UINT templateId);
    ~CUiDialog() override = default;

protected:
    BOOL OnEraseBkgnd(CDC* dc);
};
