// Resource and control identifiers of the Simple scanning dialog.
#pragma once

// Balloon-tip targets over the slider icons (invisible owner-draw buttons).
#define IDC_TIP_BRIGHTNESS_LEFT 100
#define IDC_TIP_CONTRAST_LEFT 101
#define IDC_TIP_CONTRAST_RIGHT 102
#define IDC_TIP_BRIGHTNESS_RIGHT 103
#define IDC_TIP_RESOLUTION_LEFT 104
#define IDC_TIP_RESOLUTION_RIGHT 105

// Number edits.
#define IDC_EDIT_RESOLUTION 106
#define IDC_EDIT_BRIGHTNESS 107
#define IDC_EDIT_CONTRAST 108

// Sliders.
#define IDC_SLIDER_RESOLUTION 1000
#define IDC_SLIDER_BRIGHTNESS 1001
#define IDC_SLIDER_CONTRAST 1002

#define IDC_USER 1006
#define IDC_INFO_PANEL 1007
#define IDC_EXIT 1014
#define IDC_SCAN 1015
#define IDC_PRESCAN 1016
#define IDC_BAR_LEFT 1017
#define IDC_BAR_RIGHT 1018
#define IDC_PREVIEW 1019
#define IDC_BALLOON 1020
#define IDC_RULER_FRAME 1031

// Picture buttons.
#define IDC_AUTORANGE 1101
#define IDC_AUTOSIZE 1102
#define IDC_DESCREEN 1103
#define IDC_COLORMATCH 1104
#define IDC_INVERT 1105
#define IDC_SPEED 1106
#define IDC_QUALITY 1107
#define IDC_LINEART 1109
#define IDC_DIFFUSION 1110
#define IDC_HALFTONE 1111
#define IDC_GRAY 1112
#define IDC_COLOR 1113
#define IDC_RESET 1114
#define IDC_SOURCE 1115
#define IDC_UNIT 1324
#define IDC_CALIBRATION 1325
#define IDC_GAMMA 1326

// Service buttons.
#define IDC_SERVICE_INFO 1330
#define IDC_SERVICE_PORT 1331
#define IDC_SERVICE_REPORT 1332

// Paper-size tabs.
#define IDC_PAPER_CARD 1704
#define IDC_PAPER_CARD_LANDSCAPE 1705
#define IDC_PAPER_B5 1706
#define IDC_PAPER_A5 1707
#define IDC_PAPER_A4 1708
#define IDC_PAPER_LETTER 1710
#define IDC_PAPER_LEGAL 1711

// The USERLEVEL menu.
#define IDM_EASY 1801
#define IDM_JUNIOR 1802
#define IDM_EXPERT 1803

// The GAMMA dialog.
#define IDC_GAMMA_SLIDER 4902
#define IDC_GAMMA_TEXT 4903

// Strings beyond the balloon keys (whose ids are the control ids).
#define IDS_SETTINGS_FILE 9002
#define IDS_LABEL_FIRST 9504
#define IDS_LABEL_LAST 9512

// Cursors.
#define IDR_CURSOR_MOVE 171
#define IDR_CURSOR_SIZENS 172
#define IDR_CURSOR_SIZEWE 173
#define IDR_CURSOR_SIZENWSE 174
#define IDR_CURSOR_SIZENESW 175
#define IDR_CURSOR_BUSY 214

// Bitmaps the template itself shows.
#define IDB_GRADIENT_STRIP 209
#define IDB_BRIGHTNESS_DARK 150
#define IDB_BRIGHTNESS_BRIGHT 151
#define IDB_CONTRAST_HIGH 153
#define IDB_CONTRAST_LOW 154
#define IDB_RESOLUTION_COARSE 157
#define IDB_RESOLUTION_FINE 158
