#pragma once

// Registers the main window's keyboard table (IDR_MAINFRAME), which the frame loads.
void registerMainAccelerators();
