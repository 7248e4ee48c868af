/* Resource identifiers shared by the resource script and the program. */
#pragma once
#define QZR_ICON_APP 1
#define QZR_ICON_TRAY_NORMAL 101
#define QZR_ICON_TRAY_ALTERNATE 102
#define QZR_ICON_RECORD 103
#define QZR_ICON_PLAY 104
