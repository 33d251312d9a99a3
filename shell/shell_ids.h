// Resource and command ids of the application shell.
#pragma once

#define IDS_APP_TITLE 1          // "Tarvo Wendaro"
#define IDS_MAIN_CLASS 3         // "TARVO WENDARO", the hidden main window's class
#define IDI_APP 101              // the class icon
#define IDB_LOGO 123             // the About box's logo
#define IDR_ACCELERATORS 3
#define IDR_MENUBAR 106          // menu-bar resource and its menu
#define IDD_MAIN_PORTRAIT 104
#define IDD_MAIN_LANDSCAPE 114
#define IDD_MAIN_SQUARE 115
#define IDD_ABOUT_PORTRAIT 107
#define IDD_ABOUT_LANDSCAPE 110
#define IDD_ABOUT_SQUARE 111
#define IDC_TABS 1001            // the main dialog's tab control
#define IDC_ABOUT_LOGO 1163
#define IDC_ABOUT_TITLE 1164
#define IDC_ABOUT_BUILD 1165

#define IDM_SERVICES 40004       // the menu bar's Services button
#define IDS_SERVICES 40006
#define IDM_FIRST_PAGE 40007     // Services commands: 40007 + PageId
#define IDM_LAST_PAGE 40015
#define IDM_HELP 40017           // the menu bar's Help button
#define IDS_HELP 40019
#define IDM_ABOUT 40022
#define IDM_QUIT 40028
#define IDM_MANUAL 40035
