#pragma once

// Registers the sound editor's accelerator table (IDR_EDITOR_ACCELERATORS) once.
void registerEditorAccelerators();
