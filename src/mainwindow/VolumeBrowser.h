#pragma once
// The folder sidebar of the main window: a hierarchical list of the disks, the usual
// places and their folders. It fills itself when it opens.
#include "framework/ListBox.h"

class VolumeBrowser : public fw::ListBox {};
