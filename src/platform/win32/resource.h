// Identifiers shared by curveshow.rc and the code that uses its resources.
#pragma once

#define IDD_SETTINGS 100
#define IDC_SPEED 101
#define IDC_MONITORS 102
#define IDC_FRAME_RATE 103
#define IDC_VERSION 104
#define IDC_DEFAULTS 105

#define IDD_MESSAGE 200
#define IDC_MESSAGE_TEXT 201
